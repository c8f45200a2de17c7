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

TEST_F(Formulardruck, PreReturnsPrintAllPagesOfTheirFormToPdf)
{
    // A first quarter with 81 and 66 (page-1 Kennziffern) and, where asked, 62 (the full form).
    const struct Fall {
        int16_t jahr;
        bool mit62;
        const char* formular;
        int seiten;
        int seiteVon62;   // the page that shows Kennziffer 62
    } fälle[] = {
        {2024, true, "USTVA2023", 3, 3},
        {2022, true, "USTVA2021", 2, 2},
        {2022, false, "USTVA2021_1", 1, 1},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.formular);
        const struct {
            const char* kz;
            double soll, haben;
        } werte[] = {{"81", 0, 10000.40}, {"66", 1500.25, 0}, {"62", 120, 0}};
        const int anzahl = f.mit62 ? 3 : 2;
        ArrayObjekt zeilen(1, anzahl, 0, 7);
        for (int r = 1; r <= anzahl; ++r) {
            zeilen.SetValue(r, 1, Variant(u(werte[r - 1].kz)));
            zeilen.SetValue(r, 5, Variant(Euro(werte[r - 1].soll)));
            zeilen.SetValue(r, 6, Variant(Euro(werte[r - 1].haben)));
        }
        UStVADruckdaten d;
        d.VonMonat = 1;
        d.BisMonat = 3;
        d.Jahr = f.jahr;
        d.UStVAZeilen = &zeilen;
        d.SteuerNr = u("1234567890123");
        {
            Testskript s;
            UStVADruckVorbereiten(d);
        }
        ASSERT_FALSE(d.Abbruch);
        EXPECT_EQ(d.Reportdatei, Programm().ReportVerzeichnis + u(f.formular));
        EXPECT_EQ(UStVASeitenJeDatensatz(d), f.seiten > 1 ? f.seiten : 0);

        auto m = std::make_unique<Reportmaschine>();
        Reportmaschine* maschine = m.get();
        DruckjobSetzen(std::move(m));
        Druckparameter& dp = DruckParameter();
        const QString pdfdatei = QStringLiteral("UStVA%1_%2.pdf").arg(f.jahr).arg(f.seiten);
        dp.Ausgabeziel = Ausgabeziel::Datei;
        dp.ExportFormat = u("PDF");
        dp.ExportDatei = pdfdatei;
        dp.ExportVerzeichnis = dir.path();
        dp.Projektart = 3;
        dp.Reportdatei = d.Reportdatei + u(".CRD");
        dp.SeitenJeDatensatz = UStVASeitenJeDatensatz(d);
        int16_t kopien = 1;
        // The form prints once for the client's record, as the list window prints it.
        dao::RecordsetPtr mandant = db().OpenRecordset(u("SELECT * FROM Mandant"), dao::RecordsetTyp::Dynaset);
        {
            Testskript s;
            ReportDrucken(mandant.get(), 3, false, {}, false, dp.Reportdatei, dp.Ausgabeziel, d.Variablen, kopien, u("UStVA"), nullptr,
                          QString());
        }
        const Reportdokument& doc = maschine->Dokument();
        ASSERT_EQ(doc.Seiten.size(), size_t(f.seiten));
        std::vector<QStringList> seiten;
        for (const Reportseite& seite : doc.Seiten) {
            QStringList texte;
            for (const Seitentext& t : seite.Texte)
                texte << t.Text;
            seiten.push_back(texte);
        }
        const QString ordnung = u("    11 1234567890123   57   ") + QString::number(f.jahr % 100) + u("41");
        for (size_t i = 0; i < seiten.size(); ++i) {
            // Each page repeats the heading; a form of several pages numbers them.
            for (const QString& w : {QStringLiteral("Umsatzsteuer-Voranmeldung %1").arg(f.jahr), QStringLiteral("1. Quartal %1").arg(f.jahr), ordnung})
                EXPECT_TRUE(seiten[i].contains(w)) << i << " " << w.toStdString() << " in " << seiten[i].join(u(" | ")).toStdString();
            if (f.seiten > 1) {
                EXPECT_TRUE(seiten[i].contains(QStringLiteral("Seite %1 von %2").arg(i + 1).arg(f.seiten))) << i;
            }
        }
        for (const char* w : {"10000,4", "1500,25", "Kz 81", "Kz 66", "I. Anmeldung der Umsatzsteuer-Vorauszahlung"})
            EXPECT_TRUE(seiten[0].contains(u(w))) << w << " in " << seiten[0].join(u(" | ")).toStdString();
        const QStringList& mit62 = seiten[size_t(f.seiteVon62 - 1)];
        EXPECT_TRUE(mit62.contains(u("Kz 62"))) << mit62.join(u(" | ")).toStdString();
        if (f.mit62) {
            EXPECT_TRUE(mit62.contains(u("120"))) << mit62.join(u(" | ")).toStdString();
        }
        // Every Kennziffer stands on exactly one page of a full form; the payable amount, which
        // the print does not compute, on none.
        if (f.seiten > 1) {
            for (const auto& [kz, anzahl] : {std::pair{"Kz 21", 1}, {"Kz 62", 1}, {"Kz 97", 1}, {"Kz 98", 1}, {"Kz 83", 0}}) {
                int n = 0;
                for (const QStringList& t : seiten)
                    n += int(t.count(u(kz)));
                EXPECT_EQ(n, anzahl) << kz;
            }
        }
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(dir.file(pdfdatei)), QPdfDocument::Error::None);
        EXPECT_EQ(pdf.pageCount(), f.seiten);
        testutil::PdfSeiteFotografieren(pdf, QSize(827, 1169), QStringLiteral("UStVA_Formular_%1").arg(f.jahr) + (f.mit62 ? QString() : u("_einseitig")));
    }
}
