// The booking check: quick check and per-account check against the journal, the single check of
// bookings with one fixture per error code, the VAT reconciliation by accounts and by journal,
// cancelling a run and the protocol rows.
#include <algorithm>
#include <set>
#include <tuple>

#include <sqlite3.h>

#include "PruefungTestHilfe.h"
#include "posting/Kontenpflege.h"
#include "posting/Pruefung.h"

namespace {

// The booking fixture writes by default uses these three accounts: 119 gross on 1200 in debit, 100
// net on 8400 and 19 VAT on 1776 in credit. Most expected amounts below derive from that split at
// 19 percent, so changing the defaults shifts them together.
const QString K1200 = QStringLiteral("1200");
const QString K8400 = QStringLiteral("8400");
const QString K1776 = QStringLiteral("1776");

// Builds an amount from whole cents. The raw value counts ten-thousandths of a unit, hence the
// factor 100: Cent(19001) gives raw 1900100, which is 190.01. It serves the amounts that fromUnits
// cannot express here, such as one-cent differences.
Currency Cent(int64_t cent)
{
    return Currency::fromRaw(cent * 100);
}

}  // namespace

// Shared fixture for every check page. GoogleTest builds a new object for each test, so the
// calculator's results, flags and hooks never carry over from one test to the next.
class PruefungTest : public PruefungsUmgebung {
protected:
    void SetUp() override
    {
        PruefungsUmgebung::SetUp();
        // The year has to fit the dates the tests write. Bookings dated in 2023 or 2025 below are
        // there to fall outside it.
        rechner.Prüfungsjahr = 2024;
        // The calculator calls this hook in the middle of a run. The empty function makes the run
        // go through undisturbed; tests that must observe, stop or re-enter a run put their own
        // function here.
        rechner.Ereignisschleife = [] {};
    }

    // Creates the accounts that the default booking needs. The rate of 19 on 1776 is what the VAT
    // reconciliation multiplies with. 8400 deliberately gets no AutomatikUST here, so tests of the
    // VAT pages set it themselves with an UPDATE.
    void StandardKonten()
    {
        KontoAnlegen(K1200);
        KontoAnlegen(K8400, {{QStringLiteral("Kontoart"), Variant(QStringLiteral("E"))}});
        KontoAnlegen(K1776, {{QStringLiteral("Kontoart"), Variant(QStringLiteral("V"))},
                             {QStringLiteral("USTProzent"), Variant(19.0f)}});
    }

    // The codes of the single check's rows, in row order.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        const ArrayObjekt& t = rechner.Ergebnisliste[Pruefseite::Einzelpruefung];
        // Row 0 is skipped because result rows count from 1. With an empty list UpperBound is 0,
        // the loop does not run and the result is an empty vector, which is how a faultless run
        // compares equal to {}.
        for (int z = 1; z <= t.UpperBound(1); ++z)
            codes.push_back(t.Value(z, 8).toInt16());
        return codes;
    }

    Prüfungsrechner rechner;
};

// ----- quick check ----------------------------------------------------------------------------

TEST_F(PruefungTest, QuickCheckOfAnEmptyYearShowsTwelveMonthsAndTotalsWithoutErrors)
{
    QStringList status;
    const auto vorher = StatustextZielSetzen([&status](const QString& t) { status << t; });
    bool sanduhrImLauf = false;
    // -1 is no page number, so the later comparison with the quick check's page also shows that
    // the end-of-run hook was really called.
    int16_t beendet = -1;
    // The hourglass is only visible from inside the run, so it is sampled at each call and the
    // result is kept once true. These hooks hold references to locals of the test, so no run may
    // start after the test body has ended.
    rechner.Ereignisschleife = [&] { sanduhrImLauf = sanduhrImLauf || SanduhrAktiv(); };
    rechner.LaufBeendet = [&](int16_t seite) { beendet = seite; };
    const bool gelaufen = rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung);
    // The previous target goes back before the first ASSERT. A failing ASSERT returns at once, and
    // the global target would then keep a reference to the local status list.
    StatustextZielSetzen(vorher);
    ASSERT_TRUE(gelaufen);
    EXPECT_EQ(status, (QStringList{QStringLiteral("Bitte warten! Werte werden berechnet..."), QString()}));
    EXPECT_TRUE(sanduhrImLauf);
    EXPECT_FALSE(SanduhrAktiv());
    EXPECT_EQ(beendet, Pruefseite::Schnellpruefung);
    const ArrayObjekt& t = rechner.Ergebnisliste[0];
    // Twelve months plus the totals make 13 rows. The second dimension is counted from 0: the
    // name, four amounts and the error flag give 6 columns.
    ASSERT_EQ(t.UpperBound(1), 13);
    ASSERT_EQ(t.Count(2), 6);
    EXPECT_EQ(t.Value(1, 0).toString(), QStringLiteral("Januar"));
    EXPECT_EQ(t.Value(12, 0).toString(), QStringLiteral("Dezember"));
    EXPECT_EQ(t.Value(13, 0).toString(), QStringLiteral("Summen"));
    for (int z = 1; z <= 13; ++z) {
        // Columns 1 and 2 hold debit and credit from the account values, 3 and 4 the same sums
        // from the journal. An empty year must give real zero amounts in all of them, and column 5
        // stays false because both sides agree.
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(t.Value(z, s).toCurrency(), Currency()) << z << "/" << s;
        EXPECT_FALSE(t.Value(z, 5).toBool()) << z;
    }
    EXPECT_EQ(t.DefaultColumnType(0), Arraytyp::String);
    EXPECT_EQ(t.DefaultColumnType(1), Arraytyp::Currency);
    EXPECT_EQ(t.DefaultColumnType(5), Arraytyp::Boolean);
    EXPECT_TRUE(rechner.SeiteBerechnet[0]);
    EXPECT_FALSE(rechner.PrüfungLäuft);
    const auto p = Protokoll();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].first, QStringLiteral("Buchungsprüfung 2024 - Schnellprüfung"));
    EXPECT_EQ(p[0].second, QStringLiteral("Ergebnis: OK"));
}

// Compares both sources after a normal posting. March gets 119 from booking 1 and 50 from the
// split lines of booking 3, so 169; May gets 119 from booking 2; the totals row is 169 + 119 =
// 288. Booking 4 lies in 2023 and would raise March to 288 if the year were not filtered.
TEST_F(PruefungTest, QuickCheckSumsPostedBookingsAndSplitLinesPerMonth)
{
    StandardKonten();
    BuchungSchreiben(1);
    BuchungSchreiben(2, {{QStringLiteral("EA"), Variant(true)}, {QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 5, 2))}});
    BuchungSchreiben(3, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    SplittzeileSchreiben(3, 1, K1200, Currency::fromUnits(50), std::nullopt, Currency::fromUnits(50));
    SplittzeileSchreiben(3, 2, K8400, std::nullopt, Currency::fromUnits(50), std::nullopt, Currency::fromUnits(50));
    // Another year does not count.
    BuchungSchreiben(4, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2023, 3, 15))}});
    // The account values in columns 1 and 2 come from posting, while columns 3 and 4 are summed
    // from the journal. Without this step the two sides would differ and the months would be
    // flagged.
    AllesVerbuchen();

    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung));
    const ArrayObjekt& t = rechner.Ergebnisliste[0];
    EXPECT_EQ(t.Value(3, 1).toCurrency(), Currency::fromUnits(169));
    EXPECT_EQ(t.Value(3, 2).toCurrency(), Currency::fromUnits(169));
    EXPECT_EQ(t.Value(3, 3).toCurrency(), Currency::fromUnits(169));
    EXPECT_EQ(t.Value(3, 4).toCurrency(), Currency::fromUnits(169));
    EXPECT_EQ(t.Value(5, 3).toCurrency(), Currency::fromUnits(119));
    EXPECT_EQ(t.Value(13, 1).toCurrency(), Currency::fromUnits(288));
    for (int z = 1; z <= 13; ++z)
        EXPECT_FALSE(t.Value(z, 5).toBool()) << z;
    EXPECT_EQ(Protokoll().back().second, QStringLiteral("Ergebnis: OK"));
}

// Guards the upper end of the period. A limit of "up to 31 December" taken as midnight would lose
// the booking at 18:00, and a limit that includes 1 January 2025 at 00:00 would take in booking 2.
// Each way of checking must draw the line between the two.
TEST_F(PruefungTest, EveryCheckCountsABookingOnTheLastDayOfTheYearWithItsTimeOfDay)
{
    StandardKonten();
    BuchungSchreiben(1, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmdHms(2024, 12, 31, 18, 0, 0))}});
    BuchungSchreiben(2, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmdHms(2025, 1, 1, 0, 0, 0))}});
    AllesVerbuchen();
    // Fixes the starting point: posting itself has put the booking into December. If a check below
    // then reports a difference, the cause is the period it reads and not the posting.
    ASSERT_EQ(Feld(K1200, 2024, QStringLiteral("Monat12Soll")).toCurrency(), Currency::fromUnits(119)) << "posted into December";

    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung));
    const ArrayObjekt& schnell = rechner.Ergebnisliste[0];
    EXPECT_EQ(schnell.Value(12, 1).toCurrency(), Currency::fromUnits(119));
    EXPECT_EQ(schnell.Value(12, 3).toCurrency(), Currency::fromUnits(119));
    for (int z = 1; z <= 13; ++z)
        EXPECT_FALSE(schnell.Value(z, 5).toBool()) << z;
    EXPECT_EQ(Protokoll().back().second, QStringLiteral("Ergebnis: OK"));

    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    EXPECT_EQ(rechner.Ergebnisliste[2].UpperBound(1), 0);
    EXPECT_EQ(rechner.Ergebniszeile[2], QStringLiteral("Anzahl der Konten: 3   Keine Fehler festgestellt!"));

    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelpruefung));
    EXPECT_EQ(rechner.Ergebnisliste[1].UpperBound(1), 0) << "the date lies in the year: no code 1";
    // The count of 1 shows that booking 2, dated at the very start of 2025, was not read at all,
    // rather than read and found correct.
    EXPECT_EQ(rechner.Ergebniszeile[1], QStringLiteral("Anzahl der Buchungen: 1   Keine Fehler festgestellt!"));

    for (const QString& konto : {K1200, K8400, K1776}) {
        // The text starts out filled, so an empty result can only come from KontenwertePrüfen
        // having cleared it. A call that left the argument untouched would fail here.
        QString ergebnis = QStringLiteral("x");
        KontenwertePrüfen(konto, 2024, false, ergebnis);
        EXPECT_TRUE(ergebnis.isEmpty()) << konto.toStdString() << ": " << ergebnis.toStdString();
    }
}

// The comparison has to be made per month. After the shift the account values show 0 in March and
// 119 in April, the journal 119 and 0, so both months are flagged, while the totals row has 119 on
// both sides and stays unflagged. The overall result must still be an error.
TEST_F(PruefungTest, QuickCheckReportsAnErrorWhenMonthsDifferEvenIfTheYearBalances)
{
    StandardKonten();
    BuchungSchreiben(1);
    AllesVerbuchen();
    // The posting moved into April by a fault: the yearly totals still agree.
    for (const QString& k : {K1200, K8400, K1776}) {
        // Picks the side on which the default booking touches the account: 1200 is debited with
        // 119, 8400 and 1776 are credited with 100 and 19. Moving the other side would move
        // nothing.
        const QString seite = k == K1200 ? QStringLiteral("Soll") : QStringLiteral("Haben");
        // The March value is read before anything is written. It goes into April first and March
        // is cleared last, so the account's yearly sum is unchanged.
        const Variant v = Feld(k, 2024, QStringLiteral("Monat03") + seite);
        KontenwertSetzen(k, 2024, QStringLiteral("Monat04") + seite, v);
        KontenwertSetzen(k, 2024, QStringLiteral("Monat03") + seite, Variant::null());
    }
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung));
    const ArrayObjekt& t = rechner.Ergebnisliste[0];
    EXPECT_TRUE(t.Value(3, 5).toBool());
    EXPECT_TRUE(t.Value(4, 5).toBool());
    EXPECT_FALSE(t.Value(5, 5).toBool());
    EXPECT_FALSE(t.Value(13, 5).toBool());
    EXPECT_EQ(Protokoll().back().second, QStringLiteral("Ergebnis: Fehler"));
}

// With a year that starts in July, row 1 is July 2024 and row 12 is June. The booking of 30 June
// 2024 therefore belongs to fiscal 2023 although its calendar year matches, and the total stays
// 119 instead of 238.
TEST_F(PruefungTest, QuickCheckFollowsTheFiscalYearAndIgnoresValuesOfMissingAccounts)
{
    Geschäftsjahr(7);
    StandardKonten();
    BuchungSchreiben(1, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 7, 10))}});
    BuchungSchreiben(2, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 6, 30))}});  // fiscal 2023
    AllesVerbuchen();
    // Values for an account that is not in Konten must not be summed. If they were, the first
    // month would show 119 + 5 = 124 in debit and be flagged against the journal.
    KontenwertSetzen(QStringLiteral("9999"), 2024, QStringLiteral("Monat01Soll"), Variant(Currency::fromUnits(5)));

    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung));
    const ArrayObjekt& t = rechner.Ergebnisliste[0];
    EXPECT_EQ(t.Value(1, 0).toString(), QStringLiteral("Juli"));
    EXPECT_EQ(t.Value(12, 0).toString(), QStringLiteral("Juni"));
    EXPECT_EQ(t.Value(1, 1).toCurrency(), Currency::fromUnits(119)) << "9999 is not in Konten";
    EXPECT_EQ(t.Value(1, 3).toCurrency(), Currency::fromUnits(119));
    EXPECT_EQ(t.Value(13, 3).toCurrency(), Currency::fromUnits(119));
    EXPECT_FALSE(t.Value(13, 5).toBool());
    // The global period is the current booking year's again.
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2024, 7, 1));
}

// A failed query is reported once and does not end the run: PrüfungBerechnen still returns true.
// The account side stays at zero, the journal side is summed as usual, and the difference of 119
// in March leads to the result "Fehler".
TEST_F(PruefungTest, QuickCheckReportsAnUnreadableQueryAndStillSumsTheJournal)
{
    StandardKonten();
    BuchungSchreiben(1);
    // The table object is let go before the DROP, since SQLite refuses to drop a table while a
    // statement on the same connection is still reading.
    OffenerMandant().KontenwerteTabelle.reset();
    ASSERT_EQ(sqlite3_exec(db().Handle(), "DROP TABLE Kontenwerte", nullptr, nullptr, nullptr), SQLITE_OK);
    rechner.Titel = QStringLiteral("Prüfung");
    {
        // Supplies the answer to the message box in advance and records what was shown. The block
        // limits it to this one run.
        Testskript s({vbOK});
        ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Fehler bei der Datenermittlung!\r\rNr: ")));
        EXPECT_TRUE(s.gezeigt()[0].text.contains(QStringLiteral("\rBeschreibung: ")));
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Prüfung"));
        EXPECT_EQ(s.gezeigt()[0].symbol(), vbInformation);
    }
    const ArrayObjekt& t = rechner.Ergebnisliste[0];
    EXPECT_EQ(t.Value(3, 1).toCurrency(), Currency());
    EXPECT_EQ(t.Value(3, 3).toCurrency(), Currency::fromUnits(119));
    EXPECT_TRUE(t.Value(3, 5).toBool());
    EXPECT_EQ(Protokoll().back().second, QStringLiteral("Ergebnis: Fehler"));
}

// ----- per-account check ----------------------------------------------------------------------

TEST_F(PruefungTest, PerAccountCheckListsAccountsWhoseValuesDifferFromTheJournal)
{
    StandardKonten();
    KontoAnlegen(QStringLiteral("4000"));
    BuchungSchreiben(1);
    AllesVerbuchen();
    // The journal gives 100 in credit for 8400 in March, so 90 makes this the one faulty account.
    // 4000 has neither bookings nor values and must count as correct, which is why the line reads
    // 4 accounts and 1 error.
    KontenwertSetzen(K8400, 2024, QStringLiteral("Monat03Haben"), Variant(Currency::fromUnits(90)));

    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    const ArrayObjekt& t = rechner.Ergebnisliste[2];
    ASSERT_EQ(t.UpperBound(1), 1);
    EXPECT_EQ(t.Value(1, 0).toString(), K8400);
    EXPECT_EQ(t.Value(1, 1).toString(), QStringLiteral("Konto 8400"));
    EXPECT_TRUE(t.Value(1, 2).toString().contains(QStringLiteral("3.")));
    EXPECT_EQ(rechner.Ergebniszeile[2], QStringLiteral("Anzahl der Konten: 4   davon mit Fehler: 1"));
    // The info texts are indexed one below the page number: page 2 finds its text at 1, the single
    // check at 0 and the VAT journal at 3. The quick check, page 0, has none in this scheme.
    EXPECT_TRUE(rechner.Infotext[1].Rot);
    EXPECT_TRUE(rechner.Infotext[1].Text.endsWith(QStringLiteral("\n\nAnzahl der Konten: 4   davon mit Fehler: 1")));
    EXPECT_EQ(Protokoll().back(), std::make_pair(QStringLiteral("Buchungsprüfung 2024 - Einzelkonten"),
                                                 QStringLiteral("Ergebnis: Anzahl der Konten: 4   davon mit Fehler: 1")));
}

// Covers the two ends of the loop over accounts. With no accounts the run still succeeds and
// reports 0 without errors. In the second part both 1200 and 8400 are falsified, so a complete run
// would list two rows, and a single row shows that the stop took effect.
TEST_F(PruefungTest, PerAccountCheckWithoutAccountsAndStoppedByEsc)
{
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    EXPECT_EQ(rechner.Ergebniszeile[2], QStringLiteral("Anzahl der Konten: 0   Keine Fehler festgestellt!"));
    EXPECT_FALSE(rechner.Infotext[1].Rot);

    StandardKonten();
    BuchungSchreiben(1);
    AllesVerbuchen();
    KontenwertSetzen(K1200, 2024, QStringLiteral("Monat03Soll"), Variant(Currency::fromUnits(1)));
    KontenwertSetzen(K8400, 2024, QStringLiteral("Monat03Haben"), Variant(Currency::fromUnits(1)));
    // Esc after the first account: its row stays, the count is still the whole table.
    int läufe = 0;
    rechner.Ereignisschleife = [&] {
        if (++läufe == 2)
            rechner.PrüfungAbbrechen();
    };
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    EXPECT_EQ(rechner.Ergebnisliste[2].UpperBound(1), 1);
    EXPECT_EQ(rechner.Ergebniszeile[2],
              QStringLiteral("Anzahl der Konten: 3   davon mit Fehler: 1  Prüfung abgebrochen"));
    EXPECT_EQ(Protokoll().back().second,
              QStringLiteral("Ergebnis: Anzahl der Konten: 3   davon mit Fehler: 1  Prüfung abgebrochen"));
    EXPECT_FALSE(rechner.PrüfungLäuft);
}

// Compares two routes to the same answer: the list of the per-account page and KontenwertePrüfen
// called for each account. No fixed list is expected for the odd bookings; what counts is that
// both routes judge them alike.
TEST_F(PruefungTest, PerAccountCheckListsExactlyTheAccountsTheAccountCheckFindsFaulty)
{
    StandardKonten();
    for (const char* k : {"4000", "4100", "abc", "1000", "1800"})
        KontoAnlegen(QString::fromUtf8(k));
    BuchungSchreiben(1);
    // One account in two roles: the account view reads its first role only.
    BuchungSchreiben(2, {{QStringLiteral("Gegenkonto"), Variant("4000")}, {QStringLiteral("USTKonto"), Variant("4000")}});
    // An empty side flag.
    BuchungSchreiben(3, {{QStringLiteral("EA"), Variant::null()}, {QStringLiteral("Ausgangskonto"), Variant("4100")}});
    // An account number in another letter case than in Konten.
    BuchungSchreiben(4, {{QStringLiteral("Gegenkonto"), Variant("ABC")}, {QStringLiteral("USTKonto"), Variant::null()},
                         {QStringLiteral("USTBetrag"), Variant::null()}, {QStringLiteral("Netto"), Variant(Currency::fromUnits(119))}});
    // A plain booking with a stray split line, and a split booking.
    BuchungSchreiben(5, {{QStringLiteral("Ausgangskonto"), Variant("1000")}});
    SplittzeileSchreiben(5, 1, QStringLiteral("1000"), Currency::fromUnits(3), std::nullopt);
    BuchungSchreiben(6, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    SplittzeileSchreiben(6, 1, QStringLiteral("1800"), Currency::fromUnits(8), std::nullopt, Currency::fromUnits(8));
    SplittzeileSchreiben(6, 2, K8400, std::nullopt, Currency::fromUnits(8), std::nullopt, Currency::fromUnits(8));
    AllesVerbuchen();
    // No booking falls in September, so this value has no counterpart in the journal and 1776 must
    // be faulty on both routes.
    KontenwertSetzen(K1776, 2024, QStringLiteral("Monat09Soll"), Variant(Currency::fromUnits(2)));

    std::set<QString> erwartet;
    // These are all eight accounts created above, three standard and five extra. An account added
    // to the setup belongs in this list too, otherwise the page could find it faulty and the sets
    // would differ for no real reason.
    for (const char* k : {"1200", "8400", "1776", "4000", "4100", "abc", "1000", "1800"}) {
        QString text;
        KontenwertePrüfen(QString::fromUtf8(k), 2024, false, text);
        if (!text.isEmpty())
            erwartet.insert(QString::fromUtf8(k));
    }
    // Without a known faulty account both sets could be empty, and the comparison at the end would
    // pass without having tested anything.
    ASSERT_TRUE(erwartet.count(K1776)) << "the garbled account is found";
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    std::set<QString> gefunden;
    const ArrayObjekt& t = rechner.Ergebnisliste[2];
    for (int z = 1; z <= t.UpperBound(1); ++z)
        gefunden.insert(t.Value(z, 0).toString());
    EXPECT_EQ(gefunden, erwartet);
}

// The message hook runs inside a run, so it is a way to start a second one on the same calculator.
// That call must return false and leave the page unmarked, because both runs would share the
// calculator's lists and state. The flag starts as true so that false can only come from a refused
// call.
TEST_F(PruefungTest, ASecondRunWhileOneIsGoingOnIsRefused)
{
    StandardKonten();
    bool zweiterLauf = true;
    rechner.Ereignisschleife = [&] { zweiterLauf = rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung); };
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    EXPECT_FALSE(zweiterLauf);
    EXPECT_FALSE(rechner.SeiteBerechnet[0]);
    EXPECT_FALSE(rechner.Läuft());

    // Also a run stopped by Esc is still going on until it has returned.
    zweiterLauf = true;
    // PrüfungAbbrechen only requests the stop. Läuft must stay true until the run has returned, so
    // that a new run cannot slip in between the request and the end.
    rechner.Ereignisschleife = [&] {
        rechner.PrüfungAbbrechen();
        EXPECT_TRUE(rechner.Läuft());
        zweiterLauf = rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung);
    };
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    EXPECT_FALSE(zweiterLauf);
    EXPECT_FALSE(rechner.SeiteBerechnet[0]);
}

// ----- single check ---------------------------------------------------------------------------

TEST_F(PruefungTest, SingleCheckGivesEachFaultExactlyItsCode)
{
    // None of the cases is posted: this check works on the journal, the split lines, the accounts
    // and the exchange rates alone.
    StandardKonten();
    // The rate applies from 1 June 2024 and the default booking is dated 15 March. A USD booking
    // therefore has no rate unless its date is moved, which separates code 12 from the correct
    // case on 2 June. At 1.1, an amount of 100 needs 110 in the foreign currency.
    Einfügen(QStringLiteral("Wechselkurse"),
             {{QStringLiteral("Währung"), Variant(QStringLiteral("USD"))},
              {QStringLiteral("Hauptwährung"), Variant(QStringLiteral("EUR"))},
              {QStringLiteral("Kurs"), Variant(1.1)},
              {QStringLiteral("Einheit"), Variant(1.0)},
              {QStringLiteral("Von"), Variant(Date::fromYmd(2024, 6, 1))}});
    struct Fall {
        const char* name;
        // Only the fields that differ from the default booking. A case with no changes and no
        // lines is the correct booking itself.
        Feldwerte änderungen;
        // One split line: line number, account, debit, credit, then debit and credit in the
        // booking's currency. An empty optional leaves the amount out, which is not the same as
        // zero.
        std::vector<std::tuple<int16_t, const char*, std::optional<Currency>, std::optional<Currency>,
                               std::optional<Currency>, std::optional<Currency>>> zeilen;
        // The complete list in row order, compared for equality. A fault must raise its own code
        // and no further one, and a code given for two lines appears twice, as with {4, 4} for
        // stray lines.
        std::vector<int> codes;
    };
    const auto J = [](const char* n, Variant v) { return std::make_pair(QString::fromUtf8(n), v); };
    const std::optional<Currency> leer;
    const Currency c100 = Currency::fromUnits(100);
    // Several cases come in pairs that differ in one point. With Rechenart N the expected currency
    // amount is the net 100, so the default 119 gives 22 and 100 gives nothing. Account 0000 is
    // faulty only with zero VAT. A split line without amounts gives 3 in the main currency but 22
    // in USD.
    const std::vector<Fall> fälle = {
        {"correct booking", {}, {}, {}},
        {"placeholder", {J("Neubuchung", Variant(true)), J("Ausgangskonto", Variant::null())}, {}, {11}},
        {"split without lines", {J("Splittbuchung", Variant(true))}, {}, {2}},
        {"VAT account 0000 with zero VAT",
         {J("USTKonto", Variant("0000")), J("USTBetrag", Variant(Currency())), J("Brutto", Variant(c100)),
          J("Währungsbetrag", Variant(c100))},
         {},
         {3}},
        {"VAT account 0000 with VAT", {J("USTKonto", Variant("0000"))}, {}, {}},
        {"stray lines", {}, {{1, "1200", c100, leer, c100, leer}, {2, "8400", leer, c100, leer, c100}}, {4, 4}},
        {"same accounts", {J("Gegenkonto", Variant("1200"))}, {}, {21}},
        {"main-currency amount", {J("Rechenart", Variant("N"))}, {}, {22}},
        {"net booking", {J("Rechenart", Variant("N")), J("Währungsbetrag", Variant(c100))}, {}, {}},
        {"before the first rate", {J("Währung", Variant("USD"))}, {}, {12}},
        {"after the first rate", {J("Währung", Variant("USD")), J("Belegdatum", Variant(Date::fromYmd(2024, 6, 2)))}, {}, {}},
        {"no currency", {J("Währung", Variant::null())}, {}, {14}},
        {"split without foreign amounts",
         {J("Splittbuchung", Variant(true))},
         {{1, "1200", c100, leer, leer, leer}, {2, "8400", leer, c100, leer, leer}},
         {13}},
        {"correct split", {J("Splittbuchung", Variant(true))}, {{1, "1200", c100, leer, c100, leer}, {2, "8400", leer, c100, leer, c100}}, {}},
        {"split line without amounts",
         {J("Splittbuchung", Variant(true))},
         {{1, "1200", c100, leer, c100, leer}, {2, "8400", leer, c100, leer, c100}, {3, "8400", leer, leer, leer, leer}},
         {3}},
        {"split line on a missing account",
         {J("Splittbuchung", Variant(true))},
         {{1, "1200", c100, leer, c100, leer}, {2, "4711", leer, c100, leer, c100}},
         {2}},
        {"foreign split line without foreign amounts",
         {J("Splittbuchung", Variant(true)), J("Währung", Variant("USD")), J("Belegdatum", Variant(Date::fromYmd(2024, 6, 2)))},
         {{1, "1200", c100, leer, Currency::fromUnits(110), leer}, {2, "8400", leer, c100, leer, leer}},
         {13, 22}},
        {"foreign split line without any amount",
         {J("Splittbuchung", Variant(true)), J("Währung", Variant("USD")), J("Belegdatum", Variant(Date::fromYmd(2024, 6, 2)))},
         {{1, "1200", c100, leer, Currency::fromUnits(110), leer},
          {2, "8400", leer, c100, leer, Currency::fromUnits(110)},
          {3, "8400", leer, leer, leer, leer}},
         {22}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // Each case reuses booking number 7, so the previous booking and its lines must be gone
        // first. Accounts and the exchange rate stay for all cases.
        db().Execute(QStringLiteral("DELETE FROM Journal"));
        db().Execute(QStringLiteral("DELETE FROM Splittbuchungen"));
        BuchungSchreiben(7, f.änderungen);
        for (const auto& [z, k, s, h, sw, hw] : f.zeilen)
            SplittzeileSchreiben(7, z, QString::fromUtf8(k), s, h, sw, hw);
        ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelpruefung));
        EXPECT_EQ(Codes(), f.codes);
    }
}

// The number in the result line counts checked rows, not bookings: one each for bookings 1 and 2
// and two for the split lines of booking 3 make 4. Booking 2 has 1200 on both sides and so gives
// the single row with code 21.
TEST_F(PruefungTest, SingleCheckRowsCarryTheBookingAndTheResultLineCountsEveryRow)
{
    StandardKonten();
    BuchungSchreiben(1);
    BuchungSchreiben(2, {{QStringLiteral("Gegenkonto"), Variant(K1200)}, {QStringLiteral("Belegnummer"), Variant("R-2")}});
    BuchungSchreiben(3, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    SplittzeileSchreiben(3, 1, K1200, Currency::fromUnits(100), std::nullopt, Currency::fromUnits(100));
    SplittzeileSchreiben(3, 2, K8400, std::nullopt, Currency::fromUnits(100), std::nullopt, Currency::fromUnits(100));

    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelpruefung));
    const ArrayObjekt& t = rechner.Ergebnisliste[1];
    ASSERT_EQ(t.UpperBound(1), 1);
    EXPECT_EQ(t.Value(1, 0).toDate(), Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(t.Value(1, 1).toString(), QStringLiteral("R-2"));
    EXPECT_EQ(t.Value(1, 2).toString(), QStringLiteral("Buchung 2"));
    EXPECT_EQ(t.Value(1, 3).toString(), K1200);
    EXPECT_EQ(t.Value(1, 4).toCurrency(), Currency::fromUnits(119));
    EXPECT_EQ(t.Value(1, 7).toString(), K1776);
    EXPECT_EQ(t.Value(1, 8).toInt16(), 21);
    // Column 9 carries the booking number, which leads from a result row back to the journal.
    EXPECT_EQ(t.Value(1, 9).toLong(), 2);
    EXPECT_EQ(t.DefaultColumnType(0), Arraytyp::Date);
    EXPECT_EQ(t.DefaultColumnType(9), Arraytyp::String);
    EXPECT_EQ(rechner.Ergebniszeile[1], QStringLiteral("Anzahl der Buchungen: 4   davon mit Fehler: 1"));
    EXPECT_TRUE(rechner.Infotext[0].Text.startsWith(QStringLiteral("Die Prüfung erfolgt für die folgenden Sachverhalte:\n1-Belegdatum  2-Konto fehlt")));
    EXPECT_TRUE(rechner.Infotext[0].Rot);
    EXPECT_EQ(Protokoll().back(), std::make_pair(QStringLiteral("Buchungsprüfung 2024 - Einzelprüfung"),
                                                 QStringLiteral("Ergebnis: Anzahl der Buchungen: 4   davon mit Fehler: 1")));
}

// The faulty rows are listed by date, booking number and line, whatever order the bookings were
// written in; also when there are more faulty bookings than the list selects by their numbers.
TEST_F(PruefungTest, SingleCheckListsFaultyRowsByDateBookingAndLine)
{
    StandardKonten();
    // Both sizes run through the same expectations, one below and one above the limit up to which
    // the list selects bookings by number. The split booking adds one row, so the lists have 7 and
    // 1006 rows.
    for (const int anzahl : {6, 1005}) {
        SCOPED_TRACE(anzahl);
        db().Execute(QStringLiteral("DELETE FROM Journal"));
        db().Execute(QStringLiteral("DELETE FROM Splittbuchungen"));
        struct Zeile {
            Date datum;
            int nr, zeile;
            bool operator<(const Zeile& o) const
            {
                return std::tie(datum, nr, zeile) < std::tie(o.datum, o.nr, o.zeile);
            }
        };
        std::vector<Zeile> erwartet;
        // One transaction around all the writes. SQLite would otherwise commit every insert by
        // itself, which is slow with 1005 bookings.
        Programm().Arbeitsbereich->BeginTrans();
        // From the last number to the first; two bookings share a date, later numbers have earlier dates.
        for (int nr = anzahl; nr >= 1; --nr) {
            // For six bookings the offsets are 0, 0, 1, 1, 2, 2 days for numbers 6 down to 1, so
            // the sorted order is 5, 6, 3, 3, 4, 1, 2. The modulo keeps the large set inside 2024:
            // number 1 of 1005 would be 502 days on and thus in 2025, but lands on day 202.
            const Date datum = Date::fromYmd(2024, 1, 1).addDays(((anzahl - nr) / 2) % 300);
            const bool splitt = nr == 3;
            // The missing currency makes each booking faulty, so every row written must turn up in
            // the list and its order can be checked in full.
            BuchungSchreiben(nr, {{QStringLiteral("Währung"), Variant::null()},
                                  {QStringLiteral("Belegdatum"), Variant(datum)},
                                  {QStringLiteral("Splittbuchung"), Variant(splitt)}});
            if (splitt) {
                SplittzeileSchreiben(nr, 2, K8400, std::nullopt, Cent(100), std::nullopt, Cent(100));
                SplittzeileSchreiben(nr, 1, K1200, Cent(100), std::nullopt, Cent(100));
                erwartet.push_back({datum, nr, 1});
                erwartet.push_back({datum, nr, 2});
            } else {
                erwartet.push_back({datum, nr, 0});
            }
        }
        Programm().Arbeitsbereich->CommitTrans();
        std::sort(erwartet.begin(), erwartet.end());

        ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelpruefung));
        const ArrayObjekt& t = rechner.Ergebnisliste[Pruefseite::Einzelpruefung];
        // This has to be an ASSERT: the loop below uses the row number to index the expected rows,
        // and a longer list would read past their end.
        ASSERT_EQ(t.UpperBound(1), int(erwartet.size()));
        for (int z = 1; z <= t.UpperBound(1); ++z) {
            const Zeile& e = erwartet[size_t(z - 1)];
            ASSERT_EQ(t.Value(z, 9).toLong(), e.nr) << z;
            EXPECT_EQ(t.Value(z, 0).toDate(), e.datum) << z;
            EXPECT_EQ(t.Value(z, 8).toInt16(), Pruefcode::WaehrungFehlt) << z;
        }
        // The lines of the split booking show their own accounts.
        const auto zeile = std::find_if(erwartet.begin(), erwartet.end(), [](const Zeile& e) { return e.nr == 3; }) - erwartet.begin();
        EXPECT_EQ(t.Value(int(zeile) + 1, 3).toString(), K1200);
        EXPECT_EQ(t.Value(int(zeile) + 2, 5).toString(), K8400);
        // arg replaces both %1 with the same number, since every checked row is also a faulty one.
        EXPECT_EQ(rechner.Ergebniszeile[1], QStringLiteral("Anzahl der Buchungen: %1   davon mit Fehler: %1").arg(erwartet.size()));
    }
}

TEST_F(PruefungTest, SingleCheckLeavesTheRoundingLineAloneAndStopsOnEsc)
{
    StandardKonten();
    KontoAnlegen(QStringLiteral("2400"));
    Einfügen(QStringLiteral("Einstellungen"), {{QStringLiteral("Einstellung"), Variant("KontoNrRundungsdifferenz")},
                                               {QStringLiteral("Wert"), Variant("2400")}});
    Einfügen(QStringLiteral("Wechselkurse"),
             {{QStringLiteral("Währung"), Variant(QStringLiteral("USD"))},
              {QStringLiteral("Hauptwährung"), Variant(QStringLiteral("EUR"))},
              {QStringLiteral("Kurs"), Variant(1.1)},
              {QStringLiteral("Einheit"), Variant(1.0)},
              {QStringLiteral("Von"), Variant(Date::fromYmd(2024, 1, 1))}});
    BuchungSchreiben(1, {{QStringLiteral("Splittbuchung"), Variant(true)}, {QStringLiteral("Währung"), Variant("USD")}});
    SplittzeileSchreiben(1, 1, K1200, Currency::fromUnits(100), std::nullopt, Currency::fromUnits(110));
    SplittzeileSchreiben(1, 2, K8400, std::nullopt, Cent(9999), std::nullopt, Currency::fromUnits(110));
    SplittzeileSchreiben(1, 3, QStringLiteral("2400"), std::nullopt, Cent(1));
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelpruefung));
    EXPECT_EQ(Codes(), std::vector<int>{});

    // Fifteen faulty bookings; Esc at the first message loop after ten listed rows.
    for (int i = 10; i < 25; ++i)
        BuchungSchreiben(i, {{QStringLiteral("Währung"), Variant::null()}});
    int läufe = 0;
    rechner.Ereignisschleife = [&] {
        if (++läufe == 2)
            rechner.PrüfungAbbrechen();
    };
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelpruefung));
    EXPECT_EQ(Codes().size(), 10u);
    // The 13 checked rows are the three correct lines of booking 1 and ten faulty bookings. A
    // complete run would have reached 18 rows with 15 errors.
    EXPECT_EQ(rechner.Ergebniszeile[1], QStringLiteral("Anzahl der Buchungen: 13   davon mit Fehler: 10  Prüfung abgebrochen"));
}

// ----- VAT reconciliation ---------------------------------------------------------------------

TEST_F(PruefungTest, VatByAccountsComputesTheVatOfTheAutomaticBalance)
{
    // The values are set directly, without any bookings, because this page compares only account
    // balances. The VAT account of 8400 is entered here so that the two accounts form a pair.
    StandardKonten();
    db().Execute(QStringLiteral("UPDATE Konten SET AutomatikUST = '1776' WHERE KontoNr = '8400'"));
    KontenwertSetzen(K8400, 2024, QStringLiteral("Monat03Haben"), Variant(Currency::fromUnits(1000)));
    KontenwertSetzen(K1776, 2024, QStringLiteral("Monat03Haben"), Variant(Currency::fromUnits(190)));
    KontenwertSetzen(K8400, 2024, QStringLiteral("Monat05Haben"), Variant(Currency::fromUnits(1000)));
    KontenwertSetzen(K1776, 2024, QStringLiteral("Monat05Haben"), Variant(Cent(19001)));
    KontenwertSetzen(K1776, 2024, QStringLiteral("Monat07Haben"), Variant(Currency::fromUnits(5)));

    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::UStKonten));
    const ArrayObjekt& t = rechner.Ergebnisliste[3];
    ASSERT_EQ(t.UpperBound(1), 3) << "months without balances give no row";
    struct Erwartet {
        int monat;
        Currency automatik, ust, berechnet, differenz;
    };
    // Balances are debit minus credit, so credit amounts are negative, while the computed VAT has
    // the opposite sign. The difference is the sum of both: in May -190.01 + 190.00 = -0.01. In
    // July there is VAT without any turnover, and the whole -5 remains.
    const Erwartet e[] = {
        {3, -Currency::fromUnits(1000), -Currency::fromUnits(190), Currency::fromUnits(190), Currency()},
        {5, -Currency::fromUnits(1000), -Cent(19001), Currency::fromUnits(190), -Cent(1)},
        {7, Currency(), -Currency::fromUnits(5), Currency(), -Currency::fromUnits(5)},
    };
    for (int z = 1; z <= 3; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(t.Value(z, 0).toString(), K8400);
        EXPECT_EQ(t.Value(z, 1).toString(), K1776);
        EXPECT_EQ(t.Value(z, 2).toCurrency(), Currency::fromUnits(19));
        EXPECT_EQ(t.Value(z, 3).toInt16(), e[z - 1].monat);
        EXPECT_EQ(t.Value(z, 4).toCurrency(), e[z - 1].automatik);
        EXPECT_EQ(t.Value(z, 5).toCurrency(), e[z - 1].ust);
        EXPECT_EQ(t.Value(z, 6).toCurrency(), e[z - 1].berechnet);
        EXPECT_EQ(t.Value(z, 7).toCurrency(), e[z - 1].differenz);
    }
    // The VAT pages write no protocol row, unlike the three checks before them.
    EXPECT_TRUE(Protokoll().empty());
}

// Accounts are grouped by their VAT account. 8400 and 8401 share 1776, so 600 + 400 = 1000 is
// taxed as one sum and 19 percent of it matches the 190 posted. 8300 points to 1771 and forms a
// group of its own, which must show rate 0 and computed VAT 0 instead of taking over the 19 of the
// other group.
TEST_F(PruefungTest, VatByAccountsGroupsAccountsOfOneVatAccountAndKeepsRatesApart)
{
    StandardKonten();
    KontoAnlegen(QStringLiteral("8401"), {{QStringLiteral("AutomatikUST"), Variant(K1776)}});
    KontoAnlegen(QStringLiteral("8300"), {{QStringLiteral("AutomatikUST"), Variant("1771")}});
    db().Execute(QStringLiteral("UPDATE Konten SET AutomatikUST = '1776' WHERE KontoNr = '8400'"));
    KontenwertSetzen(K8400, 2024, QStringLiteral("Monat02Haben"), Variant(Currency::fromUnits(600)));
    KontenwertSetzen(QStringLiteral("8401"), 2024, QStringLiteral("Monat02Haben"), Variant(Currency::fromUnits(400)));
    KontenwertSetzen(K1776, 2024, QStringLiteral("Monat02Haben"), Variant(Currency::fromUnits(190)));
    // 1771 does not exist: its group has no rate of its own.
    KontenwertSetzen(QStringLiteral("8300"), 2024, QStringLiteral("Monat02Haben"), Variant(Currency::fromUnits(100)));

    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::UStKonten));
    const ArrayObjekt& t = rechner.Ergebnisliste[3];
    ASSERT_EQ(t.UpperBound(1), 2);
    EXPECT_EQ(t.Value(1, 0).toString(), QStringLiteral("8300"));
    EXPECT_EQ(t.Value(1, 2).toCurrency(), Currency());
    EXPECT_EQ(t.Value(1, 6).toCurrency(), Currency());
    EXPECT_EQ(t.Value(2, 0).toString(), QStringLiteral("8400, 8401"));
    EXPECT_EQ(t.Value(2, 4).toCurrency(), -Currency::fromUnits(1000));
    EXPECT_EQ(t.Value(2, 7).toCurrency(), Currency());
}

// Each booking is built to meet one kind, or deliberately none. A booking can appear under more
// than one kind: number 2 is listed under 2 and 3. The rows come kind by kind and within a kind by
// booking number, and the expected pairs are compared in that order.
TEST_F(PruefungTest, VatByJournalListsTheFiveKinds)
{
    StandardKonten();
    KontoAnlegen(QStringLiteral("8300"), {{QStringLiteral("AutomatikUST"), Variant("1771")}});
    KontoAnlegen(QStringLiteral("1771"));
    KontoAnlegen(QStringLiteral("4000"));
    db().Execute(QStringLiteral("UPDATE Konten SET AutomatikUST = '1776' WHERE KontoNr = '8400'"));
    // 1: VAT typed in on a non-automatic account.
    BuchungSchreiben(1, {{QStringLiteral("Rechenart"), Variant("S")}, {QStringLiteral("Gegenkonto"), Variant("4000")}});
    // 2 and 3: the VAT account of 8400 with contra account 8300 (another VAT account).
    BuchungSchreiben(2, {{QStringLiteral("Gegenkonto"), Variant("8300")}});
    // not 2 (contra account without automatic VAT), not 3.
    BuchungSchreiben(3, {{QStringLiteral("Gegenkonto"), Variant("4000")}});
    // 3: automatic account without VAT account.
    BuchungSchreiben(4, {{QStringLiteral("USTKonto"), Variant::null()}, {QStringLiteral("USTBetrag"), Variant::null()}});
    // 4: free booking on an automatic account (also 3? no: its VAT account is right).
    BuchungSchreiben(5, {{QStringLiteral("Buchungsart"), Variant("FR")}});
    // 5: a split line on the automatic account.
    BuchungSchreiben(6, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    SplittzeileSchreiben(6, 1, K1200, Currency::fromUnits(100), std::nullopt);
    SplittzeileSchreiben(6, 2, K8400, std::nullopt, Currency::fromUnits(100));
    // A correct booking on the automatic account is not listed.
    BuchungSchreiben(7);

    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::UStJournal));
    const ArrayObjekt& t = rechner.Ergebnisliste[4];
    // Pairs of kind and booking number, read from columns 8 and 9. Comparing the whole vector also
    // shows that bookings 3 and 7 are absent.
    std::vector<std::pair<int, int>> zeilen;
    for (int z = 1; z <= t.UpperBound(1); ++z)
        zeilen.emplace_back(t.Value(z, 8).toInt16(), t.Value(z, 9).toLong());
    const std::vector<std::pair<int, int>> erwartet{{1, 1}, {2, 2}, {3, 2}, {3, 4}, {4, 5}, {5, 6}};
    EXPECT_EQ(zeilen, erwartet);
    // Kind 5 comes last and has a single row here, so the last row is the split line on 8400. The
    // first line of that booking is on 1200, which has no automatic VAT, and is not listed.
    const int z5 = t.UpperBound(1);
    EXPECT_EQ(t.Value(z5, 2).toString(), K8400);
    EXPECT_EQ(t.Value(z5, 3).toString(), QStringLiteral("SSSS"));
    EXPECT_TRUE(t.Value(z5, 5).isNull()) << "a credit-only line shows no amount";
    EXPECT_EQ(t.DefaultColumnType(9), Arraytyp::Long);
    EXPECT_TRUE(rechner.Infotext[3].Text.contains(QStringLiteral("5-Automatik-Konto in einer Splittbuchung\n")));
    EXPECT_TRUE(Protokoll().empty());
}

// A stop ends the reading of the current kind, but the later kinds still begin, and each handles
// one row before it notices the stop. Of the two rows of kind 3 and the two of kind 5 one each
// remains, so {3, 4} and {5, 6} are expected and not an empty list.
TEST_F(PruefungTest, VatByJournalStoppedByEscLetsEachLaterKindReadOneRow)
{
    StandardKonten();
    KontoAnlegen(QStringLiteral("4000"));
    db().Execute(QStringLiteral("UPDATE Konten SET AutomatikUST = '1776' WHERE KontoNr = '8400'"));
    for (int32_t i = 1; i <= 3; ++i)  // kind 2 reads them and lists none
        BuchungSchreiben(i, {{QStringLiteral("Gegenkonto"), Variant("4000")}});
    for (int32_t i = 4; i <= 5; ++i)  // kind 3
        BuchungSchreiben(i, {{QStringLiteral("USTKonto"), Variant::null()}, {QStringLiteral("USTBetrag"), Variant::null()}});
    BuchungSchreiben(6, {{QStringLiteral("Splittbuchung"), Variant(true)}});  // kind 5, two lines
    SplittzeileSchreiben(6, 1, K8400, Currency::fromUnits(1), std::nullopt);
    SplittzeileSchreiben(6, 2, K8400, std::nullopt, Currency::fromUnits(1));

    // Reads the list anew at each call, so the same function serves the complete run and the
    // stopped one.
    auto zeilen = [this] {
        std::vector<std::pair<int, int>> z;
        const ArrayObjekt& t = rechner.Ergebnisliste[4];
        for (int i = 1; i <= t.UpperBound(1); ++i)
            z.emplace_back(t.Value(i, 8).toInt16(), t.Value(i, 9).toLong());
        return z;
    };
    // The complete run comes first as a reference. It shows that kinds 3 and 5 have two rows each,
    // without which the single rows after the stop would say nothing.
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::UStJournal));
    EXPECT_EQ(zeilen(), (std::vector<std::pair<int, int>>{{3, 4}, {3, 5}, {5, 6}, {5, 6}}));

    int läufe = 0;
    rechner.Ereignisschleife = [&] {
        if (++läufe == 3)  // after the second row of kind 2
            rechner.PrüfungAbbrechen();
    };
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::UStJournal));
    EXPECT_EQ(zeilen(), (std::vector<std::pair<int, int>>{{3, 4}, {5, 6}}));
    // The stopped run must also leave the global period at the start of the booking year, as a
    // complete run does.
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2024, 1, 1));
}
