// Posting of booking changes into Kontenwerte: sides, months, booking years, split lines,
// missing rows, reading the posting record from its three sources, failures and atomicity.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <limits>
#include <random>
#include <thread>
#include <unistd.h>

#include <sqlite3.h>

#include "BuchenTestHilfe.h"
#include "Testtrigger.h"
#include "core/Kalender.h"
#include "platform/dao/Transaktion.h"

namespace {

// Base booking that the tests copy and then alter. The figures fit together: 100 net plus 19 VAT
// gives 119 gross. With EA false, the gross goes to the debit side of 1200, while net and VAT go
// to the credit side of 8400 and 1776. Changing a figure here changes the expected sums throughout
// the tests.
const Testbuchung Standardbuchung{1, Date::fromYmd(2024, 3, 15), false, "1200", "8400", "1776",
                                  Currency::fromUnits(119), Currency::fromUnits(100), Currency::fromUnits(19)};

// Builds one element of a Buchungspaar straight from a test booking, without going through the
// journal. Tests that need the stored row use Schreiben(), JournalZeile() and BuchungsWerteLaden()
// instead.
BuchungsWerte Stand(const Testbuchung& b)
{
    BuchungsWerte w;
    w.LfdNr = b.LfdNr;
    w.EA = b.EA;
    w.Belegdatum = b.Belegdatum;
    w.Splittbuchung = b.Splittbuchung;
    // Betrag and Konto run in parallel: the amount at index 1, 2 or 3 is posted to the account at
    // the same index. Index 0 is only a filler, so gross pairs with Ausgangskonto, net with
    // Gegenkonto and VAT with UStKonto.
    w.Betrag = {Variant(), Variant(b.Brutto), Variant(b.Netto), Variant(b.UStBetrag)};
    w.Konto = {Variant(), Konto(b.Ausgangskonto), Konto(b.Gegenkonto),
               Konto(b.UStKonto)};
    return w;
}

}  // namespace

using BuchenTest = BuchungsUmgebung;

TEST_F(BuchenTest, NewBookingPostsGrossToDebitAndNetAndVatToCredit)
{
    // Element 1 of a pair is the prior state, which is taken out, and element 2 is the new state,
    // which is added. Filling only element 2 therefore posts a new booking, filling only element 1
    // a deletion, and filling both a change.
    Buchungspaar paar;
    paar[2] = Stand(Standardbuchung);
    ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));

    EXPECT_EQ(Wert("1200", 2024, "Monat03Soll"), Currency::fromUnits(119));
    EXPECT_EQ(Wert("8400", 2024, "Monat03Haben"), Currency::fromUnits(100));
    EXPECT_EQ(Wert("1776", 2024, "Monat03Haben"), Currency::fromUnits(19));
    EXPECT_EQ(AlleMonatswerte().size(), 3u) << "nothing but the three amounts is posted";
    // A row that did not exist holds only its keys and the one month field.
    EXPECT_TRUE(Feld("1200", 2024, "Monat03Haben").isNull());
    EXPECT_TRUE(Feld("1200", 2024, "ABSoll").isNull());
}

TEST_F(BuchenTest, ChangingTheSideMovesEveryAmountToTheOtherSide)
{
    // The booking has to be posted first. Otherwise the change would take 119 out of an amount
    // that was not there.
    Buchungspaar neu;
    neu[2] = Stand(Standardbuchung);
    ASSERT_TRUE(KontenwerteVerbuchen(neu, nullptr, nullptr, 1));

    Buchungspaar änderung;
    änderung[1] = Stand(Standardbuchung);
    Testbuchung ausgabe = Standardbuchung;
    ausgabe.EA = true;
    änderung[2] = Stand(ausgabe);
    ASSERT_TRUE(KontenwerteVerbuchen(änderung, nullptr, nullptr, 1));

    // The prior state subtracts on the side it was posted to: 119 - 119 = 0 in debit. The new
    // state then adds 119 in credit. Net and VAT move the opposite way, from credit to debit.
    EXPECT_EQ(Wert("1200", 2024, "Monat03Soll"), Currency());
    EXPECT_EQ(Wert("1200", 2024, "Monat03Haben"), Currency::fromUnits(119));
    EXPECT_EQ(Wert("8400", 2024, "Monat03Haben"), Currency());
    EXPECT_EQ(Wert("8400", 2024, "Monat03Soll"), Currency::fromUnits(100));
    EXPECT_EQ(Wert("1776", 2024, "Monat03Haben"), Currency());
    EXPECT_EQ(Wert("1776", 2024, "Monat03Soll"), Currency::fromUnits(19));
}

TEST_F(BuchenTest, DateDecidesFiscalMonthAndBookingYear)
{
    // One case gives the first month of the fiscal year and a document date, then the year and
    // month field expected to receive the gross. The month field counts from the fiscal start, and
    // the booking year is the calendar year in which that fiscal year began.
    struct Fall {
        int16_t beginn;
        Date datum;
        int16_t jahr;
        const char* feld;
    };
    // With a start in July, March 2024 is month (3 - 7 + 12) % 12 + 1 = 9 of the year begun in
    // 2023, and July itself is month 1 of 2024. With a start in April, March 2025 is month 12 of
    // 2024.
    const Fall fälle[] = {
        {1, Date::fromYmd(2024, 3, 15), 2024, "Monat03Soll"},
        {7, Date::fromYmd(2024, 3, 15), 2023, "Monat09Soll"},
        {7, Date::fromYmd(2024, 7, 15), 2024, "Monat01Soll"},
        {7, Date::fromYmd(2024, 6, 30), 2023, "Monat12Soll"},
        {4, Date::fromYmd(2025, 3, 15), 2024, "Monat12Soll"},
        {1, Date::fromYmd(2023, 12, 31), 2023, "Monat12Soll"},
    };
    int32_t nr = 1;
    for (const Fall& f : fälle) {
        // The fiscal start is set before posting and stays the same until the booking has been
        // taken out again, so that both calls arrive at the same year and month field.
        Geschäftsjahr(f.beginn);
        Testbuchung b = Standardbuchung;
        b.LfdNr = nr;
        b.Belegdatum = f.datum;
        b.Ausgangskonto = "1000";
        Buchungspaar paar;
        paar[2] = Stand(b);
        ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
        EXPECT_EQ(Wert("1000", f.jahr, QString::fromUtf8(f.feld)), Currency::fromUnits(119))
            << "start " << f.beginn << " date " << f.datum.toGerman().toStdString();
        // Take it out again so that the next case starts from zero.
        Buchungspaar weg;
        // The removal matters because the fourth and sixth cases both land in Monat12Soll of 2023
        // on account 1000. With the fourth left in, the sixth would read 238 instead of 119.
        weg[1] = paar[2];
        ASSERT_TRUE(KontenwerteVerbuchen(weg, nullptr, nullptr, 1));
        EXPECT_EQ(Wert("1000", f.jahr, QString::fromUtf8(f.feld)), Currency());
        ++nr;
    }
}

TEST_F(BuchenTest, MovingABookingToAnotherMonthAndYearMovesItsAmounts)
{
    Buchungspaar neu;
    neu[2] = Stand(Standardbuchung);
    ASSERT_TRUE(KontenwerteVerbuchen(neu, nullptr, nullptr, 1));

    Testbuchung april = Standardbuchung;
    april.Belegdatum = Date::fromYmd(2024, 4, 2);
    Buchungspaar p1;
    p1[1] = Stand(Standardbuchung);
    p1[2] = Stand(april);
    ASSERT_TRUE(KontenwerteVerbuchen(p1, nullptr, nullptr, 1));
    EXPECT_EQ(Wert("1200", 2024, "Monat03Soll"), Currency());
    EXPECT_EQ(Wert("1200", 2024, "Monat04Soll"), Currency::fromUnits(119));

    Testbuchung nächstesJahr = april;
    nächstesJahr.Belegdatum = Date::fromYmd(2025, 1, 10);
    Buchungspaar p2;
    // The prior state has to be the one posted last. March is already back to zero, so passing the
    // March booking here would push March to -119 and leave 119 standing in April.
    p2[1] = Stand(april);
    p2[2] = Stand(nächstesJahr);
    ASSERT_TRUE(KontenwerteVerbuchen(p2, nullptr, nullptr, 1));
    EXPECT_EQ(Wert("1200", 2024, "Monat04Soll"), Currency());
    EXPECT_EQ(Wert("1200", 2025, "Monat01Soll"), Currency::fromUnits(119));
    EXPECT_EQ(Wert("8400", 2025, "Monat01Haben"), Currency::fromUnits(100));
}

// Posting is not idempotent: a call does not notice that a state was already taken out. Two calls
// with the same prior state give 0 - 119 - 119 = -238 on 1200 and -19 - 19 = -38 on 1776.
TEST_F(BuchenTest, PostingThePairTwiceTakesThePriorStateOutTwice)
{
    Buchungspaar paar;
    paar[1] = Stand(Standardbuchung);
    const Buchungspaar vorher = paar;
    ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
    ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
    // The caller's pair is left as it was.
    EXPECT_EQ(paar[1].Betrag[1], vorher[1].Betrag[1]);
    // A deletion whose row was missing creates the row with the negative amount.
    EXPECT_EQ(Wert("1200", 2024, "Monat03Soll"), Currency::fromUnits(-238));
    EXPECT_EQ(Wert("1776", 2024, "Monat03Haben"), Currency::fromUnits(-38));
}

TEST_F(BuchenTest, ZeroNullUnsetAndEmptyAccountsPostNothingButUnknownAccountsArePosted)
{
    Buchungspaar paar;
    // Each of the three postings is switched off in a different way: gross by a zero amount, net
    // by a Null amount, and VAT by an empty account although its amount is still 19. Skipping also
    // means that no row is created, which the ZeileVorhanden() check confirms.
    BuchungsWerte& w = paar[2];
    w = Stand(Standardbuchung);
    w.Betrag[1] = Variant(Currency());          // zero
    w.Betrag[2] = Variant::null();              // Null
    w.Konto[3] = Variant(QString());            // empty account
    ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
    EXPECT_TRUE(AlleMonatswerte().empty());
    EXPECT_FALSE(ZeileVorhanden("1200", 2024));

    Buchungspaar unbekannt;
    unbekannt[2] = Stand(Standardbuchung);
    // The account number is not checked against a list of accounts: a number that was never set up
    // still gets its row in Kontenwerte.
    unbekannt[2].Konto[1] = Variant(QStringLiteral("X999"));
    ASSERT_TRUE(KontenwerteVerbuchen(unbekannt, nullptr, nullptr, 1));
    EXPECT_EQ(Wert("X999", 2024, "Monat03Soll"), Currency::fromUnits(119));

    // A pair with nothing to take out and nothing to add counts as success, so callers need not
    // test for it first.
    Buchungspaar leer;   // both elements empty
    EXPECT_TRUE(KontenwerteVerbuchen(leer, nullptr, nullptr, 1));
}

TEST_F(BuchenTest, SplitLinesPostBothSidesAndIgnoreTheRecordAmounts)
{
    Testbuchung b = Standardbuchung;
    b.Splittbuchung = true;
    b.EA = true;   // plays no part for split lines
    Schreiben(b);
    // The arguments are booking number, line number, account, debit and credit. A single line may
    // carry both sides, and each side is then posted to its own field instead of being netted: 50
    // in debit and 20 in credit, not 30.
    Zeile(1, 1, "4400", Currency::fromUnits(50), Currency::fromUnits(20));
    Zeile(1, 2, "1800", Currency(), Currency::fromUnits(30));
    Zeile(1, 3, "4900", Currency(), Currency());   // posts nothing
    ASSERT_TRUE(NeuVerbuchen(1));
    EXPECT_EQ(Wert("4400", 2024, "Monat03Soll"), Currency::fromUnits(50));
    EXPECT_EQ(Wert("4400", 2024, "Monat03Haben"), Currency::fromUnits(20));
    EXPECT_EQ(Wert("1800", 2024, "Monat03Haben"), Currency::fromUnits(30));
    EXPECT_FALSE(ZeileVorhanden("1200", 2024)) << "the record's own accounts are not posted";
    EXPECT_FALSE(ZeileVorhanden("4900", 2024));

    // Change: the prior lines come as a copy taken before the lines are rewritten.
    dao::RecordsetPtr alt = Splittzeilen(1);
    // The copy has to be taken before the DELETE below, because afterwards the table no longer
    // holds what was posted and the old amounts could not be taken out.
    const Splittzeilenkopie kopie = SplittzeilenKopieren(*alt);
    alt->Close();
    db().Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = 1"), dao::dbFailOnError);
    Zeile(1, 1, "4400", Currency::fromUnits(70), Currency());
    Buchungspaar paar;
    dao::RecordsetPtr j = JournalZeile(1);
    // Both elements come from the same journal row, so both are marked as split. Their difference
    // lies only in the lines: the prior side uses the copy, the new side the recordset opened
    // after the rewrite.
    BuchungsWerteLaden(1, paar, *j);
    BuchungsWerteLaden(2, paar, *j);
    dao::RecordsetPtr neu = Splittzeilen(1);
    ASSERT_TRUE(KontenwerteVerbuchen(paar, neu.get(), &kopie, 1));
    // Account 4400 goes 50 - 50 + 70 = 70 in debit and 20 - 20 = 0 in credit. Account 1800 appears
    // only in the copy and falls back from 30 to 0.
    EXPECT_EQ(Wert("4400", 2024, "Monat03Soll"), Currency::fromUnits(70));
    EXPECT_EQ(Wert("4400", 2024, "Monat03Haben"), Currency());
    EXPECT_EQ(Wert("1800", 2024, "Monat03Haben"), Currency());
}

// Taking out a split line differs from taking out a plain booking. A plain prior state without a
// row creates one with a negative amount, as PostingThePairTwiceTakesThePriorStateOutTwice shows,
// whereas a prior split line whose account has no row for the year is passed over and still counts
// as success.
TEST_F(BuchenTest, PriorSplitLineWithoutRowIsSkipped)
{
    Testbuchung b = Standardbuchung;
    b.Splittbuchung = true;
    Schreiben(b);
    Zeile(1, 1, "4400", Currency::fromUnits(50), Currency());
    dao::RecordsetPtr z = Splittzeilen(1);
    const Splittzeilenkopie kopie = SplittzeilenKopieren(*z);
    Buchungspaar paar;
    dao::RecordsetPtr j = JournalZeile(1);
    // Only the prior element is loaded. The new one stays empty, so this is the deletion of a
    // split booking that was never posted.
    BuchungsWerteLaden(1, paar, *j);
    ASSERT_TRUE(KontenwerteVerbuchen(paar, z.get(), &kopie, 1));
    EXPECT_FALSE(ZeileVorhanden("4400", 2024));
}

TEST_F(BuchenTest, SplitStateWithoutLinesIsRolledBackSilently)
{
    Testbuchung b = Standardbuchung;
    b.Splittbuchung = true;
    Schreiben(b);
    Buchungspaar paar;
    paar[1] = Stand(Standardbuchung);   // plain prior state that would be posted first
    dao::RecordsetPtr j = JournalZeile(1);
    BuchungsWerteLaden(2, paar, *j);
    dao::RecordsetPtr leer = Splittzeilen(1);
    // Message flag 1 is passed below, yet no box is expected. Missing split lines are reported
    // only through the false return value, unlike an error raised by the engine.
    Testskript keineMeldung;
    EXPECT_FALSE(KontenwerteVerbuchen(paar, leer.get(), nullptr, 1));
    // No recordset at all is treated like a recordset without rows: a state marked as split needs
    // lines to post.
    EXPECT_FALSE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
    EXPECT_TRUE(AlleMonatswerte().empty()) << "the prior state's posting was rolled back";
}

TEST_F(BuchenTest, FailureAfterTheSecondAccountLeavesKontenwerteAsBefore)
{
    Buchungspaar erst;
    erst[2] = Stand(Standardbuchung);
    ASSERT_TRUE(KontenwerteVerbuchen(erst, nullptr, nullptr, 1));
    const auto vorher = AlleMonatswerte();

    // The engine refuses every write of account 1776, the third account of the booking.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Einfügen | testutil::Ändern,
                                   QStringLiteral("NEW.KontoNr = '1776'"), QStringLiteral("Schreibfehler"));
    // Without an active write block the postings below would succeed, and the test would then say
    // nothing about the rollback.
    ASSERT_TRUE(sperre.aktiv());

    // Both states touch 1200 and 8400 before they reach 1776, so account rows have already been
    // written when the engine refuses. That makes the comparison with the earlier values a test of
    // the rollback.
    Buchungspaar änderung;
    änderung[1] = Stand(Standardbuchung);
    Testbuchung neu = Standardbuchung;
    neu.Brutto = Currency::fromUnits(238);
    neu.Netto = Currency::fromUnits(200);
    neu.UStBetrag = Currency::fromUnits(38);
    änderung[2] = Stand(neu);
    {
        // The script supplies the answer to the one message box and records what was shown. Only
        // the fixed beginning and the description label are compared, since the engine supplies
        // the rest of the text.
        Testskript s({vbOK});
        EXPECT_FALSE(KontenwerteVerbuchen(änderung, nullptr, nullptr, 1));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Es ist ein Fehler beim Verbuchen aufgetreten!\r\rNr: ")));
        EXPECT_TRUE(s.gezeigt()[0].text.contains(QStringLiteral("\rBeschreibung: ")));
    }
    EXPECT_EQ(AlleMonatswerte(), vorher);
    {
        Testskript still;   // message flag 0: no box
        EXPECT_FALSE(KontenwerteVerbuchen(änderung, nullptr, nullptr, 0));
    }
    EXPECT_EQ(AlleMonatswerte(), vorher);

    // Split lines report with their own message.
    Testbuchung s = Standardbuchung;
    // A new number keeps this journal row apart from booking 1. Its single line goes to 1776, the
    // refused account, so the failure arises while split lines are posted.
    s.LfdNr = 2;
    s.Splittbuchung = true;
    Schreiben(s);
    Zeile(2, 1, "1776", Currency::fromUnits(5), Currency());
    {
        Testskript meldung({vbOK});
        EXPECT_FALSE(NeuVerbuchen(2, 1));
        ASSERT_EQ(meldung.gezeigt().size(), 1u);
        EXPECT_TRUE(meldung.gezeigt()[0].text.startsWith(
            QStringLiteral("Es ist ein Fehler beim Verbuchen der Splittzeilen aufgetreten!\r\rNr: ")));
    }
    EXPECT_EQ(AlleMonatswerte(), vorher);
}

// Posting in blocks gives the same account values as posting booking by booking; a failing
// booking in a block is found by posting that block again one by one: it alone stays unposted and
// is reported, whatever the block size.
TEST_F(BuchenTest, BlockPostingLeavesOutExactlyTheFailingBookings)
{
    // One booking together with its split lines and whether it is expected to fail. The expected
    // list of failures is built from this flag and compared with both ways of posting.
    struct Fall {
        const char* name;
        Testbuchung buchung;
        std::vector<std::tuple<const char*, Currency, Currency>> zeilen;  // split lines: account, debit, credit
        bool scheitert;
    };
    // Derives a whole booking from its gross. VAT is the difference between gross and net, not a
    // rounded product of its own, so the two parts add up to the gross even after rounding. For
    // 11.90 that is 10.00 net and 1.90 VAT.
    auto buchung = [](int32_t nr, int monat, const char* aus, const char* gegen, double brutto, bool splitt = false) {
        Testbuchung b = Standardbuchung;
        b.LfdNr = nr;
        b.Belegdatum = Date::fromYmd(2024, monat, 10);
        b.Ausgangskonto = aus;
        b.Gegenkonto = gegen;
        b.Brutto = Euro(brutto);
        b.Netto = Euro(brutto / 1.19);
        b.UStBetrag = b.Brutto - b.Netto;
        b.Splittbuchung = splitt;
        return b;
    };
    // Bookings 3 and 4 fail for different reasons: the engine refuses account 9999, and a split
    // booking has no lines. Standing next to each other, they share a block or fall into separate
    // ones depending on the block size, with good bookings on both sides.
    const std::vector<Fall> fälle = {
        {"einfach", buchung(1, 1, "1200", "8400", 119), {}, false},
        {"Splittbuchung", buchung(2, 2, "1200", "8400", 50, true), {{"4400", Euro(50), Currency()}, {"1800", Currency(), Euro(50)}}, false},
        {"Konto, das die Datenbank ablehnt", buchung(3, 2, "9999", "8400", 10), {}, true},
        {"Splittbuchung ohne Zeilen", buchung(4, 3, "1200", "8400", 20, true), {}, true},
        {"einfach im selben Block", buchung(5, 3, "1000", "8400", 11.9), {}, false},
        {"anderes Jahr", [&] { Testbuchung b = buchung(6, 4, "1200", "8300", 107); b.Belegdatum = Date::fromYmd(2023, 4, 1); return b; }(), {}, false},
        {"Splittbuchung am Ende", buchung(7, 12, "1200", "8400", 5, true), {{"4400", Euro(5), Currency()}}, false},
    };
    // The engine refuses every write of account 9999.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Einfügen | testutil::Ändern,
                                   QStringLiteral("NEW.KontoNr = '9999'"), QStringLiteral("Schreibfehler"));
    ASSERT_TRUE(sperre.aktiv());
    for (const Fall& f : fälle) {
        Schreiben(f.buchung);
        // Numbers the split lines from 1 within each booking. The increment happens before use.
        int16_t z = 0;
        for (const auto& [konto, soll, haben] : f.zeilen)
            Zeile(f.buchung.LfdNr, ++z, konto, soll, haben);
    }
    // Booking by booking, the way every single posting goes.
    std::vector<int32_t> einzelnFehlgeschlagen;
    for (const Fall& f : fälle) {
        Testskript still;
        if (!NeuVerbuchen(f.buchung.LfdNr))
            einzelnFehlgeschlagen.push_back(f.buchung.LfdNr);
    }
    // The values from posting one by one are the yardstick for each block size below. They must
    // not be empty, or the comparison would also hold if nothing were posted at all.
    const auto einzeln = AlleMonatswerte();
    ASSERT_FALSE(einzeln.empty());
    std::vector<int32_t> erwartet;
    for (const Fall& f : fälle)
        if (f.scheitert)
            erwartet.push_back(f.buchung.LfdNr);
    EXPECT_EQ(einzelnFehlgeschlagen, erwartet);

    // Size 1 gives each booking its own block, size 2 puts the two failing ones together as
    // bookings 3 and 4, size 3 separates them, and 100 is larger than the whole run of seven.
    for (int blockgröße : {1, 2, 3, 100}) {
        SCOPED_TRACE(blockgröße);
        // Only the account values are cleared. Journal and split lines stay, so each block size
        // starts from the same bookings with empty totals.
        db().Execute(QStringLiteral("DELETE FROM Kontenwerte"), dao::dbFailOnError);
        std::vector<int32_t> gemeldet;
        Testskript keineMeldung;
        dao::Workspace& ws = *Programm().Arbeitsbereich;
        // The caller owns the outer transaction, and the blocks nest inside it. The callback
        // checks for level 1, meaning the block's own level must be closed again before a failing
        // booking is reported. Otherwise whatever the callback writes could vanish with the
        // block's rollback.
        ws.BeginTrans();
        Sammelverbuchung sammel([&](int32_t nr) {
            EXPECT_EQ(ws.TransactionLevel(), 1) << "reported outside the block's transaction";
            gemeldet.push_back(nr);
        }, blockgröße);
        for (const Fall& f : fälle) {
            Buchungspaar paar;
            dao::RecordsetPtr j = JournalZeile(f.buchung.LfdNr);
            BuchungsWerteLaden(2, paar, *j);
            dao::RecordsetPtr zeilen = Splittzeilen(f.buchung.LfdNr);
            // The lines are handed over as a copy because posting may be put off until the block
            // is complete, and by then this recordset has gone out of scope. Plain bookings pass
            // an empty copy.
            sammel.Buchen(paar, f.buchung.Splittbuchung ? SplittzeilenKopieren(*zeilen) : Splittzeilenkopie{});
        }
        // Posts what is left in a block that was not filled. It has to come before CommitTrans()
        // so that the remainder still belongs to the outer transaction, and before the checks so
        // that its failures are reported and counted.
        sammel.Abschließen();
        ws.CommitTrans();
        EXPECT_EQ(gemeldet, erwartet);
        EXPECT_EQ(sammel.Fehlerhafte(), long(erwartet.size()));
        EXPECT_EQ(AlleMonatswerte(), einzeln);
        EXPECT_TRUE(keineMeldung.gezeigt().empty());
    }
}

TEST_F(BuchenTest, CallersRollbackUndoesTheNestedPosting)
{
    dao::Workspace& ws = *Programm().Arbeitsbereich;
    ws.BeginTrans();
    Buchungspaar paar;
    paar[2] = Stand(Standardbuchung);
    ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
    // The posting opened and closed a level of its own, so the caller is back at level 1. Its
    // success is provisional: the amounts can be read inside the transaction but disappear with
    // the caller's rollback.
    EXPECT_EQ(ws.TransactionLevel(), 1);
    EXPECT_EQ(Wert("1200", 2024, "Monat03Soll"), Currency::fromUnits(119));
    ws.Rollback();
    EXPECT_TRUE(AlleMonatswerte().empty());
}

TEST_F(BuchenTest, PostingRecordFromJournalRecordset)
{
    Testbuchung b = Standardbuchung;
    b.EA = true;
    // An absent VAT account is stored as Null. Loading hands it on as Null and does not turn it
    // into an empty string.
    b.UStKonto = nullptr;
    Schreiben(b);
    Buchungspaar paar;
    dao::RecordsetPtr j = JournalZeile(1);
    BuchungsWerteLaden(2, paar, *j);
    const BuchungsWerte& w = paar[2];
    EXPECT_EQ(w.LfdNr, 1);
    EXPECT_TRUE(w.EA);
    EXPECT_FALSE(w.Splittbuchung);
    EXPECT_EQ(w.Belegdatum, Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(w.Betrag[1].toCurrency(), Currency::fromUnits(119));
    EXPECT_EQ(w.Betrag[2].toCurrency(), Currency::fromUnits(100));
    EXPECT_EQ(w.Konto[2].toString(), QStringLiteral("8400"));
    EXPECT_TRUE(w.Konto[3].isNull()) << "Null is read as stored";
    EXPECT_TRUE(paar[1].LfdNr == 0 && paar[1].Konto[1].isEmpty()) << "the other element is untouched";

    // A Null date keeps the element's date; a recordset without a current row changes nothing.
    db().Execute(QStringLiteral("UPDATE Journal SET Belegdatum = Null WHERE LfdNr = 1"), dao::dbFailOnError);
    // The date is the only field missing in the row. The element keeps the date it had, here the
    // default Date() of a fresh pair, while the other fields are still read.
    Buchungspaar frisch;
    dao::RecordsetPtr ohneDatum = JournalZeile(1);
    BuchungsWerteLaden(1, frisch, *ohneDatum);
    EXPECT_EQ(frisch[1].Belegdatum, Date());
    EXPECT_EQ(frisch[1].LfdNr, 1);

    Buchungspaar unverändert;
    // The marker 77 shows whether loading touched the element: a recordset without rows and a call
    // with no source at all must both leave it alone.
    unverändert[1].LfdNr = 77;
    dao::RecordsetPtr keine = JournalZeile(999);
    BuchungsWerteLaden(1, unverändert, *keine);
    EXPECT_EQ(unverändert[1].LfdNr, 77);
    BuchungsWerteLaden(1, unverändert, nullptr, nullptr, nullptr);
    EXPECT_EQ(unverändert[1].LfdNr, 77);
}

TEST_F(BuchenTest, PostingRecordFromGridRowAndFromBookingForm)
{
    // Grid cells may arrive as text or as typed values. Numbers and dates in text follow the
    // German form, so "1.190,50" is 1190.50 and "01.02.2024" is 1 February. The UStKonto column is
    // left out on purpose, to be told apart from the Null cell in UStBetrag.
    Buchungsgitterzeile zeile{{"Journal.LfdNr", Variant(QStringLiteral("12"))},
                              {"EA", Variant(true)},
                              {"Splittbuchung", Variant(false)},
                              {"Brutto", Variant(QStringLiteral("1.190,50"))},
                              {"Netto", Variant(1000.42)},
                              {"UStBetrag", Variant::null()},
                              {"Ausgangskonto", Variant(QStringLiteral("1200"))},
                              {"Gegenkonto", Variant(QStringLiteral("4400"))},
                              {"Belegdatum", Variant(QStringLiteral("01.02.2024"))}};
    Buchungspaar paar;
    // Set beforehand so that the Null cell in UStBetrag can be seen to leave the amount unchanged
    // instead of clearing it.
    paar[1].Betrag[3] = Variant(Currency::fromUnits(7));
    BuchungsWerteLaden(1, paar, zeile);
    EXPECT_EQ(paar[1].LfdNr, 12);
    EXPECT_TRUE(paar[1].EA);
    // The raw value counts ten-thousandths: 1190.50 becomes 11905000, and 1000.42 from a double
    // becomes exactly 10004200.
    EXPECT_EQ(paar[1].Betrag[1].toCurrency(), Currency::fromRaw(11905000));
    EXPECT_EQ(paar[1].Betrag[2].toCurrency(), Currency::fromRaw(10004200));
    EXPECT_EQ(paar[1].Betrag[3].toCurrency(), Currency::fromUnits(7)) << "an empty cell keeps the value";
    EXPECT_TRUE(paar[1].Konto[3].isEmpty()) << "a missing column is not read";
    EXPECT_EQ(paar[1].Belegdatum, Date::fromYmd(2024, 2, 1));

    Buchungsmaskenwerte maske;
    maske.LfdNr = Variant(int32_t(5));
    // The form delivers True as the integer -1, and loading has to turn it into a plain bool.
    maske.EA = Variant(int16_t(-1));
    // The page shown decides two things: page 1 marks the booking as split, and it selects the
    // date at the same index, 30 June and not 1 January.
    maske.Registerkarte = 1;
    maske.Brutto = Variant(Currency::fromUnits(10));
    maske.KontoAusgang = Variant(QStringLiteral("1000"));
    maske.Belegdatum = {Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 6, 30))};
    BuchungsWerteLaden(2, paar, maske);
    EXPECT_EQ(paar[2].LfdNr, 5);
    EXPECT_TRUE(paar[2].EA);
    EXPECT_TRUE(paar[2].Splittbuchung);
    EXPECT_EQ(paar[2].Belegdatum, Date::fromYmd(2024, 6, 30)) << "the date of the page shown";
    EXPECT_EQ(paar[2].Konto[1].toString(), QStringLiteral("1000"));
}

TEST_F(BuchenTest, ReadOnlyDatabaseRefusesThePostingAndKeepsTheValues)
{
    Buchungspaar erst;
    erst[2] = Stand(Standardbuchung);
    ASSERT_TRUE(KontenwerteVerbuchen(erst, nullptr, nullptr, 1));
    const auto vorher = AlleMonatswerte();

    // The path has to be read before the client is closed, because it is needed to open the same
    // file again.
    const QString pfad = db().Name();
    {
        Testskript still;
        MandantSchließen();
    }
    Mandantstatus& m = OffenerMandant();
    // The last argument opens the file read-only. The cached Kontenwerte table is then dropped so
    // that the posting does not go on using one opened on the writable database.
    m.MandantDatenbank = Programm().Arbeitsbereich->OpenDatabase(pfad, false, true);
    m.KontenwerteTabelle.reset();

    Buchungspaar änderung;
    änderung[1] = Stand(Standardbuchung);
    änderung[2] = Stand(Standardbuchung);
    änderung[2].Belegdatum = Date::fromYmd(2024, 4, 1);
    {
        Testskript s({vbOK});
        EXPECT_FALSE(KontenwerteVerbuchen(änderung, nullptr, nullptr, 1));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Es ist ein Fehler beim Verbuchen aufgetreten!\r\rNr: ")));
    }
    EXPECT_EQ(AlleMonatswerte(), vorher);
    // The refused posting must close the level it opened. A level left open would swallow whatever
    // is written next.
    EXPECT_EQ(Programm().Arbeitsbereich->TransactionLevel(), 0);
}

TEST_F(BuchenTest, FailedPostingInsideTheCallersTransactionKeepsTheCallersEarlierPostings)
{
    // Only inserts are refused here. No row for 1776 exists yet, because the first booking has no
    // VAT account, so the second booking is the one that tries to create it.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Einfügen, QStringLiteral("NEW.KontoNr = '1776'"),
                                   QStringLiteral("Schreibfehler"));
    ASSERT_TRUE(sperre.aktiv());
    dao::Workspace& ws = *Programm().Arbeitsbereich;
    ws.BeginTrans();
    Testbuchung ohneUSt = Standardbuchung;
    ohneUSt.UStKonto = nullptr;
    Buchungspaar erste;
    erste[2] = Stand(ohneUSt);
    ASSERT_TRUE(KontenwerteVerbuchen(erste, nullptr, nullptr, 0));
    // The second booking fails at its VAT account, after its first two accounts were written.
    Testbuchung zweite = Standardbuchung;
    zweite.LfdNr = 2;
    zweite.Belegdatum = Date::fromYmd(2024, 3, 20);
    Buchungspaar paar;
    paar[2] = Stand(zweite);
    // By the time of the failure 1200 stands at 238 and 8400 at 200. Rolling back only the nested
    // level brings them back to 119 and 100, the first booking's amounts, which the commit below
    // then keeps.
    EXPECT_FALSE(KontenwerteVerbuchen(paar, nullptr, nullptr, 0));
    EXPECT_EQ(ws.TransactionLevel(), 1) << "the caller's transaction stays open";
    ws.CommitTrans();

    const std::map<std::tuple<QString, int, QString>, Currency> erwartet{
        {{QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll")}, Currency::fromUnits(119)},
        {{QStringLiteral("8400"), 2024, QStringLiteral("Monat03Haben")}, Currency::fromUnits(100)}};
    EXPECT_EQ(AlleMonatswerte(), erwartet);
}

TEST_F(BuchenTest, AMonthTotalBeyondTheAmountTypeIsAnOverflowAndPostsNothing)
{
    // A booking whose amount lies near the end of the amount type: added to a month total it
    // would wrap around to a negative total. It is refused and posts nothing.
    Buchungspaar erst;
    erst[2] = Stand(Standardbuchung);
    ASSERT_TRUE(KontenwerteVerbuchen(erst, nullptr, nullptr, 1));
    const auto vorher = AlleMonatswerte();

    // The account already holds 119, which is 1190000 in raw units, while the amount leaves a
    // margin of only 10 below the 64-bit maximum. Their sum does not fit. The amount of 100 for
    // 8400 would be harmless, but must not be posted either.
    const Testbuchung gross{2, Date::fromYmd(2024, 3, 15), false, "1200", "8400", nullptr,
                            Currency::fromRaw(std::numeric_limits<int64_t>::max() - 10), Currency::fromUnits(100), Currency()};
    Buchungspaar zweit;
    zweit[2] = Stand(gross);
    {
        Testskript s({vbOK});
        EXPECT_FALSE(KontenwerteVerbuchen(zweit, nullptr, nullptr, 1));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        // The amount is refused before anything is added: the file holds no amount that large.
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Es ist ein Fehler beim Verbuchen aufgetreten!\r\rNr: %1\r")
                                                       .arg(dao::Fehlernummer::NumerischerUeberlauf)))
            << s.gezeigt()[0].text.toStdString();
    }
    EXPECT_EQ(AlleMonatswerte(), vorher);
}

// A bulk writer's gathering posts what posting booking by booking posts: the same run (new,
// deleted and moved bookings, rows created on the way, nested levels rolled back after their
// posting, totals beyond the amount type refused, one of them only by what was gathered) gives the
// same answers and the same account values, read after Schreiben() inside the transaction and after
// the commit; until then the file holds the values from before, and a rollback forgets everything.
TEST_F(BuchenTest, AGatheringPostsWhatPostingBookingByBookingPosts)
{
    Buchungspaar erste;
    erste[2] = Stand(Standardbuchung);
    ASSERT_TRUE(KontenwerteVerbuchen(erste, nullptr, nullptr, 0));
    const auto vorher = AlleMonatswerte();
    dao::Workspace& ws = *Programm().Arbeitsbereich;
    // Rows are counted separately from the month values, so that a row created too many or too few
    // shows up even where the values agree.
    auto zeilen = [&] {
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Count(*) FROM Kontenwerte"), dao::RecordsetTyp::Snapshot);
        return rs->Value(0).toLong();
    };
    const long zeilenVorher = zeilen();
    // Kilobytes of pages the client file keeps in memory.
    auto seitenspeicher = [&] {
        // SQLite reports the cache size as a negative number when it is given in kibibytes instead
        // of pages, hence the change of sign. A setting of -65536 comes back as 65536.
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db().Handle(), "PRAGMA cache_size", -1, &st, nullptr), SQLITE_OK);
        const int kb = sqlite3_step(st) == SQLITE_ROW ? -sqlite3_column_int(st, 0) : 0;
        sqlite3_finalize(st);
        return kb;
    };
    ASSERT_EQ(seitenspeicher(), 65536);

    // Each posting in a nested level of its own, as an import posts.
    auto ablauf = [&](int von, int bis, std::vector<bool>& antworten) {
        // Posts one pair in its own level and commits it only if the posting succeeded and the
        // caller wants to keep it. With behalten false, a successful posting is rolled back, and a
        // gathering then has to forget exactly those amounts.
        auto buchen = [&](const Buchungspaar& p, bool behalten) {
            ws.BeginTrans();
            const bool ok = KontenwerteVerbuchen(p, nullptr, nullptr, 0);
            antworten.push_back(ok);
            if (ok && behalten)
                ws.CommitTrans();
            else
                ws.Rollback();
        };
        for (int i = von; i <= bis; ++i) {
            // The remainders vary year, month, side, account and VAT account independently. For i
            // = 7 this gives 8 August 2024, EA false, account 1200, with 107 gross, 91 net and 16
            // VAT.
            Testbuchung b{i, Date::fromYmd(2023 + i % 2, 1 + i % 12, 1 + i % 27), i % 3 == 0, i % 4 ? "1200" : "1000",
                          "8400", i % 5 ? "1776" : nullptr, Currency::fromUnits(100 + i), Currency::fromUnits(84 + i),
                          Currency::fromUnits(16)};
            // Either amount of 500 billion is accepted alone, but both fall into June 2022 on
            // account 1000, and together they make 1000 billion. Booking 34 can therefore be
            // refused only if the gathering counts booking 33, which is not yet in the file.
            if (i == 33 || i == 34)  // the second is refused for what the first gathered
                b = Testbuchung{i, Date::fromYmd(2022, 6, 1), false, "1000", "8400", nullptr,
                                Currency::fromUnits(500000000000LL), Currency::fromUnits(500000000000LL), Currency()};
            // March 2024 in debit of 1200 already holds 119 from the booking posted before the
            // run, and no other booking of the run lands there. The refusal therefore depends on
            // the stored row being counted along with the new amount.
            if (i == 32)  // refused for what the row held before the run
                b = Testbuchung{i, Date::fromYmd(2024, 3, 15), false, "1200", "8400", nullptr,
                                Currency::fromUnits(900000000000LL), Currency::fromUnits(1), Currency()};
            Buchungspaar neu;
            neu[2] = Stand(b);
            // Bookings 7, 14, 21 and so on are posted and then rolled back. None of the moved or
            // deleted numbers up to 45 is a multiple of 7, so those steps act on bookings that
            // stayed.
            buchen(neu, i % 7 != 0);
            if (i % 10 == 0) {
                Buchungspaar geändert;
                geändert[1] = Stand(b);
                Testbuchung verschoben = b;
                verschoben.Belegdatum = Date::fromYmd(2025, 2, 3);
                geändert[2] = Stand(verschoben);
                buchen(geändert, true);
            }
            if (i % 11 == 0) {
                // Committed into a level that is then rolled back.
                ws.BeginTrans();
                Buchungspaar weg;
                weg[1] = Stand(b);
                buchen(weg, true);
                ws.Rollback();
            }
        }
    };

    std::vector<bool> einzeln, gesammelt;
    // The direct run supplies the expected answers and values, including the state after booking
    // 25. It is rolled back so that the gathered run starts from the same file.
    ws.BeginTrans();
    ablauf(2, 25, einzeln);
    const auto zwischen = AlleMonatswerte();
    ablauf(26, 45, einzeln);
    const auto erwartet = AlleMonatswerte();
    const long zeilenErwartet = zeilen();
    ws.Rollback();
    ASSERT_EQ(AlleMonatswerte(), vorher);
    // These two checks make sure that both halves of the run change something. Otherwise the later
    // comparisons would prove little.
    ASSERT_NE(zwischen, vorher);
    ASSERT_NE(erwartet, zwischen);
    ASSERT_EQ(std::count(einzeln.begin(), einzeln.end(), false), 2) << "the two totals beyond the amount type";

    ws.BeginTrans();
    {
        // The gathering is opened inside the outer transaction and goes out of scope before the
        // commit. While it exists, the page cache is halved, and the full size must be back after
        // a commit as well as after a rollback.
        Kontenwertesammlung sammlung;
        EXPECT_EQ(seitenspeicher(), 32768) << "a bulk run's pages beyond go into the file";
        ablauf(2, 25, gesammelt);
        EXPECT_EQ(AlleMonatswerte(), vorher) << "gathered, not yet written";
        sammlung.Schreiben();
        EXPECT_EQ(AlleMonatswerte(), zwischen);
        // No Schreiben() follows this second half. What it gathered has to reach the file by
        // itself by the time the outer transaction has been committed.
        ablauf(26, 45, gesammelt);
    }
    ws.CommitTrans();
    EXPECT_EQ(seitenspeicher(), 65536);
    EXPECT_EQ(gesammelt, einzeln);
    EXPECT_EQ(AlleMonatswerte(), erwartet);
    EXPECT_EQ(zeilen(), zeilenErwartet);

    // Gathered and rolled back: nothing stays, and a later transaction posts as before.
    ws.BeginTrans();
    {
        Kontenwertesammlung sammlung;
        std::vector<bool> verworfen;
        // The answers are not looked at here. What counts is that a complete run leaves neither
        // amounts, nor rows, nor the smaller page cache behind once it has been rolled back.
        ablauf(2, 45, verworfen);
        EXPECT_EQ(seitenspeicher(), 32768);
    }
    ws.Rollback();
    EXPECT_EQ(seitenspeicher(), 65536);
    EXPECT_EQ(AlleMonatswerte(), erwartet);
    EXPECT_GT(zeilenErwartet, zeilenVorher);
    EXPECT_EQ(zeilen(), zeilenErwartet);
}

// A gathering opened inside another adds to the outer one; its Schreiben() writes what both
// gathered, so that a step nested in a bulk writer can read the values it needs.
TEST_F(BuchenTest, AGatheringInsideAnotherWritesTheOuterSums)
{
    dao::Workspace& ws = ArbeitsbereichHolen();
    const auto vorher = AlleMonatswerte();
    Buchungspaar außen;
    außen[2] = Stand(Standardbuchung);
    ws.BeginTrans();
    Kontenwertesammlung äußere;
    ASSERT_TRUE(KontenwerteVerbuchen(außen, nullptr, nullptr, 0));
    {
        // The inner step has its own nested transaction and its own gathering, as a routine would
        // that can be called alone or from within a bulk run.
        dao::Transaktion schritt(ws);
        Kontenwertesammlung innere;
        Buchungspaar innen;
        innen[2] = Stand(Standardbuchung);
        innen[2].LfdNr = 2;
        ASSERT_TRUE(KontenwerteVerbuchen(innen, nullptr, nullptr, 0));
        EXPECT_EQ(AlleMonatswerte(), vorher) << "gathered, not yet written";
        innere.Schreiben();
        // The file shows 119 + 119 = 238, the outer and the inner booking together. Writing only
        // the inner sum would give 119.
        EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll")), Currency::fromUnits(238));
        schritt.Commit();
    }
    ws.CommitTrans();
    // Still 238 after the commit: amounts written by the inner Schreiben() must not be written
    // once more by the outer gathering, which would give 476.
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll")), Currency::fromUnits(238));
}

// Values at the limits: a booking without a valid document date and a total the file cannot hold
// exactly (two bookings of 6·10^14 included). Each is refused with the posting's message and posts
// nothing.
TEST_F(BuchenTest, ValuesAtTheLimitsAreRefusedAndPostNothing)
{
    Buchungspaar erste;
    erste[2] = Stand(Standardbuchung);
    ASSERT_TRUE(KontenwerteVerbuchen(erste, nullptr, nullptr, 1));
    const auto vorher = AlleMonatswerte();

    struct Fall {
        const char* was;
        Date datum;
        Currency brutto;
        int nummer;
    };
    // Accepted years run from 100 to 9999, and 1 January 100 minus one day is 31 December 99. In
    // the last row, 6·10^14 is 6·10^18 in raw units and fits into 64 bits, but twice that does
    // not, so the limit has to apply before anything is added.
    const Fall fälle[] = {
        {"ohne Belegdatum", Date(), Currency::fromUnits(119), dao::Fehlernummer::TypKonvertierung},
        {"Jahr 99", Date::fromYmd(100, 1, 1).addDays(-1), Currency::fromUnits(119), dao::Fehlernummer::TypKonvertierung},
        {"Jahr 10000", Date::fromYmd(10000, 1, 1), Currency::fromUnits(119), dao::Fehlernummer::TypKonvertierung},
        {"Summe über 900 Mrd.", Date::fromYmd(2024, 3, 15), Currency::fromUnits(900000000000LL), dao::Fehlernummer::NumerischerUeberlauf},
        {"6·10^14", Date::fromYmd(2024, 3, 15), Currency::fromUnits(600000000000000LL), dao::Fehlernummer::NumerischerUeberlauf},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        Testbuchung b = Standardbuchung;
        b.LfdNr = 2;
        b.Belegdatum = f.datum;
        b.Brutto = f.brutto;
        Buchungspaar paar;
        paar[2] = Stand(b);
        // A fresh script for each case, so the size check below proves exactly one message per
        // refused booking.
        Testskript s({vbOK});
        EXPECT_FALSE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Es ist ein Fehler beim Verbuchen aufgetreten!\r\rNr: %1\rBeschreibung: ")
                                                .arg(f.nummer)))
            << s.texte()[0].toStdString();
        EXPECT_EQ(AlleMonatswerte(), vorher);
    }
    // A journal row whose date cannot be read posts nothing either.
    db().Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Ausgangskonto, Gegenkonto, Brutto, Netto, EA, Splittbuchung)"
                                " VALUES (3, '1200', '8400', 10, 10, False, False)"),
                 dao::dbFailOnError);
    {
        Testskript s({vbOK});
        EXPECT_FALSE(NeuVerbuchen(3, 1));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].endsWith(QStringLiteral("Die Buchung 3 hat kein gültiges Belegdatum.")));
    }
    EXPECT_EQ(AlleMonatswerte(), vorher);
    // The zero date of DAO is 30 December 1899. A missing date taken for zero would create a row
    // under that year, so its absence is checked explicitly.
    EXPECT_FALSE(ZeileVorhanden(QStringLiteral("1200"), 1899));
}

// An import writes its journal rows through a table recordset and posts each booking in a nested
// transaction of one outer one, its account values gathered or not. Killed half-way, at any
// moment, it leaves neither a row nor an amount behind: the journal and the account values are as
// they were before it began.
TEST_F(BuchenTest, AKilledImportLeavesTheJournalAndTheValuesAsTheyWere)
{
    // Twenty bookings are stored and posted beforehand, so that there is something to damage. The
    // import numbers its rows from 1000 and does not collide with them.
    for (int i = 1; i <= 20; ++i)
        Schreiben(Testbuchung{i, Date::fromYmd(2024, 1 + i % 12, 1 + i % 28), i % 3 == 0, "1200", "8400", "1776",
                              Currency::fromUnits(119), Currency::fromUnits(100), Currency::fromUnits(19)});
    for (int i = 1; i <= 20; ++i)
        ASSERT_TRUE(NeuVerbuchen(i));
    // Count and highest number together: a row left over from the import would raise both, the
    // number to 1000 or more.
    auto anzahl = [&] {
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Count(*), Max(LfdNr) FROM Journal"), dao::RecordsetTyp::Snapshot);
        return std::make_pair(long(rs->Value(0).toLong()), long(rs->Value(1).toLong()));
    };
    const auto vorherZeilen = anzahl();
    const auto vorherWerte = AlleMonatswerte();
    ASSERT_EQ(vorherZeilen, std::make_pair(20L, 20L));
    // The fixed seed gives the same sequence of delays in each test run, though the exact point at
    // which the child is hit still depends on the machine.
    std::mt19937 zufall(99);
    // Odd rounds gather the account values (the bulk writers' fast path).
    for (int runde = 0; runde < 4; ++runde) {
        SCOPED_TRACE(runde);
        // The pipe lets the child signal that it is well into its work. The parent then kills it
        // while the outer transaction is still open, not before the import has begun.
        int rohr[2];
        ASSERT_EQ(pipe(rohr), 0);
        const pid_t pid = testutil::kindprozess([&] {
            close(rohr[0]);
            // Lets go of the client the test opened and opens it afresh through its own connection.
            Mandantstatus& m = OffenerMandant();
            // The tables are released before the database they belong to. SQLite does not allow a
            // connection to be carried over into a forked process, so the child needs a new
            // workspace and a new connection.
            m.KontenTabelle.reset();
            m.KontenwerteTabelle.reset();
            m.EinstellungenTabelle.reset();
            m.MandantDatenbank.reset();
            Programm().Arbeitsbereich = std::make_shared<dao::Workspace>();
            DatenbankAktualisieren();
            dao::Workspace& ws = ArbeitsbereichHolen();
            dao::RecordsetPtr journal = db().OpenRecordset(QStringLiteral("Journal"), dao::RecordsetTyp::Table);
            ws.BeginTrans();
            // Held in an optional so that even rounds post directly and odd rounds gather. It is
            // created after BeginTrans() and lives as long as the import, so that the kill also
            // hits amounts that are only gathered.
            std::optional<Kontenwertesammlung> sammlung;
            if (runde % 2 == 1)
                sammlung.emplace();
            // The upper bound is far beyond what the child is expected to reach before it is
            // killed. Finishing would commit the outer transaction and return 0, and the parent's
            // check for -1 would then fail.
            for (int32_t nr = 1000; nr < 1000000; ++nr) {
                ws.BeginTrans();
                Buchungspaar paar;
                BuchungsWerte& w = paar[2];
                w.LfdNr = nr;
                w.EA = nr % 2 == 0;
                w.Belegdatum = Date::fromYmd(2024, 1 + nr % 12, 1 + nr % 28);
                w.Betrag = {Variant(), Variant(Currency::fromUnits(119)), Variant(Currency::fromUnits(100)), Variant(Currency::fromUnits(19))};
                w.Konto = {Variant(), Variant(QStringLiteral("1200")), Variant(QStringLiteral("8400")), Variant(QStringLiteral("1776"))};
                journal->AddNew();
                journal->SetValue(QStringLiteral("LfdNr"), Variant(nr));
                journal->SetValue(QStringLiteral("Belegdatum"), Variant(w.Belegdatum));
                journal->SetValue(QStringLiteral("Buchungstext"), Variant(QStringLiteral("Import")));
                journal->SetValue(QStringLiteral("EA"), Variant(w.EA));
                journal->SetValue(QStringLiteral("Ausgangskonto"), w.Konto[1]);
                journal->SetValue(QStringLiteral("Gegenkonto"), w.Konto[2]);
                journal->SetValue(QStringLiteral("USTKonto"), w.Konto[3]);
                journal->SetValue(QStringLiteral("Brutto"), w.Betrag[1]);
                journal->SetValue(QStringLiteral("Netto"), w.Betrag[2]);
                journal->SetValue(QStringLiteral("USTBetrag"), w.Betrag[3]);
                journal->Update();
                // Return value 3 tells a refused posting apart from a finished run, which returns
                // 0. Either one makes the parent's check for -1 fail.
                if (!KontenwerteVerbuchen(paar, nullptr, nullptr, 0))
                    return 3;
                ws.CommitTrans();
                // Reached after bookings 1000 to 3000 have been written and their nested levels
                // committed. The outer level is still open, so none of it may survive the kill.
                if (nr == 3000)
                    (void)!write(rohr[1], "x", 1);
            }
            ws.CommitTrans();
            return 0;
        });
        ASSERT_GT(pid, 0);
        // The parent has to close its copy of the write end. If the child dies early, read() then
        // returns 0 and the assertion fails, instead of waiting forever for a byte.
        close(rohr[1]);
        char c;
        ASSERT_EQ(read(rohr[0], &c, 1), 1);   // two thousand bookings are written and posted
        close(rohr[0]);
        // A further delay of 0 to 399 ms moves the kill to a different point of the import:
        // between two bookings, within a posting or while pages are being written.
        std::this_thread::sleep_for(std::chrono::milliseconds(zufall() % 400));
        kill(pid, SIGKILL);
        EXPECT_EQ(testutil::kindWarten(pid), -1);
        {
            Meldungsskript still;
            ASSERT_TRUE(DatenbankAktualisieren());   // the crash journal is rolled back
        }
        // The structure of the file is checked first, then its content. Each round must end in the
        // starting state, since the next one is compared with the same counts and values.
        EXPECT_NO_THROW(dao::CheckDatabase(OffenerMandant().MandantDatenbank->Name()));
        EXPECT_EQ(anzahl(), vorherZeilen);
        EXPECT_EQ(AlleMonatswerte(), vorherWerte);
    }
}
