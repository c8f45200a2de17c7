// Deleting the current booking year: the fiscal year's bookings and their lines, its monthly
// totals, one history entry per booking, and a failure that undoes everything.
#include "PruefungTestHilfe.h"
#include "Testtrigger.h"
#include "posting/Jahresloeschung.h"

// Runs BuchungsjahrLoeschen on a client whose fiscal year starts in July and whose current booking
// year is 2023, so the year to delete runs from 1 July 2023 to 30 June 2024. The shared SetUp puts
// four bookings around the two limits of that year and adds account values for three accounts. The
// tests script the answers to the message boxes, run the deletion and then compare journal, split
// lines, history, account values and action log with this starting state. The parameterised suite
// further down reuses the same data but locks some bookings first.
class JahresloeschungTest : public PruefungsUmgebung {
protected:
    void SetUp() override
    {
        PruefungsUmgebung::SetUp();
        Geschäftsjahr(7);
        OffenerMandant().AktuellesBuchungsjahr = 2023;
        OffenerMandant().GoBDProtokollmodus = 2;
        // Bookings 1 and 2 sit on either side of the first limit: 30 June 2023 still belongs to
        // the fiscal year before, 1 July 2023 is the first day to be deleted.
        BuchungSchreiben(1, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2023, 6, 30))}});
        BuchungSchreiben(2, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2023, 7, 1))}});
        // The last day of the year, but at 18:00. A limit taken as midnight of 30 June 2024 would
        // miss this booking.
        BuchungSchreiben(3, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmdHms(2024, 6, 30, 18, 0, 0))},
                             {QStringLiteral("Splittbuchung"), Variant(true)}});
        // Three lines for booking 3 and one for booking 4 make four in all, so the counts 4, 3 and
        // 1 below tell apart untouched, archived and remaining lines.
        for (int16_t z = 1; z <= 3; ++z)
            SplittzeileSchreiben(3, z, QStringLiteral("1200"), Currency::fromUnits(z), std::nullopt);
        // The first day after the year: this booking and its split line have to survive.
        BuchungSchreiben(4, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 7, 1))}});
        SplittzeileSchreiben(4, 1, QStringLiteral("1200"), Currency::fromUnits(1), std::nullopt);
        // The value rows cover the different outcomes: 1200 also holds an opening balance and 8400
        // a budget, so their rows stay, while 1776 holds nothing but a month in 2023 and its row
        // goes. The 2022 row of 1776 shows that other years are left alone.
        KontenwertSetzen(QStringLiteral("1200"), 2023, QStringLiteral("ABSoll"), Variant(Currency::fromUnits(500)));
        KontenwertSetzen(QStringLiteral("1200"), 2023, QStringLiteral("Monat01Soll"), Variant(Currency::fromUnits(119)));
        KontenwertSetzen(QStringLiteral("8400"), 2023, QStringLiteral("BudgetMonat05"), Variant(Currency::fromUnits(40)));
        KontenwertSetzen(QStringLiteral("8400"), 2023, QStringLiteral("Monat01Haben"), Variant(Currency::fromUnits(100)));
        KontenwertSetzen(QStringLiteral("1776"), 2023, QStringLiteral("Monat01Haben"), Variant(Currency::fromUnits(19)));
        KontenwertSetzen(QStringLiteral("1776"), 2022, QStringLiteral("Monat12Haben"), Variant(Currency::fromUnits(19)));
    }
};

TEST_F(JahresloeschungTest, DeletesTheFiscalYearFromJulyAndKeepsBalancesAndBudgets)
{
    {
        Testskript s({vbYes});
        BuchungsjahrLoeschen();
        // Fatal on purpose, because the next lines read element 0.
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Möchten Sie\r\rdas aktuelle Buchungsjahr: 2023\rbeim aktuellen Mandanten: 1\r\rjetzt löschen?"));
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Buchungsjahr löschen"));
        // The second button, No, is the default, so pressing Enter by reflex deletes nothing.
        EXPECT_EQ(s.gezeigt()[0].flags, vbYesNo | vbQuestion | vbDefaultButton2);
    }
    EXPECT_EQ(Journalnummern(), (std::vector<int>{1, 4}));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Splittbuchungen")), 1);
    // One history entry per booking, the split booking's lines kept under it.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie WHERE NOT ISNULL(Löschungsdatum) AND ISNULL(LfdNr) AND LfdNrLöschung = LfdNrHistorie")), 2);
    // The three lines of booking 3. The line of booking 4 stays in Splittbuchungen and must not
    // turn up here.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM SplittbuchungenHistorie")), 3);
    // Account values: the opening balance and the monthly budget keep their rows, months zero.
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2023, QStringLiteral("ABSoll")), Currency::fromUnits(500));
    EXPECT_EQ(Feld(QStringLiteral("1200"), 2023, QStringLiteral("Monat01Soll")).toCurrency(), Currency());
    EXPECT_EQ(Wert(QStringLiteral("8400"), 2023, QStringLiteral("BudgetMonat05")), Currency::fromUnits(40));
    EXPECT_EQ(Wert(QStringLiteral("8400"), 2023, QStringLiteral("Monat01Haben")), Currency());
    // Without an opening balance or a budget there is nothing left to keep, so the row itself is
    // removed instead of being zeroed.
    EXPECT_FALSE(ZeileVorhanden(QStringLiteral("1776"), 2023));
    EXPECT_EQ(Wert(QStringLiteral("1776"), 2022, QStringLiteral("Monat12Haben")), Currency::fromUnits(19));
    EXPECT_EQ(Protokoll().back(), std::make_pair(QStringLiteral("Buchungsjahr löschen"), QStringLiteral("Jahr: 2023")));
    // The period of the open client ends up as exactly the deleted fiscal year, not the calendar
    // year 2023.
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2023, 7, 1));
    EXPECT_EQ(OffenerMandant().ZeitraumBis, Date::fromYmd(2024, 6, 30));
    EXPECT_FALSE(SanduhrAktiv());
}

TEST_F(JahresloeschungTest, AnsweringNoOrAFailureChangesNothing)
{
    {
        Testskript s({vbNo});
        BuchungsjahrLoeschen();
    }
    EXPECT_EQ(Journalnummern(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(Protokoll().empty());

    // The account values refuse to be deleted: the bookings come back too.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Löschen);
    // Without an active lock the deletion would go through and the checks below would say nothing
    // about undoing.
    ASSERT_TRUE(sperre.aktiv());
    {
        // Two answers are needed: Yes to the question, then OK to the error message.
        Testskript s({vbYes, vbOK});
        BuchungsjahrLoeschen();
        // Only the beginning is compared, since the error number and text that follow depend on
        // the database.
        EXPECT_TRUE(s.texte().last().startsWith(QStringLiteral("Fehler beim Löschen des Buchungsjahres!\r\rNr: ")));
    }
    EXPECT_EQ(Journalnummern(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Splittbuchungen")), 4);
    // The history entries belong to the same unit of work as the deletion, so a failure leaves
    // none behind.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie")), 0);
    EXPECT_EQ(Wert(QStringLiteral("8400"), 2023, QStringLiteral("Monat01Haben")), Currency::fromUnits(100));
    EXPECT_TRUE(Protokoll().empty());
}

// One case of the locking test: which bookings get locked, how, and the first sentence of the
// refusal expected.
struct Sperrfall {
    const char* name;
    std::vector<std::pair<int, const char*>> sperren;   // booking, SQL assignment that locks it
    const char* meldung;                                 // empty: the year is deleted
};

// Inherits the SetUp above, so each case starts from the same four unlocked bookings.
class JahresloeschungGesperrt : public JahresloeschungTest, public ::testing::WithParamInterface<Sperrfall> {};

TEST_P(JahresloeschungGesperrt, LockedBookingsOfTheYearRefuseTheDeletionAndChangeNothing)
{
    const Sperrfall& fall = GetParam();
    for (const auto& [nr, zuweisung] : fall.sperren)
        db().Execute(QStringLiteral("UPDATE Journal SET %1 WHERE LfdNr = %2").arg(QString::fromUtf8(zuweisung)).arg(nr),
                     dao::dbFailOnError);
    const QString meldung = QString::fromUtf8(fall.meldung);
    // A refusal appears in place of the question, not after it; one scripted answer is therefore
    // enough in both cases, OK for the refusal or Yes for the question.
    Testskript s({meldung.isEmpty() ? vbYes : vbOK});
    BuchungsjahrLoeschen();
    ASSERT_EQ(s.gezeigt().size(), 1u);
    // No lock within the year: the deletion has to run as usual, with bookings 2 and 3 gone.
    if (meldung.isEmpty()) {
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Möchten Sie")));
        EXPECT_EQ(Journalnummern(), (std::vector<int>{1, 4}));
        return;
    }
    EXPECT_EQ(s.gezeigt()[0].text,
              meldung + QStringLiteral("\r\rFestgeschriebene Buchungen dürfen nicht gelöscht werden.\rEs wurde nichts gelöscht."));
    EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Buchungsjahr löschen"));
    EXPECT_EQ(Journalnummern(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Splittbuchungen")), 4);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie")), 0);
    EXPECT_EQ(Wert(QStringLiteral("8400"), 2023, QStringLiteral("Monat01Haben")), Currency::fromUnits(100));
    EXPECT_TRUE(Protokoll().empty());
    EXPECT_FALSE(SanduhrAktiv());
}

// The first case locks the evening booking of the last day; its lock date of 15 July 2024 lies
// after the year, so it is the booking date that decides. The second mixes both kinds of lock and
// expects them to be added up to 2, with the plural wording. In the third only booking 4 of the
// following year is locked, which must not hinder the deletion.
INSTANTIATE_TEST_SUITE_P(
    Sperren, JahresloeschungGesperrt,
    ::testing::Values(
        Sperrfall{"DatumAmLetztenTagAbends", {{3, "Festschreibungsdatum = #07-15-2024#"}},
                  "Das Buchungsjahr 2023 enthält 1 festgeschriebene Buchung."},
        Sperrfall{"StapelUndDatum", {{2, "StapelNr = -1"}, {3, "Festschreibungsdatum = #07-15-2024#"}},
                  "Das Buchungsjahr 2023 enthält 2 festgeschriebene Buchungen."},
        Sperrfall{"NurInAnderenJahren", {{4, "StapelNr = -1"}}, ""}),
    [](const ::testing::TestParamInfo<Sperrfall>& i) { return std::string(i.param.name); });
