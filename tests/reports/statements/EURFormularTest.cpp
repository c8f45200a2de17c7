// The EÜR form: line table by year, hand-entered values, account values and the total lines.
#include <gtest/gtest.h>

#include "EURTestHilfe.h"
#include "platform/ui/Testskript.h"

namespace {

using EURZeilen = EURUmgebung;

// Checks the three things that depend on the year: the number of lines, their labels and the kind
// of each column.
TEST_F(EURZeilen, CountKindsAndTextsFollowTheFormYear)
{
    // The years sit at the steps where the form grows. 2030 gives the same 132 lines as 2025, so
    // later years use the last known layout.
    const struct {
        int jahr, n;
    } anzahl[] = {{2004, 67}, {2005, 67}, {2006, 67}, {2007, 70}, {2009, 73}, {2010, 83}, {2012, 84}, {2013, 92},
                  {2018, 106}, {2019, 121}, {2024, 131}, {2025, 132}, {2030, 132}};
    for (const auto& a : anzahl) {
        ArrayObjekt t;
        EURFormularTexte(t, int16_t(a.jahr));
        EXPECT_EQ(t.LowerBound(1), 1) << a.jahr;
        EXPECT_EQ(t.UpperBound(1), a.n) << a.jahr;
        EXPECT_EQ(t.UpperBound(2), 7) << a.jahr;
        // The last row carries its own number, which lets the tests use form line numbers directly
        // as row indexes.
        EXPECT_EQ(t.Value(a.n, EURSpalte::Zeile).toLong(), a.n) << a.jahr;
    }

    const struct {
        int zeile, jahr;
        const char* text;
    } texte[] = {
        {29, 2007, "Abziehbare Aufwendungen für Wege zwischen Wohnung und Betriebsstätte"},
        {29, 2008, "Entfernungspauschale"},
        {29, 2009, "Abziehbare Aufwendungen für Wege zwischen Wohnung und Betriebsstätte"},
        {59, 2005, "Rücklagen nach § 6c i.V.m. § 6b EStG, R 35 EStR"},
        {59, 2006, "Rücklagen nach § 6c i.V.m. § 6b EStG, R 6.6 EStR"},
        {59, 2004, "Rücklagen nach § 6c i.V.m. § 6b EStG, R 35 EStR"},
        {34, 2019, "Übertrag (Summe Zeilen 14 - 33 und 107 - 109)"},
        {28, 2024, "   Verbleibender Betrag"},
        {99, 2015, "Hinzurechnung der Investitionsabzugsbeträge (§ 7g Abs. 2 EStG) aus 2014 (neu ab 2015)"},
        {99, 2017, "Hinzurechnung der Investitionsabzugsbeträge (§ 7g Abs. 2 EStG) aus 2014 (neu ab 2015)"},
        {99, 2018, "Hinzurechnung der Investitionsabzugsbeträge (§ 7g Abs. 2 EStG) aus 2014 (entfällt ab 2018)"},
        {96, 2014, "Rückgängigmachung von Investitionsabzugsbeträgen (§ 7g Abs. 3 u. 4 EStG) in 2011 abgezogen (neu ab 2014)"},
        {124, 2021,
         "Hinzurechnung der Investitionsabzugsbeträge (§ 7g Abs. 2 EStG) aus 2017 (aufgrund Corona-Pandemie; Erläuterungen auf "
         "gesondertem Blatt)  (neu ab 2021)"},
        {124, 2024, "Hinzurechnung der Investitionsabzugsbeträge (§ 7g Abs. 2 EStG) aus 2017 (aufgrund Corona-Pandemie)  (entfällt ab 2024)"},
        {14, 2019, "Betriebsausgabenpauschale für bestimmte Berufsgruppen oder Freibetrag nach § 3 Nr. 26 EStG (entfällt ab 2019 - siehe Zeile 107)"},
        {71, 2021, "AfA Herabsetzungsbeträge nach § 7g Abs. 3 EStG(geänderter Text 2021)"},
    };
    for (const auto& c : texte)
        EXPECT_EQ(EURZeilentext(c.zeile, c.jahr), u(c.text)) << c.zeile << " / " << c.jahr;

    // Row 2 holds the label of column 2, CR LF, the label of column 1.
    const QStringList zwei = EURZeilentext(2, 2024).split(u("\r\n"));
    ASSERT_EQ(zwei.size(), 2);
    EXPECT_TRUE(zwei[0].endsWith(u("(Spalte2)")));
    EXPECT_TRUE(zwei[1].endsWith(u("(Spalte1)")));

    // Kind 0 means that the column takes no account values, 1 counts debit less credit and 2
    // credit less debit. A line past the end of the form also gives 0: 132 in 2024, when the form
    // has 131 lines.
    const struct {
        int zeile, spalte, jahr, art;
    } arten[] = {{60, 1, 2007, 0}, {60, 2, 2007, 2}, {60, 1, 2009, 1}, {5, 1, 2009, 2}, {5, 1, 2013, 0}, {27, 1, 2009, 1},
                 {27, 1, 2010, 2}, {99, 2, 2015, 2}, {99, 2, 2018, 0},  {77, 1, 2018, 1}, {77, 2, 2019, 0}, {14, 2, 2019, 0},
                 {12, 2, 2024, 0}, {131, 2, 2024, 1}, {132, 2, 2024, 0}, {132, 2, 2030, 2}};
    for (const auto& a : arten)
        EXPECT_EQ(EURRechenart(a.zeile, a.spalte, a.jahr), a.art) << a.zeile << ":" << a.spalte << " / " << a.jahr;
}

// A column's account list is loaded if its kind is above 0, or if the line was retired and may
// still hold an old list. Total lines such as 12 get none even when a setting exists.
TEST_F(EURZeilen, ListsAreReadOnlyWhereTheKindIsAboveZeroExceptRetiredLines)
{
    Testskript s;
    // The same list is stored for each of these columns, so an empty list in a case below comes
    // from the rule for that year and not from a missing setting.
    for (const auto& [zeile, spalte] : {std::pair{93, 2}, {73, 2}, {14, 2}, {77, 1}, {16, 2}, {12, 2}, {60, 1}})
        ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(zeile, spalte), u("+4400")));
    const struct {
        int jahr, zeile, spalte;
        const char* liste;  // nullptr: no list read
        int art;
    } fälle[] = {
        {2015, 93, 2, "+4400", 0},  // retired family line keeps its list
        {2015, 73, 2, nullptr, 0},  // dropped before reading: no list
        {2019, 14, 2, "+4400", 0},  {2019, 77, 1, "+4400", 0}, {2018, 77, 1, "+4400", 1},
        {2024, 16, 2, "+4400", 1},  {2024, 12, 2, nullptr, 0}, {2007, 60, 1, nullptr, 0},
        {2024, 17, 2, "", 1},  // kind above 0 without a setting: the empty text
    };
    for (const auto& f : fälle) {
        ArrayObjekt t;
        EURFormularTexte(t, int16_t(f.jahr));
        // The list columns for value 1 and value 2 are neighbours, as are the kind columns, so
        // adding the column number less 1 picks the right one.
        const Variant liste = t.Value(f.zeile, EURSpalte::Kontenliste1 + f.spalte - 1);
        if (f.liste) {
            EXPECT_EQ(liste, Variant(u(f.liste))) << f.zeile << " / " << f.jahr;
        } else {
            EXPECT_TRUE(liste.isNullOrEmpty()) << f.zeile << " / " << f.jahr;
        }
        EXPECT_EQ(t.Value(f.zeile, EURSpalte::RechenartWert1 + f.spalte - 1).toLong(), f.art) << f.zeile << " / " << f.jahr;
    }
    // The same table filled for 2025 and then for 2012 holds 84 rows with empty values.
    ArrayObjekt t;
    // Fills the table with the 132 lines of 2025 and puts at least a 0 into its total lines.
    // Values or rows left over would show up once the same table is set up for 2012.
    EURFormularBerechnen(t, {2025, 1, 12});
    EURFormularTexte(t, 2012);
    EXPECT_EQ(t.UpperBound(1), 84);
    for (int r = 1; r <= 84; ++r)
        EXPECT_TRUE(t.Value(r, EURSpalte::Wertspalte2).isNullOrEmpty()) << r;
}

using EURBerechnung = EURUmgebung;

// Computes single account lists without a form, to pin down how the sign in the list, the kind and
// the first month act together.
TEST_F(EURBerechnung, ListValuesFollowKindSignAndRange)
{
    Konto("4400", "Aufwand");
    Konto("4500", "Ohne Bewegung");
    Wert("4400", "Monat03Soll", 100);
    Wert("4400", "Monat03Haben", 30);
    // An opening value, counted only when the range starts at 0.
    Wert("4400", "ABSoll", 1000);
    // The movement is 100 debit less 30 credit = 70. Kind 2 and a minus sign each turn it to -70,
    // and a start at 0 adds the opening 1000 for 1070. The unknown account 9999 and an entry
    // without a number add nothing, an account listed twice counts twice (140), and the sign *
    // acts like plus.
    const struct {
        const char* liste;
        int art, von;
        double erwartet;
    } fälle[] = {{"+4400", 1, 1, 70},    {"+4400", 2, 1, -70},      {"-4400", 1, 1, -70},      {"+4400", 1, 0, 1070},
                 {"+4500", 1, 1, 0},     {"+9999|+4400", 1, 1, 70}, {"+|+4400|+4400", 1, 1, 140}, {"", 1, 1, 0},
                 {"*4400", 1, 1, 70}};
    for (const auto& f : fälle)
        EXPECT_EQ(EURKontenlisteWert(u(f.liste), int16_t(f.art), {2024, int16_t(f.von), 12}), Currency::fromDouble(f.erwartet))
            << f.liste << " " << f.art << " " << f.von;
    // Another year without Kontenwerte rows adds nothing.
    EXPECT_EQ(EURKontenlisteWert(u("+4400"), 1, {2020, 1, 12}), Currency());
}

// Runs the whole calculation with accounts, typed values and a retired line together, then follows
// the amounts into the totals.
TEST_F(EURBerechnung, FormTakesAccountsOverTypedValuesAndLeavesRetiredColumnsEmpty)
{
    Konto("4400", "Aufwand");
    Konto("4500", "Ohne Bewegung");
    Konto("8400", "Erlöse");
    Wert("4400", "Monat03Soll", 100);
    Wert("4400", "Monat03Haben", 30);
    Wert("8400", "Monat05Haben", 1000);
    Testskript s;
    ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(16, 2), u("+4400")));
    ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(17, 2), u("+4500")));
    ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(4, 2), u("+8400")));
    // Line 77 is out of use from 2019: its list is kept but not computed, so it cannot enter line 44.
    ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(77, 2), u("+4400")));
    // A typed value for a column with accounts gives way; one for a manual column stays.
    ASSERT_TRUE(EinstellungSchreiben(EURManuellSchlüssel(2024), u("16;2;5|18;2;200|"), true));

    ArrayObjekt t;
    EURFormularBerechnen(t, {2024, 1, 12});
    EXPECT_EQ(Zelle(t, 16, 2), u("70"));
    EXPECT_EQ(Zelle(t, 17, 2), u("0"));  // a booked account without movement: 0, not empty
    EXPECT_EQ(Zelle(t, 19, 2), QString());
    EXPECT_EQ(Zelle(t, 18, 2), u("200"));
    EXPECT_EQ(Zelle(t, 4, 2), u("1000"));
    EXPECT_EQ(Zelle(t, 77, 2), QString());
    // The list of the retired line stays in the table although its value cell is empty, so the
    // assignment is not lost.
    EXPECT_EQ(t.Value(77, EURSpalte::Kontenliste2), Variant(u("+4400")));
    EXPECT_EQ(Zelle(t, 44, 2), u("0"));
    EXPECT_EQ(Zelle(t, 12, 2), u("1000"));
    EXPECT_EQ(Zelle(t, 53, 2), u("270"));
    EXPECT_EQ(Zelle(t, 57, 2), u("730"));
    EXPECT_EQ(Zelle(t, 83, 2), u("730"));
    // The typed value of line 16 is not written back: the column has accounts.
    EXPECT_EQ(EURManuellKodieren(t), u("18;2;200|"));
}

// A table of the year whose cells hold the given values ("zeile:spalte" = amount).
ArrayObjekt Tabelle(int jahr, std::initializer_list<std::pair<std::pair<int, int>, double>> werte)
{
    // EURFormularTexte sizes the table for the year, so it has to run before the values are set.
    // The totals are left alone; callers run EURSummenzeilenBerechnen themselves.
    ArrayObjekt t;
    EURFormularTexte(t, int16_t(jahr));
    for (const auto& [zelle, wert] : werte)
        t.SetValue(zelle.first, zelle.second == 1 ? EURSpalte::Wertspalte1 : EURSpalte::Wertspalte2, Variant(Currency::fromDouble(wert)));
    return t;
}

// Feeds chosen amounts straight into the table, without accounts or settings, so that just the
// rules for the totals are at work.
TEST_F(EURBerechnung, TotalLinesFollowTheRulesOfTheYear)
{
    // Line 63 sums 59 to 62 up to 2009, 59 to 61 from 2010; it goes to lines 11 and 52.
    for (const auto& [jahr, summe] : {std::pair{2009, 15.0}, std::pair{2010, 7.0}}) {
        ArrayObjekt t = Tabelle(jahr, {{{59, 2}, 1}, {{60, 2}, 2}, {{61, 2}, 4}, {{62, 2}, 8}, {{59, 1}, 3}});
        EURSummenzeilenBerechnen(t, jahr);
        EXPECT_EQ(EURZellwert(t, 63, 2), Currency::fromDouble(summe)) << jahr;
        EXPECT_EQ(EURZellwert(t, 11, 2), Currency::fromDouble(summe)) << jahr;
        EXPECT_EQ(EURZellwert(t, 52, 2), Currency::fromDouble(3)) << jahr;
    }
    // Step 13: in 2024 lines 127, 129 and 130 enter line 57; 128 does not.
    const struct {
        int jahr;
        std::vector<int> zeilen;  // each line holds 1, 10, 100, … in this order
        double gewinn;
    } schritt13[] = {
        {2024, {127, 129, 130, 128}, 111},
        {2025, {129, 130, 132, 127}, 111},
        {2026, {129, 130, 132}, 0},
        {2019, {104, 116, 119, 121}, 1 - 10 + 100 + 1000},
        {2013, {73}, 1},
        {2014, {73, 93}, 10},
    };
    for (const auto& f : schritt13) {
        // A new table for each case, so that amounts of one year cannot enter the next.
        ArrayObjekt t;
        EURFormularTexte(t, int16_t(f.jahr));
        double wert = 1;
        for (const int z : f.zeilen) {
            t.SetValue(z, EURSpalte::Wertspalte2, Variant(Currency::fromDouble(wert)));
            wert *= 10;
        }
        EURSummenzeilenBerechnen(t, f.jahr);
        EXPECT_EQ(EURZellwert(t, 57, 2), Currency::fromDouble(f.gewinn)) << f.jahr;
    }
    // From 2010 the result line is 83 (with lines 78, 62, 84, 80, 106 and 82), before 57.
    ArrayObjekt t = Tabelle(2024, {{{4, 2}, 1000}, {{16, 2}, 300}, {{78, 2}, 1}, {{62, 2}, 2}, {{84, 2}, 4}, {{80, 2}, 8},
                                   {{106, 2}, 16}, {{82, 2}, 32}, {{26, 1}, 50}, {{27, 1}, 20}, {{103, 2}, 5}});
    EURSummenzeilenBerechnen(t, 2024);
    EXPECT_EQ(EURZellwert(t, 28, 2), Currency::fromDouble(30));
    EXPECT_EQ(EURZellwert(t, 34, 2), Currency::fromDouble(330));  // line 28 is one of 14 to 33
    EXPECT_EQ(EURZellwert(t, 53, 2), Currency::fromDouble(325));  // less line 103
    EXPECT_EQ(EURZellwert(t, 57, 2), Currency::fromDouble(675));
    EXPECT_EQ(EURZellwert(t, 83, 2), Currency::fromDouble(675 + 63));
    EXPECT_EQ(EURErgebniszeile(2009), 57);
    EXPECT_EQ(EURErgebniszeile(2010), 83);
    // Amounts are exact: ten cents ten times.
    ArrayObjekt cents = Tabelle(2024, {});
    for (int z = 16; z <= 24; ++z)
        cents.SetValue(z, EURSpalte::Wertspalte2, Variant(Currency::fromRaw(1000)));
    cents.SetValue(29, EURSpalte::Wertspalte2, Variant(Currency::fromRaw(1000)));
    EURSummenzeilenBerechnen(cents, 2024);
    EXPECT_EQ(EURZellwert(cents, 34, 2), Currency::fromUnits(1));
    // An empty form: every total line is 0.
    for (const int jahr : {2005, 2009, 2012, 2024, 2030}) {
        ArrayObjekt leer;
        EURFormularBerechnen(leer, {int16_t(jahr), 1, 12});
        // Zelle returns text, so this tells a computed 0 from an empty cell: a total line shows 0
        // even when nothing goes into it.
        for (const int z : {11, 12, 28, 34, 35, 44, 52, 53, 55, 56, 57, 63})
            EXPECT_EQ(Zelle(leer, z, 2), u("0")) << jahr << " line " << z;
        if (jahr >= 2010) {
            for (const int z : {79, 81, 83})
                EXPECT_EQ(Zelle(leer, z, 2), u("0")) << jahr << " line " << z;
        }
    }
}

using EURManuell = EURUmgebung;

// Typed values are stored as records of the form line;column;amount, each closed by '|'. Applying
// such a text to a table and encoding the table again must give the normal notation.
TEST_F(EURManuell, RecordsAreReadAndWrittenBackInGermanNotation)
{
    // Bad records are skipped one by one and do not spoil the rest: in the third case only 4;2;7
    // is left of five. A point is a decimal point in 350.5, but a thousands point in 1.234,5,
    // where a comma follows. The output leaves out thousands points.
    const struct {
        const char* gespeichert;
        const char* zurück;
    } fälle[] = {
        {"5;2;1200|27;1;350,5|", "5;2;1200|27;1;350,5|"},
        {"27;1;350.5|", "27;1;350,5|"},                 // a decimal point is read too
        {"5;2|999;1;10|4;3;1|4;2;x|4;2;7|", "4;2;7|"},  // short, unknown line, other column, no amount
        {"4;2;1|4;2;2|", "4;2;2|"},                      // the later record wins
        {"4;2;0|", "4;2;0|"},                            // a manual 0 is a record
        {"4;2;-3,25|6;2;1.234,5|", "4;2;-3,25|6;2;1234,5|"},
        {"", ""},
    };
    for (const auto& f : fälle) {
        ArrayObjekt t;
        EURFormularTexte(t, 2024);
        EURManuellAnwenden(t, u(f.gespeichert));
        EXPECT_EQ(EURManuellKodieren(t), u(f.zurück)) << f.gespeichert;
    }
    ArrayObjekt t;
    EURFormularTexte(t, 2024);
    EURManuellAnwenden(t, u("5;2;1200|27;1;350,5|"));
    EXPECT_EQ(EURZellwert(t, 5, 2), Currency::fromUnits(1200));
    EXPECT_EQ(EURZellwert(t, 27, 1), Currency::fromDouble(350.5));
    // An emptied cell drops out; a typed text is written as the amount it is.
    t.SetValue(5, EURSpalte::Wertspalte2, Variant());
    t.SetValue(4, EURSpalte::Wertspalte2, Variant(u("12,50")));
    EXPECT_EQ(EURManuellKodieren(t), u("4;2;12,5|27;1;350,5|"));
}

// A cell is open for typing when its kind is above 0 and its account list is empty; both
// conditions are tried separately.
TEST_F(EURManuell, ManualCellsAreThoseWithAKindAndNoAccounts)
{
    ArrayObjekt t;
    EURFormularTexte(t, 2024);
    // Set in the table only, which is enough: the decision rests on the table and not on the
    // stored settings.
    t.SetValue(16, EURSpalte::Kontenliste2, Variant(u("+4400")));
    EXPECT_FALSE(EURZelleManuell(t, 16, 2));  // assigned
    EXPECT_FALSE(EURZelleManuell(t, 12, 2));  // kind 0
    EXPECT_FALSE(EURZelleManuell(t, 16, 1));  // kind 0 in the other column
    EXPECT_TRUE(EURZelleManuell(t, 17, 2));
    EXPECT_TRUE(EURSummenzeile(83));
    EXPECT_FALSE(EURSummenzeile(13));
}

// Saves short, long and short again under the same year, since each save has to leave both fields
// in a state that reads back correctly. Then it does the same for the first year that uses
// Memowert.
TEST_F(EURManuell, StoredByYearInTheFieldItNeedsAndLongTextsAreKept)
{
    Testskript s;
    ArrayObjekt t;
    EURFormularTexte(t, 2009);
    t.SetValue(4, EURSpalte::Wertspalte2, Variant(Currency::fromUnits(5)));
    ASSERT_TRUE(EURManuellSpeichern(t, 2009));
    EXPECT_EQ(Einstellung(EURManuellSchlüssel(2009)).first, u("4;2;5|"));
    EXPECT_EQ(EURManuellLesen(2009), u("4;2;5|"));

    // More than 255 characters up to 2009: into Memowert, Wert emptied, read back whole.
    for (int z = 1; z <= 73; ++z)
        for (int c = 1; c <= 2; ++c)
            if (EURZelleManuell(t, z, c))
                t.SetValue(z, c == 1 ? EURSpalte::Wertspalte1 : EURSpalte::Wertspalte2, Variant(Currency::fromDouble(1234.5678)));
    // Four decimals make each record 14 or 15 characters long, so some 18 cells are enough to pass
    // 255. The check below makes sure that the long case is really reached.
    const QString lang = EURManuellKodieren(t);
    ASSERT_GT(lang.size(), 255);
    ASSERT_TRUE(EURManuellSpeichern(t, 2009));
    // The short text of the first save must be gone from Wert, and the long one must stand in
    // Memowert uncut.
    EXPECT_EQ(Einstellung(EURManuellSchlüssel(2009)), std::make_pair(QString(), lang));
    EXPECT_EQ(EURManuellLesen(2009), lang);
    ArrayObjekt wieder;
    // Reads the long text back through the normal calculation, not just through EURManuellLesen.
    EURFormularBerechnen(wieder, {2009, 1, 12});
    EXPECT_EQ(EURZellwert(wieder, 4, 2), Currency::fromDouble(1234.5678));
    // Short again: Wert, and the long text is gone.
    ArrayObjekt kurz;
    // A new table, because the old one still holds the many amounts that made the text long.
    EURFormularTexte(kurz, 2009);
    kurz.SetValue(4, EURSpalte::Wertspalte2, Variant(Currency::fromUnits(1)));
    ASSERT_TRUE(EURManuellSpeichern(kurz, 2009));
    EXPECT_EQ(EURManuellLesen(2009), u("4;2;1|"));

    // From 2010 Memowert; Wert is not touched.
    ArrayObjekt t10;
    EURFormularTexte(t10, 2010);
    t10.SetValue(4, EURSpalte::Wertspalte2, Variant(Currency::fromUnits(9)));
    ASSERT_TRUE(EURManuellSpeichern(t10, 2010));
    // Only nine is stored, far below 255 characters, and still it goes to Memowert: from 2010 the
    // year decides and not the length.
    EXPECT_EQ(Einstellung(EURManuellSchlüssel(2010)).second, u("4;2;9|"));
    EXPECT_EQ(EURManuellLesen(2010), u("4;2;9|"));
}

}  // namespace
