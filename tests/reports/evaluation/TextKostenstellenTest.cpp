// Cost-centre keys of the text type: the same books with the keys "10" and "20" as texts; the
// single cost centre, the range and the filter bar compare them as texts, bound as values.
#include "AuswertungTestHilfe.h"

namespace {

class TextKostenstellen : public AuswertungUmgebung {
protected:
    TextKostenstellen() { kostenstellenFeldtyp = 10; }
};

TEST_F(TextKostenstellen, KeysAreComparedAsTexts)
{
    ASSERT_TRUE(OffenerMandant().KostenstelleAlsText);
    struct Fall {
        const char* name;
        bool einzeln;
        const char* kostenstelle;
        const char* bereich;
        const char* summe;
    } fälle[] = {
        {"alle", false, "", "", "Summe|600|1500|-900|"},
        {"einzeln 10", true, "10", "", "Summe|100|1200|-1100|"},
        {"einzeln eingeschleust", true, "10' OR '1'='1", "", "Summe|0|0|0|"},
        {"Bereich 20-20", false, "", "20-20", "Summe|500|300|200|"},
        {"Bereich eingeschleust", false, "", "1' OR '1'='1", "Summe|0|0|0|"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Listenzustand z = Zustand(703);
        ListeOptionen o;
        o.TDBCombo1Enabled = f.einzeln;
        o.TDBCombo1 = Variant(u(f.kostenstelle));
        o.NrVonBisEnabled = true;
        o.NrVonBis = u(f.bereich);
        Listenergebnis e;
        Berechnen(z, o, e);
        EXPECT_EQ(Zeile(e.Auswertungsdaten, 13), u(f.summe));
    }
}

TEST_F(TextKostenstellen, FilterBarOfTheCrossTableOnlyInItsOwnRefresh)
{
    Listenzustand z = Zustand(704);
    ListeOptionen o;
    o.VonBisDatum = {Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))};
    z.GridFilterText = u("(IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle) LIKE ?)");
    z.GridFilterWerte = {Variant(u("2*"))};
    z.GridSpalteLinks = 3;
    Listenergebnis e;
    // A refresh of another control starts without the filter bar's condition.
    Berechnen(z, o, e);
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), (QStringList{u("10|Verwaltung||100||-1200|-1100"), u("20|Vertrieb|500||-100|-200|200")}));
    EXPECT_TRUE(z.GridFilterText.isEmpty());
    EXPECT_FALSE(e.FilterleisteAktiv);
    // The filter bar's own refresh keeps it, and the grid goes back to the column and the bar.
    z.Geladen = true;
    z.FilterAktualisierung = true;
    z.GridFilterText = u("(IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle) LIKE ?)");
    z.GridFilterWerte = {Variant(u("2*"))};
    Berechnen(z, o, e);
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), (QStringList{u("20|Vertrieb|500|-100|-200|200")}));
    EXPECT_TRUE(e.FilterleisteAktiv);
    EXPECT_EQ(e.GridSpalteLinks, 3);
}

}  // namespace
