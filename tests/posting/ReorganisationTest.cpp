// The booking reorganisation: garbled account values rebuilt, one year or all, missing accounts,
// faulty and locked bookings, and opening balances carried forward.
#include <csignal>
#include <unistd.h>

#include "PruefungTestHilfe.h"
#include "Kontenwerteabgleich.h"
#include "Testtrigger.h"
#include "posting/Reorganisation.h"

// Runs BuchungsReorganisation on a small client and compares the account values in Kontenwerte
// with what the journal should give. A typical test creates accounts, writes bookings, spoils
// chosen values with KontenwertSetzen and starts the run under a script that answers its message
// boxes in order. The run's first argument makes it ask before it starts and offer to remove
// faulty bookings; the second extends it from the current year to all years. Two tests start the
// run in a child process through ReorganisationImKind, to catch it half-way while the test process
// kills it or competes with it.
class ReorganisationTest : public PruefungsUmgebung {
protected:
    // Creates the three accounts the default booking posts to. A booking on an account that does
    // not exist makes the run create it and show one more message, which would upset the scripted
    // answers. VieleBuchungen already calls this, so its users do not.
    void Standard()
    {
        KontoAnlegen(QStringLiteral("1200"));
        KontoAnlegen(QStringLiteral("8400"));
        KontoAnlegen(QStringLiteral("1776"));
    }

    // Many correct bookings over the months of 2024, posted; the values of 1200 garbled after.
    void VieleBuchungen(int anzahl)
    {
        Standard();
        ArbeitsbereichHolen().BeginTrans();
        // Month and day both follow from i and stay valid dates, since the day never exceeds 28: i
        // = 1 gives 2 February, i = 12 gives 13 January. March gets the numbers with i % 12 = 2,
        // so 300 bookings put 25 there (2, 14, ... 290), or 2975 on the debit side of 1200.
        for (int i = 1; i <= anzahl; ++i)
            BuchungSchreiben(i, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 1 + i % 12, 1 + i % 28))}});
        ArbeitsbereichHolen().CommitTrans();
        AllesVerbuchen();
    }

    // In a child process: lets go of the client the test process opened (without writing to it)
    // and opens it afresh through a connection of its own.
    static void ImKindNeuÖffnen()
    {
        // The table views go first, then the database they belong to, and last the workspace is
        // replaced. DatenbankAktualisieren then fills the same members again, in the child only;
        // the test process keeps its own handles.
        Mandantstatus& m = OffenerMandant();
        m.KontenTabelle.reset();
        m.KontenwerteTabelle.reset();
        m.EinstellungenTabelle.reset();
        m.MandantDatenbank.reset();
        Programm().Arbeitsbereich = std::make_shared<dao::Workspace>();
        DatenbankAktualisieren();
    }

    // Starts the reorganisation of all years in a child process that stops when it begins to post
    // the bookings again, until `weiter` is given; returns once it got there, with its pid.
    pid_t ReorganisationImKind(testutil::Freigabe& weiter)
    {
        // The pipe carries a single byte from child to parent, meaning that the run has reached
        // the posting step. The opposite direction, the permission to go on, is given through
        // `weiter`.
        int rohr[2];
        if (pipe(rohr) != 0)
            return -1;
        const pid_t pid = testutil::kindprozess([&] {
            close(rohr[0]);
            ImKindNeuÖffnen();
            // The status target is called from within the run, so blocking in it holds the run at
            // that point with its transaction still open. The text announcing the posting comes
            // after the zeroing step, so by then the values are already cleared inside that
            // transaction.
            StatustextZielSetzen([&](const QString& text) {
                if (text.contains(QStringLiteral("neu verbucht"))) {
                    (void)!write(rohr[1], "x", 1);
                    weiter.Warten();
                }
            });
            Meldungsskript still({vbNo, vbNo, vbNo, vbNo});
            BuchungsReorganisation(false, true);
            return 0;
        });
        // The parent has to close its copy of the writing end before it reads. Otherwise a child
        // that ends without reporting would leave the pipe open, and read would wait forever
        // instead of returning 0, which becomes -1 for the caller.
        close(rohr[1]);
        char c;
        const bool bereit = read(rohr[0], &c, 1) == 1;
        close(rohr[0]);
        return bereit ? pid : -1;
    }

    // An income of `betrag` from 1200 to `gegen` without VAT.
    void Einnahme(int32_t nr, Date datum, const char* gegen, int64_t betrag, bool ausgabe = false)
    {
        // Without a VAT account the whole amount goes to both sides, so gross, net and currency
        // amount must be equal. An income of 500 debits 1200 and credits `gegen` with 500;
        // `ausgabe` swaps the sides, which is how the tests build up debits on the contra account.
        BuchungSchreiben(nr, {{QStringLiteral("Belegdatum"), Variant(datum)},
                              {QStringLiteral("Gegenkonto"), Variant(QString::fromUtf8(gegen))},
                              {QStringLiteral("EA"), Variant(ausgabe)},
                              {QStringLiteral("USTKonto"), Variant::null()},
                              {QStringLiteral("USTBetrag"), Variant::null()},
                              {QStringLiteral("Brutto"), Variant(Currency::fromUnits(betrag))},
                              {QStringLiteral("Netto"), Variant(Currency::fromUnits(betrag))},
                              {QStringLiteral("Währungsbetrag"), Variant(Currency::fromUnits(betrag))}});
    }
};

TEST_F(ReorganisationTest, GarbledAccountValuesOfAllYearsBecomeWhatAFreshPostingGives)
{
    Standard();
    BuchungSchreiben(1);
    BuchungSchreiben(2, {{QStringLiteral("EA"), Variant(true)}, {QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2023, 11, 3))}});
    BuchungSchreiben(3, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    SplittzeileSchreiben(3, 1, QStringLiteral("1200"), Currency::fromUnits(70), std::nullopt, Currency::fromUnits(70));
    SplittzeileSchreiben(3, 2, QStringLiteral("8400"), std::nullopt, Currency::fromUnits(70), std::nullopt, Currency::fromUnits(70));
    AllesVerbuchen();
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("ABSoll"), Variant(Currency::fromUnits(1000)));
    const auto richtig = AlleMonatswerte();
    // Three accounts in two years: bookings 1 and 3 fall into 2024, booking 2 into 2023.
    ASSERT_EQ(richtig.size(), 6u);

    // Three kinds of damage: a wrong amount in a month that has postings, an amount in a month
    // that has none (2023 is only posted in November), and a missing row. The run has to overwrite
    // the first, clear the second and create the third again.
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll"), Variant(Currency::fromUnits(5)));
    KontenwertSetzen(QStringLiteral("8400"), 2023, QStringLiteral("Monat07Haben"), Variant(Currency::fromUnits(77)));
    db().Execute(QStringLiteral("DELETE FROM Kontenwerte WHERE KontoNr = '1776' AND Buchungsjahr = 2023"));
    ASSERT_NE(AlleMonatswerte(), richtig);
    {
        Testskript s({vbNo, vbNo});  // renumbering, re-balancing
        EXPECT_TRUE(BuchungsReorganisation(false, true));
        ASSERT_EQ(s.gezeigt().size(), 2u);
        // The range names the years that receive opening balances, so it starts one year after the
        // first year of the journal. Bookings from 2023 to 2024 therefore give 2024 to 2024.
        EXPECT_EQ(s.gezeigt()[1].text, QStringLiteral("Sollen die Anfangsbestände der Konten neu saldiert werden?\r\r"
                                                      "Bearbeitet werden die Jahre: 2024 bis: 2024"));
        EXPECT_EQ(s.gezeigt()[1].titel, QStringLiteral("Kontensaldierung"));
    }
    EXPECT_EQ(AlleMonatswerte(), richtig);
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("ABSoll")), Currency::fromUnits(1000)) << "opening balances stay";
    EXPECT_EQ(Protokoll().back(), std::make_pair(QStringLiteral("Buchungs-Reorganisation"),
                                                 QStringLiteral("Buchungen wurden neu verbucht. Keine fehlerhaften Buchungen festgestellt")));
    EXPECT_FALSE(SanduhrAktiv());
    // The table view held by the open client must be usable again once the run is over; the test
    // of the failed zeroing expects the same after an error.
    EXPECT_TRUE(OffenerMandant().KontenwerteTabelle && OffenerMandant().KontenwerteTabelle->IsOpen());
}

TEST_F(ReorganisationTest, CurrentYearOnlyLeavesOtherYearsAlone)
{
    Standard();
    BuchungSchreiben(1);
    // Dated with a time of day on the last day of the year: it belongs to December.
    BuchungSchreiben(2, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmdHms(2024, 12, 31, 18, 0, 0))}});
    AllesVerbuchen();
    ASSERT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat12Soll")), Currency::fromUnits(119));
    // Three markers for the limits of the run: the posted month of 2024 must go back to 119, while
    // the budget in the same row and the month of 2023 must survive. The row of 2023 exists only
    // because KontenwertSetzen creates it, as no booking falls into that year.
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll"), Variant(Currency::fromUnits(5)));
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("BudgetMonat03"), Variant(Currency::fromUnits(9)));
    KontenwertSetzen(QStringLiteral("1200"), 2023, QStringLiteral("Monat03Soll"), Variant(Currency::fromUnits(5)));
    {
        // The answers are: start, do not remove faulty bookings, do not renumber.
        Testskript s({vbYes, vbNo, vbNo});
        BuchungsReorganisation(true, false);
        EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Möchten Sie eine Buchungs-Reorganisation durchführen?\r\r"
                                                      "Das Jahr2024 wird hiermit komplett neu verbucht!"));
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Buchungs-Reorganisation"));
    }
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll")), Currency::fromUnits(119));
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat12Soll")), Currency::fromUnits(119));
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("BudgetMonat03")), Currency::fromUnits(9));
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2023, QStringLiteral("Monat03Soll")), Currency::fromUnits(5));
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2024, 1, 1));
    EXPECT_EQ(OffenerMandant().ZeitraumBis, Date::fromYmd(2024, 12, 31));

    // Answering No to the first question changes nothing.
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll"), Variant(Currency::fromUnits(5)));
    const size_t protokoll = Protokoll().size();
    {
        // One answer is enough, because No ends the run before its other questions. It returns
        // false and leaves no entry in the action log.
        Testskript s({vbNo});
        EXPECT_FALSE(BuchungsReorganisation(true, false));
    }
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll")), Currency::fromUnits(5));
    EXPECT_EQ(Protokoll().size(), protokoll);
}

TEST_F(ReorganisationTest, BookingOnAMissingAccountCreatesIt)
{
    Standard();
    // 4711 is not among the accounts of Standard. The booking is not posted beforehand either, so
    // the account and its value come from the run alone: of the gross 119, the net 100 is credited
    // to the contra account in March and 19 goes to 1776.
    BuchungSchreiben(1, {{QStringLiteral("Gegenkonto"), Variant("4711")}});
    {
        Testskript s({vbNo, vbOK});
        BuchungsReorganisation(false, false);
        EXPECT_EQ(s.texte().last(), QStringLiteral("Achtung! Es wurden 1 Fehlkonten neu angelegt!"));
    }
    dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Bezeichnung, Kontoart FROM Konten WHERE KontoNr = '4711'"),
                                              dao::RecordsetTyp::Snapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("<Fehl-Konto Reorg-Lauf>"));
    EXPECT_EQ(rs->Value(1).toString(), QStringLiteral("B"));
    rs->Close();
    EXPECT_EQ(Wert(QStringLiteral("4711"), 2024, QStringLiteral("Monat03Haben")), Currency::fromUnits(100));
}

TEST_F(ReorganisationTest, FaultyBookingsAreCountedRemovedOnRequestAndLockedOnesKept)
{
    OffenerMandant().GoBDProtokollmodus = 2;
    Standard();
    BuchungSchreiben(1);
    // The split flag without split lines makes a booking that cannot be posted. Booking 3 has the
    // same defect, but its Festschreibungsdatum locks it against removal.
    BuchungSchreiben(2, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    BuchungSchreiben(3, {{QStringLiteral("Splittbuchung"), Variant(true)}, {QStringLiteral("Festschreibungsdatum"), Variant(Date::fromYmd(2024, 4, 1))}});
    {
        // Started without the opening question, the run does not offer to remove anything. It only
        // counts the faulty bookings, and all three stay in the journal.
        Testskript s({vbNo, vbOK});
        BuchungsReorganisation(false, false);
        EXPECT_EQ(s.texte().last(), QStringLiteral("Es wurden 2 fehlerhafte Buchungen festgestellt"));
    }
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Journal")), 3);
    EXPECT_EQ(Protokoll().back().second,
              QStringLiteral("Buchungen wurden neu verbucht. Es wurden 2 fehlerhafte Buchungen festgestellt"));
    {
        // Start, remove faulty bookings, do not renumber, confirm the result. The message counts
        // the two bookings found; only number 2 leaves the journal, and number 3 is listed as
        // kept.
        Testskript s({vbYes, vbYes, vbNo, vbOK});
        BuchungsReorganisation(true, false);
        EXPECT_EQ(s.texte().last(), QStringLiteral("Es wurden 2 fehlerhafte Buchungen festgestellt und entfernt\r\r"
                                                   "Festgeschriebene Buchungen werden nicht entfernt (LfdNr): 3"));
    }
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Journal")), 2);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE LfdNr = 3")), 1);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie WHERE Buchungstext = 'Buchung 2' AND NOT ISNULL(Löschungsdatum)")), 1);
    // Two runs have posted booking 1 by now. The value is still 119 and not 238, because each run
    // sets the accounts to zero before it posts.
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll")), Currency::fromUnits(119));
}

TEST_F(ReorganisationTest, ARemovalThatFailsLeavesTheBookingAndItsHistoryAsTheyWere)
{
    OffenerMandant().GoBDProtokollmodus = 2;
    Standard();
    BuchungSchreiben(1);
    BuchungSchreiben(2, {{QStringLiteral("Splittbuchung"), Variant(true)}});  // cannot be posted
    // Makes deletions from Journal fail while the rest stays writable. Removing a booking means a
    // history row as well as the deletion, and the two must take effect together or not at all.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Löschen);
    ASSERT_TRUE(sperre.aktiv());
    {
        Testskript s({vbYes, vbYes, vbNo, vbOK});
        BuchungsReorganisation(true, false);
    }
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE LfdNr = 2")), 1);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie")), 0) << "no deletion recorded for a booking still there";
    // Booking 1 was never posted before the run, so this value shows that the run carried on after
    // the failed removal.
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll")), Currency::fromUnits(119));
}

TEST_F(ReorganisationTest, ClosingBalancesAreCarriedIntoTheNextYears)
{
    KontoAnlegen(QStringLiteral("1200"));
    KontoAnlegen(QStringLiteral("1800"), {{QStringLiteral("Saldierung"), Variant(true)}});
    KontoAnlegen(QStringLiteral("1810"), {{QStringLiteral("Saldierung"), Variant(true)}});
    KontoAnlegen(QStringLiteral("1820"), {{QStringLiteral("Saldierung"), Variant(true)}});
    KontoAnlegen(QStringLiteral("1830"), {{QStringLiteral("Saldierung"), Variant(true)}, {QStringLiteral("MitNullSaldo"), Variant(true)}});
    KontoAnlegen(QStringLiteral("4000"));
    // 1800: debit 300, credit 500 in 2022 → ABHaben 200 in 2023, carried on to 2024.
    Einnahme(1, Date::fromYmd(2022, 2, 1), "1800", 500);
    Einnahme(2, Date::fromYmd(2022, 3, 1), "1800", 300, true);
    // 1810: debit 500, credit 300 → ABSoll 200.
    Einnahme(3, Date::fromYmd(2022, 2, 1), "1810", 300);
    Einnahme(4, Date::fromYmd(2022, 3, 1), "1810", 500, true);
    // 4000 carries nothing.
    Einnahme(5, Date::fromYmd(2022, 3, 1), "4000", 50);
    // Besides adding to 4000, this booking stretches the journal to 2024. The carrying forward
    // follows the years of the journal, so without it 2023 and 2024 would get no opening balances.
    Einnahme(6, Date::fromYmd(2024, 5, 1), "4000", 10);
    // 1820 has no values: its following year keeps what it had; 1830 is carried even at zero.
    KontenwertSetzen(QStringLiteral("1820"), 2022, QStringLiteral("Budget"), Variant::null());
    KontenwertSetzen(QStringLiteral("1820"), 2023, QStringLiteral("ABSoll"), Variant(Currency::fromUnits(7)));
    KontenwertSetzen(QStringLiteral("1830"), 2022, QStringLiteral("Budget"), Variant::null());
    KontenwertSetzen(QStringLiteral("1830"), 2023, QStringLiteral("ABSoll"), Variant(Currency::fromUnits(7)));
    // A following year entered by hand keeps its opening balance.
    KontenwertSetzen(QStringLiteral("1810"), 2024, QStringLiteral("ABSoll"), Variant(Currency::fromUnits(1)));
    KontenwertSetzen(QStringLiteral("1810"), 2024, QStringLiteral("ManuellerABWert"), Variant(true));
    KontenwertSetzen(QStringLiteral("4000"), 2023, QStringLiteral("ABSoll"), Variant(Currency::fromUnits(3)));
    QStringList status;
    // The target refers to the local `status`, so the former one has to be put back before this
    // test returns. For that reason only EXPECT checks stand in between; a failing ASSERT would
    // leave the test early.
    const auto vorher = StatustextZielSetzen([&status](const QString& t) { status << t; });
    {
        Testskript s({vbNo, vbYes});
        BuchungsReorganisation(false, true);
        EXPECT_EQ(s.gezeigt().back().text, QStringLiteral("Sollen die Anfangsbestände der Konten neu saldiert werden?\r\r"
                                                          "Bearbeitet werden die Jahre: 2023 bis: 2024"));
    }
    StatustextZielSetzen(vorher);
    // The run's own status texts in their order (the clean-up routines show theirs in between);
    // the status is empty at the end.
    const QStringList schritte{QStringLiteral("Bitte warten! Die Konten werden auf Null gesetzt..."),
                               QStringLiteral("Bitte warten! Die Buchungen werden neu verbucht..."),
                               QStringLiteral("Bitte warten! Die Saldierungskonten werden neu saldiert...")};
    qsizetype ab = 0;
    for (const QString& t : schritte) {
        // Each search starts at the place of the previous hit, so a step shown too early is not
        // found and gives -1. Other texts in between do no harm.
        ab = status.indexOf(t, ab);
        EXPECT_GE(ab, 0) << t.toStdString();
    }
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(), QString());
    struct Fall {
        const char* konto;
        int16_t jahr;
        int64_t abSoll, abHaben;
    };
    // The pair 1820 and 1830 differs only in MitNullSaldo: both have an empty 2022 and an opening
    // balance of 7 in 2023, which stays for 1820 and becomes 0 for 1830. 1810 would get 200 in
    // 2024 as well, but the manual 1 holds.
    const Fall fälle[] = {
        {"1800", 2023, 0, 200}, {"1800", 2024, 0, 200}, {"1810", 2023, 200, 0}, {"1810", 2024, 1, 0},
        {"1820", 2023, 7, 0},   {"1830", 2023, 0, 0},   {"4000", 2023, 3, 0},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::string(f.konto) + "/" + std::to_string(f.jahr));
        EXPECT_EQ(Wert(QString::fromUtf8(f.konto), f.jahr, QStringLiteral("ABSoll")), Currency::fromUnits(f.abSoll));
        EXPECT_EQ(Wert(QString::fromUtf8(f.konto), f.jahr, QStringLiteral("ABHaben")), Currency::fromUnits(f.abHaben));
    }
}

TEST_F(ReorganisationTest, JournalWithinOneFiscalYearAsksNoRebalancing)
{
    // With July as the first month, 1 July 2024 falls into month 1 and 30 June 2025 into month 12
    // of the same fiscal year 2024. Two calendar years are touched, yet there is no following
    // fiscal year to carry a balance into.
    Geschäftsjahr(7);
    Standard();
    BuchungSchreiben(1, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 7, 1))}});
    BuchungSchreiben(2, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2025, 6, 30))}});
    {
        Testskript s({vbNo});  // the renumbering question only
        BuchungsReorganisation(false, true);
    }
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat01Soll")), Currency::fromUnits(119));
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat12Soll")), Currency::fromUnits(119));
}

TEST_F(ReorganisationTest, FailedZeroingIsReportedAndChangesNothingElse)
{
    Standard();
    BuchungSchreiben(1);
    // The Neubuchung flag marks this row for the clean-up; that it is still counted below shows
    // that the clean-up did not run.
    BuchungSchreiben(2, {{QStringLiteral("Neubuchung"), Variant(true)}});
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll"), Variant(Currency::fromUnits(5)));
    // The lock must come after KontenwertSetzen, which updates the same table. From here on the
    // first step of the run, setting the accounts to zero, fails.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Ändern);
    ASSERT_TRUE(sperre.aktiv());
    {
        Testskript s({vbOK});
        EXPECT_FALSE(BuchungsReorganisation(false, false)) << "the caller learns that nothing was rebuilt";
        EXPECT_TRUE(s.texte().last().startsWith(QStringLiteral("Bei der Reparatur (Konten auf Null setzen) sind Fehler aufgetreten!\r\rNr: ")));
    }
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll")), Currency::fromUnits(5));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Journal")), 2) << "no clean-up after a failed zeroing";
    // The log holds the message on one line, with a space where the message box has two line
    // breaks.
    EXPECT_TRUE(Protokoll().back().second.startsWith(
        QStringLiteral("Ergebnis: Bei der Reparatur (Konten auf Null setzen) sind Fehler aufgetreten! Nr: ")));
    EXPECT_TRUE(OffenerMandant().KontenwerteTabelle && OffenerMandant().KontenwerteTabelle->IsOpen());
    EXPECT_FALSE(SanduhrAktiv());
}

// A run that is killed half-way leaves the account values exactly as they were before it.
TEST_F(ReorganisationTest, AKilledRunLeavesTheValuesAsTheyWereBefore)
{
    VieleBuchungen(300);
    // The 5 tells the outcomes apart: a finished run would show the 2975 of the March bookings,
    // and a zeroing kept on its own would show 0.
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll"), Variant(Currency::fromUnits(5)));
    const auto vorher = AlleMonatswerte();
    testutil::Freigabe weiter;   // never given: the run is killed where it stopped
    const pid_t pid = ReorganisationImKind(weiter);
    ASSERT_GT(pid, 0);
    // SIGKILL gives the child no chance to roll back itself, so the open transaction has to be
    // undone by the database. The -1 below confirms that the child did not end normally.
    kill(pid, SIGKILL);
    EXPECT_EQ(testutil::kindWarten(pid), -1);
    {
        Meldungsskript still;
        ASSERT_TRUE(DatenbankAktualisieren());
    }
    EXPECT_EQ(AlleMonatswerte(), vorher);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Aktionsprotokoll WHERE Aktion = 'Buchungs-Reorganisation'")), 0);
}

// While one station reorganises, another cannot post in between: its write waits for the lock
// and then fails with 3218, and its later posting counts once in the rebuilt values.
TEST_F(ReorganisationTest, AnotherStationCannotPostDuringTheRun)
{
    VieleBuchungen(100);
    const Currency märz = Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll"));
    BuchungSchreiben(1000);  // 15.03.2024, 119 on 1200, not yet posted
    // The child holds its lock until `weiter` is given, and that happens only after the attempt to
    // post. The wait can therefore never succeed and must run out, so it is kept short.
    ArbeitsbereichHolen().SetLockTimeout(200);
    testutil::Freigabe weiter;
    const pid_t pid = ReorganisationImKind(weiter);
    ASSERT_GT(pid, 0);
    {
        Testskript s({vbOK});
        EXPECT_FALSE(NeuVerbuchen(1000, 1));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].contains(QStringLiteral("Nr: 3218"))) << s.texte()[0].toStdString();
    }
    weiter.Geben();
    // The child has to be finished before the value is read, since its postings become visible
    // only with its commit. The 100 bookings put 9 into March, or 1071, so 1190 is expected with
    // booking 1000.
    ASSERT_EQ(testutil::kindWarten(pid), 0);
    // The run posted booking 1000 with the others; posting it again would count it twice.
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll")), märz + Currency::fromUnits(119));
}

// A caller's own transaction stays open after the run, also when a step of it failed, and the
// caller's rollback undoes the whole run.
TEST_F(ReorganisationTest, TheCallersTransactionStaysOpenAfterAFailedStep)
{
    Standard();
    BuchungSchreiben(1, {{QStringLiteral("Gegenkonto"), Variant("4711")}});
    AllesVerbuchen();
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll"), Variant(Currency::fromUnits(5)));
    const auto vorher = AlleMonatswerte();
    // The missing account cannot be created: the table view of Konten cannot take its index.
    OffenerMandant().KontenTabelle->Close();
    OffenerMandant().KontenTabelle.reset();
    db().TableDefs(QStringLiteral("Konten"))->DeleteIndex(QStringLiteral("PrimaryKey"));
    dao::Workspace& ws = ArbeitsbereichHolen();
    ws.BeginTrans();
    {
        Meldungsskript still({vbNo, vbNo, vbOK});
        BuchungsReorganisation(false, false);
    }
    // The run may neither commit nor roll back the level the caller opened. The 119 is therefore
    // visible inside the transaction, and the caller's rollback brings the garbled 5 back.
    EXPECT_EQ(ws.TransactionLevel(), 1);
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll")), Currency::fromUnits(119));
    ws.Rollback();
    EXPECT_EQ(AlleMonatswerte(), vorher);
}

// The account values after a run hold exactly what the journal posts, also with a booking that
// cannot be posted in the middle of the run; a run whose values cannot be written leaves them as
// they were.
TEST_F(ReorganisationTest, ValuesAfterARunHoldWhatTheJournalPosts)
{
    VieleBuchungen(300);
    // A split booking without lines: it cannot be posted and is removed on request.
    BuchungSchreiben(1150, {{QStringLiteral("Splittbuchung"), Variant(true)}, {QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 6, 10))}});
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("Monat03Soll"), Variant(Currency::fromUnits(5)));
    // Without this proof that the check can find a difference, its empty result at the end would
    // mean nothing.
    ASSERT_NE(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "") << "the check sees the garbled value";
    const auto vorher = AlleMonatswerte();
    {
        // The condition lets the zeroing pass, because it writes 0, and stops the run only when
        // the VAT of the May bookings reaches 1776. Unlike a failed zeroing, this failure comes
        // when values have already been changed, and all of them must return to `vorher`, the
        // garbled 5 included.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Ändern | testutil::Einfügen,
                                       QStringLiteral("NEW.KontoNr = '1776' AND NEW.Monat05Haben <> 0"));
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbNo, vbOK});
        EXPECT_FALSE(BuchungsReorganisation(false, false));
        EXPECT_TRUE(s.texte().last().startsWith(QStringLiteral("Die Buchungs-Reorganisation konnte nicht abgeschlossen werden!")))
            << s.texte().last().toStdString();
    }
    EXPECT_EQ(AlleMonatswerte(), vorher);
    {
        // The lock ended with the block above, so this run can write. It removes booking 1150,
        // which leaves the 300 correct ones.
        Testskript s({vbYes, vbYes, vbNo, vbOK});
        EXPECT_TRUE(BuchungsReorganisation(true, false));
        EXPECT_EQ(s.texte().last(), QStringLiteral("Es wurden 1 fehlerhafte Buchungen festgestellt und entfernt"));
    }
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Journal")), 300);
    EXPECT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
}
