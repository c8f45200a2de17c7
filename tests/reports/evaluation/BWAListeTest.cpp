// 705 (BWA list) and 709 (budget list) on the evaluation client (books in Auswertungsmandant.h).
// 2024: 8300 H 300, 8400 H 1400, 4210 S 500, 4930 S 100; 2023: 8400 H 600, 4210 S 300.
#include <QFile>

#include "../outlines/GliederungTestHilfe.h"

namespace {

// Fixture for the two lists. Liste builds the window state that a test passes to Berechnen, F
// gives the expected text of a footer, and Budget writes plan values into the books before a
// computation reads them.
class Listen705709 : public GliederungUmgebung {
protected:
    Listenzustand Liste(int16_t art, int16_t von = 1, int16_t bis = 12)
    {
        // The name table in Zustand has no entry for 705 or 709, so Listenname would stay unset
        // without the next line. Every type other than 705 is named Budget here.
        Listenzustand z = Zustand(art);
        z.Listenname = art == 705 ? u"BWA"_qs : u"Budget"_qs;
        z.MonatVon = von;
        z.MonatBis = bis;
        return z;
    }
    static QString F(double wert, int format)
    {
        // The expected text is built with the open client's own number format, so the comparison
        // does not depend on how that format looks. Index 2 serves for amounts, index 3 for
        // percentages.
        return Format(Variant(Euro(wert)), OffenerMandant().Zahlenformate[size_t(format)]);
    }
    // Sets the year budget of an account and, if given, single month budgets. It is an UPDATE, so
    // the row for that account and year must already exist; months that are not passed keep their
    // value.
    void Budget(const char* konto, int16_t jahr, double budget, std::vector<std::pair<int, double>> monate = {})
    {
        QString sql = u"UPDATE Kontenwerte SET Budget = ?"_qs;
        std::vector<Variant> werte{Variant(Euro(budget))};
        for (const auto& [m, b] : monate) {
            // The month is padded to two digits to match the column name: 4 gives BudgetMonat04.
            // Its value is appended in the same pass, because the placeholders are filled by
            // position.
            sql += QStringLiteral(", BudgetMonat%1 = ?").arg(m, 2, 10, QLatin1Char('0'));
            werte.push_back(Variant(Euro(b)));
        }
        // Account and year belong to the WHERE clause at the end of the statement, so they must
        // follow all the month values.
        werte.push_back(Variant(u(konto)));
        werte.push_back(Variant(jahr));
        db().Execute(sql + u" WHERE KontoNr = ? AND Buchungsjahr = ?"_qs, dao::dbFailOnError, werte);
    }
};

TEST_F(Listen705709, BwaAccountViewInPeriodComparison)
{
    Listenzustand z = Liste(705);
    ListeOptionen o;
    Listenergebnis e;
    Berechnen(z, o, e);
    // The change is period minus previous year, and the percentage relates it to the previous
    // year: 1400 - 600 = 800, 800 / 600 = 1.3333. With nothing in the previous year, as for 8300,
    // the expected percentage is 1.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten),
              (QStringList{u"E|8300|Erlöse 7 %|300|0|300|1"_qs, u"E|8400|Erlöse 19 %|1400|600|800|1.3333"_qs,
                           u"A|4210|Miete|500|300|200|0.6667"_qs, u"A|4930|Bürobedarf|100|0|100|1"_qs}));
    EXPECT_EQ(Überschriften(e), (QStringList{u"Kontoart"_qs, u"KontoNr"_qs, u"Bezeichnung"_qs, u"Zeitraum"_qs, u"Vorjahr"_qs,
                                             u"Änderung"_qs, u"in Prozent"_qs}));
    // Result 1100 against 300 the year before.
    EXPECT_EQ(Fußzeile(e), (QStringList{QString(), QString(), u"Ergebnis (Erlös - Aufwand)"_qs, F(1100, 2), F(300, 2), F(800, 2),
                                        Format(Variant(Euro(2.6667)), OffenerMandant().Zahlenformate[3])}));
    EXPECT_EQ(e.Spalten[6].FooterBackColor, Listenfarbe::Hellgrün);
    EXPECT_EQ(e.Spalten[6].NumberFormat, OffenerMandant().Zahlenformate[3]);
    EXPECT_EQ(e.Spalten[1].DataField, u"Konto-Nr"_qs);
    EXPECT_EQ(e.Spalten[2].Breite, 0.28);
    // The account kind E or A stays in the data as the first cell of each row, but its column is
    // hidden.
    EXPECT_FALSE(e.Spalten[0].Visible);
    EXPECT_EQ(z.Reportname, u"BWAZ"_qs);
    EXPECT_EQ(e.Caption, u"BWA mit Zeitraumvergleich Jahr 2024"_qs);
    EXPECT_EQ(e.Bindung.INISuchspalteWert, u"Gruppierung0"_qs);

    // Expense only, the VAT accounts too: the change percent of the footer from the column totals.
    o.SSDBOptSet1[0] = 2;
    o.Check1[1] = 1;
    // State and result are reused, so the expectations below also show that a second computation
    // replaces the earlier rows instead of adding to them.
    z.NeuAufbau = true;
    Berechnen(z, o, e);
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), (QStringList{u"A|1576|Vorsteuer 19 %|114|57|57|1"_qs, u"A|4210|Miete|500|300|200|0.6667"_qs,
                                                       u"A|4930|Bürobedarf|100|0|100|1"_qs}));
    // The totals are 714 against 357, a change of 357 and so exactly 1. An average of the three
    // row percentages would give 0.8889.
    EXPECT_EQ(e.Spalten[6].FooterText, Format(Variant(Euro(1)), OffenerMandant().Zahlenformate[3]));
    EXPECT_EQ(e.Spalten[2].Breite, 0.295);
}

TEST_F(Listen705709, BwaAccountViewInPercentDistribution)
{
    Listenzustand z = Liste(705);
    ListeOptionen o;
    o.SSDBOptSet1[1] = 1;
    Listenergebnis e;
    Berechnen(z, o, e);
    // Each share relates to the total of its own column or of the income: 300 / 1700 = 0.1765 and
    // 500 / 1700 = 0.2941 are parts of the income, 300 / 600 = 0.5 and 500 / 600 = 0.8333 parts of
    // the expense. The amount cell of the other kind stays empty.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten),
              (QStringList{u"E|8300|Erlöse 7 %|300|0.1765||0.5"_qs, u"E|8400|Erlöse 19 %|1400|0.8235||2.3333"_qs,
                           u"A|4210|Miete||0.2941|500|0.8333"_qs, u"A|4930|Bürobedarf||0.0588|100|0.1667"_qs}));
    EXPECT_EQ(Überschriften(e).mid(3), (QStringList{u"Erlös"_qs, u"Erlösanteil"_qs, u"Aufwand"_qs, u"Aufwandanteil"_qs}));
    EXPECT_EQ(Fußzeile(e).mid(3), (QStringList{F(1700, 2), QString(), F(600, 2), QString()}));
    EXPECT_EQ(e.Spalten[6].FooterBackColor, Listenfarbe::Gelb);
    EXPECT_EQ(z.Reportname, u"BWAP"_qs);
}

TEST_F(Listen705709, BwaOutlineViewFromTheSecondComputationOn)
{
    Listenzustand z = Liste(705, 3, 3);
    ListeOptionen o;
    o.Check1[2] = 1;
    Listenergebnis e;
    // The first computation of a new window is the account view.
    Berechnen(z, o, e);
    EXPECT_EQ(e.Auswertungsdaten.Count(1), 4);
    EXPECT_EQ(z.Reportname, u"BWAZ"_qs);

    // Each case picks a presentation in Combo1(2) and an option in SSDBOptSet1(1). The year
    // comparisons have two columns more than years: 3 years give 5, 8 years give 10. The last case
    // keeps index 4 but sets the option to 1, which takes precedence and leads to the percent
    // distribution.
    const struct {
        int16_t darstellung;
        int16_t option;
        const char* report;
        const char* caption;
        int spalten;
    } fälle[] = {
        {0, 0, "BWAGZ", "BWA mit Zeitraumvergleich Jahr 2024", 10},
        {1, 0, "BWAGQ", "BWA mit Zeitraumvergleich Jahr 2024", 22},
        {2, 0, "BWAGM", "BWA als Monatsentwicklung Jahr 2024", 15},
        {3, 0, "BWAGS", "BWA als Soll-Ist-Vergleich Jahr 2024", 10},
        {4, 0, "BWAGV3Jahre", "BWA Jahresvergleich 2022 - 2024", 5},
        {9, 0, "BWAGV8Jahre", "BWA Jahresvergleich 2017 - 2024", 10},
        {4, 1, "BWAGP", "BWA mit Prozentaufteilung Jahr 2024", 12},
    };
    // With Geladen unset, the computation above gave the account view although Check1(2) was on.
    // From here on the same option leads to the outline.
    z.Geladen = true;
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.report);
        o.Combo1[2].ListIndex = f.darstellung;
        o.SSDBOptSet1[1] = f.option;
        Berechnen(z, o, e);
        EXPECT_EQ(z.Reportname, u(f.report));
        EXPECT_EQ(e.Caption, u(f.caption));
        EXPECT_EQ(int(e.Spalten.size()), f.spalten);
        EXPECT_EQ(e.FixierteSpalten, 1);
        EXPECT_EQ(e.Auswertungsdaten.Count(1), 35);   // the default outline without its percent line
        EXPECT_EQ(e.BWAPlanwerte.Count(1), 23);
        EXPECT_EQ(e.Steuerelemente[u"Combo1(2)"_qs].Enabled, f.option == 0);
        EXPECT_EQ(e.Steuerelemente[u"Command2"_qs].Visible, true);
        EXPECT_EQ(e.Steuerelemente[u"Suchen"_qs].Enabled, false);
    }
    // Back to the account view: laid out anew with its seven columns.
    o.Check1[2] = 0;
    // The last case left this option at 1; it has to be reset as well to return to the period
    // comparison.
    o.SSDBOptSet1[1] = 0;
    Berechnen(z, o, e);
    EXPECT_EQ(e.Spalten.size(), 7u);
    EXPECT_EQ(e.Auswertungsdaten.Count(1), 4);
    EXPECT_EQ(e.FixierteSpalten, 0);
}

TEST_F(Listen705709, BwaFallsBackToTheAccountViewWhenTheOutlinesCannotBeRead)
{
    ASSERT_TRUE(testutil::writeFile(Programm().GlobalesVerzeichnis + GliederungsDateiname, QByteArray("keine Datenbank")));
    Listenzustand z = Liste(705);
    // Marks the window as loaded, so that the very first computation already tries the outline.
    z.Geladen = true;
    ListeOptionen o;
    o.Check1[2] = 1;
    Listenergebnis e;
    // Berechnen brings its own script without answers, so this test calls AuswertungBerechnen
    // directly and supplies the OK for the expected message.
    Testskript s({vbOK});
    AuswertungBerechnen(z, o, e);
    // An assertion rather than an expectation, because the next line reads the first text.
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].contains(u"konnte nicht geöffnet werden"_qs));
    // The report name is still that of the outline, while columns and rows are those of the
    // account view.
    EXPECT_EQ(z.Reportname, u"BWAGZ"_qs);
    EXPECT_EQ(e.Spalten.size(), 7u);
    EXPECT_EQ(e.Auswertungsdaten.Count(1), 4);
}

TEST_F(Listen705709, BudgetPerAccount)
{
    Budget("4210", 2024, 1200, {{4, 100}, {5, 150}});
    Budget("4930", 2024, 1200);
    // This income account has a January budget, yet it appears in none of the expected rows.
    Budget("8400", 2024, 0, {{1, 50}});
    Budget("4210", 2023, 600);
    const struct {
        int16_t von, bis;
        bool zweiJahre;
        // April to June: 4210 has month budgets, so 100 + 150 = 250 counts; 4930 has none and gets
        // 3 / 12 of 1200 = 300. Over the full year 4210 shows its year budget of 1200, not the sum
        // of its months. The rest is 1200 - 500 = 700, or 700 / 1200 = 0.5833.
        QStringList zeilen;
    } fälle[] = {
        {4, 6, false, {u"A|4210|Miete|250|0|250|1"_qs, u"A|4930|Bürobedarf|300|0|300|1"_qs}},
        {1, 12, false, {u"A|4210|Miete|1200|500|700|0.5833"_qs, u"A|4930|Bürobedarf|1200|100|1100|0.9167"_qs}},
        {1, 12, true, {u"A|4210|Miete|1200|500|600|300"_qs, u"A|4930|Bürobedarf|1200|100|0|0"_qs}},
    };
    for (const auto& f : fälle) {
        Listenzustand z = Liste(709, f.von, f.bis);
        ListeOptionen o;
        o.Check1[1] = f.zweiJahre ? 1 : 0;
        Listenergebnis e;
        Berechnen(z, o, e);
        EXPECT_EQ(Zeilen(e.Auswertungsdaten), f.zeilen) << f.von << f.zweiJahre;
        if (f.zweiJahre) {
            EXPECT_EQ(Überschriften(e).mid(3), (QStringList{u"Budget\r\n2024"_qs, u"Saldo\r\n2024"_qs, u"Budget\r\n2023"_qs,
                                                            u"Saldo\r\n2023"_qs}));
            EXPECT_EQ(e.Spalten[6].DataField, u"Saldo_Vorjahr"_qs);
            // The two-year headings contain a line break before the year and need two heading
            // lines.
            EXPECT_EQ(e.HeadLines, 2);
            EXPECT_EQ(z.Reportname, u"2JahresBudget"_qs);
        } else {
            EXPECT_EQ(Überschriften(e).mid(3), (QStringList{u"Budget"_qs, u"Saldo"_qs, u"Rest"_qs, u"Rest-Prozent"_qs}));
            EXPECT_EQ(e.Spalten[6].FooterBackColor, Listenfarbe::Hellgrün);
            EXPECT_EQ(z.Reportname, u"Budget"_qs);
        }
        EXPECT_EQ(e.Caption, u"Budgetauswertung  Jahr 2024"_qs);
    }
}

TEST_F(Listen705709, BudgetPerCostCentre)
{
    db().Execute(u"UPDATE Kostenstellen SET Budget = 1200 WHERE Kostenstelle = 10"_qs, dao::dbFailOnError);
    db().Execute(u"UPDATE Kostenstellen SET Budget = 100 WHERE Kostenstelle = 20"_qs, dao::dbFailOnError);
    Listenzustand z = Liste(709, 1, 6);
    ListeOptionen o;
    o.Check1[2] = 1;
    // The two-year option is set on purpose: the cost centre view still shows rest and percentage,
    // and the control is expected to be disabled.
    o.Check1[1] = 1;
    Listenergebnis e;
    // Half of each year budget applies, 600 and 50. The rest is budget minus balance, so the
    // credit balance of 10 raises it: 600 + 1200 = 1800, 1800 / 600 = 3. For 20 it is 50 - 400 =
    // -350, or -7. The first cell is empty because cost centres have no account kind.
    Berechnen(z, o, e);
    // Debit minus credit of January to June: 10: -1200, 20: 500 - 100 = 400.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), (QStringList{u"|10|Verwaltung|600|-1200|1800|3"_qs, u"|20|Vertrieb|50|400|-350|-7"_qs}));
    EXPECT_EQ(e.Spalten[1].Caption, u"Kostenstelle"_qs);
    EXPECT_EQ(z.Reportname, u"KostenstellenBudget"_qs);
    EXPECT_EQ(e.Caption, u"Budgetauswertung Kostenstellen Jahr 2024"_qs);
    EXPECT_EQ(e.Steuerelemente[u"Check1(1)"_qs].Enabled, false);
    // Rest 1450 of budget 650.
    EXPECT_EQ(e.Spalten[6].FooterText, Format(Variant(Euro(2.2308)), OffenerMandant().Zahlenformate[3]));
    EXPECT_EQ(e.Spalten[6].FooterBackColor, Listenfarbe::Hellgrün);
}

}  // namespace
