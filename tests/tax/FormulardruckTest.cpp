// A 2024 pre-return printed on its delivered form through the report engine into a PDF file, and
// the form projects the output chooses are all delivered.
#include <QFile>
#include <QPdfDocument>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "PdfBild.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "platform/ui/Testskript.h"
#include "reports/ReportDrucken.h"
#include "tax/UStVAAusgabe.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class Formulardruck : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        OffenerMandant().AktuelleHauptwährung = u("EUR");
        Programm().ReportVerzeichnis = QStringLiteral(QZ_SHARE_QUELLE) + u("Report/");
        Programm().DruckmodulVersion = ReportengineVersion;
        DruckParameter() = Druckparameter{};
        ReportfensterInstallieren();
        vorher = DruckjobSetzen(nullptr);
    }
    void TearDown() override
    {
        DruckjobSetzen(std::move(vorher));
        MandantUmgebung::TearDown();
    }
    std::unique_ptr<Reportengine> vorher;
};

}  // namespace

TEST_F(Formulardruck, EveryFormTheOutputChoosesIsDelivered)
{
    // Each year's full and one-page form and the special-prepayment form exist.
    ArrayObjekt leer(1, 0, 0, 7), erste(1, 1, 0, 7);
    erste.SetValue(1, 1, Variant(u("81")));
    erste.SetValue(1, 6, Variant(Euro(100)));
    for (int16_t jahr = 1999; jahr <= 2026; ++jahr) {
        for (const ArrayObjekt* z : {&leer, &erste}) {
            UStVADruckdaten d;
            d.VonMonat = d.BisMonat = 3;
            d.Jahr = jahr;
            d.UStVAZeilen = z;
            d.SteuerNr = u("1");
            Testskript s;
            UStVADruckVorbereiten(d);
            EXPECT_FALSE(d.Abbruch) << jahr << " " << d.Reportdatei.toStdString();
        }
        UStVADruckdaten d;
        d.VonMonat = d.BisMonat = 1;
        d.Jahr = jahr;
        d.Ausgabeart = UStVAAusgabeart::Sondervorauszahlung;
        d.UStVAZeilen = &leer;
        d.SteuerNr = u("1");
        Testskript s;
        UStVADruckVorbereiten(d);
        EXPECT_FALSE(d.Abbruch) << jahr << " " << d.Reportdatei.toStdString();
    }
}

TEST_F(Formulardruck, PreReturnOf2024PrintsToPdf)
{
    ArrayObjekt zeilen(1, 3, 0, 7);
    const struct {
        const char* kz;
        double soll, haben;
    } werte[] = {{"81", 0, 10000.40}, {"66", 1500.25, 0}, {"62", 120, 0}};
    for (int r = 1; r <= 3; ++r) {
        zeilen.SetValue(r, 1, Variant(u(werte[r - 1].kz)));
        zeilen.SetValue(r, 5, Variant(Euro(werte[r - 1].soll)));
        zeilen.SetValue(r, 6, Variant(Euro(werte[r - 1].haben)));
    }
    UStVADruckdaten d;
    d.VonMonat = 1;
    d.BisMonat = 3;
    d.Jahr = 2024;
    d.UStVAZeilen = &zeilen;
    d.SteuerNr = u("1234567890123");
    {
        Testskript s;
        UStVADruckVorbereiten(d);
    }
    ASSERT_FALSE(d.Abbruch);
    EXPECT_EQ(d.Reportdatei, Programm().ReportVerzeichnis + u("USTVA2023"));
    EXPECT_EQ(d.Seitenzahl, 3);

    auto m = std::make_unique<Reportmaschine>();
    Reportmaschine* maschine = m.get();
    DruckjobSetzen(std::move(m));
    Druckparameter& dp = DruckParameter();
    dp.Ausgabeziel = Ausgabeziel::Datei;
    dp.ExportFormat = u("PDF");
    dp.ExportDatei = u("UStVA2024.pdf");
    dp.ExportVerzeichnis = dir.path();
    dp.Projektart = 3;
    dp.Reportdatei = d.Reportdatei + u(".CRD");
    int16_t kopien = 1;
    // The form prints once for the client's record, as the list window prints it.
    dao::RecordsetPtr mandant = db().OpenRecordset(u("SELECT * FROM Mandant"), dao::RecordsetTyp::Dynaset);
    {
        Testskript s;
        ReportDrucken(mandant.get(), 3, false, {}, false, dp.Reportdatei, dp.Ausgabeziel, d.Variablen, kopien, u("UStVA"), nullptr, QString());
    }
    const Reportdokument& doc = maschine->Dokument();
    ASSERT_GE(doc.Seiten.size(), 1u);
    QStringList texte;
    for (const Seitentext& t : doc.Seiten[0].Texte)
        texte << t.Text;
    for (const char* w : {"Umsatzsteuer-Voranmeldung 2024", "1. Quartal 2024", "    11 1234567890123   57   2441", "10000,4", "1500,25", "120",
                          "I. Anmeldung der Umsatzsteuer-Vorauszahlung", "Steuernummer: 1234567890123"})
        EXPECT_TRUE(texte.contains(u(w))) << w << " in " << texte.join(u(" | ")).toStdString();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(dir.file(u("UStVA2024.pdf"))), QPdfDocument::Error::None);
    testutil::PdfSeiteFotografieren(pdf, QSize(827, 1169), u("UStVA_Formular_2024"));
}
