// The cost-centre cross table (704), the overview of revenue and expense (411) and the main
// closing overview (804) on the evaluation client; values as worked out in Auswertungsmandant.h.
#include <sqlite3.h>

#include "AuswertungTestHilfe.h"

namespace {

using Kreuztabelle = AuswertungUmgebung;

// Options for the cross table over the calendar year 2024. The number passed in picks the
// grouping: 0 sets accounts across, 1 months, 2 quarters, and 3 turns the table so that accounts
// are the rows and cost centres the columns.
ListeOptionen Jahr2024(int16_t gruppierung)
{
    ListeOptionen o;
    o.SSDBOptSet1[0] = gruppierung;
    o.VonBisDatum = {Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))};
    return o;
}

TEST_F(Kreuztabelle, GroupingsGiveRowsAndColumnsWithTotals)
{
    // Amounts are debit minus credit, so revenue is negative. A pair without bookings is an empty
    // cell, and a month or quarter without bookings gets no column. Cost centre 20 has 500 in
    // February and -100 in March, hence 400 under quarter 1. The rows and the footers must end in
    // the same grand total, -900, under each grouping.
    struct Fall {
        int16_t gruppierung;
        QStringList titel;
        QStringList zeilen;
        QStringList fuß;
    } fälle[] = {
        {0,
         {u("Kosten"), u("Bezeichnung"), u("4210"), u("4930"), u("8300"), u("8400"), u("Summe")},
         {u("10|Verwaltung||100||-1200|-1100"), u("20|Vertrieb|500||-100|-200|200")},
         {u(""), u(""), u("500,00"), u("100,00"), u("-100,00"), u("-1.400,00"), u("-900,00")}},
        {1,
         {u("Kosten"), u("Bezeichnung"), u("2024/Monat: 01"), u("2024/Monat: 02"), u("2024/Monat: 03"), u("2024/Monat: 07"),
          u("2024/Monat: 12"), u("Summe")},
         {u("10|Verwaltung|-1000||-200|100||-1100"), u("20|Vertrieb||500|-100||-200|200")},
         {u(""), u(""), u("-1.000,00"), u("500,00"), u("-300,00"), u("100,00"), u("-200,00"), u("-900,00")}},
        {2,
         {u("Kosten"), u("Bezeichnung"), u("2024/Quartal: 1"), u("2024/Quartal: 3"), u("2024/Quartal: 4"), u("Summe")},
         {u("10|Verwaltung|-1200|100||-1100"), u("20|Vertrieb|400||-200|200")},
         {u(""), u(""), u("-800,00"), u("100,00"), u("-200,00"), u("-900,00")}},
        {3,
         {u("Konto"), u("Bezeichnung"), u("10"), u("20"), u("Summe")},
         {u("4210|Miete||500|500"), u("4930|Bürobedarf|100||100"), u("8300|Erlöse 7 %||-100|-100"),
          u("8400|Erlöse 19 %|-1200|-200|-1400")},
         {u(""), u(""), u("-1.100,00"), u("200,00"), u("-900,00")}},
    };
    // State and result are shared by all groupings on purpose: each pass after the first starts
    // with the columns and rows of the one before, so anything left over from it would show up in
    // the comparisons.
    Listenzustand z = Zustand(704);
    Listenergebnis e;
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.gruppierung);
        // The window stays open: every grouping lays its columns out anew without a request.
        Berechnen(z, Jahr2024(f.gruppierung), e);
        z.Geladen = true;
        EXPECT_EQ(Überschriften(e), f.titel);
        EXPECT_EQ(Zeilen(e.Auswertungsdaten), f.zeilen);
        EXPECT_EQ(Fußzeile(e), f.fuß);
        EXPECT_TRUE(e.NeuerAufbau);
        EXPECT_EQ(e.FixierteSpalten, 2);
        EXPECT_EQ(e.Spalten.back().FooterBackColor, Listenfarbe::Hellgrün);
        // Field names count from one and are padded to three digits, so the column at index 2 is
        // number 003.
        EXPECT_EQ(e.Spalten[2].DataField, u("Spalteninhalt003"));
        EXPECT_FALSE(e.Spalten[2].Sortierbar);
        // The stored search-column value carries the grouping number, which keeps the groupings
        // apart, as their columns differ.
        EXPECT_EQ(e.Bindung.INISuchspalteWert, u("Gruppierung%1").arg(f.gruppierung));
    }
    // The last grouping: accounts by cost centre, summed in one grouped statement with bound dates.
    EXPECT_EQ(z.AbfrageSQL,
              u("SELECT IIF(NOT Splittbuchung, Journal.Gegenkonto, Splittbuchungen.KontoNr) AS Konto,"
                " IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle) AS Spaltenwert,"
                " SUM(IIF(Splittbuchung, IIF(Soll <> 0, Soll, 0), IIF(EA, Netto, 0)) - IIF(Splittbuchung, IIF(Haben <> 0, Haben, 0),"
                " IIF(EA, 0, Netto))) AS Wert FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr"
                " WHERE ((IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle) <> 0)"
                " AND (Belegdatum >= ?) AND (Belegdatum < ?))"
                " GROUP BY IIF(NOT Splittbuchung, Journal.Gegenkonto, Splittbuchungen.KontoNr),"
                " IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)"
                " ORDER BY IIF(NOT Splittbuchung, Journal.Gegenkonto, Splittbuchungen.KontoNr) ASC"));
}

// Each condition also narrows the columns, since these come from the accounts found: cost centre
// 20 has nothing on 4930, so that column disappears, and the template on 8400 leaves one account
// column beside the total.
TEST_F(Kreuztabelle, ConditionsOfTheWindowNarrowTheTable)
{
    struct Fall {
        const char* name;
        const char* bereich;
        const char* vorlage;
        bool ohneDatum;
        QStringList zeilen;
    } fälle[] = {
        // Both years: 2023 adds -500 and -100 on 8400 and 300 on 4210.
        {"beide Jahre", "", "", true, {u("10|Verwaltung||100||-1700|-1600"), u("20|Vertrieb|800||-100|-300|400")}},
        {"Kostenstelle 20", "20", "", false, {u("20|Vertrieb|500|-100|-200|200")}},
        {"Vorlage", "", "Journal.Gegenkonto = '8400'", false, {u("10|Verwaltung|-1000|-1000"), u("20|Vertrieb|-200|-200")}},
        {"Bereich ohne Treffer", "1' OR '1'='1", "", false, {}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Listenzustand z = Zustand(704);
        ListeOptionen o = Jahr2024(0);
        // With no dates the period is open and 2023 joins in: for cost centre 10, account 8400
        // goes from -1200 to -1200 - 500 = -1700, and the row total from -1100 to -1600.
        if (f.ohneDatum)
            o.VonBisDatum = {};
        // Enabled in every case, also with an empty text: an empty range must leave all cost
        // centres in.
        o.NrVonBisEnabled = true;
        o.NrVonBis = u(f.bereich);
        o.NrSuchvorlage = u(f.vorlage);
        Listenergebnis e;
        // Berechnen allows no message box, so the script is set up here with one OK answer and
        // AuswertungBerechnen is called directly; the number of boxes is then checked for each
        // case.
        Meldungsskript s({vbOK});
        AuswertungBerechnen(z, o, e);
        EXPECT_EQ(Zeilen(e.Auswertungsdaten), f.zeilen);
        // A text that is no cost centre is refused with the driver's message; nothing else shows one.
        EXPECT_EQ(s.texte().size(), QString(u(f.bereich)).contains(QLatin1Char('\'')) ? 1 : 0);
    }
}

// The template reaches into another table with a subquery. It must end in one error message that
// quotes the whole statement, which is why AbfrageSQL is filled although there is no result. The
// fresh result object stays without columns and rows.
TEST_F(Kreuztabelle, RefusedTemplateRunsNothing)
{
    Listenzustand z = Zustand(704);
    ListeOptionen o = Jahr2024(0);
    o.NrSuchvorlage = u("KontoNr IN (SELECT Wert FROM Einstellungen)");
    Listenergebnis e;
    Meldungsskript s({vbOK});
    AuswertungBerechnen(z, o, e);
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].startsWith(u("Fehler beim Ermitteln der Daten!\rNr: ")));
    EXPECT_TRUE(s.texte()[0].endsWith(u("\r\r") + z.AbfrageSQL));
    EXPECT_TRUE(e.Spalten.empty());
    EXPECT_EQ(e.Auswertungsdaten.Count(1), 0);
}

using GuVUebersicht = AuswertungUmgebung;

// Options for list 411. The number of the combo entry decides the column layout, while its text
// only turns up in the captions. auswahl is 0 for everything with subtotals and result, 1 for
// revenue, 2 for expense; ohneUSt leaves out the VAT accounts 1576 and 1776.
ListeOptionen GuVOptionen(int16_t darstellung, const char* text, int16_t auswahl = 0, bool ohneUSt = false)
{
    ListeOptionen o;
    o.Combo1[0] = {darstellung, u(text)};
    o.SSDBOptSet1[0] = auswahl;
    o.Check1[0] = ohneUSt ? 1 : 0;
    return o;
}

TEST_F(GuVUebersicht, ColumnLayoutPerDisplay)
{
    struct Fall {
        int16_t darstellung;
        // Three leading columns (group, account, name), then the periods, then a total. Twelve
        // months give 3 + 12 + 1 = 16, six years of quarters 3 + 24 + 1 = 28, five years of months
        // 3 + 60 + 1 = 64. A single yearly value needs no total: 3 + 1 = 4.
        int spalten;
        const char* erster;
        // Layouts over several years end with the year of the list, so ten years up to 2024 begin
        // with 2015.
        const char* letzter;
    } fälle[] = {
        {0, 16, "Jan\r\n2024", "Summe"},        {1, 8, "1. Quartal\r\n2024", "Summe"},
        {2, 4, "Jahreswert\r\n2024", "Jahreswert\r\n2024"},
        {11, 14, "Jahreswert\r\n2015", "Summe"}, {16, 28, "1. Quartal\r\n2019", "Summe"},
        {20, 64, "Jan\r\n2020", "Summe"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.darstellung);
        Listenzustand z = Zustand(411);
        Listenergebnis e;
        Berechnen(z, GuVOptionen(f.darstellung, "Test"), e);
        ASSERT_EQ(int(e.Spalten.size()), f.spalten);
        EXPECT_EQ(e.Auswertungsdaten.UpperBound(2), f.spalten - 1);
        EXPECT_EQ(e.Spalten[3].Caption, u(f.erster));
        EXPECT_EQ(e.Spalten.back().Caption, u(f.letzter));
        EXPECT_EQ(e.HeadLines, 2);
    }
    // Display 16: quarter-major, the six years inside each quarter.
    Listenzustand z = Zustand(411);
    Listenergebnis e;
    Berechnen(z, GuVOptionen(16, "Quartalswerte 6 Jahre"), e);
    // Value columns start at index 3, so the first quarters of 2019 to 2024 fill 3 to 8, and index
    // 9 begins the second quarters with 2019 again.
    EXPECT_EQ(e.Spalten[8].Caption, u("1. Quartal\r\n2024"));
    EXPECT_EQ(e.Spalten[9].Caption, u("2. Quartal\r\n2019"));
    double breite = 0;
    // The assignment gives z a fresh state and yields z itself, so this run does not count as a
    // refresh of the one before.
    Berechnen(z = Zustand(411), GuVOptionen(0, "Monatswerte 1 Jahr"), e);
    for (const Listenspalte& s : e.Spalten)
        breite += s.Breite;
    EXPECT_NEAR(breite, 1.76, 1e-9);
    EXPECT_EQ(e.Spalten[0].ForeColor, Listenfarbe::Blau);
    EXPECT_TRUE(e.Spalten[0].Merge);
    EXPECT_EQ(e.Spalten.back().NumberFormat, OffenerMandant().Zahlenformate[0]);
    EXPECT_EQ(e.Spalten[3].NumberFormat, OffenerMandant().Zahlenformate[2]);
}

// Revenue counts as credit minus debit and expense as debit minus credit, so both groups are
// positive and the result is their difference: in February 0 - 595 = -595, over the year 1928 -
// 714 = 1214.
TEST_F(GuVUebersicht, AllAccountsWithSubtotalsAndResult)
{
    Listenzustand z = Zustand(411);
    Listenergebnis e;
    Berechnen(z, GuVOptionen(0, "Monatswerte 1 Jahr"), e);
    // The sort key puts a letter before the account number: revenue A, output VAT B, expense C,
    // input VAT D. So 1776 follows 8400, and the rows of each group stand together for the
    // subtotals.
    EXPECT_EQ(z.AbfrageSQL, u("SELECT * FROM Konten WHERE ((Kontoart IN('A', 'E', 'M', 'V'))) ORDER BY IIF(Kontoart='E', 'A', "
                              "IIF(Kontoart='M', 'B', IIF(Kontoart='A', 'C', IIF(Kontoart='V', 'D')))) + KontoNr ASC"));
    EXPECT_EQ(Zeilen(e.Auswertungsdaten),
              (QStringList{u("I. Erlös|8300|Erlöse 7 %|0|0|300|0|0|0|0|0|0|0|0|0|300"),
                           u("I. Erlös|8400|Erlöse 19 %|1000|0|200|0|0|0|0|0|0|0|0|200|1400"),
                           u("I. Erlös|1776|Umsatzsteuer 19 %|190|0|0|0|0|0|0|0|0|0|0|38|228"),
                           u("I. Erlös||Summe I. Erlös|1190|0|500|0|0|0|0|0|0|0|0|238|1928"),
                           u("II. Aufwand|4210|Miete|0|500|0|0|0|0|0|0|0|0|0|0|500"),
                           u("II. Aufwand|4930|Bürobedarf|0|0|0|0|0|0|100|0|0|0|0|0|100"),
                           u("II. Aufwand|1576|Vorsteuer 19 %|0|95|0|0|0|0|19|0|0|0|0|0|114"),
                           u("II. Aufwand||Summe II. Aufwand|0|595|0|0|0|0|119|0|0|0|0|0|714"),
                           u("III. Ergebnis||Erlös - Aufwand|1190|-595|500|0|0|0|-119|0|0|0|0|238|1214")}));
    // The footer repeats the result row as formatted text.
    const QStringList fuß = Fußzeile(e);
    EXPECT_EQ(fuß[0], u("III. Ergebnis"));
    EXPECT_EQ(fuß[1], QString());
    EXPECT_EQ(fuß[2], u("Erlös - Aufwand"));
    EXPECT_EQ(fuß[3], u("1.190,00"));
    EXPECT_EQ(fuß[4], u("-595,00"));
    // Index 6 is April, whose result is zero. A zero month shows as blanks at most, so the text is
    // trimmed before the comparison.
    EXPECT_EQ(fuß[6].trimmed(), QString());
    EXPECT_EQ(fuß[15], u("1.214,00"));
    EXPECT_EQ(e.GridCaption, u("Gesamtübersicht Einnahmen und Ausgaben (Monatswerte 1 Jahr für das Jahr 2024)"));
    EXPECT_EQ(e.Caption, u("GuV Monatswerte 1 Jahr - 2024"));
    // The order of the rows carries meaning here, as each subtotal belongs under its group;
    // sorting by a column would tear them apart.
    EXPECT_TRUE(e.Bindung.SortSperre);
}

// With one kind selected the list has neither subtotal nor result rows, and the sum is named in
// the footer alone. With several years each has its own column: the 2023 result is 714 - 357 =
// 357, and with 1214 for 2024 the total is 1571.
TEST_F(GuVUebersicht, SelectionsAndSeveralYears)
{
    struct Fall {
        int16_t darstellung, auswahl;
        bool ohneUSt;
        const char* text;
        QStringList zeilen;
        const char* fuß0;
        const char* caption;
    } fälle[] = {
        {2, 1, false, "Jahreswerte 1 Jahr",
         {u("I. Erlös|8300|Erlöse 7 %|300"), u("I. Erlös|8400|Erlöse 19 %|1400"), u("I. Erlös|1776|Umsatzsteuer 19 %|228")},
         "Summe Erlös", "(Jahreswerte 1 Jahr für das Jahr 2024)"},
        {2, 2, true, "Jahreswerte 1 Jahr", {u("II. Aufwand|4210|Miete|500"), u("II. Aufwand|4930|Bürobedarf|100")},
         "Summe Aufwand", "(Jahreswerte 1 Jahr für das Jahr 2024)"},
        {3, 0, false, "Jahreswerte 2 Jahre",
         {u("I. Erlös|8300|Erlöse 7 %|0|300|300"), u("I. Erlös|8400|Erlöse 19 %|600|1400|2000"),
          u("I. Erlös|1776|Umsatzsteuer 19 %|114|228|342"), u("I. Erlös||Summe I. Erlös|714|1928|2642"),
          u("II. Aufwand|4210|Miete|300|500|800"), u("II. Aufwand|4930|Bürobedarf|0|100|100"),
          u("II. Aufwand|1576|Vorsteuer 19 %|57|114|171"), u("II. Aufwand||Summe II. Aufwand|357|714|1071"),
          u("III. Ergebnis||Erlös - Aufwand|357|1214|1571")},
         "III. Ergebnis", "(Jahreswerte 2 Jahre für die Jahre 2023 bis 2024)"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.text);
        Listenzustand z = Zustand(411);
        Listenergebnis e;
        Berechnen(z, GuVOptionen(f.darstellung, f.text, f.auswahl, f.ohneUSt), e);
        EXPECT_EQ(Zeilen(e.Auswertungsdaten), f.zeilen);
        EXPECT_EQ(e.Spalten[0].FooterText, u(f.fuß0));
        EXPECT_TRUE(e.GridCaption.endsWith(u(f.caption))) << e.GridCaption.toStdString();
    }
}

using Hauptabschluss = AuswertungUmgebung;

// After number and name come pairs of debit and credit: opening balance, turnover, closing
// balance, then the closing balance again under balance sheet, profit and loss or carry-forward.
// Bank: 5000 + 1928 - 714 = 6214, which goes to the balance sheet. The three columns at the end
// hold the kinds that steer this.
TEST_F(Hauptabschluss, OverviewAndSummaryPanel)
{
    Listenzustand z = Zustand(804);
    Listenergebnis e;
    Berechnen(z, ListeOptionen{}, e);
    EXPECT_EQ(Zeilen(e.Auswertungsdaten),
              (QStringList{u("0800|Gezeichnetes Kapital||5000|0|0|0|5000|0|5000|||||B|B|P"),
                           u("1200|Bank|5000||1928|714|6214|0|6214|0|||||B|B|A"),
                           u("1576|Vorsteuer 19 %||0|114|0|114|0|114|0|||||V|B|A"),
                           u("1776|Umsatzsteuer 19 %||0|0|228|0|228|0|228|||||M|B|P"),
                           u("4210|Miete||0|500|0|500|0|||500|0|||A|G|A"),
                           u("4930|Bürobedarf||0|100|0|100|0|||100|0|||A|G|A"),
                           u("8300|Erlöse 7 %||0|0|300|0|300|||0|300|||E|G|E"),
                           u("8400|Erlöse 19 %||0|0|1400|0|1400|||0|1400|||E|G|E"),
                           u("9000|Saldenvorträge||0|0|0|0|0|||||0|0|S||")}));
    QStringList fuß = Fußzeile(e);
    // The first three pairs must balance. The next two differ by the profit, in opposite
    // directions: 6328 - 5228 = 1100 and 1700 - 600 = 1100.
    EXPECT_EQ(fuß.mid(2, 12), (QStringList{u("5.000,00"), u("5.000,00"), u("2.642,00"), u("2.642,00"), u("6.928,00"),
                                            u("6.928,00"), u("6.328,00"), u("5.228,00"), u("600,00"), u("1.700,00"), u(""), u("")}));
    // Each side of the panel is sum, balancing amount, total. The profit of 1100 fills up the
    // liabilities (5228 + 1100 = 6328) and the expenses (600 + 1100 = 1700); the other two sides
    // need no balancing amount and leave it blank.
    EXPECT_EQ(QStringList(e.C1Summen.begin(), e.C1Summen.end()),
              (QStringList{u("6.328,00"), u(""), u("6.328,00"), u("5.228,00"), u("1.100,00"), u("6.328,00"), u("600,00"),
                           u("1.100,00"), u("1.700,00"), u("1.700,00"), u(""), u("1.700,00"), u("Ergebnis")}));
    EXPECT_EQ(e.C1SummenErgebnisFarbe, Listenfarbe::Hellgrün);
    EXPECT_EQ(e.GridCaption, u("Hauptabschlussübersicht 2024"));
    EXPECT_EQ(e.FixierteSpalten, 2);
    EXPECT_FALSE(e.Spalten[14].Visible);
    EXPECT_EQ(e.Spalten[0].DataField, u("Konto-Nr"));

    // Without zero accounts the account without values goes.
    ListeOptionen o;
    o.Check1[0] = 1;
    z.Geladen = true;
    Berechnen(z, o, e);
    EXPECT_EQ(e.Auswertungsdaten.Count(1), 8);
    EXPECT_EQ(Text(e.Auswertungsdaten, 8, 0), u("8400"));
}

// The opening balance is netted and shown on one side, with a zero on the credit side. 7001 opens
// with 50 credit and moves 80 debit, so it closes with 30 debit. The evaluation kind chooses the
// target pair, as 7003 and 7004 show; without one the account kind decides, and 7007 with the kind
// X gets no target.
TEST_F(Hauptabschluss, BalancesAndDistributionByKind)
{
    // One account per case with opening balance (debit, credit) and turnover of January.
    struct Fall {
        const char* nr;
        const char* art;
        const char* auswertungsart;
        double abSoll, abHaben, soll, haben;
        const char* zeile;  // columns 2 to 13
    } fälle[] = {
        {"7001", "B", "B", 0, 50, 80, 0, "|50|80|0|30|0|30|0||||"},
        {"7002", "B", "B", 100, 100, 0, 0, "|0|0|0|0|0|0|0||||"},
        {"7003", "V", "B", 0, 0, 10, 0, "|0|10|0|10|0|10|0||||"},
        {"7004", "V", "G", 0, 0, 10, 0, "|0|10|0|10|0|||10|0||"},
        {"7005", "M", nullptr, 0, 0, 0, 10, "|0|0|10|0|10|0|10||||"},
        {"7006", "S", nullptr, 20, 0, 0, 5, "20||0|5|15|0|||||15|0"},
        {"7007", "X", nullptr, 0, 0, 7, 0, "|0|7|0|7|0||||||"},
    };
    for (const Fall& f : fälle) {
        KontoAnlegen({f.nr, "Testkonto", f.art, f.auswertungsart, nullptr, 0, 0});
        testutil::ZeileEinfügen(db(), u("Kontenwerte"),
                                {{u("KontoNr"), Variant(u(f.nr))}, {u("Buchungsjahr"), Variant(int16_t(2024))},
                                 {u("ABSoll"), Variant(Euro(f.abSoll))}, {u("ABHaben"), Variant(Euro(f.abHaben))},
                                 {u("Monat01Soll"), Variant(Euro(f.soll))}, {u("Monat01Haben"), Variant(Euro(f.haben))}});
    }
    Listenzustand z = Zustand(804);
    Listenergebnis e;
    ListeOptionen o;
    o.Check1[0] = 1;
    Berechnen(z, o, e);
    const ArrayObjekt& a = e.Auswertungsdaten;
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.nr);
        // The second argument is the column searched, here the account number in column 0. A
        // result below 1 means not found, as rows count from 1.
        const int r = a.Find(1, 0, Variant(u(f.nr)));
        if (QString(u(f.nr)) == u("7002")) {
            // An opening balance of zero and no turnover: left out without zero accounts.
            EXPECT_LT(r, 1);
            continue;
        }
        ASSERT_GE(r, 1);
        QStringList t;
        for (int c = 2; c <= 13; ++c)
            t << Text(a, r, c);
        EXPECT_EQ(t.join(u'|'), u(f.zeile));
    }
}

TEST_F(Hauptabschluss, FailedOpenLeavesNoFiguresOfAnotherRun)
{
    // The GuV overview and the main closing overview: after a statement that cannot be opened
    // the list has no rows, no footers and, for the overview, an empty panel under its caption.
    struct Fall {
        int16_t art;
        // The statement that breaks the schema and the one that restores it. Each list is hit
        // where it reads: 411 selects from Konten, 804 needs the monthly columns of Kontenwerte.
        const char *bruch, *heilung;
    } fälle[] = {
        {411, "ALTER TABLE Konten RENAME TO KontenAlt", "ALTER TABLE KontenAlt RENAME TO Konten"},
        {804, "ALTER TABLE Kontenwerte RENAME COLUMN Monat12Haben TO Monat12HabenAlt",
         "ALTER TABLE Kontenwerte RENAME COLUMN Monat12HabenAlt TO Monat12Haben"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.art);
        Listenzustand z = Zustand(f.art);
        const ListeOptionen o = GuVOptionen(0, "Monatswerte 1 Jahr");
        Listenergebnis e;
        Berechnen(z, o, e);
        // The first run has to deliver rows, otherwise the checks for emptiness further down would
        // prove nothing.
        ASSERT_GT(e.Auswertungsdaten.Count(1), 0);
        ASSERT_EQ(sqlite3_exec(db().Handle(), f.bruch, nullptr, nullptr, nullptr), SQLITE_OK);
        // The second run counts as a refresh of the open window and gets the same result object,
        // still full of the figures of the first.
        z.Geladen = true;
        Meldungsskript s({vbOK});
        AuswertungBerechnen(z, o, e);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(u("Fehler beim Ermitteln der Daten!\rNr: ")));
        EXPECT_EQ(e.Auswertungsdaten.Count(1), 0);
        for (const Listenspalte& sp : e.Spalten)
            EXPECT_TRUE(sp.FooterText.isEmpty()) << sp.Caption.toStdString();
        for (const QString& t : e.C1Summen)
            EXPECT_TRUE(t.isEmpty());
        EXPECT_FALSE(e.GridCaption.isEmpty());
        // Undone inside the loop, so that the next case finds the schema complete.
        ASSERT_EQ(sqlite3_exec(db().Handle(), f.heilung, nullptr, nullptr, nullptr), SQLITE_OK);
    }
}

class GuVJuli : public AuswertungUmgebung {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the starting month is in place
    // by then.
    GuVJuli() { geschäftsjahrMonat = 7; }
};

TEST_F(GuVJuli, FiscalYearFromJulyTitlesTheMonthsByCalendarYear)
{
    Listenzustand z = Zustand(411, 2023);
    Listenergebnis e;
    Berechnen(z, GuVOptionen(0, "Monatswerte 1 Jahr"), e);
    EXPECT_EQ(e.Spalten[3].Caption, u("Jul\r\n2023"));
    EXPECT_EQ(e.Spalten[9].Caption, u("Jan\r\n2024"));
    // January 2024 is fiscal month 7 of 2023: 8400 had 1000 there, March 2024 (month 9) 200.
    const ArrayObjekt& a = e.Auswertungsdaten;
    // In this list the account number is in column 1, after the group. A fiscal month stands in
    // column 2 + month, so month 7 is column 9 and month 9 is column 11.
    const int r = a.Find(1, 1, Variant(u("8400")));
    ASSERT_GE(r, 1);
    EXPECT_EQ(Text(a, r, 9), u("1000"));
    EXPECT_EQ(Text(a, r, 11), u("200"));
}

}  // namespace
