// Lists whose data have more value columns than the page holds: the project names the columns
// beyond its own by a pattern, and the engine prints every one the list fills on further pages,
// beside the repeated key columns, with the header, the page number and the total row.
#include <QFile>
#include <QPdfDocument>
#include <QRegularExpression>

#include "PdfBild.h"
#include "ReportPdfUmgebung.h"
#include "base/Format.h"

namespace {

// A list across an A4 page: the key and its name, three value columns of its own and the pattern
// "Wert{n}" from 4 on, 40 mm a column (five beside the key columns on a further page).
Reportprojekt Breitprojekt(int bis)
{
    Reportprojekt p;
    p.Beschreibung = u("Breite Liste");
    p.Seitenbreite = 297;
    p.Seitenhöhe = 210;
    p.Kopf = {u("«Mandant.Suchname»\tBreite Liste\tSeite «Seite»")};
    p.Fuß = {u("\tSeite «Seite»\t")};
    p.Spalten = {{u("Schlüssel"), u("Konto"), 20, 0, QString(), QString()},
                 {u("Name"), u("Bezeichnung"), 47, 0, QString(), QString()}};
    for (int n = 1; n <= 3; ++n)
        p.Spalten.push_back({QStringLiteral("Wert%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("«Titel%1»").arg(n, 2, 10, QLatin1Char('0')),
                             40, 1, u("#,##0.00"), QStringLiteral("@Summe%1").arg(n, 2, 10, QLatin1Char('0'))});
    p.Folgespalten.Schlüsselspalten = 2;
    p.Folgespalten.Von = 4;
    p.Folgespalten.Bis = bis;
    p.Folgespalten.Stellen = 2;
    p.Folgespalten.Muster = {u("Wert{n}"), u("«Titel{n}»"), 40, 1, u("#,##0.00"), u("@Folge{n}")};
    return p;
}

// The amount of row r in value column n: every one distinct, some negative.
double Betrag(int r, int n)
{
    return (r * 100 + n) * (n % 3 == 0 ? -1.0 : 1.0) + 0.25;
}

QString Betragstext(double b)
{
    return Format(Variant(b), u("#,##0.00"));
}

struct Platzierung {
    size_t Seite;
    double X;
};

// Where each text stands (page, left edge), by its text.
std::multimap<QString, Platzierung> Platzierungen(const Reportdokument& d)
{
    std::multimap<QString, Platzierung> p;
    for (size_t s = 0; s < d.Seiten.size(); ++s)
        for (const Seitentext& t : d.Seiten[s].Texte)
            p.insert({t.Text, {s, t.X}});
    return p;
}

class Folgespalten : public PdfUmgebung {
protected:
    // Prints `zeilen` rows with `wertspalten` value columns, each headed "Spalte n", through the
    // engine's own calls as a list print makes them, into Breit.pdf; the headings of the columns
    // from `ohneKopfAb` on stay empty.
    void Drucken(Reportmaschine& m, const Reportprojekt& p, int zeilen, int wertspalten, int ohneKopfAb = 1000)
    {
        ASSERT_TRUE(ProjektSchreiben(dir.file(u("Breit.LST")), p));
        ASSERT_EQ(m.PrintWithBoxStart(Projektart::Liste, dir.file(u("Breit.LST")), 0, 0, u("Breit")), 0);
        m.DefineVariableExt(u("Mandant.Suchname"), u("Muster GmbH"), Reporttyp::Text);
        // The print names more columns than the data have: those beyond stay empty.
        for (int n = 1; n <= 60; ++n)
            m.DefineVariableExt(QStringLiteral("Titel%1").arg(n, 2, 10, QLatin1Char('0')),
                                n <= wertspalten && n < ohneKopfAb ? QStringLiteral("Spalte %1").arg(n) : QString(), Reporttyp::Text);
        m.PrintSetOption(Reportoption::Ausgabeziel, Ausgabeziel::Datei);
        m.PrintSetOptionString(Reportoption::Exportformat, u("PDF"));
        m.XSetParameter(0, u("PDF"), u("Export.File"), u("Breit.pdf"));
        m.XSetParameter(0, u("PDF"), u("Export.Path"), dir.path());
        m.XSetParameter(0, u("PDF"), u("PDF.Conformance"), u("pdf17"));
        ASSERT_EQ(m.Print(), 0);
        for (int r = 1; r <= zeilen; ++r) {
            m.DefineFieldExt(u("Schlüssel"), QString::number(1000 + r), Reporttyp::Text);
            m.DefineFieldExt(u("Name"), QStringLiteral("Konto %1").arg(r), Reporttyp::Text);
            for (int n = 1; n <= 60; ++n)
                m.DefineFieldExt(QStringLiteral("Wert%1").arg(n, 2, 10, QLatin1Char('0')),
                                 n <= wertspalten ? QString::number(Betrag(r, n), 'f', 2).replace(u'.', u',') : QString(),
                                 Reporttyp::Zahl);
            int e = m.PrintFields();
            if (e == Ergebnis::NeueSeite) {
                ASSERT_EQ(m.Print(), 0);
                e = m.PrintFields();
            }
            ASSERT_EQ(e, 0) << r;
        }
        int e = m.PrintFieldsEnd();
        if (e == Ergebnis::NeueSeite)
            e = m.PrintFieldsEnd();
        ASSERT_EQ(e, 0);
        ASSERT_EQ(m.PrintEnd(0), 0) << m.LetzterFehler().toStdString();
    }
};

}  // namespace

TEST_F(Folgespalten, EveryValueColumnOfTheDataIsPrintedOnFurtherPages)
{
    Testskript s;
    // Eleven value columns: three on the project's page, five and three on the further ones; 60
    // rows take two pages each.
    Reportmaschine m;
    ASSERT_NO_FATAL_FAILURE(Drucken(m, Breitprojekt(50), 60, 11));
    const Reportdokument& d = m.Dokument();
    ASSERT_EQ(d.Seiten.size(), 6u);
    const auto orte = Platzierungen(d);
    // Every page: the header with its number, the key columns' headings.
    for (size_t s = 0; s < d.Seiten.size(); ++s) {
        QStringList texte;
        for (const Seitentext& t : d.Seiten[s].Texte)
            texte << t.Text;
        SCOPED_TRACE(s);
        EXPECT_TRUE(texte.contains(u("Muster GmbH")));
        EXPECT_TRUE(texte.contains(u("Breite Liste")));
        EXPECT_GE(texte.count(QStringLiteral("Seite %1").arg(s + 1)), 2) << "header and footer";
        EXPECT_TRUE(texte.contains(u("Konto")));
        EXPECT_TRUE(texte.contains(u("Bezeichnung")));
    }
    // The columns of each pair of pages, and the page of each row: the rows of the project's first
    // page stand on the first page of every pair.
    const std::vector<std::vector<int>> spalten = {{1, 2, 3}, {4, 5, 6, 7, 8}, {9, 10, 11}};
    size_t ersteZeileSeite2 = 0;
    for (auto [a, b] = orte.equal_range(u("1001")); a != b; ++a)
        EXPECT_EQ(a->second.Seite % 2, 0u) << "the first row heads the first page of each pair";
    for (int r = 1; r <= 60; ++r) {
        const auto [a, b] = orte.equal_range(QString::number(1000 + r));
        ASSERT_EQ(std::distance(a, b), 3) << "the key repeated beside each group of columns: " << r;
        if (a->second.Seite == 1 && ersteZeileSeite2 == 0)
            ersteZeileSeite2 = size_t(r);
    }
    ASSERT_GT(ersteZeileSeite2, 1u);
    for (size_t gruppe = 0; gruppe < spalten.size(); ++gruppe)
        for (int n : spalten[gruppe]) {
            SCOPED_TRACE(n);
            const auto kopf = orte.equal_range(QStringLiteral("Spalte %1").arg(n));
            ASSERT_EQ(std::distance(kopf.first, kopf.second), 2) << "the heading on both pages of its group";
            const double x = kopf.first->second.X;
            for (auto k = kopf.first; k != kopf.second; ++k)
                EXPECT_EQ(k->second.Seite / 2, gruppe);
            for (int r = 1; r <= 60; ++r) {
                const auto [a, b] = orte.equal_range(Betragstext(Betrag(r, n)));
                ASSERT_EQ(std::distance(a, b), 1) << r;
                EXPECT_EQ(a->second.Seite, 2 * gruppe + (size_t(r) >= ersteZeileSeite2 ? 1 : 0)) << r;
                EXPECT_EQ(a->second.X, x) << "under its heading: " << r;
            }
            // The total under the column, on the last page of its group.
            double summe = 0;
            for (int r = 1; r <= 60; ++r)
                summe += Betrag(r, n);
            const auto [a, b] = orte.equal_range(Betragstext(summe));
            ASSERT_EQ(std::distance(a, b), 1) << Betragstext(summe).toStdString();
            EXPECT_EQ(a->second.Seite, 2 * gruppe + 1);
            EXPECT_EQ(a->second.X, x);
        }
    // No column beyond the data's, not even its heading.
    EXPECT_EQ(orte.count(u("Spalte 12")), 0u);
    // The data formats get every column of every row, and every total.
    ASSERT_EQ(d.Spaltenköpfe.size(), 13);
    // Every heading as the page shows it: the project's own columns with their placeholders' values.
    EXPECT_EQ(d.Spaltenköpfe.mid(0, 5), QStringList({u("Konto"), u("Bezeichnung"), u("Spalte 1"), u("Spalte 2"), u("Spalte 3")}));
    EXPECT_EQ(d.Spaltenköpfe.at(12), u("Spalte 11"));
    ASSERT_EQ(d.Zeilen.size(), 60u);
    for (const QStringList& z : d.Zeilen)
        ASSERT_EQ(z.size(), 13);
    EXPECT_EQ(d.Zeilen[4].at(12), Betragstext(Betrag(5, 11)));
    EXPECT_EQ(d.Zellen[4].size(), 13u);
    ASSERT_EQ(d.Summen.size(), 13);
    EXPECT_EQ(d.Summen.at(0), QString());
    double summe11 = 0;
    for (int r = 1; r <= 60; ++r)
        summe11 += Betrag(r, 11);
    EXPECT_EQ(d.Summen.at(12), Betragstext(summe11));

    // The PDF holds every figure and every page.
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(dir.file(u("Breit.pdf"))), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 6);
    // The text layer of a full page reads back in pieces: the figures are looked for in its
    // characters without the breaks between them.
    QString text;
    for (int i = 0; i < pdf.pageCount(); ++i)
        text += pdf.getAllText(i).text();
    text.remove(QRegularExpression(u("\\s")));
    for (int n = 1; n <= 11; ++n)
        for (int r : {1, 37, 60})
            EXPECT_TRUE(text.contains(Betragstext(Betrag(r, n)))) << n << " " << r;
    EXPECT_TRUE(text.contains(Betragstext(summe11)));
    for (int i = 0; i < pdf.pageCount(); ++i)
        testutil::PdfSeiteFotografieren(pdf, QSize(1169, 827), u("Report_Folgespalten_Seite") + QString::number(i + 1), i);
}

TEST_F(Folgespalten, ColumnsThatAreThereAndThoseThatAreNot)
{
    Testskript s;
    const struct Fall {
        const char* fall;
        int bis, wertspalten, ohneKopfAb;
        size_t seiten;            // one row: one page per group of columns
        std::vector<int> gedruckt, fehlt;
    } fälle[] = {
        // The data fit the project's own columns: one page, as without a pattern.
        {"passt", 50, 3, 1000, 1, {1, 2, 3}, {4}},
        // A column with a figure prints even without its heading; one with neither does not.
        {"ohne Kopf", 50, 5, 5, 2, {1, 2, 3, 4, 5}, {6}},
        // The pattern ends at its last number: nothing beyond it is asked for or printed, and a
        // note under the last columns says how many the list has beyond.
        {"Ende des Musters", 6, 9, 1000, 2, {1, 2, 3, 4, 5, 6}, {7, 8, 9}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.fall);
        Reportmaschine m;
        ASSERT_NO_FATAL_FAILURE(Drucken(m, Breitprojekt(f.bis), 1, f.wertspalten, f.ohneKopfAb));
        const Reportdokument& d = m.Dokument();
        EXPECT_EQ(d.Seiten.size(), f.seiten);
        const auto orte = Platzierungen(d);
        // The one row's figure, and the same as the column's total.
        for (int n : f.gedruckt)
            EXPECT_EQ(orte.count(Betragstext(Betrag(1, n))), 2u) << n;
        for (int n : f.fehlt)
            EXPECT_EQ(orte.count(Betragstext(Betrag(1, n))), 0u) << n;
        EXPECT_EQ(m.PrintIsFieldUsed(QStringLiteral("Wert%1").arg(f.bis, 2, 10, QLatin1Char('0'))), 1);
        EXPECT_EQ(m.PrintIsFieldUsed(QStringLiteral("Wert%1").arg(f.bis + 1, 2, 10, QLatin1Char('0'))), 0);
        const int mehr = std::max(0, f.wertspalten - f.bis);
        const QString hinweis =
            QStringLiteral("Die Liste hat %1 weitere Spalten, die dieser Report nicht druckt: er druckt Spalten bis zur Nummer %2.").arg(mehr).arg(f.bis);
        EXPECT_EQ(orte.count(hinweis), mehr > 0 ? 1u : 0u);
        if (mehr > 0) {
            EXPECT_EQ(orte.find(hinweis)->second.Seite, d.Seiten.size() - 1);
        }
    }
}

TEST(Reportprojekte, FurtherColumnsAreKeptInTheFileWithinTheirLimits)
{
    testutil::TempDir dir;
    Reportprojekt p = Breitprojekt(80);
    ASSERT_TRUE(ProjektSchreiben(dir.file(u("Breit.LST")), p));
    Reportprojekt gelesen;
    ASSERT_EQ(ProjektLesen(dir.file(u("Breit.LST")), gelesen), 0);
    EXPECT_EQ(gelesen.AlsJson(), p.AlsJson());
    EXPECT_EQ(gelesen.Folgespalten.Spalte(7).Feld, u("Wert07"));
    EXPECT_EQ(gelesen.Folgespalten.Spalte(7).Überschrift, u("«Titel07»"));
    EXPECT_EQ(gelesen.Folgespalten.Spalte(7).Summe, u("@Folge07"));
    EXPECT_TRUE(gelesen.BenutzteNamen().contains(u("Wert80")));
    EXPECT_TRUE(gelesen.BenutzteNamen().contains(u("Titel80")));
    EXPECT_FALSE(gelesen.BenutzteNamen().contains(u("Wert81")));

    // A file beyond the limits: at most 1 000 columns, no more key columns than columns, and a
    // project without columns of its own has no further ones.
    auto ändern = [&](const QByteArray& von, const QByteArray& nach) {
        QFile f(dir.file(u("Breit.LST")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray inhalt = f.readAll();
        f.close();
        ASSERT_TRUE(inhalt.contains(von)) << von.toStdString();
        inhalt.replace(von, nach);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    };
    ändern("\"Bis\": 80", "\"Bis\": 5000000");
    ändern("\"Schlüsselspalten\": 2", "\"Schlüsselspalten\": 9");
    ASSERT_EQ(ProjektLesen(dir.file(u("Breit.LST")), gelesen), 0);
    EXPECT_EQ(gelesen.Folgespalten.Bis, 4 + MeisteFolgespalten - 1);
    EXPECT_EQ(gelesen.Folgespalten.Schlüsselspalten, 5);
    p.Spalten.clear();
    ASSERT_TRUE(ProjektSchreiben(dir.file(u("Breit.LST")), p));
    ASSERT_EQ(ProjektLesen(dir.file(u("Breit.LST")), gelesen), 0);
    EXPECT_FALSE(gelesen.Folgespalten.Vorhanden());
}

// An account sheet starts a new table for each account (its end, then the reset of the page): the
// further columns' totals count each table's rows alone, and the data formats name each further
// column once, every table's values under it.
TEST_F(Folgespalten, EachTableTotalsItsOwnFurtherColumns)
{
    Testskript s;
    Reportmaschine m;
    Reportprojekt p = Breitprojekt(50);
    ASSERT_TRUE(ProjektSchreiben(dir.file(u("Breit.LST")), p));
    ASSERT_EQ(m.PrintWithBoxStart(Projektart::Liste, dir.file(u("Breit.LST")), 0, 0, u("Breit")), 0);
    m.DefineVariableExt(u("Mandant.Suchname"), u("Muster GmbH"), Reporttyp::Text);
    for (int n = 1; n <= 60; ++n)
        m.DefineVariableExt(QStringLiteral("Titel%1").arg(n, 2, 10, QLatin1Char('0')), n <= 6 ? QStringLiteral("Spalte %1").arg(n) : QString(), Reporttyp::Text);
    m.PrintSetOption(Reportoption::Ausgabeziel, Ausgabeziel::Vorschau);
    // Two tables of two rows: the first fills the value columns 1 to 5, the second 1 to 6.
    const struct Tabelle {
        std::vector<int> zeilen;
        int wertspalten;
    } tabellen[] = {{{1, 2}, 5}, {{3, 4}, 6}};
    for (const Tabelle& t : tabellen) {
        ASSERT_EQ(m.Print(), 0);
        for (int r : t.zeilen) {
            m.DefineFieldExt(u("Schlüssel"), QString::number(1000 + r), Reporttyp::Text);
            m.DefineFieldExt(u("Name"), QStringLiteral("Konto %1").arg(r), Reporttyp::Text);
            for (int n = 1; n <= 60; ++n)
                m.DefineFieldExt(QStringLiteral("Wert%1").arg(n, 2, 10, QLatin1Char('0')),
                                 n <= t.wertspalten ? QString::number(Betrag(r, n), 'f', 2).replace(u'.', u',') : QString(),
                                 Reporttyp::Zahl);
            ASSERT_EQ(m.PrintFields(), 0);
        }
        ASSERT_EQ(m.PrintFieldsEnd(), 0);
        ASSERT_EQ(m.PrintResetObjectStates(), 0);
    }
    ASSERT_EQ(m.PrintEnd(0), 0);
    const Reportdokument& d = m.Dokument();
    const auto orte = Platzierungen(d);
    // Each table's total of the further columns 4 and 5 and the second's of 6: its rows alone.
    for (const Tabelle& t : tabellen)
        for (int n = 4; n <= t.wertspalten; ++n) {
            double summe = 0;
            for (int r : t.zeilen)
                summe += Betrag(r, n);
            EXPECT_EQ(orte.count(Betragstext(summe)), 1u) << n << " " << Betragstext(summe).toStdString();
        }
    EXPECT_EQ(orte.count(Betragstext(Betrag(1, 4) + Betrag(2, 4) + Betrag(3, 4) + Betrag(4, 4))), 0u) << "no total over both tables";
    // The data formats: every heading once, each row's value under its column, blank where the
    // row's table has none.
    EXPECT_EQ(d.Spaltenköpfe, QStringList({u("Konto"), u("Bezeichnung"), u("Spalte 1"), u("Spalte 2"), u("Spalte 3"), u("Spalte 4"),
                                           u("Spalte 5"), u("Spalte 6")}));
    ASSERT_EQ(d.Zeilen.size(), 4u);
    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        const QStringList& z = d.Zeilen[size_t(r - 1)];
        ASSERT_EQ(z.size(), 8);
        EXPECT_EQ(z.at(0), QString::number(1000 + r));
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(z.at(n + 1), n <= (r <= 2 ? 5 : 6) ? Betragstext(Betrag(r, n)) : QString()) << n;
        ASSERT_EQ(d.Zellen[size_t(r - 1)].size(), 8u);
        EXPECT_EQ(d.Zellen[size_t(r - 1)][7].Typ, r <= 2 ? Tabellenzelle::Leer : Tabellenzelle::Zahl);
    }
    // The sum line of the data formats is the last table's.
    ASSERT_EQ(d.Summen.size(), 8);
    EXPECT_EQ(d.Summen.at(7), Betragstext(Betrag(3, 6) + Betrag(4, 6)));
    EXPECT_EQ(d.Summen.at(5), Betragstext(Betrag(3, 4) + Betrag(4, 4)));
}
