// Cards of several pages and forms: each record prints the pages its print asks for, each page
// with its own elements; a form takes a whole grid as one record and offers each cell under the
// field name followed by its row's key.
#include <QPdfDocument>

#include "PdfBild.h"
#include "ReportPdfUmgebung.h"

namespace {

// The texts of each page of the last print.
std::vector<QStringList> Seitentexte(const Reportdokument& d)
{
    std::vector<QStringList> seiten;
    for (const Reportseite& s : d.Seiten) {
        QStringList t;
        for (const Seitentext& x : s.Texte)
            t << x.Text;
        seiten.push_back(t);
    }
    return seiten;
}

Reportelement Element(const char* text, double y, int seite)
{
    Reportelement e;
    e.Text = u(text);
    e.Y = y;
    e.Breite = 150;
    e.Seite = seite;
    return e;
}

}  // namespace

TEST_F(PdfUmgebung, CardPagesPrintPerRecordEachWithItsOwnElements)
{
    Reportprojekt p;
    p.Projektart = Projektart::Karte;
    p.Elemente = {Element("Datensatz «Nr»", 0, 0), Element("Seite eins: «Text»", 10, 1),
                  Element("Seite zwei: «Betrag|#,##0.00»", 10, 2), Element("Seite drei: «Datum»", 10, 3)};
    ASSERT_TRUE(ProjektSchreiben(dir.file(u("Drei.CRD")), p));
    Reportprojekt gelesen;
    ASSERT_EQ(ProjektLesen(dir.file(u("Drei.CRD")), gelesen), 0);
    EXPECT_EQ(gelesen.Kartenseiten(), 3);
    EXPECT_EQ(gelesen.Elemente[2].Seite, 2) << "the page is kept in the file";

    const struct Fall {
        int16_t seitenJeDatensatz;
        std::vector<QStringList> seiten;
    } fälle[] = {
        // No page count: the first page of each record only.
        {0, {{u("Datensatz 1"), u("Seite eins: Zeile 1")}, {u("Datensatz 2"), u("Seite eins: Zeile 2")}}},
        {3,
         {{u("Datensatz 1"), u("Seite eins: Zeile 1")},
          {u("Datensatz 1"), u("Seite zwei: 1,50")},
          {u("Datensatz 1"), u("Seite drei: 02.01.2025")},
          {u("Datensatz 2"), u("Seite eins: Zeile 2")},
          {u("Datensatz 2"), u("Seite zwei: 2,50")},
          {u("Datensatz 2"), u("Seite drei: 03.01.2025")}}},
        // A page beyond the project's own shows what stands on every page.
        {4,
         {{u("Datensatz 1"), u("Seite eins: Zeile 1")},
          {u("Datensatz 1"), u("Seite zwei: 1,50")},
          {u("Datensatz 1"), u("Seite drei: 02.01.2025")},
          {u("Datensatz 1")},
          {u("Datensatz 2"), u("Seite eins: Zeile 2")},
          {u("Datensatz 2"), u("Seite zwei: 2,50")},
          {u("Datensatz 2"), u("Seite drei: 03.01.2025")},
          {u("Datensatz 2")}}},
    };
    dao::RecordsetPtr rs = Datentabelle(2);
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.seitenJeDatensatz);
        const QString datei = QStringLiteral("Karte%1.pdf").arg(f.seitenJeDatensatz);
        Druckparameter& dp = DruckParameter();
        dp.Projektart = Projektart::Karte;
        dp.Reportdatei = dir.file(u("Drei.CRD"));
        dp.SeitenJeDatensatz = f.seitenJeDatensatz;
        Exportieren(u("PDF"), datei, dir.path());
        Testskript s;
        Drucken(rs.get());
        EXPECT_EQ(Seitentexte(maschine->Dokument()), f.seiten);
        EXPECT_EQ(maschine->Dokument().Datensätze.size(), 2u) << "a record is counted once, not per page";
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(dir.file(datei)), QPdfDocument::Error::None);
        ASSERT_EQ(pdf.pageCount(), int(f.seiten.size()));
        for (int i = 0; i < pdf.pageCount(); ++i)
            for (const QString& t : f.seiten[size_t(i)])
                EXPECT_TRUE(pdf.getAllText(i).text().contains(t)) << i << " " << t.toStdString();
    }
    EXPECT_EQ(testutil::PdfBild(dir.file(u("Karte3.pdf")), u("Report_Karte_drei_Seiten")), 6);
}

TEST_F(PdfUmgebung, FormTakesAGridOf131RowsAsOneRecord)
{
    // A form's lines 4 to 134: column 0 the line number, then the text and two amounts. Line 57
    // stands in row 54, row 57 holds line 60.
    ArrayObjekt zeilen(1, 131, 0, 3);
    zeilen.SetDefaultColumnType(0, Arraytyp::Long);
    zeilen.SetDefaultColumnType(1, Arraytyp::String);
    zeilen.SetDefaultColumnType(2, Arraytyp::Currency);
    zeilen.SetDefaultColumnType(3, Arraytyp::Currency);
    for (int z = 1; z <= 131; ++z) {
        const int64_t zeile = z + 3;
        zeilen.SetValue(z, 0, Variant(int32_t(zeile)));
        zeilen.SetValue(z, 1, Variant(QStringLiteral("Zeile %1").arg(zeile)));
        zeilen.SetValue(z, 2, Variant(Currency::fromRaw(zeile * 1000000 + 2500)));
        zeilen.SetValue(z, 3, Variant(Currency::fromRaw(-zeile * 10000)));
    }
    Reportgitter gitter;
    gitter.Spalten = {{QString(), u("Zeile"), QString()},
                      {QString(), u("Text"), QString()},
                      {u("Allgemeines.EÜRSpalte1Zeile"), u("Wertspalte1"), u("#,##0.00")},
                      {u("Allgemeines.EÜRSpalte2Zeile"), u("Wertspalte2"), u("#,##0.00")}};
    gitter.Array = &zeilen;

    const struct Fall {
        const char* name;
        int projektart;
        bool formular;
        std::vector<QStringList> seiten;
    } fälle[] = {
        {"Form.CRD", Projektart::Karte, true,
         {{u("Zeile 4: 400,25"), u("Zeile 57: 5.700,25")}, {u("Zeile 134 Spalte 2: -134,00"), u("Zeile 134: 13.400,25")}}},
        // A list project marked as a form prints the grid as one form as well.
        {"Form.LST", Projektart::Liste, true,
         {{u("Zeile 4: 400,25"), u("Zeile 57: 5.700,25")}, {u("Zeile 134 Spalte 2: -134,00"), u("Zeile 134: 13.400,25")}}},
        // Without the mark a card knows the rows by their number only: "57" is row 57, line 60.
        {"Karte.CRD", Projektart::Karte, false,
         {{u("Zeile 4: "), u("Zeile 57: 6.000,25")}, {u("Zeile 134 Spalte 2: "), u("Zeile 134: ")}}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Reportprojekt p;
        p.Projektart = f.projektart;
        p.Formular = f.formular;
        p.Elemente = {Element("Zeile 4: «Allgemeines.EÜRSpalte1Zeile4|#,##0.00»", 0, 1),
                      Element("Zeile 57: «Allgemeines.EÜRSpalte1Zeile57|#,##0.00»", 10, 1),
                      Element("Zeile 134 Spalte 2: «Allgemeines.EÜRSpalte2Zeile134|#,##0.00»", 0, 2),
                      Element("Zeile 134: «Allgemeines.EÜRSpalte1Zeile134|#,##0.00»", 10, 2)};
        ASSERT_TRUE(ProjektSchreiben(dir.file(u(f.name)), p));
        Druckparameter& dp = DruckParameter();
        dp.Projektart = f.projektart;
        dp.Reportdatei = dir.file(u(f.name));
        dp.SeitenJeDatensatz = 2;
        Exportieren(u("PDF"), u(f.name) + u(".pdf"), dir.path());
        Testskript s;
        Drucken(nullptr, &gitter);
        EXPECT_EQ(Seitentexte(maschine->Dokument()), f.seiten);
        EXPECT_EQ(maschine->Dokument().Datensätze.size(), 1u);
        EXPECT_TRUE(maschine->Dokument().Zeilen.empty()) << "no table rows";
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(dir.file(u(f.name) + u(".pdf"))), QPdfDocument::Error::None);
        EXPECT_EQ(pdf.pageCount(), 2);
    }
    EXPECT_EQ(testutil::PdfBild(dir.file(u("Form.CRD.pdf")), u("Report_Formular")), 2);
}

TEST_F(ReportUmgebung, FormOffersTheKeyedNamesToTheDesigner)
{
    // The recording job answers as a started form: the names of each row's key are defined before
    // the designer opens, and each further page of a record is asked for by its number.
    ArrayObjekt zeilen(1, 2, 0, 1);
    zeilen.SetDefaultColumnType(0, Arraytyp::String);
    zeilen.SetDefaultColumnType(1, Arraytyp::Currency);
    zeilen.SetValue(1, 0, Variant(u("12")));
    zeilen.SetValue(1, 1, Variant(Currency::fromRaw(10000)));
    zeilen.SetValue(2, 0, Variant(u(" ")));
    zeilen.SetValue(2, 1, Variant(Currency::fromRaw(20000)));
    Reportgitter gitter;
    gitter.Spalten = {{QString(), u("Zeile"), QString()}, {u("Wert"), u("Wert"), QString()}};
    gitter.Array = &zeilen;
    fake->Optionen[Reportoption::Formular] = 1;
    Druckparameter& dp = DruckParameter();
    dp.Projektart = Projektart::Liste;
    dp.Ausgabeziel = Ausgabeziel::Vorschau;
    dp.SeitenJeDatensatz = 3;
    Drucken(nullptr, &gitter);
    QStringList v;
    for (const QString& z : fake->Aufrufe)
        if (z.startsWith(u("DefineVariableExt Wert")))
            v << z.section(u("="), 0, 0);
    v.removeDuplicates();
    EXPECT_EQ(v, (QStringList{u("DefineVariableExt Wert01"), u("DefineVariableExt Wert02"), u("DefineVariableExt Wert12")}))
        << "a row without a key has no keyed name";
    EXPECT_TRUE(fake->Aufrufe.contains(u("DefineVariableExt Wert12=1 [8000000]"))) << fake->Aufrufe.join(u("\n")).toStdString();
    EXPECT_EQ(fake->Nur({u("Print"), u("PrintSetOption 40=")}),
              (QStringList{u("Print"), u("PrintSetOption 40=2"), u("Print"), u("PrintSetOption 40=3"), u("Print")}));
    EXPECT_EQ(fake->Anzahl(u("PrintFields")), 0);
}

TEST_F(PdfUmgebung, DeliveredYearOverviewOfTheStatementsPrintsTheMonthTable)
{
    // The month overview as its grid hands it: rows 1 to 12 the months, 13 the sum, 14 the mean.
    ArrayObjekt monate(1, 14, 0, 4);
    monate.SetDefaultColumnType(0, Arraytyp::String);
    for (int c = 1; c <= 3; ++c)
        monate.SetDefaultColumnType(c, Arraytyp::Currency);
    monate.SetDefaultColumnType(4, Arraytyp::Double);
    for (int m = 1; m <= 14; ++m) {
        monate.SetValue(m, 0, Variant(m == 13 ? u("Summe") : m == 14 ? u("Durchschnitt") : QStringLiteral("Monat %1").arg(m)));
        const int64_t erlös = m <= 12 ? 1000 : m == 13 ? 12000 : 1000, aufwand = m <= 12 ? 750 : m == 13 ? 9000 : 750;
        monate.SetValue(m, 1, Variant(Currency::fromRaw(erlös * 10000)));
        monate.SetValue(m, 2, Variant(Currency::fromRaw(aufwand * 10000)));
        monate.SetValue(m, 3, Variant(Currency::fromRaw((erlös - aufwand) * 10000)));
        if (m <= 12)
            monate.SetValue(m, 4, Variant(1.0 / 12));
    }
    Reportgitter gitter;
    gitter.Spalten = {{u("Auswertung.Monatsname"), u("Monat"), QString()},
                      {u("Auswertung.Wert1Monat"), u("Erlös"), QString()},
                      {u("Auswertung.Wert2Monat"), u("Aufwand"), QString()},
                      {u("Auswertung.Wert3Monat"), u("Ergebnis"), QString()},
                      {u("Auswertung.Wert4Monat"), u("Prozent"), QString()}};
    gitter.Array = &monate;
    Variablenliste v(7);
    v[1] = {u("Auswertung.Titel"), Variant(u("Gewinn- u. Verlustrechnung 2025")), Reporttyp::Text};
    v[2] = {u("Auswertung.TitelZusatz"), Variant(u("Jahresübersicht")), Reporttyp::Text};
    const char* titel[] = {"Erlös", "Aufwand", "Ergebnis", "Prozent"};
    for (int i = 0; i < 4; ++i)
        v[size_t(3 + i)] = {QStringLiteral("Auswertung.Spaltentitel%1").arg(i + 1), Variant(u(titel[i])), Reporttyp::Text};
    Druckparameter& dp = DruckParameter();
    dp.Projektart = Projektart::Karte;
    dp.Reportdatei = QStringLiteral(QZ_SHARE_QUELLE) + u("Report/JahreswerteGuVBilanz.CRD");
    Exportieren(u("PDF"), u("Jahreswerte.pdf"), dir.path());
    Testskript s;
    Drucken(nullptr, &gitter, v);
    const std::vector<QStringList> seiten = Seitentexte(maschine->Dokument());
    ASSERT_EQ(seiten.size(), 1u);
    for (const char* w : {"Jahresübersicht", "Gewinn- u. Verlustrechnung 2025", "Prozent", "Monat 1", "1.000,00", "250,00", "8,33%", "Summe",
                          "12.000,00", "3.000,00", "Durchschnitt"})
        EXPECT_TRUE(seiten[0].contains(u(w))) << w << " in " << seiten[0].join(u(" | ")).toStdString();
    EXPECT_EQ(testutil::PdfBild(dir.file(u("Jahreswerte.pdf")), u("Report_Jahreswerte_GuV")), 1);
}
