// Pre-returns printed on their delivered forms through the report engine into PDF files, read
// back from the files' pages: every year's form, and every amount on the line of its text.
#include <tuple>

#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>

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
    // The client has to be open before its main currency can be set, and the report folder is the
    // source tree's own, so the forms as delivered are used. A fatal failure while opening the
    // client ends the setup here.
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
        // Takes the current print job out and keeps it, so that TearDown can put it back after the
        // tests have installed engines of their own.
        vorher = DruckjobSetzen(nullptr);
    }
    void TearDown() override
    {
        DruckjobSetzen(std::move(vorher));
        MandantUmgebung::TearDown();
    }

    // Prepares and prints the pre-return of `zeilen` (Kennziffer, debit, credit) for a period into
    // the PDF file `datei` of the test's folder, as the list window prints the form: once, for
    // the client's record. Returns the file's path; `d` keeps what the preparation chose.
    QString Drucken(int16_t von, int16_t bis, int16_t jahr, std::initializer_list<std::tuple<int, double, double>> zeilen,
                    const QString& datei, UStVADruckdaten& d)
    {
        // Rows run from 1 to the number of lines and columns from 0 to 7. Column 1 takes the
        // Kennziffer as text, 5 the debit and 6 the credit; {62, 120, 0} thus becomes "62", 120
        // and 0.
        ArrayObjekt a(1, int(zeilen.size()), 0, 7);
        int r = 1;
        for (const auto& [kz, soll, haben] : zeilen) {
            a.SetValue(r, 1, Variant(QString::number(kz)));
            a.SetValue(r, 5, Variant(Euro(soll)));
            a.SetValue(r, 6, Variant(Euro(haben)));
            ++r;
        }
        // Starts from a blank state, so a reused object brings nothing along from an earlier
        // preparation.
        d = UStVADruckdaten{};
        d.VonMonat = von;
        d.BisMonat = bis;
        d.Jahr = jahr;
        // Points at the local array and is valid only until this method returns; callers may read
        // the chosen form from `d` afterwards, but not the rows.
        d.UStVAZeilen = &a;
        d.SteuerNr = u("1234567890123");
        {
            Testskript s;
            UStVADruckVorbereiten(d);
        }
        // An empty path tells the caller that the preparation gave up; the tests assert on it
        // before they open a file.
        if (d.Abbruch)
            return {};
        // Each print gets a new engine, which replaces the one left by the previous call.
        DruckjobSetzen(std::make_unique<Reportmaschine>());
        Druckparameter& dp = DruckParameter();
        dp.Ausgabeziel = Ausgabeziel::Datei;
        dp.ExportFormat = u("PDF");
        dp.ExportDatei = datei;
        dp.ExportVerzeichnis = dir.path();
        dp.Projektart = 3;
        // The preparation yields the form's path without an extension, which is why the table test
        // can compare `d.Reportdatei` with folder plus form name.
        dp.Reportdatei = d.Reportdatei + u(".CRD");
        // The print parameters are shared beyond this call, so the page count per record is set
        // for this form and put back to 0 after printing; otherwise it would carry over into the
        // next print.
        dp.SeitenJeDatensatz = UStVASeitenJeDatensatz(d);
        int16_t kopien = 1;
        dao::RecordsetPtr mandant = db().OpenRecordset(u("SELECT * FROM Mandant"), dao::RecordsetTyp::Dynaset);
        {
            Testskript s;
            ReportDrucken(mandant.get(), 3, false, {}, false, dp.Reportdatei, dp.Ausgabeziel, d.Variablen, kopien, u("UStVA"), nullptr,
                          QString());
        }
        dp.SeitenJeDatensatz = 0;
        return dir.file(datei);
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
    // Nothing is printed here: 28 years with three preparations each, two normal ones and one
    // special prepayment, have to end without `Abbruch`. The message names the year and the report
    // that was chosen.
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

TEST_F(Formulardruck, EveryYearPrintsTheFormOfItsTable)
{
    // One month of every form year, once with a page-1 Kennziffer only (the one-page form) and
    // once with a value that needs the full form: the form of the year's row prints its pages.
    const struct {
        // First and last year of the row, both included. The rows join without a gap from 1999 to
        // 2026, so a further form year needs a new row or a wider last one.
        int16_t von, bis;
        // Form names without folder and extension. Neighbouring rows may share a one-page form:
        // USTVA2007_1 serves every year from 2007 to 2020.
        const char *voll, *einseitig;
        // Pages of the full form; the one-page form is checked against 1 instead.
        int seiten;
    } tabelle[] = {
        {1999, 2001, "USTVA1", "USTVA2", 2},           {2002, 2002, "USTVA4", "USTVA5", 2},
        {2003, 2003, "USTVA7", "USTVA5", 2},           {2004, 2004, "USTVA8", "USTVA9", 2},
        {2005, 2006, "USTVA2005", "USTVA9", 2},        {2007, 2009, "USTVA2007_2", "USTVA2007_1", 2},
        {2010, 2010, "USTVA2010_2", "USTVA2007_1", 2}, {2011, 2016, "USTVA2011", "USTVA2007_1", 2},
        {2017, 2017, "USTVA2017", "USTVA2007_1", 2},   {2018, 2018, "USTVA2018", "USTVA2007_1", 2},
        {2019, 2020, "USTVA2019", "USTVA2007_1", 2},   {2021, 2022, "USTVA2021", "USTVA2021_1", 2},
        {2023, 2024, "USTVA2023", "USTVA2021_1", 3},   {2025, 2025, "USTVA2025", "USTVA2021_1", 3},
        {2026, 2026, "USTVA2026", "USTVA2021_1", 3},
    };
    for (const auto& zeile : tabelle) {
        for (int16_t jahr = zeile.von; jahr <= zeile.bis; ++jahr) {
            for (const bool voll : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(jahr).arg(voll ? u("voll") : u("einseitig")).toStdString());
                UStVADruckdaten d;
                // Kennziffer 43 alone fits the one-page form, while the added 62 with 120 debit
                // calls for the full one. The prefixes V and E keep the two PDF files of a year
                // apart.
                const QString pdf = voll ? Drucken(3, 3, jahr, {{43, 0, 1000}, {62, 120, 0}}, QStringLiteral("V%1.pdf").arg(jahr), d)
                                         : Drucken(3, 3, jahr, {{43, 0, 1000}}, QStringLiteral("E%1.pdf").arg(jahr), d);
                ASSERT_FALSE(pdf.isEmpty());
                EXPECT_EQ(d.Reportdatei, Programm().ReportVerzeichnis + u(voll ? zeile.voll : zeile.einseitig));
                const QStringList seiten = testutil::PdfSeitentexte(pdf);
                ASSERT_EQ(seiten.size(), voll ? zeile.seiten : 1);
                for (const QString& seite : seiten)
                    EXPECT_TRUE(seite.contains(QStringLiteral("Umsatzsteuer-Voranmeldung %1").arg(jahr))) << seite.left(200).toStdString();
                const QString alles = seiten.join(u("\n"));
                EXPECT_TRUE(alles.contains(u("1.000,00"))) << alles.toStdString();
                // Checks both directions: the input tax must appear on the full form and must be
                // absent from the one-page form. "1.000,00" does not contain "120,00", so the base
                // amount cannot satisfy it by accident.
                EXPECT_EQ(alles.contains(u("120,00")), voll);
                if (voll && seiten.size() > 1) {
                    // Both places in the pattern are %1, so one argument fills them: three pages
                    // give "Seite 3 von 3" on the last.
                    EXPECT_TRUE(seiten.last().contains(QStringLiteral("Seite %1 von %1").arg(seiten.size())));
                }
            }
        }
    }
}

TEST_F(Formulardruck, EveryAmountStandsOnTheLineOfItsText)
{
    // January 2024 on the one-page form and the first quarter on the three pages of the full form:
    // the base with its tax, the input tax and the payable amount (a refund, with its sign) each
    // on the line of its text, read back from the PDF pages.
    const struct Fall {
        int16_t von, bis;
        // Adds input tax of 120 under Kennziffer 62 and so changes the payable amount: 1800 x 19 %
        // = 342 and 342 - 608 = -266 without it, -266 - 120 = -386 with it.
        bool mit62;
        // Base name for the PDF file and for the pictures of its pages, hence different in each
        // case.
        const char* bild;
        int seiten;
        // (page, text, value) that stand on one line
        std::vector<std::tuple<int, const char*, const char*>> zeilen;
    } fälle[] = {
        {1, 1, false, "UStVA_Formular_2024_Januar", 1,
         {{0, "zum Steuersatz von 19 %", "1.800,00"},
          {0, "zum Steuersatz von 19 %", "342,00"},
          {0, "zum Steuersatz von 19 %", "Kz 81"},
          {0, "und aus innergemeinschaftlichen Dreiecksgeschäften", "608,00"},
          {0, "Verbleibender Betrag", "-266,00"},
          {0, "Verbleibende Umsatzsteuer-Vorauszahlung/Verbleibender Überschuss", "-266,00"},
          {0, "Verbleibende Umsatzsteuer-Vorauszahlung/Verbleibender Überschuss", "Kz 83"}}},
        {1, 3, true, "UStVA_Formular_2024_Quartal", 3,
         {{0, "zum Steuersatz von 19 %", "1.800,00"},
          {0, "zum Steuersatz von 19 %", "342,00"},
          {0, "Umsatzsteuer (Summe Zeile 12 - 17, 24 - 31)", "342,00"},
          {1, "Dreiecksgeschäften (§ 25 b Abs. 5 UStG)", "608,00"},
          {1, "Dreiecksgeschäften (§ 25 b Abs. 5 UStG)", "Kz 66"},
          {1, "Entstandene Einfuhrumsatzsteuer", "120,00"},
          {1, "(Zeile 36 abzüglich der Zeilen 37 - 43)", "-386,00"},
          {1, "Verbleibende Umsatzsteuer-Vorauszahlung/Verbleibender Überschuss", "-386,00"},
          {1, "Verbleibende Umsatzsteuer-Vorauszahlung/Verbleibender Überschuss", "Kz 83"}}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.bild);
        UStVADruckdaten d;
        const QString pdf = f.mit62 ? Drucken(f.von, f.bis, 2024, {{81, 0, 1800}, {66, 608, 0}, {62, 120, 0}}, u(f.bild) + u(".pdf"), d)
                                    : Drucken(f.von, f.bis, 2024, {{81, 0, 1800}, {66, 608, 0}}, u(f.bild) + u(".pdf"), d);
        ASSERT_FALSE(pdf.isEmpty());
        QPdfDocument doc;
        ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
        // Fatal on purpose: the line checks below address pages by index and need the expected
        // number of pages.
        ASSERT_EQ(doc.pageCount(), f.seiten);
        // The period's text is derived from the page count, which works because the one-page case
        // is January and the other the first quarter. A case with another period needs its own
        // text here.
        const QString zeitraum = f.seiten == 1 ? u("Januar 2024") : u("1. Quartal 2024");
        for (int s = 0; s < doc.pageCount(); ++s) {
            const QString text = doc.getAllText(s).text();
            // These three texts have to stand on each page, not just on the first.
            for (const QString& w : {u("Umsatzsteuer-Voranmeldung 2024"), zeitraum, u("Steuernummer: 1234567890123")})
                EXPECT_TRUE(text.contains(w)) << s << " " << w.toStdString() << " in " << text.toStdString();
            if (f.seiten > 1) {
                EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(s + 1).arg(f.seiten))) << s;
            }
            // 827 x 1169 pixels is A4 at 100 dpi. The picture's name counts pages from 1, the
            // document from 0.
            testutil::PdfSeiteFotografieren(doc, QSize(827, 1169), u(f.bild) + QStringLiteral("_Seite%1").arg(s + 1), s);
        }
        // The page in each tuple counts from 0. One text may occur in several tuples, so that
        // base, tax and Kennziffer are each looked for on the same line; `fehler` receives the
        // explanation shown when one is not found there.
        for (const auto& [seite, text, wert] : f.zeilen) {
            QString fehler;
            EXPECT_TRUE(testutil::PdfAufEinerZeile(doc, seite, u(text), u(wert), &fehler)) << fehler.toStdString();
        }
    }
}
