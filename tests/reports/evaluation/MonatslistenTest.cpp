// The evaluation driver and the lists over the twelve fiscal months (701, 702, 703) on the
// evaluation client; the expected values are those worked out in Auswertungsmandant.h.
#include "AuswertungTestHilfe.h"
#include "posting/Kontenabfragen.h"
#include "reports/listen/Listenzustand.h"

namespace {

TEST(Auswertungstreiber, FinalStatementFromItsParts)
{
    struct Fall {
        const char *selektion, *gruppe, *sortierung, *pivot, *erwartet;
    } fälle[] = {
        {"", "", "", "", "SELECT * FROM T"},
        {"A = 1", "", "", "", "SELECT * FROM T WHERE (A = 1)"},
        {"", " GROUP BY A", "", "", "SELECT * FROM T GROUP BY A"},
        {"", "", "A", "", "SELECT * FROM T ORDER BY A DESC"},
        {"", "", "", " PIVOT B", "SELECT * FROM T PIVOT B"},
        {"A = 1", " GROUP BY A", "A", " PIVOT B", "SELECT * FROM T WHERE (A = 1) GROUP BY A ORDER BY A DESC PIVOT B"},
    };
    for (const Fall& f : fälle) {
        Listenzustand z;
        z.GrundSQL = u("SELECT * FROM T");
        z.Selektion = u(f.selektion);
        z.GruppierungSQL = u(f.gruppe);
        z.SortFeld = u(f.sortierung);
        z.SortRichtung = u("DESC");
        z.PivotSQL = u(f.pivot);
        EXPECT_EQ(AbfrageZusammensetzen(z), u(f.erwartet));
    }
}

TEST(Listenbereiche, NumberAndDateRangesAreBoundValues)
{
    struct Fall {
        const char* eingabe;
        const char* begrenzer;
        const char* bedingung;
        std::vector<Variant> werte;
        int fehler;
    } fälle[] = {
        {"10", "", "(Nr = ?)", {Variant::fromInt64(10)}, 0},
        {" 10 - 20 ", "", "(Nr BETWEEN ? AND ?)", {Variant::fromInt64(10), Variant::fromInt64(20)}, 0},
        {"10-", "", "(Nr >= ?)", {Variant::fromInt64(10)}, 0},
        {"-20", "", "(Nr <= ?)", {Variant::fromInt64(20)}, 0},
        {"A1-B2", "'", "(Nr BETWEEN ? AND ?)", {Variant(u("A1")), Variant(u("B2"))}, 0},
        {"1' OR '1'='1", "'", "(Nr = ?)", {Variant(u("1' OR '1'='1"))}, 0},
        {"1' OR '1'='1", "", "", {}, 3464},
        {"  ", "", "", {}, 0},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.eingabe);
        Listenzustand z;
        z.NrVonBisFeld = u("Nr");
        z.NrBegrenzer = u(f.begrenzer);
        ListeOptionen o;
        o.NrVonBisEnabled = true;
        o.NrVonBis = u(f.eingabe);
        NummernbereichBedingungAnfügen(z, o);
        EXPECT_EQ(z.Selektion, u(f.bedingung));
        EXPECT_EQ(z.SelektionsWerte, f.werte);
        EXPECT_EQ(z.SelektionsfehlerNr, f.fehler);
    }
    // A disabled input adds nothing.
    Listenzustand z;
    z.NrVonBisFeld = u("Nr");
    ListeOptionen o;
    o.NrVonBis = u("10");
    NummernbereichBedingungAnfügen(z, o);
    EXPECT_TRUE(z.Selektion.isEmpty());

    // The to-date takes its whole day: bound before the next day.
    z.Selektion = u("(A = 1)");
    z.VonBisDatumFeld = u("Belegdatum");
    o.VonBisDatum = {Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmdHms(2024, 12, 31, 10, 0, 0))};
    DatumsbereichBedingungAnfügen(z, o);
    EXPECT_EQ(z.Selektion, u("(A = 1) AND (Belegdatum >= ?) AND (Belegdatum < ?)"));
    EXPECT_EQ(z.SelektionsWerte, (std::vector<Variant>{Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2025, 1, 1))}));
}

using Monatslisten = AuswertungUmgebung;

TEST_F(Monatslisten, SingleCodeListByAccountSelection)
{
    // Debit and credit per month of the selected accounts, as posted (opening balances not).
    struct Fall {
        int16_t auswahl, kennziffer;
        const char* kennziffertext;
        const char* bedingung;
        std::vector<std::pair<int, const char*>> monate;  // row, "debit|credit"
        const char* summe;
    } fälle[] = {
        {3, -1, "", " AND Kontoart = 'B'", {{1, "1190|0"}, {2, "0|595"}, {3, "500|0"}, {7, "0|119"}, {12, "238|0"}}, "1928|714|1214|"},
        {5, -1, "", " AND Kontoart = 'E'", {{1, "0|1000"}, {3, "0|500"}, {12, "0|200"}}, "0|1700|-1700|"},
        {1, 2, "81", " AND Kennziffer = ?", {{1, "0|1000"}, {3, "0|200"}, {12, "0|200"}}, "0|1400|-1400|"},
        {2, 1, "66", " AND KennzifferUSt = ?", {{2, "95|0"}, {7, "19|0"}}, "114|0|114|"},
        {11, -1, "", " AND (Auswertungsart + Auswertungsseite) = 'GA'", {{2, "500|0"}, {7, "100|0"}}, "600|0|600|"},
        // "Mit Kennziffer" without a code chosen: every account of the year.
        {1, 0, "Keine Kennziffer ausgewählt", "", {{1, "1190|1190"}}, "2642|2642|0|"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.bedingung);
        Listenzustand z = Zustand(701);
        ListeOptionen o;
        o.Combo1[0].ListIndex = f.auswahl;
        o.Combo1[1] = {f.kennziffer, u(f.kennziffertext)};
        Listenergebnis e;
        Berechnen(z, o, e);
        EXPECT_EQ(z.AbfrageSQL, KontenAbfrageSQL(true) + u(" WHERE (Kontenwerte.Buchungsjahr = 2024") + u(f.bedingung) + u(")"));
        const ArrayObjekt& a = e.Auswertungsdaten;
        ASSERT_EQ(a.UpperBound(1), 14);
        for (const auto& [zeile, werte] : f.monate)
            EXPECT_EQ(Text(a, zeile, 1) + u("|") + Text(a, zeile, 2), u(werte)) << "Monat " << zeile;
        EXPECT_EQ(Zeile(a, 13), u("Summe|") + u(f.summe));
    }
}

TEST_F(Monatslisten, MonthGridArithmetic)
{
    // Stock accounts of 2024: running balance and the average over twelve months.
    Listenzustand z = Zustand(701);
    ListeOptionen o;
    o.Combo1[0].ListIndex = 3;
    Listenergebnis e;
    Berechnen(z, o, e);
    EXPECT_EQ(Überschriften(e), (QStringList{u("Monat"), u("Soll"), u("Haben"), u("Monats-Saldo"), u("Saldo kumuliert")}));
    EXPECT_EQ(e.Spalten[3].NumberFormat, OffenerMandant().Zahlenformate[1]);
    EXPECT_EQ(e.Spalten[1].DataField, u("Auswertung.Wert1Monat"));
    EXPECT_EQ(e.GridCaption, u("Einzelkennziffer  Auswertungsjahr 2024"));
    EXPECT_EQ(Zeilen(e.Auswertungsdaten),
              (QStringList{u("Januar|1190|0|1190|1190"), u("Februar|0|595|-595|595"), u("März|500|0|500|1095"),
                           u("April|0|0|0|1095"), u("Mai|0|0|0|1095"), u("Juni|0|0|0|1095"), u("Juli|0|119|-119|976"),
                           u("August|0|0|0|976"), u("September|0|0|0|976"), u("Oktober|0|0|0|976"), u("November|0|0|0|976"),
                           u("Dezember|238|0|238|1214"), u("Summe|1928|714|1214|"), u("Durchschnitt|160.6667|59.5|101.1667|")}));
}

// The month grids of the three lists share their width alike: a fifth for each of month, debit,
// credit and month balance, a hundredth for the cumulated balance (the percentage).
TEST_F(Monatslisten, ColumnSharesOfTheMonthGrids)
{
    for (const int16_t art : {701, 702, 703}) {
        SCOPED_TRACE(art);
        Listenzustand z = Zustand(art);
        ListeOptionen o;
        Listenergebnis e;
        Berechnen(z, o, e);
        ASSERT_EQ(e.Spalten.size(), 5u);
        std::vector<double> anteile;
        for (const Listenspalte& s : e.Spalten)
            anteile.push_back(s.Breite);
        EXPECT_EQ(anteile, (std::vector<double>{0.2, 0.2, 0.2, 0.2, 0.01}));
    }
}

TEST_F(Monatslisten, YearlyTurnoverAgainstThePreviousYear)
{
    Listenzustand z = Zustand(702);
    ListeOptionen o;
    o.Combo1[0].ListIndex = 0;
    Listenergebnis e;
    Berechnen(z, o, e);
    EXPECT_EQ(Überschriften(e), (QStringList{u("Monat"), u("Jahr 2024"), u("Vorjahr 2023"), u("Änderung"), u("in %")}));
    EXPECT_EQ(e.Spalten[4].NumberFormat, u("+####0.00%;-####0.00%; ; "));
    const ArrayObjekt& a = e.Auswertungsdaten;
    // January 1000 against 500: +100 %; March 500 against 100: +400 %; December 200 against
    // nothing: 100 %; February nothing in both: 0, shown blank.
    EXPECT_EQ(Zeile(a, 1), u("Januar|1000|500|500|1"));
    EXPECT_EQ(Zeile(a, 2), u("Februar|0|0|0|0"));
    EXPECT_EQ(Zeile(a, 3), u("März|500|100|400|4"));
    EXPECT_EQ(Zeile(a, 12), u("Dezember|200|0|200|1"));
    EXPECT_EQ(Zeile(a, 13), u("Summe|1700|600|1100|1.8333"));
    EXPECT_EQ(Zeile(a, 14), u("Durchschnitt|141.6667|50|91.6667|0"));
    EXPECT_EQ(Format(a.Value(13, 4), e.Spalten[4].NumberFormat), u("+183,33%"));
    EXPECT_EQ(Format(a.Value(2, 4), e.Spalten[4].NumberFormat), u(" "));

    // Without re-layout a run for another year keeps the titles, the values follow the year.
    z.Jahr = 2023;
    z.Geladen = true;
    Berechnen(z, o, e);
    EXPECT_EQ(e.Spalten[1].Caption, u("Jahr 2024"));
    EXPECT_EQ(Zeile(e.Auswertungsdaten, 1), u("Januar|500|0|500|1"));
    EXPECT_EQ(e.GridCaption, u("Jahresumsatz  Auswertungsjahr 2023"));
}

TEST_F(Monatslisten, CostCentreMonthList)
{
    // Bookings and split lines with a cost centre, by their own side; VAT never counts.
    struct Fall {
        const char* name;
        bool einzeln;
        Variant kostenstelle;
        const char* bereich;
        std::vector<const char*> zeilen;  // rows 1, 2, 3, 7, 12 as "debit|credit"
        const char* summe;
    } fälle[] = {
        {"alle", false, Variant(), "", {"0|1000", "500|0", "0|300", "100|0", "0|200"}, "Summe|600|1500|-900|"},
        {"einzeln 10", true, Variant(u("10")), "", {"0|1000", "0|0", "0|200", "100|0", "0|0"}, "Summe|100|1200|-1100|"},
        {"Bereich 20-", false, Variant(), "20-", {"0|0", "500|0", "0|100", "0|0", "0|200"}, "Summe|500|300|200|"},
        {"Bereich nichts", false, Variant(), "30-40", {"0|0", "0|0", "0|0", "0|0", "0|0"}, "Summe|0|0|0|"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Listenzustand z = Zustand(703);
        ListeOptionen o;
        o.TDBCombo1Enabled = f.einzeln;
        o.TDBCombo1 = f.kostenstelle;
        o.NrVonBisEnabled = true;
        o.NrVonBis = u(f.bereich);
        Listenergebnis e;
        Berechnen(z, o, e);
        const ArrayObjekt& a = e.Auswertungsdaten;
        const int monate[] = {1, 2, 3, 7, 12};
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(Text(a, monate[i], 1) + u("|") + Text(a, monate[i], 2), u(f.zeilen[i])) << "Monat " << monate[i];
        EXPECT_EQ(Zeile(a, 13), u(f.summe));
    }
    // The program's period is the booking year's again afterwards.
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2024, 1, 1));
}

TEST_F(Monatslisten, SingleCostCentreIsABoundKey)
{
    // An injected text selects nothing and runs no foreign SQL: the key is refused as no number.
    Listenzustand z = Zustand(703);
    ListeOptionen o;
    o.TDBCombo1Enabled = true;
    o.TDBCombo1 = Variant(u("10) OR (1=1"));
    Listenergebnis e;
    Meldungsskript s({vbOK});
    AuswertungBerechnen(z, o, e);
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].startsWith(u("Fehler beim Ermitteln der Daten!\rNr: 3464\r"))) << s.texte()[0].toStdString();
    EXPECT_EQ(e.Auswertungsdaten.Count(1), 0);
}

TEST_F(Monatslisten, FailedOpenShowsTheStatementAndLeavesNoRows)
{
    Listenzustand z = Zustand(701);
    ListeOptionen o;
    o.Combo1[0].ListIndex = 3;
    Listenergebnis e;
    Berechnen(z, o, e);
    ASSERT_EQ(e.Auswertungsdaten.Count(1), 14);

    struct Fall {
        const char* vorlage;
        int nummer;
    } fälle[] = {
        {"Kontoart = ", 0},                                                      // no valid condition
        {"KontoNr IN (SELECT Wert FROM Einstellungen)", 0},                      // a table outside the list
        {"1 = 1); DELETE FROM Konten; SELECT * FROM Konten WHERE (1 = 1", 0},    // a second statement
        {"1 = 1) OR (1 = 1", 0},                                                 // escapes the list's own conditions
        {"Konten.KontoNr = '0800' --", 0},                                       // swallows what follows it
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.vorlage);
        z.Geladen = true;
        o.NrSuchvorlage = u(f.vorlage);
        Meldungsskript s({vbOK});
        AuswertungBerechnen(z, o, e);
        ASSERT_EQ(s.texte().size(), 1);
        const QStringList zeilen = s.texte()[0].split(u'\r');
        ASSERT_EQ(zeilen.size(), 5) << s.texte()[0].toStdString();
        EXPECT_EQ(zeilen[0], u("Fehler beim Ermitteln der Daten!"));
        EXPECT_TRUE(zeilen[1].startsWith(u("Nr: ")));
        EXPECT_TRUE(zeilen[2].startsWith(u("Beschreibung: ")));
        EXPECT_EQ(zeilen[3], QString());
        EXPECT_EQ(zeilen[4], z.AbfrageSQL);
        EXPECT_TRUE(z.AbfrageSQL.contains(u(f.vorlage)));
        EXPECT_EQ(e.Auswertungsdaten.Count(1), 0);
        EXPECT_TRUE(e.Fehlgeschlagen);
        EXPECT_FALSE(z.NeuAufbau);
    }
    EXPECT_EQ(db().TableDefs(u("Konten"))->RecordCount(), 9);

    // A stored template over the list's own tables narrows the list.
    o.NrSuchvorlage = u("Konten.KontoNr = '0800'");
    Berechnen(z, o, e);
    EXPECT_FALSE(e.Fehlgeschlagen);
    EXPECT_EQ(Zeile(e.Auswertungsdaten, 13), u("Summe|0|0|0|"));
    o.NrSuchvorlage = u("Konten.KontoNr = '1200'");
    Berechnen(z, o, e);
    EXPECT_EQ(Zeile(e.Auswertungsdaten, 13), u("Summe|1928|714|1214|"));
}

class MonatslistenApril : public AuswertungUmgebung {
protected:
    MonatslistenApril() { geschäftsjahrMonat = 4; }
};

TEST_F(MonatslistenApril, FiscalYearFromAprilStartsTheRowsInApril)
{
    // Fiscal year 2023 runs from April 2023 to March 2024: January 2024 is fiscal month 10.
    Listenzustand z = Zustand(703, 2023);
    Listenergebnis e;
    Berechnen(z, ListeOptionen{}, e);
    const ArrayObjekt& a = e.Auswertungsdaten;
    EXPECT_EQ(Text(a, 1, 0), u("April"));
    EXPECT_EQ(Text(a, 10, 0), u("Januar"));
    EXPECT_EQ(Zeile(a, 10), u("Januar|0|1000|-1000|-700"));
    // June 2023: the expense of 300 on cost centre 20; March 2024: the split lines.
    EXPECT_EQ(Text(a, 3, 1), u("300"));
    EXPECT_EQ(Text(a, 12, 2), u("300"));
    // Bookings of January 2023 belong to fiscal year 2022.
    EXPECT_EQ(Zeile(a, 13), u("Summe|800|1300|-500|"));
}

}  // namespace
