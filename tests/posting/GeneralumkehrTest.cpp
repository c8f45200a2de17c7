// General reversal booking, the edit guard and the order of receipt numbers.
#include <unistd.h>

#include "BuchenTestHilfe.h"
#include "Testtrigger.h"
#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "posting/Generalumkehr.h"
#include "testutil.h"

// The tests share one starting point: booking 1 is posted in March 2024, and the current receipt
// circle stands at R0099 both in memory and in the settings. R0100 is therefore the number this
// station would propose next, which several tests rely on.
class GeneralumkehrTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        // Amounts stand in the order gross, net, tax. With EA false, 1200 gets 119 in Soll, 8400
        // gets 100 and 1776 gets 19 in Haben.
        Schreiben({1, Date::fromYmd(2024, 3, 15), false, "1200", "8400", "1776", Euro(119), Euro(100), Euro(19)});
        // Gives the source values a reversal must treat differently: batch number, fixing date,
        // entry date and history flag are not taken over, the currency amount is negated, and
        // Rechenart is carried across.
        db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = -1, Festschreibungsdatum = #03-31-2024#,"
                                    " Erfassungsdatum = #03-16-2024#, HistorieVorhanden = True, Währungsbetrag = 100,"
                                    " Rechenart = 'B', Buchungstext = 'Verkauf' WHERE LfdNr = 1"),
                     dao::dbFailOnError);
        ASSERT_TRUE(NeuVerbuchen(1));
        Mandantstatus& m = OffenerMandant();
        // Index 0 is the current circle and counts up; index 1 is marked as a copying circle in
        // BelegkreisKopieren. Tests switch between them through Belegkreislauf.
        m.Belegkreislauf = 0;
        m.LetzteBelegnummern = {QStringLiteral("R0099"), QStringLiteral("K0001")};
        m.BelegkreisKopieren = {false, true};
        m.Beleghochzählen = true;
        // Stored as the booking options store them: the reversal draws its number from the stored circle.
        ASSERT_TRUE(Belegkreisläufe(true));
    }

    // Changes the circle in memory and in the settings together. Changing memory alone would have
    // no lasting effect on the reversal, which reads the stored circle. Belegkreisläufe(true)
    // writes, Belegkreisläufe(false) reads back.
    void LetzteSpeichern(const QString& letzte)
    {
        OffenerMandant().LetzteBelegnummern[0] = letzte;
        ASSERT_TRUE(Belegkreisläufe(true));
    }

    // Opens the whole journal as an editable set and moves to the given booking, since the
    // reversal flags this row and adds its copy through the same record set.
    dao::RecordsetPtr Journal(int32_t aufNr)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset);
        rs->FindFirst(QStringLiteral("LfdNr = %1").arg(aufNr));
        return rs;
    }

    // A missing row yields an empty Variant, so isEmpty() on LfdNr shows that a booking was not
    // written. A field that exists but holds null is tested with isNull() instead.
    Variant Feld(int32_t nr, const QString& feld)
    {
        dao::RecordsetPtr rs = JournalZeile(nr);
        Variant v = rs->Eof() ? Variant() : rs->Value(feld);
        rs->Close();
        return v;
    }
    using BuchungsUmgebung::Feld;
};

TEST_F(GeneralumkehrTest, ReversalCopiesNegatesAndPostsInItsOwnMonth)
{
    // Taken after SetUp posted booking 1; the expected values below are this state plus the April
    // entries.
    const auto märz = AlleMonatswerte();
    dao::RecordsetPtr rs = Journal(1);
    {
        Testskript keineMeldung;
        ASSERT_TRUE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QStringLiteral("R0100"), QStringLiteral("ID7"),
                                        QStringLiteral("Generalumkehr zu Beleg B1"), nullptr));
    }
    EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")).toLong(), 1) << "back on the source booking";
    // The reversal leaves the set on the source, so the new row is reached through the bookmark of
    // the last modification.
    rs->SetBookmark(rs->LastModified());
    EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")).toLong(), 2) << "the copy is the row last added";

    EXPECT_TRUE(Feld(1, "Korrekturbuchung").toBool());
    EXPECT_EQ(Feld(1, "Brutto").toCurrency(), Euro(119)) << "the source keeps its amounts";
    EXPECT_TRUE(Feld(2, "Korrekturbuchung").toBool());
    EXPECT_EQ(Feld(2, "Brutto").toCurrency(), Euro(-119));
    EXPECT_EQ(Feld(2, "Netto").toCurrency(), Euro(-100));
    EXPECT_EQ(Feld(2, "UStBetrag").toCurrency(), Euro(-19));
    EXPECT_EQ(Feld(2, "Währungsbetrag").toCurrency(), Euro(-100));
    EXPECT_EQ(Feld(2, "Belegdatum").toDate(), Date::fromYmd(2024, 4, 10));
    EXPECT_EQ(Feld(2, "Belegnummer").toString(), QStringLiteral("R0100"));
    EXPECT_EQ(Feld(2, "Identnummer").toString(), QStringLiteral("ID7"));
    EXPECT_EQ(Feld(2, "Buchungstext").toString(), QStringLiteral("Generalumkehr zu Beleg B1"));
    EXPECT_EQ(Feld(2, "Ausgangskonto").toString(), QStringLiteral("1200"));
    EXPECT_EQ(Feld(2, "Rechenart").toString(), QStringLiteral("B"));
    // The copy starts as a new booking.
    EXPECT_EQ(Feld(2, "Erfassungsdatum").toDate(), Date::fromYmd(2024, 5, 20));
    // SetUp gave the source a fixing date, batch -1 and a history flag; finding them here would
    // mean the copy had inherited them.
    EXPECT_TRUE(Feld(2, "Festschreibungsdatum").isNull());
    EXPECT_EQ(Feld(2, "StapelNr").toLong(), 0);
    EXPECT_FALSE(Feld(2, "HistorieVorhanden").toBool());

    auto erwartet = märz;
    // The reversal stays on the side of the original and negates the amount: 1200 gets -119 in
    // Soll, not 119 in Haben. March keeps its values because the copy is posted by its own date.
    erwartet[{QStringLiteral("1200"), 2024, QStringLiteral("Monat04Soll")}] = Euro(-119);
    erwartet[{QStringLiteral("8400"), 2024, QStringLiteral("Monat04Haben")}] = Euro(-100);
    erwartet[{QStringLiteral("1776"), 2024, QStringLiteral("Monat04Haben")}] = Euro(-19);
    EXPECT_EQ(AlleMonatswerte(), erwartet);

    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("R0100"));
    // The circles of a year are stored in one setting, separated by semicolons, so the unused
    // second circle must survive the update of the first.
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("BelegKreislauf2024")).startsWith(QStringLiteral("R0100;K0001;")));
    EXPECT_EQ(Programm().Arbeitsbereich->TransactionLevel(), 0);
}

TEST_F(GeneralumkehrTest, ReceiptCircleAdvancesOnlyForALaterNumber)
{
    struct Fall {
        const char* bisher;
        const char* neu;
        const char* danach;
    };
    // Columns are the last number, the number given and the last number afterwards. The reversal
    // succeeds in each case; only the circle differs. "9" to "10" advances although plain text
    // order would put "10" first, and an empty circle takes the first number it gets.
    const Fall fälle[] = {{"R0099", "R0050", "R0099"}, {"9", "10", "10"}, {"10", "9", "10"}, {"", "A1", "A1"}};
    int32_t nr = 1;
    for (const Fall& f : fälle) {
        ASSERT_NO_FATAL_FAILURE(LetzteSpeichern(QString::fromUtf8(f.bisher)));
        dao::RecordsetPtr rs = Journal(nr);
        Testskript keineMeldung;
        ASSERT_TRUE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QString::fromUtf8(f.neu), QString(), QString(), nullptr));
        EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QString::fromUtf8(f.danach)) << f.bisher << " / " << f.neu;
        // Each copy gets the next LfdNr, so this pass's copy is the next pass's source: booking 1
        // produces 2, which produces 3, and so on. A booking that is already flagged as a
        // correction can thus be reversed again.
        ++nr;
    }
    // Without a current circle nothing is advanced: no index, or counting switched off.
    OffenerMandant().Belegkreislauf = -1;
    dao::RecordsetPtr rs = Journal(1);
    ASSERT_TRUE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QStringLiteral("Z9"), QString(), QString(), nullptr));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("A1"));
    OffenerMandant().Belegkreislauf = 0;
    OffenerMandant().Beleghochzählen = false;
    rs = Journal(2);
    ASSERT_TRUE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QStringLiteral("Z9"), QString(), QString(), nullptr));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("A1"));
    // Reads the stored circles over the copy in memory, so the next line tests the settings rather
    // than the value just checked.
    Belegkreisläufe(false);
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("A1")) << "nor stored";
}

// The number proposed from this station's copy of the circles was taken by another station
// meanwhile: the reversal gets the circle's next free number and says so; a number the user typed
// stays as typed, and a copying circle only advances to a later number.
TEST_F(GeneralumkehrTest, AProposalTakenMeanwhileMovesToTheNextFreeNumber)
{
    const QString datei = db().Name();
    // A separate process with its own workspace plays the other station: it changes the stored
    // circle while this process keeps its old copy in memory.
    const pid_t pid = testutil::kindprozess([&] {
        dao::Workspace w;
        auto d = w.OpenDatabase(datei);
        d->Execute(QStringLiteral("UPDATE Einstellungen SET Wert = ? WHERE Einstellung = ?"), dao::dbFailOnError,
                   {Variant(QStringLiteral("R0104;K0001;")), Variant(QStringLiteral("BelegKreislauf2024"))});
        return 0;
    });
    // The child must have finished writing before the reversal starts, or the outcome would depend
    // on timing.
    ASSERT_EQ(testutil::kindWarten(pid), 0);
    ASSERT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("R0099")) << "this station still knows the old value";
    dao::RecordsetPtr rs = Journal(1);
    Testskript keineMeldung;
    // R0100 follows the R0099 known here, so it counts as a proposal. The stored circle is already
    // at R0104, and the copy therefore gets R0105.
    ASSERT_TRUE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QStringLiteral("R0100"), QString(), QString(), nullptr));
    EXPECT_EQ(Feld(2, "Belegnummer").toString(), QStringLiteral("R0105"));
    EXPECT_TRUE(LetzterStatustext().contains(QStringLiteral("R0100")) && LetzterStatustext().contains(QStringLiteral("R0105")))
        << LetzterStatustext().toStdString();
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("R0105"));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[1], QStringLiteral("K0001"));
    // Reloading replaces the copy in memory, so R0105 can only come from the settings.
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("R0105")) << "stored";

    // Typed by the user: kept, and the circle stays where it is.
    rs = Journal(1);
    // The circle now stands at R0105, so R0101 is not the number it would propose and is taken as
    // typed. It is also no later than R0105, which is why the circle stays.
    ASSERT_TRUE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QStringLiteral("R0101"), QString(), QString(), nullptr));
    EXPECT_EQ(Feld(3, "Belegnummer").toString(), QStringLiteral("R0101"));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("R0105"));

    // A copying circle takes a later number only.
    OffenerMandant().Belegkreislauf = 1;
    // K0000 lies before the stored K0001 and leaves it alone; K0002 lies after it and replaces it.
    // The reload in the loop shows the stored value each time.
    for (const auto& [nummer, danach] : {std::pair{"K0000", "K0001"}, std::pair{"K0002", "K0002"}}) {
        rs = Journal(1);
        ASSERT_TRUE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QString::fromUtf8(nummer), QString(), QString(), nullptr));
        ASSERT_TRUE(Belegkreisläufe(false));
        EXPECT_EQ(OffenerMandant().LetzteBelegnummern[1], QString::fromUtf8(danach)) << nummer;
    }
}

// The circle read inside a reversal that fails afterwards is not kept: this station's copy of the
// circles is what it was before, and nothing is stored.
TEST_F(GeneralumkehrTest, AFailedReversalKeepsTheCirclesAsTheyWere)
{
    const std::vector<QString> vorher = OffenerMandant().LetzteBelegnummern;
    // Refuses inserts into the journal, so the reversal fails when it writes the copy, after the
    // circle has been read.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Einfügen);
    ASSERT_TRUE(sperre.aktiv());
    dao::RecordsetPtr rs = Journal(1);
    Meldungsskript s({}, [](const QString&) {});
    EXPECT_FALSE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QStringLiteral("R0100"), QString(), QString(), nullptr));
    // Lifted before the checks; from here on the comparison covers memory first and then, after
    // the reload, the settings.
    sperre.Aufheben();
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern, vorher);
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("R0099")) << "nothing stored";
    EXPECT_FALSE(Feld(1, "Korrekturbuchung").toBool());
}

TEST(Belegnummern, CountingOrder)
{
    // The new number comes first here, the reverse of the column order in the receipt circle test
    // above.
    struct Fall {
        const char* neu;
        const char* bisher;
        bool folgt;
    };
    // Digits count by value, so "A10" follows "A9" and "2024-10" follows "2024-9", while a later
    // letter wins over a larger number, as "B1" after "A9". Equal numbers do not follow each
    // other, yet "0010" follows "10". Anything follows an empty number, and an empty one does not
    // follow "X".
    const Fall fälle[] = {
        {"R0100", "R0099", true}, {"R0050", "R0099", false}, {"10", "9", true},   {"9", "10", false},
        {"R0099", "R0099", false}, {"B1", "A9", true},       {"A10", "A9", true}, {"2024-10", "2024-9", true},
        {"X", "", true},          {"", "X", false},          {"0010", "10", true},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(BelegnummerFolgtAuf(QString::fromUtf8(f.neu), QString::fromUtf8(f.bisher)), f.folgt) << f.neu << " / " << f.bisher;
}

TEST_F(GeneralumkehrTest, SplitBookingGetsNegatedCopiesOfItsLines)
{
    // A split booking has neither counter nor tax account in its header; the accounts come from
    // its lines, here 40 and 50 in Soll against 90 in Haben.
    Testbuchung s{5, Date::fromYmd(2024, 3, 1), false, "1200", nullptr, nullptr, Euro(90), Euro(90), Currency(), true};
    Schreiben(s);
    Zeile(5, 1, "4400", Euro(40), Currency());
    Zeile(5, 2, "4900", Euro(50), Currency());
    Zeile(5, 3, "1200", Currency(), Euro(90));
    ASSERT_TRUE(NeuVerbuchen(5));
    const auto vorher = AlleMonatswerte();

    dao::RecordsetPtr rs = Journal(5);
    dao::RecordsetPtr zeilen = Splittzeilen(5);
    {
        Testskript keineMeldung;
        // Dated in March like the source, so the negated lines meet the original ones in the same
        // month and cancel them. A later month would leave both sets of values standing.
        ASSERT_TRUE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 3, 28), QStringLiteral("R0100"), QString(), QString(), zeilen.get()));
    }
    // The copy is booking 6, one above the highest number present, although 2 to 4 are unused.
    dao::RecordsetPtr kopie = Splittzeilen(6);
    ASSERT_EQ(kopie->RecordCount(), 3);
    kopie->MoveFirst();
    EXPECT_EQ(kopie->Value(QStringLiteral("LfdZeile")).toLong(), 1);
    EXPECT_EQ(kopie->Value(QStringLiteral("Soll")).toCurrency(), Euro(-40));
    // The second amount column of the line is negated along with Soll; otherwise the two would
    // contradict each other.
    EXPECT_EQ(kopie->Value(QStringLiteral("SollW")).toCurrency(), Euro(-40));
    EXPECT_EQ(kopie->Value(QStringLiteral("Buchungstext")).toString(), QStringLiteral("Zeile 1"));
    kopie->MoveLast();
    EXPECT_EQ(kopie->Value(QStringLiteral("Haben")).toCurrency(), Euro(-90));
    EXPECT_EQ(kopie->Value(QStringLiteral("KontoNr")).toString(), QStringLiteral("1200"));
    // Every line is taken out again on its own side: March is back to booking 1 alone.
    Splittzeilen(5);
    auto erwartet = vorher;
    // Removes 4400 and 4900, whose 40 and 50 are now zero, but keeps 1200 in Soll, where the 119
    // of booking 1 stands. The next line drops the 90 of 1200 in Haben. Accounts at zero are
    // expected to be absent, not present with a zero.
    std::erase_if(erwartet, [](const auto& e) { return std::get<2>(e.first) == QLatin1String("Monat03Soll") && std::get<0>(e.first) != QLatin1String("1200"); });
    erwartet.erase({QStringLiteral("1200"), 2024, QStringLiteral("Monat03Haben")});
    EXPECT_EQ(AlleMonatswerte(), erwartet);
    EXPECT_EQ(Splittzeilen(5)->RecordCount(), 3) << "the source's lines stay";
}

TEST_F(GeneralumkehrTest, FailedPostingUndoesEverything)
{
    Testbuchung s{5, Date::fromYmd(2024, 3, 1), false, "1200", nullptr, nullptr, Euro(90), Euro(90), Currency(), true};
    Schreiben(s);
    Zeile(5, 1, "4400", Euro(90), Currency());
    ASSERT_TRUE(NeuVerbuchen(5));
    const auto vorher = AlleMonatswerte();
    const QString fehlertext = QStringLiteral("Die Korrekturbuchung wird wegen Buchungsfehler nicht durchgeführt!");

    // A split booking without its lines (as the booking table calls it).
    {
        // Booking 5 is marked as split but no line set is handed over. The reversal refuses with
        // its own message alone, as no posting error comes before it.
        dao::RecordsetPtr rs = Journal(5);
        Testskript s({vbOK});
        EXPECT_FALSE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 1), QStringLiteral("R0100"), QString(), QString(), nullptr));
        EXPECT_EQ(s.texte(), QStringList{fehlertext});
    }
    // A plain booking whose posting the engine refuses.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Ändern, QStringLiteral("NEW.KontoNr = '8400'"));
    // The lock hits account 8400, the counter account of booking 1. If it were not active the
    // reversal would succeed and the checks below would fail for a misleading reason.
    ASSERT_TRUE(sperre.aktiv());
    {
        dao::RecordsetPtr rs = Journal(1);
        Testskript s({vbOK, vbOK});
        EXPECT_FALSE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 3, 20), QStringLiteral("R0100"), QString(), QString(), nullptr));
        // The posting reports its own error first, then the reversal says that it was not carried
        // out; the script therefore needs two answers.
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Es ist ein Fehler beim Verbuchen aufgetreten!")));
        EXPECT_EQ(s.gezeigt()[1].text, fehlertext);
    }
    // Covers both failed attempts at once: account values, source flags, copy, copied lines,
    // circle and transaction level must be as they were before the first.
    EXPECT_EQ(AlleMonatswerte(), vorher);
    EXPECT_FALSE(Feld(1, "Korrekturbuchung").toBool());
    EXPECT_FALSE(Feld(5, "Korrekturbuchung").toBool());
    EXPECT_TRUE(Feld(6, "LfdNr").isEmpty()) << "no copy was written";
    EXPECT_EQ(Splittzeilen(6)->RecordCount(), 0);
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("R0099"));
    EXPECT_EQ(Programm().Arbeitsbereich->TransactionLevel(), 0);
}

TEST_F(GeneralumkehrTest, EditGuardJudgesByTheLocksOfTheBookingsOwnYear)
{
    Mandantstatus& m = OffenerMandant();
    // For the current year the guard goes by the locks in memory, where index 3 is March. For 2023
    // it goes by the stored setting, whose fifth entry closes May. The same month can therefore be
    // closed in one year and open in the other.
    m.AktuellesBuchungsjahr = 2024;
    m.Monatssperren = {};
    m.Monatssperren[3] = true;
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("MonatSperre2023"), QStringLiteral("0;0;0;0;1;0;0;0;0;0;0;0")));
    const QString gesperrt = QStringLiteral("Der Buchungsmonat ist abgeschlossen!\rEs ist daher keine Änderung mehr möglich!");
    const QString op = QStringLiteral("Die Buchung enthält OP-Angaben!\rEine Änderung ist nur in der normalen Buchungsmaske möglich!");
    struct Fall {
        Date datum;
        const char* opText;
        bool erlaubt;
        QString meldung;
    };
    // The last case lies in an open month, so the refusal comes from the OP text alone and carries
    // its own message.
    const Fall fälle[] = {
        {Date::fromYmd(2024, 3, 15), "", false, gesperrt},
        {Date::fromYmd(2024, 4, 15), "", true, QString()},
        {Date::fromYmd(2023, 3, 15), "", true, QString()},     // March is open in 2023
        {Date::fromYmd(2023, 5, 15), "", false, gesperrt},     // May is closed in 2023
        {Date::fromYmd(2024, 4, 15), "OP 4711", false, op},
    };
    for (const Fall& f : fälle) {
        // One answer is scripted where a message is expected and none where the change is allowed;
        // the texts shown are compared afterwards.
        Testskript s(f.meldung.isEmpty() ? std::vector<int>{} : std::vector<int>{vbOK});
        EXPECT_EQ(BuchungAenderbarPruefen(f.datum, QString::fromUtf8(f.opText)), f.erlaubt) << f.datum.toGerman().toStdString();
        EXPECT_EQ(s.texte(), f.meldung.isEmpty() ? QStringList() : QStringList{f.meldung});
    }
}

TEST_F(GeneralumkehrTest, FailureAfterThePostingUndoesThePostingAndTheSourceFlag)
{
    // Booking 1 is the only one posted, so this is the state that must return after the failure.
    const auto vorher = AlleMonatswerte();
    // The copy is posted, then its row cannot be written.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Einfügen);
    ASSERT_TRUE(sperre.aktiv());
    {
        dao::RecordsetPtr rs = Journal(1);
        Testskript keineMeldung;   // this failure shows no message of its own
        EXPECT_FALSE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QStringLiteral("R0100"), QString(), QString(), nullptr));
    }
    EXPECT_EQ(AlleMonatswerte(), vorher) << "the copy's posting is undone with it";
    EXPECT_FALSE(Feld(1, "Korrekturbuchung").toBool());
    EXPECT_TRUE(Feld(2, "LfdNr").isEmpty());
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("R0099"));
    EXPECT_EQ(Programm().Arbeitsbereich->TransactionLevel(), 0);

    // A record set without a current row, or one that cannot be edited, reverses nothing.
    sperre.Aufheben();
    {
        // No booking 999 exists, so the set has no row to reverse.
        dao::RecordsetPtr leer = JournalZeile(999);
        Testskript keineMeldung;
        EXPECT_FALSE(GeneralumkehrBuchen(*leer, Date::fromYmd(2024, 4, 10), QStringLiteral("R0100"), QString(), QString(), nullptr));
        dao::RecordsetPtr nurLesen =
            db().OpenRecordset(QStringLiteral("SELECT * FROM Journal"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        EXPECT_FALSE(GeneralumkehrBuchen(*nurLesen, Date::fromYmd(2024, 4, 10), QStringLiteral("R0100"), QString(), QString(), nullptr));
    }
    // The lock is gone by now, so unchanged values show that the reversal itself turned both
    // record sets down.
    EXPECT_EQ(AlleMonatswerte(), vorher);
    EXPECT_FALSE(Feld(1, "Korrekturbuchung").toBool());
    EXPECT_TRUE(Feld(2, "LfdNr").isEmpty());
    EXPECT_EQ(Programm().Arbeitsbereich->TransactionLevel(), 0);
}

TEST_F(GeneralumkehrTest, SplitReversalWhosePostingFailsLeavesNoCopiedLines)
{
    Testbuchung s{5, Date::fromYmd(2024, 3, 1), false, "1200", nullptr, nullptr, Euro(90), Euro(90), Currency(), true};
    Schreiben(s);
    Zeile(5, 1, "4400", Euro(40), Currency());
    Zeile(5, 2, "4900", Euro(50), Currency());
    ASSERT_TRUE(NeuVerbuchen(5));
    // Includes the posted values of booking 5, so a reversal undone only in part would show as a
    // difference in 4400 or 1200.
    const auto vorher = AlleMonatswerte();
    // The second line's account refuses the posting, after the first line was posted.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Ändern, QStringLiteral("NEW.KontoNr = '4900'"));
    ASSERT_TRUE(sperre.aktiv());
    // Lines are posted in order: the negated 40 on 4400 goes through before 4900 refuses. Undoing
    // must therefore take back a posting that had already succeeded, not merely stop.
    dao::RecordsetPtr rs = Journal(5);
    dao::RecordsetPtr zeilen = Splittzeilen(5);
    {
        Testskript meldungen({vbOK, vbOK});
        EXPECT_FALSE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 1), QStringLiteral("R0100"), QString(), QString(), zeilen.get()));
        // The first message names the split lines, unlike the one for a plain booking; the closing
        // message is the same for both.
        ASSERT_EQ(meldungen.gezeigt().size(), 2u);
        EXPECT_TRUE(meldungen.gezeigt()[0].text.startsWith(QStringLiteral("Es ist ein Fehler beim Verbuchen der Splittzeilen aufgetreten!")));
        EXPECT_EQ(meldungen.gezeigt()[1].text, QStringLiteral("Die Korrekturbuchung wird wegen Buchungsfehler nicht durchgeführt!"));
    }
    EXPECT_EQ(AlleMonatswerte(), vorher);
    EXPECT_EQ(Splittzeilen(6)->RecordCount(), 0);
    EXPECT_TRUE(Feld(6, "LfdNr").isEmpty());
    EXPECT_FALSE(Feld(5, "Korrekturbuchung").toBool());
    EXPECT_EQ(Programm().Arbeitsbereich->TransactionLevel(), 0);
}

// While another station holds the client's write lock, the reversal waits the lock timeout, says
// that the client is busy (never returns silently) and writes nothing; once the lock is gone it
// goes through.
TEST_F(GeneralumkehrTest, ReversalUnderAnotherStationsLockSaysSo)
{
    const auto vorher = AlleMonatswerte();
    const QString pfad = db().Name();
    // The child writes one byte as soon as it holds the lock. Without this signal the reversal
    // could run before the lock exists and succeed.
    int rohr[2];
    ASSERT_EQ(pipe(rohr), 0);
    // Created before the child process starts, so that both sides have the same release to wait
    // for and to give.
    testutil::Freigabe freigabe;
    const pid_t pid = testutil::kindprozess([&] {
        close(rohr[0]);
        dao::Workspace ws;
        auto andere = ws.OpenDatabase(pfad);
        ws.BeginTrans();
        // Sets the column to its own value: no data changes, but the open transaction takes the
        // write lock and holds it until the commit.
        andere->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = Bezeichnung WHERE KontoNr = '1200'"), dao::dbFailOnError);
        (void)!write(rohr[1], "x", 1);
        freigabe.Warten();   // holds the lock until the reversal has been refused
        ws.CommitTrans();
        return 0;
    });
    // The parent's write end must be closed, or the read below would block forever if the child
    // ended without writing. With it closed the read returns 0 and the assertion fails.
    close(rohr[1]);
    char c;
    ASSERT_EQ(read(rohr[0], &c, 1), 1);
    close(rohr[0]);
    // Shortens the wait for the lock, which the child gives up only after the reversal has
    // returned.
    Programm().Arbeitsbereich->SetLockTimeout(300);
    {
        dao::RecordsetPtr rs = Journal(1);
        Testskript s({vbOK});
        EXPECT_FALSE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QStringLiteral("R0100"), QString(), QString(), nullptr));
        // Exactly one message: the reversal stops at the lock and does not add its usual text
        // about posting errors.
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Der Mandant wird gerade an einem anderen Arbeitsplatz bearbeitet")))
            << s.texte()[0].toStdString();
    }
    freigabe.Geben();
    // Waits until the child has committed and ended, so the lock is certainly free for the second
    // attempt.
    ASSERT_EQ(testutil::kindWarten(pid), 0);
    EXPECT_EQ(AlleMonatswerte(), vorher);
    EXPECT_FALSE(Feld(1, "Korrekturbuchung").toBool());
    EXPECT_TRUE(Feld(2, "LfdNr").isEmpty());
    EXPECT_EQ(Programm().Arbeitsbereich->TransactionLevel(), 0);
    {
        dao::RecordsetPtr rs = Journal(1);
        Testskript keineMeldung;
        // The same call with the same number now succeeds, so the refusal left nothing behind that
        // stands in the way, neither an open transaction nor a used number.
        EXPECT_TRUE(GeneralumkehrBuchen(*rs, Date::fromYmd(2024, 4, 10), QStringLiteral("R0100"), QString(), QString(), nullptr));
    }
    EXPECT_EQ(Feld(2, "Brutto").toCurrency(), Euro(-119));
}
