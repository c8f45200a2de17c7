// Cards of several pages and forms: each record prints the pages its print asks for, each page
// with its own elements; a form takes a whole grid as one record and offers each cell under the
// field name followed by its row's key.
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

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
                      // The share as the window holds it, a fraction shown with a percent format.
                      {u("Auswertung.Wert4Monat"), u("Prozent"), u("0.00%")}};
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
    // The share with its sign, as the window shows it; the sum and the average have none and show
    // nothing in its place.
    for (const char* w : {"Jahresübersicht", "Gewinn- u. Verlustrechnung 2025", "Prozent", "Monat 1", "1.000,00", "250,00", "+8,33%", "Summe",
                          "12.000,00", "3.000,00", "Durchschnitt"})
        EXPECT_TRUE(seiten[0].contains(u(w))) << w << " in " << seiten[0].join(u(" | ")).toStdString();
    for (const QString& t : seiten[0])
        EXPECT_FALSE(t.contains(u("%")) && !t.contains(u("8,33%"))) << t.toStdString();
    EXPECT_EQ(testutil::PdfBild(dir.file(u("Jahreswerte.pdf")), u("Report_Jahreswerte_GuV")), 1);
}

namespace {

// A PDF file of `seiten` A4 pages; page k (from 0) is black in the k-th of three bands from the top.
bool BänderPdfSchreiben(const QString& pfad, int seiten)
{
    QPdfWriter w(pfad);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&w))
        return false;
    const QRect seite(0, 0, w.width(), w.height());
    for (int k = 0; k < seiten; ++k) {
        if (k > 0)
            w.newPage();
        p.fillRect(QRect(0, seite.height() * (k % 3) / 3, seite.width(), seite.height() / 3), Qt::black);
    }
    return p.end();
}

// Which of the three bands of a page, within the box from `oben` to `unten` (parts of the page's
// height), are dark.
QString DunkleBänder(QPdfDocument& pdf, int seite, double oben = 0, double unten = 1)
{
    const QImage bild = pdf.render(seite, QSize(210, 297)).convertToFormat(QImage::Format_ARGB32);
    QString bänder;
    for (int b = 0; b < 3; ++b) {
        const int y = int(297 * (oben + (unten - oben) * (b + 0.5) / 3));
        const QColor c = QColor::fromRgba(bild.pixel(105, y));
        bänder += c.alpha() > 128 && c.lightness() < 60 ? QLatin1Char('X') : QLatin1Char('.');
    }
    return bänder;
}

}  // namespace

TEST_F(PdfUmgebung, PdfFileElementPlacesEveryPageOfTheFileOnAPageOfItsOwn)
{
    const QString quelle = dir.file(u("Protokoll.pdf"));
    ASSERT_TRUE(BänderPdfSchreiben(quelle, 3));
    // The delivered list project of the kind: one record, the file's pages on whole pages.
    const QString geliefert = QStringLiteral(QZ_SHARE_QUELLE) + u("Report/PDFAusgabeLL1.LST");
    Reportprojekt p;
    ASSERT_EQ(ProjektLesen(geliefert, p), 0);
    ASSERT_EQ(p.Elemente.size(), 1u);
    EXPECT_TRUE(p.Elemente[0].PdfDatei);
    // A card with a caption above the file's page in the lower half, two records.
    Reportprojekt karte;
    karte.Projektart = Projektart::Karte;
    karte.Ränder[0] = karte.Ränder[1] = 0;
    karte.Elemente = {Element("Datensatz «Nr»", 10, 0), Element("«Allgemeines.PDFAusgabeDatei»", 148.5, 0)};
    karte.Elemente[1].X = 0;
    karte.Elemente[1].Breite = 210;
    karte.Elemente[1].Höhe = 148.5;
    karte.Elemente[1].PdfDatei = true;
    ASSERT_TRUE(ProjektSchreiben(dir.file(u("Halb.CRD")), karte));
    Reportprojekt gelesen;
    ASSERT_EQ(ProjektLesen(dir.file(u("Halb.CRD")), gelesen), 0);
    EXPECT_TRUE(gelesen.Elemente[1].PdfDatei) << "the kind is kept in the file";
    EXPECT_FALSE(gelesen.Elemente[0].PdfDatei);

    const struct Fall {
        QString projekt;
        int projektart;
        int datensätze;
        std::vector<QStringList> texte;   // per page
        std::vector<int> pdfseiten;       // per page: the file's page on it
        double oben, unten;               // the box of the file's page, as parts of the page's height
    } fälle[] = {
        {geliefert, Projektart::Liste, 1, {{}, {}, {}}, {0, 1, 2}, 0, 1},
        {dir.file(u("Halb.CRD")), Projektart::Karte, 2,
         {{u("Datensatz 1")}, {}, {}, {u("Datensatz 2")}, {}, {}}, {0, 1, 2, 0, 1, 2}, 0.5, 1},
    };
    Variablenliste v(2);
    v[1] = {u("Allgemeines.PDFAusgabeDatei"), Variant(quelle), Reporttyp::Text};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.projekt.toStdString());
        dao::RecordsetPtr rs = Datentabelle(f.datensätze);
        Druckparameter& dp = DruckParameter();
        dp.Projektart = f.projektart;
        dp.Reportdatei = f.projekt;
        Exportieren(u("PDF"), u("Gedruckt.pdf"), dir.path());
        Testskript s;
        Drucken(rs.get(), nullptr, v);
        rs.reset();
        db().Execute(u("DROP TABLE Daten"));
        const Reportdokument& d = maschine->Dokument();
        EXPECT_EQ(Seitentexte(d), f.texte);
        ASSERT_EQ(d.Seiten.size(), f.pdfseiten.size());
        for (size_t i = 0; i < d.Seiten.size(); ++i) {
            ASSERT_EQ(d.Seiten[i].Pdfseiten.size(), 1u) << i;
            EXPECT_EQ(d.Seiten[i].Pdfseiten[0].Seite, f.pdfseiten[i]) << i;
            EXPECT_EQ(d.Seiten[i].Pdfseiten[0].Datei, quelle);
        }
        // The written pages show the file's pages: the dark band moves down from page to page.
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(dir.file(u("Gedruckt.pdf"))), QPdfDocument::Error::None);
        ASSERT_EQ(pdf.pageCount(), int(f.pdfseiten.size()));
        const QString bänder[] = {u("X.."), u(".X."), u("..X")};
        for (int i = 0; i < pdf.pageCount(); ++i)
            EXPECT_EQ(DunkleBänder(pdf, i, f.oben, f.unten), bänder[f.pdfseiten[size_t(i)]]) << "page " << i;
        if (f.projektart == Projektart::Karte) {
            EXPECT_EQ(DunkleBänder(pdf, 0, 0, 0.5), u("...")) << "the upper half holds the caption only";
            EXPECT_EQ(testutil::PdfBild(dir.file(u("Gedruckt.pdf")), u("Report_PdfDatei_Karte")), 6);
        }
    }
}

TEST_F(PdfUmgebung, PdfFileThatCannotBeReadStopsThePrintWithItsName)
{
    const QString geliefert = QStringLiteral(QZ_SHARE_QUELLE) + u("Report/PDFAusgabeLL1.LST");
    const QString kaputt = dir.file(u("Kaputt.pdf"));
    ASSERT_TRUE(testutil::writeFile(kaputt, QByteArray("%PDF-1.4\nkein PDF")));
    for (const QString& datei : {dir.file(u("Fehlt.pdf")), kaputt}) {
        SCOPED_TRACE(datei.toStdString());
        dao::RecordsetPtr rs = Datentabelle(1);
        Druckparameter& dp = DruckParameter();
        dp.Projektart = Projektart::Liste;
        dp.Reportdatei = geliefert;
        Exportieren(u("PDF"), u("Nichts.pdf"), dir.path());
        Variablenliste v(2);
        v[1] = {u("Allgemeines.PDFAusgabeDatei"), Variant(datei), Reporttyp::Text};
        Testskript s({vbOK});
        Drucken(rs.get(), nullptr, v);
        rs.reset();
        db().Execute(u("DROP TABLE Daten"));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].contains(u("Die PDF-Datei \"") + datei + u("\" kann nicht gelesen werden."))) << s.texte()[0].toStdString();
        EXPECT_FALSE(QFile::exists(dir.file(u("Nichts.pdf"))));
    }
}
