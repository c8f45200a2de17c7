// Journal sums and the BWA account proof on the evaluation client (books in
// Auswertungsmandant.h; the sums worked out in BWATest.cpp's head comment).
#include "GliederungTestHilfe.h"
#include "reports/outlines/Journalsummen.h"
#include "reports/outlines/Kontennachweis.h"

namespace {

using Journalsummen = GliederungUmgebung;

// The table gives account-free cost centre selections over a span of months and pins the sum for
// each. With soll set the sign turns, as 1100 for element 10 becomes -1100. Keys compare as
// numbers here, so " 10 " and "010" both find 10 while K10 finds nothing.
TEST_F(Journalsummen, EntriesOfACostCentreSelection)
{
    // An inverted span such as 5 to 3, an empty element, an unknown search field, an empty SQL
    // condition and an incomplete one ("Netto >") each give 0 and not an exception.
    const struct {
        const char* element;
        int16_t von, bis;
        bool soll;
        double ergebnis;
    } fälle[] = {
        {"10", 1, 12, false, 1100},
        {"10", 1, 12, true, -1100},
        {" 10 ", 1, 12, false, 1100},
        {"010", 1, 12, false, 1100},
        {"20", 1, 12, false, -200},
        {"10", 7, 7, true, 100},   // unsplit, EA yes, Netto 100
        {"10", 7, 7, false, -100},
        {"10", 5, 3, false, 0},
        {"K10", 1, 12, false, 0},
        {"", 1, 12, false, 0},
        {"Textsuche:Belegnummer:B6", 1, 12, false, 200},
        {"textsuche: Belegnummer : b1", 1, 12, false, 1000},
        {"Textsuche:Splittbuchungen.Buchungstext:Zeile 2", 1, 12, false, 200},
        {"Textsuche:Belegnummer", 1, 12, false, 0},
        {"Textsuche:Gibtsnicht:B1", 1, 12, false, 0},
        {"Textsuche:Belegnummer:B'1", 1, 12, false, 0},
        {"SQLSuche:Netto > 500", 1, 12, false, 1000},
        {"sqlsuche: Brutto > 1000 ", 1, 3, false, 1000},
        {"SQLSuche:", 1, 12, false, 0},
        {"SQLSuche:(SELECT Count(*) FROM Einstellungen) > 0", 1, 12, false, 0},
        {"SQLSuche:Netto >", 1, 12, false, 0},
    };
    // No answer is queued, because a selection that cannot be evaluated has to end in 0 without
    // asking anything.
    Testskript keineMeldung;
    for (const auto& f : fälle)
        EXPECT_EQ(JournalSummeErmitteln(f.von, f.bis, 2024, f.soll, u(f.element)), Euro(f.ergebnis)) << f.element << " " << f.von;
}

// Here cost centre keys and accounts apply together, first as the SQL condition with its bound
// values, then as the sum built from it.
TEST_F(Journalsummen, CostCentresRestrictingAccounts)
{
    std::vector<Variant> werte;
    const QString b = JournalKontenBedingung(u"10; 20"_qs, u"4400,4500"_qs, werte);
    EXPECT_TRUE(b.startsWith(u"((("_qs));
    EXPECT_TRUE(b.endsWith(u")))"_qs));
    // With two keys and two accounts this is 1 between the keys, 1 between the accounts and 2
    // inside the account terms, so 4.
    EXPECT_EQ(b.count(u" OR "_qs), 1 + 1 + 2);   // the keys, the accounts, and one inside each account's term
    // The values stand in the order of their placeholders: the two keys as numbers, then each
    // account twice, which makes 2 + 2 * 2 = 6 and puts 4500 last at index 5.
    ASSERT_EQ(werte.size(), 6u);
    EXPECT_EQ(werte[0].toDouble(), 10);
    EXPECT_EQ(werte[1].toDouble(), 20);
    EXPECT_EQ(werte[2].toString(), u"4400"_qs);
    EXPECT_EQ(werte[5].toString(), u"4500"_qs);
    // Only plain keys can restrict accounts. A text search leaves no key, so the condition is
    // empty, and the matching row in the table below sums to 0 and not to the whole account.
    EXPECT_TRUE(JournalKontenBedingung(u"Textsuche:a:b;"_qs, u"4400"_qs, werte).isEmpty());

    const struct {
        const char* kostenstellen;
        const char* konten;
        double ergebnis;
    } fälle[] = {
        {"10", "8400", 1200},
        {"10;20", "8400,4210", 900},
        {"20", "8300", 100},
        {"", "8400", 0},
        {"Textsuche:Belegnummer:B1", "8400", 0},
        {"10", "", 0},
    };
    Testskript keineMeldung;
    for (const auto& f : fälle)
        EXPECT_EQ(JournalKontenSummeErmitteln(1, 12, 2024, false, u(f.kostenstellen), u(f.konten)), Euro(f.ergebnis))
            << f.kostenstellen << " / " << f.konten;

    // Too many accounts for one statement: the sum is formed account by account.
    QStringList viele{u"8400"_qs};
    // Together with 8400 this makes 1101 accounts. The K accounts add nothing, so the sum must
    // still be the 1200 that 8400 alone gives for cost centre 10.
    for (int i = 0; i < 1100; ++i)
        viele << QStringLiteral("K%1").arg(i);
    std::vector<Variant> w;
    const QString zuGroß = JournalKontenBedingung(u"10"_qs, viele.join(u','), w);
    // The refusal is shown first. If the engine took the combined statement, the sum checked after
    // it would prove nothing about forming it account by account.
    try {
        db().OpenRecordset(u"SELECT Count(*) FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr WHERE "_qs + zuGroß,
                           dao::RecordsetTyp::Snapshot, dao::dbReadOnly, w);
        ADD_FAILURE() << "the combined statement was not refused";
    } catch (const dao::Fehler& f) {
        EXPECT_EQ(f.Nummer, dao::Fehlernummer::AusdruckZuKomplex);
    }
    EXPECT_EQ(JournalKontenSummeErmitteln(1, 12, 2024, false, u"10"_qs, viele.join(u',')), Euro(1200));
    // The reporting period is the booking year's fiscal year again.
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2024, 1, 1));
    EXPECT_EQ(OffenerMandant().ZeitraumBis, Date::fromYmd(2024, 12, 31));
}

// The proof breaks an outline line down into its accounts and cost centre elements. Erben hands
// its cost centre 10 on to the following line, and there it takes the place of Zusatz's own 20.
// Leer, the one line with its seventh field set, gives no row.
TEST_F(Journalsummen, AccountProofListsAccountsAndCostCentres)
{
    const ArrayObjekt zeilen = Zeilen({
        {"Erlöse", "K", "8400,4500", "", "H", "10;Textsuche:Belegnummer:B6;Unsinn"},
        {"Leer", "K", "9000", "", "H", "", true},
        {"Erben", "K", "", "", "H", "10", false, false, true},
        {"Zusatz", "K", "8400", "", "H", "20", false, true},
    });
    Listenergebnis e;
    BWAKontenBerechnen(zeilen, e, false, 2024, 3);
    // Three descriptive columns come first, then March and January to March for 2024 and the same
    // pair for 2023.
    EXPECT_EQ(Überschriften(e), (QStringList{u"Text"_qs, u"KontoNr"_qs, u"KontoBezeichnung"_qs, u"März\r\n2024"_qs,
                                             u"Jan - Mär\r\n2024"_qs, u"März\r\n2023"_qs, u"Jan - Mär\r\n2023"_qs}));
    EXPECT_EQ(e.Spalten[4].DataField, u"JahreswertAktuellesJahr"_qs);
    EXPECT_EQ(e.Auswertungsdaten.DefaultColumnType(3), Arraytyp::Currency);
    // The last four fields follow the figure columns above. Account 8400 shows 600 for the
    // previous year, but 500 once limited to cost centre 10 in the Zusatz row. The B6 search finds
    // 200 over the whole year and 0 here, since that amount falls after March. An element that
    // cannot be read still gets its row, with zeros.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten),
              (QStringList{u"Erlöse|8400|Erlöse 19 %|200|1200|100|600"_qs,
                           u"Erlöse|Kostenstelle|10|200|1200|0|500"_qs,
                           u"Erlöse|Textsuche|Belegnummer LIKE '*B6*'|0|0|0|0"_qs,
                           u"Erlöse|Unsinn||0|0|0|0"_qs,
                           u"Erben|Kostenstelle|10|200|1200|0|500"_qs,
                           u"Zusatz|8400|Kostenstellen: 10|200|1200|0|500"_qs}));

    // Without the previous year: five columns.
    BWAKontenBerechnen(zeilen, e, true, 2024, 3);
    EXPECT_EQ(e.Spalten.size(), 5u);
    EXPECT_EQ(e.Auswertungsdaten.UpperBound(2), 4);

    // Through the dispatch: the account lines of the stored outline only.
    BWAGliederungSchreiben(u"Nachweis"_qs, {{"Kopf", "Ü"}, {"Kosten", "K", "4210", "", "S"}, {"Summe", "V", "", "x"}});
    Testskript s;
    ASSERT_TRUE(BWAAuswerten(false, u"Nachweis"_qs, e, 2024, 3, false, true, false, false, false, 0));
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), QStringList{u"Kosten|4210|Miete|0|500|0|0"_qs});
}

class JournalTextschluessel : public GliederungUmgebung {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the field type is already chosen
    // when the set-up starts.
    JournalTextschluessel() { kostenstellenFeldtyp = 10; }
};

// K10 now counts as a valid key without entries, so its sum is 0. The other sums equal those of
// the numeric key field.
TEST_F(JournalTextschluessel, KeysAreComparedAsTexts)
{
    Testskript keineMeldung;
    EXPECT_EQ(KostenstellenelementArt(u"10"_qs), Kostenstellenart::Schlüssel);
    EXPECT_EQ(KostenstellenelementArt(u"K10"_qs), Kostenstellenart::Schlüssel);
    EXPECT_EQ(JournalSummeErmitteln(1, 12, 2024, false, u"10"_qs), Euro(1100));
    EXPECT_EQ(JournalSummeErmitteln(1, 12, 2024, false, u"K10"_qs), Currency());
    EXPECT_EQ(JournalSummeErmitteln(1, 12, 2024, false, u"Textsuche:Belegnummer:B6"_qs), Euro(200));
    EXPECT_EQ(JournalKontenSummeErmitteln(1, 12, 2024, false, u"10;20"_qs, u"8400,4210"_qs), Euro(900));
    // The BWA reads the keys' sums by month in one statement: the same figures.
    Listenergebnis e;
    // Twelve months and their total make 13 figures: 1000 - 500 + 300 - 100 + 200 = 900, the same
    // as the sum over both keys and accounts above.
    BWAMonatBerechnen(Zeilen({{"Kst", "K", "", "", "H", "10; 20"}}), e, 2024);
    EXPECT_EQ(Werte(e.Auswertungsdaten, 1, 1, 13), u"1000|-500|300|0|0|0|-100|0|0|0|0|200|900"_qs);
}

}  // namespace
