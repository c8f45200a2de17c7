// The list commands that change bookings, against the evaluation client: posting the due
// recurring and depreciation bookings of the proposal lists, the placeholders of their texts,
// renumbering receipt numbers, marking, closing and taking back batches. Every run is whole or
// changes nothing, and a locked booking is never touched.
#include <optional>

#include "ListenbuchungenTestHilfe.h"

// ----- recurring bookings -------------------------------------------------------------------------

TEST_F(Listenbuchungen, RecurringBookingsArePostedWithConsecutiveNumbersAndTheirOccurrencesDone)
{
    // A fatal assertion inside a helper only returns from the helper, so the wrapper is needed to
    // end this test when the setup fails. Without it the run would go on with incomplete recurring
    // bookings and fail later in misleading places.
    ASSERT_NO_FATAL_FAILURE(DauerbuchungenAnlegen());
    ListeOptionen o;
    o.StartBelegNr = u("D0099");
    const Listenergebnis e = Liste(802, o);
    ASSERT_EQ(e.Buchungsvorschläge.size(), 3u);
    Vorschlagslauf l = Lauf(e, 802);
    l.Startbelegnummer = u("D0099");
    l.BelegkreisAktualisieren = true;
    Vorschlagsergebnis r;
    {
        // The script answers the message boxes in the order they appear: Yes to the confirmation,
        // OK to the summary. Keeping it in its own block ends the scripted answers before the
        // database checks begin.
        Testskript s({vbYes, vbOK});
        r = VorschlägeBuchen(l);
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_EQ(s.gezeigt()[0].text, u("Es sind momentan 3 Datensätze markiert.\r\rSollen diese jetzt verbucht werden?"));
        EXPECT_EQ(s.gezeigt()[1].text, u("Automatische Buchungen: Dauerbuchungen 2024\r\rErzeugte Buchungen: 3\r"
                                         "Fehlerhafte Buchungen: 0\rNicht gebucht wegen aktiviertem Monatsabschluss: 0"));
    }
    EXPECT_TRUE(r.Ok);
    // The journal of the test client ends at LfdNr 9, so the run continues with 10. This is why
    // the other tests of this kind look for new bookings with LfdNr > 9.
    EXPECT_EQ(r.LfdNr, (std::vector<int32_t>{10, 11, 12}));
    // Counting order: D0101 is the highest receipt number, the circle ends there.
    EXPECT_EQ(r.HöchsteBelegnummer, u("D0101"));
    // Three bookings starting at D0099 take D0099, D0100 and D0101. The proposal for the next run
    // is therefore one past the highest number used, while the circle itself stores the last
    // number really given out.
    EXPECT_EQ(r.NächsteStartnummer, u("D0102"));
    // Belegkreislauf can be negative, and converting that to size_t would give a huge index. The
    // maximum with 0 maps this case to the first circle, and at() throws instead of reading past
    // the end.
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern.at(size_t(std::max<int16_t>(OffenerMandant().Belegkreislauf, 0))), u("D0101"));

    // Income: outgoing account on the debit side; the placeholders of the text replaced.
    auto rs = db().OpenRecordset(u("SELECT * FROM Journal WHERE LfdNr >= 10 ORDER BY LfdNr"), dao::RecordsetTyp::Snapshot);
    // The checks below walk the three new bookings in LfdNr order, so they depend on the ORDER BY.
    // The assertion stops the test before a value is read from a recordset without a current row.
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(u("Buchungstext")).toString(), u("Lizenz Jan 2024"));
    EXPECT_EQ(rs->Value(u("Ausgangskonto")).toString(), u("1200"));
    EXPECT_EQ(rs->Value(u("Gegenkonto")).toString(), u("8400"));
    EXPECT_EQ(rs->Value(u("Buchungsart")).toString(), u("DA"));
    EXPECT_EQ(rs->Value(u("Währungsbetrag")).toCurrency(), Euro(119)) << "Rechenart B: gross amount";
    EXPECT_EQ(rs->Value(u("Erfassungsdatum")).toDate(), Date::fromYmd(2024, 12, 31));
    EXPECT_FALSE(rs->Value(u("Neubuchung")).toBool());
    rs->MoveNext();
    // The February occurrence is expected on the last day of the month, which is the 29th in the
    // leap year 2024.
    EXPECT_EQ(rs->Value(u("Belegdatum")).toDate(), Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(rs->Value(u("Buchungstext")).toString(), u("Lizenz Feb 2024"));
    rs->MoveNext();
    // Expense, debit 4210 / credit 1200: the outgoing account is the credit side.
    EXPECT_EQ(rs->Value(u("Ausgangskonto")).toString(), u("1200"));
    EXPECT_EQ(rs->Value(u("Gegenkonto")).toString(), u("4210"));
    EXPECT_EQ(rs->Value(u("Brutto")).toCurrency(), Euro(595));
    EXPECT_EQ(rs->Value(u("Netto")).toCurrency(), Euro(500));
    EXPECT_TRUE(rs->Value(u("EA")).toBool());
    // The amount column follows the Rechenart and not the size of the booking: 595 gross and 500
    // net are both stored, but N shows 500, whereas the first booking with B shows its gross 119.
    EXPECT_EQ(rs->Value(u("Währungsbetrag")).toCurrency(), Euro(500)) << "Rechenart N: net amount";
    rs->Close();

    // Each occurrence by its own key, the one on day 31 included; nothing is due any more.
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Dauerbuchungen WHERE Status = False")), 0);
    // The list is read again after the run. An occurrence that stayed open would be proposed here
    // a second time and could be posted twice.
    EXPECT_TRUE(Liste(802).Buchungsvorschläge.empty());
    // The revenue account receives the net amount: of the 119 gross only 100 arrive on 8400, the
    // rest is tax.
    EXPECT_EQ(Kontowert("8400", "Monat02Haben"), Euro(100));
    EXPECT_EQ(Kontowert("4210", "Monat04Soll"), Euro(500 + 0));
    KontenwerteWieNeuAufgebaut();
}

// The month is locked after the list has been built, so the proposal for February is still in it.
// The posting itself must notice the lock; it cannot rely on the list having left such rows out.
// The skipped row is counted apart from the failed ones and does not stop the April row.
TEST_F(Listenbuchungen, AMonthLockedRowCreatesNothingAndIsCounted)
{
    ASSERT_NO_FATAL_FAILURE(DauerbuchungenAnlegen());
    const Listenergebnis e = Liste(802);
    // The array is indexed by the month number itself: 2 is February, and 12 is December in the
    // renumbering test.
    OffenerMandant().Monatssperren[2] = true;
    // These values are not compared here. They only go into the failure message of the last check,
    // to show the state of the accounts before the run.
    const QStringList kontenwerte = Kontenwerte();
    Vorschlagslauf l = Lauf(e, 802, {2, 3});
    l.Startbelegnummer = u("X1");
    Vorschlagsergebnis r;
    {
        Testskript s({vbYes, vbOK});
        r = VorschlägeBuchen(l);
        EXPECT_TRUE(s.texte().last().endsWith(u("Erzeugte Buchungen: 1\rFehlerhafte Buchungen: 0\r"
                                                "Nicht gebucht wegen aktiviertem Monatsabschluss: 1")));
    }
    EXPECT_EQ(r.LfdNr, std::vector<int32_t>{10}) << "the locked row used no number";
    // The skipped occurrence keeps Status False, so it stays due and can be proposed again once
    // the month is open.
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Dauerbuchungen WHERE Status = False AND Monat = 2")), 1);
    EXPECT_EQ(Kontowert("8400", "Monat02Haben"), Currency()) << kontenwerte.join(u'\n').toStdString();
}

TEST_F(Listenbuchungen, SplitTemplateWritesItsLinesAndPostsEachOnItsAccount)
{
    ASSERT_NO_FATAL_FAILURE(SplittvorlageAnlegen(3));
    Fälligkeit(3, 5, 20);
    // The value before the run is kept because 8300 may already carry a May amount from the test
    // client. The check below then measures only what the run added, here the 100 of the third
    // line.
    const Currency vorher8300 = Kontowert("8300", "Monat05Haben");
    const Listenergebnis e = Liste(802);
    ASSERT_EQ(e.Buchungsvorschläge.size(), 1u);
    {
        Testskript s({vbYes, vbOK});
        EXPECT_TRUE(VorschlägeBuchen(Lauf(e, 802)).Ok);
    }
    auto rs = db().OpenRecordset(u("SELECT * FROM Journal WHERE LfdNr = 10"), dao::RecordsetTyp::Snapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_TRUE(rs->Value(u("Splittbuchung")).toBool());
    EXPECT_EQ(rs->Value(u("Ausgangskonto")).toString(), u("1200"));
    EXPECT_EQ(rs->Value(u("Brutto")).toCurrency(), Euro(300));
    EXPECT_FALSE(rs->Value(u("EA")).toBool()) << "the first line is a debit";
    EXPECT_EQ(rs->Value(u("Buchungstext")).toString(), u("Splitt 1"));
    // Unlike a plain recurring booking, which gets the type DA and an amount here, the row of a
    // split booking leaves both fields empty.
    EXPECT_TRUE(rs->Value(u("Währungsbetrag")).isNullOrEmpty());
    EXPECT_TRUE(rs->Value(u("Buchungsart")).isNullOrEmpty());
    rs->Close();
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Splittbuchungen WHERE LfdNr = 10")), 3);
    EXPECT_EQ(Wert(u("SELECT HabenW FROM Splittbuchungen WHERE LfdNr = 10 AND LfdZeile = 3")).toCurrency(), Euro(100));
    EXPECT_EQ(Kontowert("8300", "Monat05Haben"), vorher8300 + Euro(100));
    EXPECT_EQ(Kontowert("1200", "Monat05Soll"), Euro(300));
    KontenwerteWieNeuAufgebaut();
}

// The three cases fail at different depths: after two bookings have already been written, while an
// occurrence is being marked done, and only at the commit. In each of them journal, occurrence
// status, account values and receipt circles must look as if the run had never started. That is
// also what lets all cases share one list and one set of expected values.
TEST_F(Listenbuchungen, AFailureInTheRunRollsBackEveryBookingAndStatus)
{
    // The third booking cannot be stored; or the occurrence of the second is gone (another
    // station posted it), so that no row would be marked done; or the account values cannot be
    // written when the run commits.
    const struct {
        const char* fall;
        QString tabelle;
        unsigned vorgang;
        QString bedingung;
    } fälle[] = {
        {"Journal", u("Journal"), testutil::Einfügen, u("NEW.LfdNr = 12")},
        {"Fälligkeit", u("Dauerbuchungen"), testutil::Ändern, u("NEW.Monat = 2")},
        {"Kontenwerte", u("Kontenwerte"), testutil::Ändern | testutil::Einfügen, u("NEW.KontoNr = '4210'")},
    };
    ASSERT_NO_FATAL_FAILURE(DauerbuchungenAnlegen());
    const Listenergebnis e = Liste(802);
    const QStringList kontenwerte = Kontenwerte();
    // The receipt circles are held in the open client's object in memory, which a database
    // rollback does not restore. They need their own comparison.
    const std::vector<QString> kreise = OffenerMandant().LetzteBelegnummern;
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.fall);
        // The block makes matching writes to one table fail, with the condition looking at the new
        // row. It lives for one pass of the loop, so the next case starts without it.
        testutil::Schreibsperre sperre(db(), f.tabelle, f.vorgang, f.bedingung);
        ASSERT_TRUE(sperre.aktiv());
        Vorschlagslauf l = Lauf(e, 802);
        l.Startbelegnummer = u("D0001");
        // With the update of the circle switched on, an unchanged circle after the failure means
        // something. Switched off, the comparison at the end would hold for any run.
        l.BelegkreisAktualisieren = true;
        Testskript s({vbYes, vbOK});
        const Vorschlagsergebnis r = VorschlägeBuchen(l);
        EXPECT_FALSE(r.Ok);
        // Ausgeführt and Ok answer different questions. A run that was confirmed and then failed
        // gives true and false, whereas one that was refused or answered with No gives false for
        // Ausgeführt.
        EXPECT_TRUE(r.Ausgeführt) << "the list is refreshed";
        EXPECT_TRUE(s.texte().last().startsWith(u("Bei der automatischen Verbuchung sind Fehler aufgetreten!\r\rNr: ")));
        EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE LfdNr > 9")), 0);
        EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Dauerbuchungen WHERE Status = True")), 0);
        EXPECT_EQ(Kontenwerte(), kontenwerte);
        EXPECT_EQ(OffenerMandant().LetzteBelegnummern, kreise);
    }
}

TEST_F(Listenbuchungen, NoMarkedRowOrNoAsAnswerChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(DauerbuchungenAnlegen());
    const Listenergebnis e = Liste(802);
    {
        Vorschlagslauf l = Lauf(e, 802);
        l.Vorschläge.clear();
        // One OK is enough: with nothing marked, the run ends at this notice and never reaches the
        // confirmation question.
        Testskript s({vbOK});
        EXPECT_FALSE(VorschlägeBuchen(l).Ausgeführt);
        EXPECT_TRUE(s.texte().at(0).startsWith(u("Es sind noch keine Datensätze zum Buchen markiert!")));
    }
    {
        Testskript s({vbNo});
        EXPECT_FALSE(VorschlägeBuchen(Lauf(e, 802)).Ausgeführt);
    }
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE LfdNr > 9")), 0);
}

// ----- placeholders -----------------------------------------------------------------------------

TEST_F(Listenbuchungen, PlaceholdersOfARecurringText)
{
    const Date märz = Date::fromYmd(2024, 3, 15);
    // Each row calls the replacement with its own date, EA flag and accounts. The names in braces
    // are matched without regard to case and may carry an offset. The two {Monat-1} rows pin the
    // behaviour at the edges: 15 January gives Dez, but 31 March gives Mär and not Feb. The {KW+1}
    // row crosses the year: 28 December 2024 lies in ISO week 52, and the next week is week 1 of
    // 2025.
    const struct {
        const char* text;
        Date datum;
        // The flag decides the side of the outgoing account in {SHKonten}. With false 1200 is the
        // debit and 8400 the credit; with true they swap. The tax account follows the counter
        // account's side, so 1776 appears as H with false and 1576 as S with true.
        bool ea;
        const char *ausgang, *gegen, *ust;
        // Two kinds of missing value differ. {GegKto} with account 4711 stays in the text as
        // written, while tax and open-item placeholders without a value vanish, so
        // "a{OPKtoNr}{OPKto}{opvorg}b" becomes "ab". The last row shows the limit of 50
        // characters: one {SHKonten} with tax takes 25, a space makes 26, and the second is cut
        // after 24, which loses the final 0 of 1200.
        const char* erwartet;
    } fälle[] = {
        {"{Monat} {Jahr}", märz, false, "1200", "8400", "", "Mär 2024"},
        {"{monat}/{JAHR-1}", märz, false, "1200", "8400", "", "Mär/2023"},
        {"{Monat-1}", Date::fromYmd(2024, 3, 31), false, "1200", "8400", "", "Mär"},
        {"{Monat-1}", Date::fromYmd(2024, 1, 15), false, "1200", "8400", "", "Dez"},
        {"KW {KW+1}", Date::fromYmd(2024, 12, 28), false, "1200", "8400", "", "KW 1"},
        {"{SHKonten}", märz, false, "1200", "8400", "1776", "S:1200 an H:8400 / H:1776"},
        {"{SHKonten}", märz, true, "1200", "8400", "", "S:8400 an H:1200"},
        {"{GegKto}", märz, false, "1200", "4711", "", "{GegKto}"},
        {"{UStKto}{UStKtoNr}x", märz, false, "1200", "8400", "", "x"},
        {"a{OPKtoNr}{OPKto}{opvorg}b", märz, false, "1200", "8400", "", "ab"},
        {"ohne Platzhalter (in Klammern)", märz, false, "1200", "8400", "", "ohne Platzhalter (in Klammern)"},
        {"{SHKonten} {SHKonten} {SHKonten}", märz, true, "1200", "8400", "1576",
         "S:8400 / S:1576 an H:1200 S:8400 / S:1576 an H:120"},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(TextPlatzhalterErsetzen(u(f.text), f.datum, f.ea, u(f.ausgang), u(f.gegen), u(f.ust)), u(f.erwartet));
    }
    // The name is read from the chart of accounts, so the check does not depend on its wording. It
    // is cut to 50 characters because the replaced text has the same limit.
    const QString bezeichnung = Wert(u("SELECT Bezeichnung FROM Konten WHERE KontoNr = '8400'")).toString();
    EXPECT_EQ(TextPlatzhalterErsetzen(u("{GegKto}"), märz, false, u("1200"), u("8400"), u("")), bezeichnung.left(50));
}

// ----- depreciation -------------------------------------------------------------------------------

TEST_F(Abschreibungsbuchung, YearlyBookingSetsTheYearPostedAndLowersTheAssetByWhatItBooks)
{
    // 17's plan reaches the residual value the posting gives; 18's plan row names a residual that
    // disagrees with its asset: the asset's residual falls by what was booked, whatever the row says.
    AnlageAnlegen(17, 5000, 1000, 4000);
    // The numbers after the asset are its residual value, the year's depreciation and the residual
    // the plan names. For 18 the plan says 3000, but 3000 less 1000 leaves 2000, which is the
    // value checked below.
    AnlageAnlegen(18, 3000, 1000, 3000);
    const Listenergebnis e = AfA(AfABuchungsart::Jährlich);
    ASSERT_EQ(e.Buchungsvorschläge.size(), 2u);
    {
        Testskript s({vbYes, vbOK});
        EXPECT_EQ(VorschlägeBuchen(AfALauf(e, AfABuchungsart::Jährlich)).Erzeugt, 2);
    }
    EXPECT_EQ(Anlagefeld(17, "Restwert").toCurrency(), Euro(4000));
    EXPECT_EQ(Anlagefeld(18, "Restwert").toCurrency(), Euro(2000));
    EXPECT_EQ(Anlagefeld(17, "LetztesAfAJahr").toInt16(), 2024);
    EXPECT_TRUE(Tabellenfeld(17, "Status").toBool());
    EXPECT_TRUE(Tabellenfeld(18, "Status").toBool());
    auto rs = db().OpenRecordset(u("SELECT * FROM Journal WHERE LfdNr = 10"), dao::RecordsetTyp::Snapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(u("Buchungsart")).toString(), u("AF"));
    EXPECT_EQ(rs->Value(u("Ausgangskonto")).toString(), u("0400"));
    EXPECT_EQ(rs->Value(u("Gegenkonto")).toString(), u("4830"));
    EXPECT_EQ(rs->Value(u("Netto")).toCurrency(), Euro(1000));
    EXPECT_EQ(rs->Value(u("Währungsbetrag")).toCurrency(), Euro(1000));
    // Both plan rows now have Status True, so the yearly list proposes nothing more and the year
    // cannot be posted again from it.
    EXPECT_TRUE(AfA(AfABuchungsart::Jährlich).Buchungsvorschläge.empty());
}

TEST_F(Abschreibungsbuchung, AllMonthsNeedsEveryRowMarkedAndOpenMonths)
{
    AnlageAnlegen(17, 5000, 1200, 3800);
    const Listenergebnis e = AfA(AfABuchungsart::MonatlichAlle);
    // One asset with 1200 a year gives twelve rows of 100, one for each month. The completeness
    // check below needs just one of them to be absent.
    ASSERT_EQ(e.Buchungsvorschläge.size(), 12u);
    {
        Vorschlagslauf l = AfALauf(e, AfABuchungsart::MonatlichAlle);
        // Dropping a single row leaves eleven of twelve. The run must refuse this before asking
        // for confirmation, which is why the script holds one OK and no Yes.
        l.Vorschläge.pop_back();
        Testskript s({vbOK});
        EXPECT_FALSE(VorschlägeBuchen(l).Ausgeführt);
        EXPECT_EQ(s.texte().at(0), u("Bei monatlichen AfA-Buchungen (alle Monate) müssen alle Anlagegüter\r"
                                     "zur Verbuchung markiert sein (z.B. durch 'Markieren ein')."));
    }
    {
        OffenerMandant().Monatssperren[7] = true;
        Testskript s({vbOK});
        EXPECT_FALSE(VorschlägeBuchen(AfALauf(e, AfABuchungsart::MonatlichAlle)).Ausgeführt);
        EXPECT_TRUE(s.texte().at(0).startsWith(u("Bei monatlichen AfA-Buchungen müssen alle Buchungsmonate\r")));
        // The lock is taken away again because the last part of the test has to get past this
        // check and reach the posting.
        OffenerMandant().Monatssperren[7] = false;
    }
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE LfdNr > 9")), 0);

    // A month that fails (June's debit of 4830 would leave the amount type): the year is not
    // marked posted, the asset keeps its values.
    {
        db().Execute(u("UPDATE Kontenwerte SET Monat06Soll = 899999999995 WHERE KontoNr = '4830' AND Buchungsjahr = 2024"),
                     dao::dbFailOnError);
        // An UPDATE that matches no row is not an error, even with dbFailOnError. The number of
        // affected rows is therefore what tells whether 4830 has a row for 2024 at all.
        if (db().RecordsAffected() == 0)
            testutil::ZeileEinfügen(db(), u("Kontenwerte"),
                                    {{u("KontoNr"), u("4830")}, {u("Buchungsjahr"), int16_t(2024)}, {u("Monat06Soll"), Currency::fromUnits(899999999995LL)}});
        // One more OK than in a run without failures: a message about the failed month comes in
        // addition to the confirmation and the summary.
        Testskript s({vbYes, vbOK, vbOK});
        const Vorschlagsergebnis r = VorschlägeBuchen(AfALauf(e, AfABuchungsart::MonatlichAlle));
        // Unlike the recurring run above, one failed month does not end this run: the other eleven
        // are still counted as created. The year, however, is only complete with all twelve, so
        // neither the plan row's Status nor the asset's residual value may move.
        EXPECT_EQ(r.Erzeugt, 11);
        EXPECT_EQ(r.Fehlerhaft, 1);
    }
    EXPECT_FALSE(Tabellenfeld(17, "Status").toBool());
    EXPECT_EQ(Anlagefeld(17, "Restwert").toCurrency(), Euro(5000));
}

TEST_F(Abschreibungsbuchung, GroupedMonthWritesOneBookingAndUpdatesEachAsset)
{
    // The last two arguments give the months already posted and the amount they add up to. "JJ" is
    // shorter than a year on purpose: it must be read as January and February posted and the other
    // ten months open.
    AnlageAnlegen(17, 4000, 3000, 1000, Variant(u("JJ")), 1000);
    AnlageAnlegen(18, 5000, 1200, 3800);
    AnlageAnlegen(19, 5000, 1000, 4000);
    const Listenergebnis e = AfA(AfABuchungsart::EinzelmonatGruppiert, 3);
    ASSERT_EQ(e.Buchungsvorschläge.size(), 1u);
    {
        Testskript s({vbYes, vbOK});
        EXPECT_EQ(VorschlägeBuchen(AfALauf(e, AfABuchungsart::EinzelmonatGruppiert, 3)).Erzeugt, 1);
    }
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE LfdNr > 9")), 1);
    EXPECT_EQ(Wert(u("SELECT Bemerkung FROM Journal WHERE LfdNr = 10")).toString().split(u("\r\n")).size(), 3);
    // Each asset adds a twelfth of its yearly amount: 3000 / 12 = 250, 1200 / 12 = 100 and 1000 /
    // 12 = 83.33 rounded to cents, together 433.33. The 1000 already posted for 17 does not change
    // its share.
    EXPECT_EQ(Wert(u("SELECT Brutto FROM Journal WHERE LfdNr = 10")).toCurrency(), Euro(250) + Euro(100) + Euro(83.33));
    const struct {
        int16_t nr;
        const char* status;
        double kumuliert, restwert;
    } erwartet[] = {{17, "JJJNNNNNNNNN", 1250, 3750}, {18, "NNJNNNNNNNNN", 100, 4900}, {19, "NNJNNNNNNNNN", 83.33, 4916.67}};
    for (const auto& x : erwartet) {
        SCOPED_TRACE(x.nr);
        EXPECT_EQ(Tabellenfeld(x.nr, "AfAMonatsStatus").toString(), u(x.status));
        EXPECT_EQ(Tabellenfeld(x.nr, "AfAMonateKumuliert").toCurrency(), Euro(x.kumuliert));
        EXPECT_EQ(Anlagefeld(x.nr, "Restwert").toCurrency(), Euro(x.restwert));
    }
}

TEST_F(Abschreibungsbuchung, SingleMonthChecksItsMonthAndClosesCompletedYearsAlsoWhenAllWereSkipped)
{
    AnlageAnlegen(17, 5000, 1200, 3800);
    // An entry whose monthly bookings reached the year's amount already.
    AnlageAnlegen(20, 0, 1200, 0, Variant(u("JJJJJJJJJJJJ")), 1200);
    {
        // The chosen month is checked before the confirmation, so the run ends here with one
        // notice.
        OffenerMandant().Monatssperren[3] = true;
        const Listenergebnis e = AfA(AfABuchungsart::Einzelmonat, 3);
        Testskript s({vbOK});
        EXPECT_FALSE(VorschlägeBuchen(AfALauf(e, AfABuchungsart::Einzelmonat, 3)).Ausgeführt);
        EXPECT_TRUE(s.texte().at(0).startsWith(u("Bei monatlichen AfA-Buchungen muss der Buchungsmonat\r")));
    }
    // Month 3 chosen, rows dated in the locked month 5: every row is skipped, the closing
    // update still runs.
    OffenerMandant().Monatssperren[3] = false;
    OffenerMandant().Monatssperren[5] = true;
    // The chosen month and the date of the rows are two different things. March is open now, so
    // the first check passes, but the rows are dated 31 May and each one meets the lock of month 5
    // when it is about to be posted.
    const Listenergebnis e = AfA(AfABuchungsart::Einzelmonat, 3, D(2024, 5, 31));
    ASSERT_FALSE(e.Buchungsvorschläge.empty());
    {
        Testskript s({vbYes, vbOK});
        const Vorschlagsergebnis r = VorschlägeBuchen(AfALauf(e, AfABuchungsart::Einzelmonat, 3));
        EXPECT_EQ(r.Erzeugt, 0);
        EXPECT_EQ(r.Monatsgesperrt, long(e.Buchungsvorschläge.size()));
        // No booking was created and so no receipt number was used. The result leaves the next
        // start number empty instead of repeating the old one.
        EXPECT_FALSE(r.NächsteStartnummer.has_value());
    }
    // Asset 20 has reached 1200 of 1200 and is closed although this run booked nothing. Asset 17
    // still has its whole year before it and must stay open.
    EXPECT_TRUE(Tabellenfeld(20, "Status").toBool());
    EXPECT_FALSE(Tabellenfeld(17, "Status").toBool());
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE LfdNr > 9")), 0);
}

// ----- renumbering and marking ----------------------------------------------------------------------

TEST_F(Listenbuchungen, RenumberingGivesEachBookingOneNumberAndUpdatesTheCircle)
{
    Hochzählauftrag a;
    a.LfdNr = {1, 4, 4};   // 4 is the split booking: two marked lines
    // The blanks around the start number must be removed before counting. Left in, they would end
    // up in the stored receipt numbers and in the circle.
    a.Startbelegnummer = u(" 1000 ");
    a.BelegkreisAktualisieren = true;
    a.Fenstertitel = u("Hochzählautomatik");
    Hochzählergebnis r;
    {
        // Only the question needs an answer. The closing message, seen in the next test, appears
        // when bookings were passed over.
        Testskript s({vbYes});
        r = BelegnummernHochzählen(a);
        EXPECT_EQ(s.texte().at(0), u("Es sind momentan 3 Buchungen markiert.\r\rSollen diese Buchungen jetzt hochgezählt werden?"));
    }
    EXPECT_TRUE(r.Ok);
    // The question counts marked rows, three here, while the result counts bookings. Booking 4 is
    // marked twice but gets only 1001; counting it twice would use up 1002 and leave a gap.
    EXPECT_EQ(r.Nummeriert, 2);
    EXPECT_EQ(Wert(u("SELECT Belegnummer FROM Journal WHERE LfdNr = 1")).toString(), u("1000"));
    EXPECT_EQ(Wert(u("SELECT Belegnummer FROM Journal WHERE LfdNr = 4")).toString(), u("1001"));
    EXPECT_EQ(r.NächsteStartnummer, u("1002"));
    const Mandantstatus& m = OffenerMandant();
    EXPECT_EQ(m.LetzteBelegnummern.at(size_t(std::max<int16_t>(m.Belegkreislauf, 0))), u("1001"));
}

TEST_F(Listenbuchungen, RenumberingPassesOverLockedAndUnchangeableBookingsAndSaysSo)
{
    // Bookings 2, 3 and 6 are locked in three different ways: by a closing date, by StapelNr -1
    // and by the lock of their month. All three count as passed over. Date literals between #
    // signs are written month first, so this one is 1 December.
    db().Execute(u("UPDATE Journal SET Festschreibungsdatum = #12-01-2024# WHERE LfdNr = 2"), dao::dbFailOnError);
    db().Execute(u("UPDATE Journal SET StapelNr = -1 WHERE LfdNr = 3"), dao::dbFailOnError);
    db().Execute(u("UPDATE Journal SET Belegnummer = 'alt' WHERE LfdNr IN (2, 3, 5, 6)"), dao::dbFailOnError);
    OffenerMandant().Monatssperren[12] = true;   // booking 6 of 31 December
    // The block has to come after the UPDATE that writes 'alt', since that statement also changes
    // booking 5 and would fail. It makes 5 the one booking that is not locked and still cannot be
    // written.
    testutil::Schreibsperre sperre(db(), u("Journal"), testutil::Ändern, u("NEW.LfdNr = 5"));
    Hochzählauftrag a;
    a.LfdNr = {1, 2, 3, 5, 6, 8};
    a.Startbelegnummer = u("A9");
    Hochzählergebnis r;
    {
        Testskript s({vbYes, vbOK});
        r = BelegnummernHochzählen(a);
        EXPECT_EQ(s.texte().last(), u("Hochgezählte Buchungen: 2\rÜbersprungen (festgeschrieben oder Monat abgeschlossen): 3\r"
                                      "Nicht änderbar: 1"));
    }
    EXPECT_EQ(Wert(u("SELECT Belegnummer FROM Journal WHERE LfdNr = 1")).toString(), u("A9"));
    // Of the six marked bookings only 1 and 8 are renumbered. The four between them use no number,
    // so B0 follows A9 directly: the last digit carries over into the letter, and the next start
    // number is B1.
    EXPECT_EQ(Wert(u("SELECT Belegnummer FROM Journal WHERE LfdNr = 8")).toString(), u("B0"));
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE Belegnummer = 'alt'")), 4);
    EXPECT_EQ(r.NächsteStartnummer, u("B1"));
}

TEST_F(Listenbuchungen, RenumberingAsksForMarksAndAStartNumberFirst)
{
    Hochzählauftrag a;
    {
        Testskript s({vbOK});
        // Marks and start number are both absent here, and the notice about the marks comes first.
        // The second part adds a mark so that the check of the start number is reached.
        EXPECT_FALSE(BelegnummernHochzählen(a).Ausgeführt);
        EXPECT_TRUE(s.texte().at(0).startsWith(u("Es sind noch keine Buchungen zum Hochzählen markiert!\r\r")));
    }
    a.LfdNr = {1};
    {
        Testskript s({vbOK});
        const Hochzählergebnis r = BelegnummernHochzählen(a);
        // The separate flag lets the caller tell this refusal from the others.
        EXPECT_TRUE(r.StartnummerFehlt);
        EXPECT_EQ(s.texte().at(0), u("Es ist noch keine Startbelegnummer eingegeben!\r\rBitte ergänzen Sie die Eingabe!"));
    }
    EXPECT_EQ(Wert(u("SELECT Belegnummer FROM Journal WHERE LfdNr = 1")).toString(), u("B1"));
}

TEST_F(Listenbuchungen, MarkingAllAsksEveryTenThousandRows)
{
    db().Execute(u("CREATE TABLE Zahlen (n INTEGER)"), dao::dbFailOnError);
    db().Execute(u("INSERT INTO Zahlen (n) VALUES (1)"), dao::dbFailOnError);
    // Each pass copies the rows with n raised by their present number, so 1..k becomes 1..2k
    // without gaps. Fifteen doublings give 32768 rows from a few statements, and the DELETE cuts
    // them to 25000.
    for (int i = 0; i < 15; ++i)
        db().Execute(u("INSERT INTO Zahlen (n) SELECT n + (SELECT Count(*) FROM Zahlen) FROM Zahlen"), dao::dbFailOnError);
    db().Execute(u("DELETE FROM Zahlen WHERE n > 25000"), dao::dbFailOnError);
    auto rs = db().OpenRecordset(u("SELECT n FROM Zahlen ORDER BY n"), dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
    // With 25000 rows the question comes at 10000 and at 20000. Answering No stops there but keeps
    // the marks already set, which gives 20000 after Yes and No, and 10000 after No at once.
    const struct {
        std::vector<int> antworten;
        long markiert;
    } fälle[] = {{{vbYes, vbYes}, 25000}, {{vbYes, vbNo}, 20000}, {{vbNo}, 10000}};
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.markiert);
        std::vector<QByteArray> marken;
        Testskript s(f.antworten);
        EXPECT_EQ(AlleZeilenMarkieren(*rs, [&](const QByteArray& b) { marken.push_back(b); }), f.markiert);
        EXPECT_EQ(long(marken.size()), f.markiert);
        EXPECT_EQ(s.texte().at(0), u("Es sind bereits 10000 Datensätze markiert. Soll weiter markiert werden?"));
    }
}

// ----- batches --------------------------------------------------------------------------------------

class Stapel : public Listenbuchungen {
protected:
    // The rows of a list of bookings 1, 4 (split: one row per line, three lines) and 5.
    Stapelauftrag Auftrag(bool abschluss)
    {
        Stapelauftrag a;
        a.Abschluss = abschluss;
        a.LfdNr = {1, 4, 4, 4, 5};
        a.Fenstertitel = u("Stapelbuchungen");
        // The two dates are texts for the log entry. Which bookings are handled is decided by the
        // numbers in LfdNr.
        a.DatumVon = u("01.01.2024");
        a.DatumBis = u("31.12.2024");
        return a;
    }
};

TEST_F(Stapel, ClosingLocksEachBookingOnceAndLogsTheRun)
{
    db().Execute(u("DELETE FROM Aktionsprotokoll"), dao::dbFailOnError);
    Stapelergebnis r;
    {
        Testskript s({vbYes, vbOK});
        r = StapelBearbeiten(Auftrag(true));
        ASSERT_EQ(s.gezeigt().size(), 2u);
        // The question counts the five listed rows, split lines included, while the closing
        // message counts the three bookings behind them.
        EXPECT_TRUE(s.gezeigt()[0].text.endsWith(u("Anzahl der Buchungen (inkl. Splittzeilen): 5")));
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Soll die Aktion jetzt durchgeführt werden?\rBitte nochmals bestätigen!\r\r"
                                                      "Aktion: Abschluss der angezeigten Buchungen.")));
        EXPECT_EQ(s.gezeigt()[1].text, u("Es wurden 3 Buchungen bearbeitet!"));
    }
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE StapelNr = -1 AND Festschreibungsdatum = #12-31-2024#")), 3);
    // The count above shows that the three bookings got their closing date. This one, without the
    // date, shows that no booking outside the list was closed along with them.
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE StapelNr = -1")), 3);
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Aktionsprotokoll")), 1);
    EXPECT_EQ(Wert(u("SELECT Hinweis FROM Aktionsprotokoll")).toString(), u("Zeitraum: 01.01.2024 - 31.12.2024 für 3 Buchungen"));
}

// The closing and its log entry are one commit: when the entry cannot be written, no booking is
// closed, and the user learns why.
TEST_F(Stapel, ClosingWithoutItsLogEntryClosesNothing)
{
    db().Execute(u("DELETE FROM Aktionsprotokoll"), dao::dbFailOnError);
    // The journal is compared as text before and after, one line per booking, so that a change to
    // a closing field of any booking shows up, including those not in the list.
    const auto journal = [&] {
        QStringList z;
        auto rs = db().OpenRecordset(u("SELECT LfdNr, StapelNr, Festschreibungsdatum FROM Journal ORDER BY LfdNr"),
                                     dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext())
            z << rs->Value(0).toString() + u'|' + rs->Value(1).toString() + u'|' + rs->Value(2).toString();
        return z;
    };
    const QStringList vorher = journal();
    {
        testutil::Schreibsperre sperre(db(), u("Aktionsprotokoll"), testutil::Einfügen);
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbYes, vbOK});
        const Stapelergebnis r = StapelBearbeiten(Auftrag(true));
        EXPECT_FALSE(r.Ok);
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(u("Fehler bei der Stapelbearbeitung!\r\rNr: "))) << s.gezeigt()[1].text.toStdString();
    }
    EXPECT_EQ(journal(), vorher);
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE StapelNr = -1")), 0);
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Aktionsprotokoll")), 0);
}

TEST_F(Stapel, TakingBackRemovesEachBookingWithItsLinesFromTheirAccounts)
{
    // With this mode a removed booking is expected to leave a history row with its deletion date.
    // There must be three in the end, one per booking and not one per split line.
    OffenerMandant().GoBDProtokollmodus = 2;
    const Currency vorher8300 = Kontowert("8300", "Monat03Haben");
    const Currency vorher8400 = Kontowert("8400", "Monat03Haben");
    {
        Testskript s({vbYes, vbOK});
        EXPECT_EQ(StapelBearbeiten(Auftrag(false)).Bearbeitet, 3);
    }
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE LfdNr IN (1, 4, 5)")), 0);
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Splittbuchungen WHERE LfdNr = 4")), 0);
    // Taking back subtracts the amounts from the month they were posted in. Comparing with the
    // value before leaves room for other March bookings on these accounts; 4930, in contrast, had
    // nothing else in July and falls to zero.
    EXPECT_EQ(Kontowert("8300", "Monat03Haben"), vorher8300 - Euro(100));
    EXPECT_EQ(Kontowert("8400", "Monat03Haben"), vorher8400 - Euro(200));
    EXPECT_EQ(Kontowert("4930", "Monat07Soll"), Currency());
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM JournalHistorie WHERE Löschungsdatum IS NOT NULL")), 3);
    KontenwerteWieNeuAufgebaut();
}

TEST_F(Stapel, TakingBackRefusesLockedBookingsAndRollsBackOnAnyFailure)
{
    const QStringList kontenwerte = Kontenwerte();
    const long buchungen = Anzahl(u("SELECT Count(*) FROM Journal"));
    // One locked booking is enough to refuse the whole list, unlike renumbering, which passes over
    // it. The third case locks March without touching a booking, and the message changes between
    // "ist 1" and "sind 2" with the number found.
    const struct {
        const char* fall;
        const char* vorbereitung;
        int monat;
        const char* meldung;
    } fälle[] = {
        {"festgeschrieben", "UPDATE Journal SET Festschreibungsdatum = #06-30-2024# WHERE LfdNr = 5", 0,
         "Unter den angezeigten Buchungen ist 1 festgeschrieben"},
        {"Stapel abgeschlossen", "UPDATE Journal SET StapelNr = -1 WHERE LfdNr IN (1, 5)", 0,
         "Unter den angezeigten Buchungen sind 2 festgeschrieben"},
        {"Monat abgeschlossen", nullptr, 3, "Unter den angezeigten Buchungen ist 1 festgeschrieben"},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.fall);
        // The cases share one database, so the marks of the previous case are cleared first.
        // Otherwise the lock on booking 1 from the second case would be counted in the third.
        db().Execute(u("UPDATE Journal SET Festschreibungsdatum = Null, StapelNr = Null"), dao::dbFailOnError);
        if (f.vorbereitung)
            db().Execute(u(f.vorbereitung), dao::dbFailOnError);
        OffenerMandant().Monatssperren = {};
        if (f.monat)
            OffenerMandant().Monatssperren[size_t(f.monat)] = true;
        Testskript s({vbOK});
        EXPECT_FALSE(StapelBearbeiten(Auftrag(false)).Ausgeführt);
        EXPECT_TRUE(s.texte().at(0).startsWith(u(f.meldung)));
        EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal")), buchungen);
    }
    // The last case leaves March locked. The runs below must get past the lock check to reach the
    // failures they are about.
    OffenerMandant().Monatssperren = {};
    db().Execute(u("UPDATE Journal SET Festschreibungsdatum = Null, StapelNr = Null"), dao::dbFailOnError);

    // The history of the third booking cannot be written; or its posting is refused (the debit
    // of 4930 in July would leave the amount type); or the account values cannot be written when
    // the run commits.
    OffenerMandant().GoBDProtokollmodus = 2;
    const struct {
        const char* fall;
        QString tabelle;   // empty: no write fails, the posting is refused
        QString bedingung;
        const char* meldung;
    } fehler[] = {
        {"Historie", u("JournalHistorie"), u("NEW.Brutto = 119"), "Fehler bei der Stapelbearbeitung!\r\rNr: "},
        {"Rückbuchung", QString(), QString(), "Fehler bei der Rückbuchung der zu entfernenden Buchungen!"},
        {"Kontenwerte", u("Kontenwerte"), u("NEW.KontoNr = '4930'"), "Fehler bei der Stapelbearbeitung!\r\rNr: "},
    };
    const Currency juli4930 = Kontowert("4930", "Monat07Soll");
    for (const auto& f : fehler) {
        SCOPED_TRACE(f.fall);
        // The block is optional because the refused posting needs none. There the July debit is
        // set so close to the lower limit that subtracting the booking's amount cannot be stored.
        std::optional<testutil::Schreibsperre> sperre;
        if (!f.tabelle.isEmpty())
            sperre.emplace(db(), f.tabelle, testutil::Einfügen | testutil::Ändern, f.bedingung);
        else
            db().Execute(u("UPDATE Kontenwerte SET Monat07Soll = -899999999999.99 WHERE KontoNr = '4930' AND Buchungsjahr = 2024"),
                         dao::dbFailOnError);
        Meldungsskript s({vbYes, vbOK});
        const Stapelergebnis r = StapelBearbeiten(Auftrag(false));
        EXPECT_TRUE(r.Ausgeführt);
        EXPECT_FALSE(r.Ok);
        EXPECT_TRUE(s.texte().last().startsWith(u(f.meldung))) << s.texte().join(u'|').toStdString();
        EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal")), buchungen);
        EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Splittbuchungen WHERE LfdNr = 4")), 3);
        EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM JournalHistorie")), 0);
        if (f.tabelle.isEmpty()) {
            // The rollback must leave the value prepared for this case, not the original one. Only
            // after this check is the original put back, since the comparison that follows uses
            // account values saved before any preparation.
            EXPECT_EQ(Kontowert("4930", "Monat07Soll"), Currency::fromDouble(-899999999999.99));
            db().Execute(u("UPDATE Kontenwerte SET Monat07Soll = ? WHERE KontoNr = '4930' AND Buchungsjahr = 2024"), dao::dbFailOnError,
                         {Variant(juli4930)});
        }
        EXPECT_EQ(Kontenwerte(), kontenwerte);
    }
}

TEST_F(Stapel, NoAsAnswerChangesNothing)
{
    // The script has an answer for the question only: after No there is no closing message.
    Testskript s({vbNo});
    EXPECT_FALSE(StapelBearbeiten(Auftrag(true)).Ausgeführt);
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE StapelNr = -1")), 0);
}
