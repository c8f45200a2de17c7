// Clean-up of the client database, the check of split lines, the journal data checks and the
// compaction of the open client (with a failure to put the compacted file in place).
#include <cerrno>
#include <dlfcn.h>

#include <QFileInfo>

#include "PruefungTestHilfe.h"
#include "core/Mandant.h"
#include "core/Reparatur.h"
#include "posting/Bereinigung.h"

namespace {

// While set, the C library's rename fails; otherwise it does what the library does.
bool umbenennenScheitert = false;

}  // namespace

// Takes the place of the C library's rename for this test program, so a test can make the final
// replacement of a file fail without touching folder permissions. The signature must match the
// library's declaration, and calls pass through unchanged while the flag is false.
extern "C" int rename(const char* alt, const char* neu) noexcept
{
    // Fails the way the library does, with -1 and errno set, so the caller takes its ordinary
    // error path. The file system is not touched.
    if (umbenennenScheitert) {
        errno = EACCES;
        return -1;
    }
    using Fn = int (*)(const char*, const char*);
    // RTLD_NEXT finds the next definition after this one, which is the library's. Calling rename
    // by name here would call this function again without end. The static keeps the address, so
    // the lookup is done once.
    static const Fn echt = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "rename"));
    return echt(alt, neu);
}

// Adds direct access to split lines and journal fields to the shared test environment. The tests
// write rows straight into the tables, faulty ones included, run one maintenance function with
// scripted answers to its message boxes, and read the tables again.
class BereinigungTest : public PruefungsUmgebung {
protected:
    // Reads the whole table of split lines, not those of one booking, so a comparison also catches
    // lines that should have been deleted. The ORDER BY gives a fixed order, which the comparison
    // with a literal list needs.
    std::vector<std::tuple<int, int, QString>> Zeilen()
    {
        std::vector<std::tuple<int, int, QString>> z;
        dao::RecordsetPtr rs = db().OpenRecordset(
            QStringLiteral("SELECT LfdNr, LfdZeile, Buchungstext FROM Splittbuchungen ORDER BY LfdNr, LfdZeile"),
            dao::RecordsetTyp::Snapshot);
        while (!rs->Eof()) {
            z.emplace_back(rs->Value(0).toLong(), rs->Value(1).toInt16(), rs->Value(2).toString());
            rs->MoveNext();
        }
        rs->Close();
        return z;
    }

    // Writes a split line without any check, so a test can create lines with no booking, gaps in
    // the numbers or wrong signs. Values in weitere take precedence over the defaults: passing
    // KontoNr " 8400 " replaces "1200", while Soll is added as a further column.
    void ZeileMitText(int32_t nr, int16_t zeile, const QString& text, Feldwerte weitere = {})
    {
        Feldwerte w{{QStringLiteral("LfdNr"), Variant(nr)},
                    {QStringLiteral("LfdZeile"), Variant(zeile)},
                    {QStringLiteral("KontoNr"), Variant(QStringLiteral("1200"))},
                    {QStringLiteral("Buchungstext"), Variant(text)}};
        for (const auto& [n, v] : weitere) {
            // Looks for the column among those already set, so that no column is named twice in
            // the insert.
            auto it = std::find_if(w.begin(), w.end(), [&n](const auto& e) { return e.first == n; });
            if (it != w.end())
                it->second = v;
            else
                w.emplace_back(n, v);
        }
        Einfügen(QStringLiteral("Splittbuchungen"), w);
    }

    // The column name is built into the SQL text because a parameter can only stand for a value;
    // the number is passed as a parameter. Use it with fixed column names only.
    Variant Journalfeld(int32_t nr, const QString& feld)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT [") + feld + QStringLiteral("] FROM Journal WHERE LfdNr = ?"),
                                                  dao::RecordsetTyp::Snapshot, 0, {Variant(nr)});
        // Without a matching booking the result is a default Variant, as no row may be read at the
        // end of the recordset. The value is taken before the recordset is closed.
        const Variant v = rs->Eof() ? Variant() : rs->Value(0);
        rs->Close();
        return v;
    }
};

// ----- clean-up -------------------------------------------------------------------------------

TEST_F(BereinigungTest, CleanUpRemovesOrphanRowsKeepsLockedPlaceholdersAndValuesOfMissingAccounts)
{
    OffenerMandant().GoBDProtokollmodus = 2;
    KontoAnlegen(QStringLiteral("1200"));
    BuchungSchreiben(1);
    // Bookings 2, 3 and 4 are all unfinished new bookings. Only 2 may be deleted: 3 carries a lock
    // date and 4 the batch number -1, and both count as locked here.
    BuchungSchreiben(2, {{QStringLiteral("Neubuchung"), Variant(true)}});
    BuchungSchreiben(3, {{QStringLiteral("Neubuchung"), Variant(true)}, {QStringLiteral("Festschreibungsdatum"), Variant(Date::fromYmd(2024, 4, 1))}});
    BuchungSchreiben(4, {{QStringLiteral("Neubuchung"), Variant(true)}, {QStringLiteral("StapelNr"), Variant(int16_t(-1))}});
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("ABSoll"), Variant(Currency::fromUnits(5)));
    // Accounts 4711 and 0815 have values but no row in Konten. The three values belong to two
    // accounts, which is why the message speaks of 2 and not 3.
    KontenwertSetzen(QStringLiteral("4711"), 2024, QStringLiteral("ABSoll"), Variant(Currency::fromUnits(5)));
    KontenwertSetzen(QStringLiteral("4711"), 2023, QStringLiteral("Budget"), Variant(Currency::fromUnits(70)));
    KontenwertSetzen(QStringLiteral("0815"), 2022, QStringLiteral("ABHaben"), Variant(Currency::fromUnits(3)));
    Einfügen(QStringLiteral("Kostenstellen"), {{QStringLiteral("Kostenstelle"), Variant(10.0)}, {QStringLiteral("Text"), Variant("KS")}});
    Einfügen(QStringLiteral("KostenstellenKontenBudget"), {{QStringLiteral("Kostenstelle"), Variant(10.0)}, {QStringLiteral("KontoNr"), Variant("1200")}});
    // Cost centre 11 was never created, so this budget row is an orphan. The row for cost centre
    // 10 above must survive.
    Einfügen(QStringLiteral("KostenstellenKontenBudget"), {{QStringLiteral("Kostenstelle"), Variant(11.0)}, {QStringLiteral("KontoNr"), Variant("1200")}});

    std::vector<int32_t> behalten;
    {
        // The script holds one answer for one message. The clean-up tells the user about the new
        // accounts but asks nothing before it deletes.
        Testskript s({vbOK});
        behalten = DatenbankBereinigen();
        EXPECT_EQ(s.texte(), QStringList{QStringLiteral("Achtung! Es wurden 2 Fehlkonten neu angelegt!")});
    }
    // The return value names the unfinished bookings that were kept, not the deleted ones. The
    // same numbers appear in the log entry checked at the end.
    EXPECT_EQ(behalten, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(Journalnummern(), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(ZeileVorhanden(QStringLiteral("1200"), 2024));
    // Values of accounts missing from Konten stay in every year, under accounts made for them.
    EXPECT_EQ(Wert(QStringLiteral("4711"), 2024, QStringLiteral("ABSoll")), Currency::fromUnits(5));
    EXPECT_EQ(Wert(QStringLiteral("4711"), 2023, QStringLiteral("Budget")), Currency::fromUnits(70));
    EXPECT_EQ(Wert(QStringLiteral("0815"), 2022, QStringLiteral("ABHaben")), Currency::fromUnits(3));
    // The accounts made for the stray values must be recognisable by kind and name and must not be
    // hidden, so that the user can find them.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE KontoNr IN ('4711', '0815') AND Kontoart = 'B'"
                                    " AND Bezeichnung = '<Fehl-Konto Reorg-Lauf>' AND NOT Ausblenden")), 2);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM KostenstellenKontenBudget")), 1);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM KostenstellenKontenBudget WHERE Kostenstelle = 10")), 1);
    // The deleted placeholder is recorded in the history as deleted.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie WHERE LfdNrLöschung IS NOT NULL AND Buchungstext = 'Buchung 2'")), 1);
    // The helper returns the latest status text, so this also shows that the budget check is the
    // last step to announce itself.
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Bitte warten! Kostenstellenbezogene Kontenbudgetwerte werden geprüft..."));
    EXPECT_EQ(Protokoll().back(), std::make_pair(QStringLiteral("Datenbank bereinigen"),
                                                 QStringLiteral("Festgeschriebene nicht abgeschlossene Neubuchungen nicht gelöscht (LfdNr): 3, 4")));
}

// ----- split lines ----------------------------------------------------------------------------

TEST_F(BereinigungTest, SplitLineCheckRemovesOrphansRenumbersAndFixesSigns)
{
    // The numbers 2, 5 and 9 have gaps and do not start at 1. They must become 1, 2 and 3 in the
    // same order, which the texts a, b and c make visible.
    BuchungSchreiben(17, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    ZeileMitText(17, 2, QStringLiteral("a"));
    // The currency amount has to follow the sign of the main amount: Soll -50 with SollW 40
    // becomes SollW -40. The next line checks the same for Haben, where HabenW 7 becomes -7.
    ZeileMitText(17, 5, QStringLiteral("b"), {{QStringLiteral("Soll"), Variant(Currency::fromUnits(-50))}, {QStringLiteral("SollW"), Variant(Currency::fromUnits(40))}});
    ZeileMitText(17, 9, QStringLiteral("c"), {{QStringLiteral("Haben"), Variant(Currency::fromUnits(-7))}, {QStringLiteral("HabenW"), Variant(Currency::fromUnits(7))}});
    // There is no booking 99, so this line is an orphan and must go.
    ZeileMitText(99, 1, QStringLiteral("ohne Buchung"));
    BuchungSchreiben(20);  // no split booking
    ZeileMitText(20, 1, QStringLiteral("fremd"));
    // The flag is never Null: written as Null it is False, so the line goes.
    BuchungSchreiben(21, {{QStringLiteral("Splittbuchung"), Variant::null()}});
    ZeileMitText(21, 1, QStringLiteral("Null-Kennzeichen"));
    // Lines 0 and 1 become 1 and 2 although the new number 1 is still in use.
    BuchungSchreiben(30, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    ZeileMitText(30, 0, QStringLiteral("x"));
    ZeileMitText(30, 1, QStringLiteral("y"));
    // A locked booking keeps its lines and their numbers.
    BuchungSchreiben(40, {{QStringLiteral("Festschreibungsdatum"), Variant(Date::fromYmd(2024, 4, 1))}});
    // Booking 40 is not written as a split booking, so its line would be deleted like that of
    // booking 20. The lock date prevents this, and number 3 is not changed to 1 either. The log
    // entry names the booking instead.
    ZeileMitText(40, 3, QStringLiteral("gesperrt"));

    SplittbuchungenPruefen();
    const std::vector<std::tuple<int, int, QString>> erwartet{
        {17, 1, QStringLiteral("a")}, {17, 2, QStringLiteral("b")}, {17, 3, QStringLiteral("c")},
        {30, 1, QStringLiteral("x")}, {30, 2, QStringLiteral("y")},
        {40, 3, QStringLiteral("gesperrt")}};
    EXPECT_EQ(Zeilen(), erwartet);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT SollW FROM Splittbuchungen WHERE LfdNr = 17 AND LfdZeile = 2")), -40);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT HabenW FROM Splittbuchungen WHERE LfdNr = 17 AND LfdZeile = 3")), -7);
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Bitte warten! Die Splittbuchungen werden geprüft..."));
    EXPECT_EQ(Protokoll().back(), std::make_pair(QStringLiteral("Splittbuchungen prüfen"),
                                                 QStringLiteral("Splittzeilen festgeschriebener Buchungen nicht gelöscht (LfdNr): 40")));
    EXPECT_FALSE(SanduhrAktiv());
}

// ----- journal checks -------------------------------------------------------------------------

TEST_F(BereinigungTest, BookingsWithoutCurrencyGetTheMainCurrencyAndTheirAmountByKind)
{
    // One booking without currency data: its kind of calculation and the currency amount that the
    // check should fill in.
    struct Fall {
        Variant rechenart;
        int betrag;
    };
    // The amount depends on the kind: N and S lead to 100, while U, B and a missing kind lead to
    // 119. The booking number is the array index plus one.
    const Fall fälle[] = {{Variant::null(), 119}, {Variant("N"), 100}, {Variant("U"), 119}, {Variant("S"), 100}, {Variant("B"), 119}};
    int32_t nr = 1;
    for (const Fall& f : fälle)
        BuchungSchreiben(nr++, {{QStringLiteral("Rechenart"), f.rechenart},
                                {QStringLiteral("Währung"), Variant::null()},
                                {QStringLiteral("Währungsbetrag"), Variant::null()},
                                {QStringLiteral("Währungkurs"), Variant::null()},
                                {QStringLiteral("Währungseinheit"), Variant::null()},
                                {QStringLiteral("Währungsstellen"), Variant::null()}});
    // After the loop nr is 6. A currency made up of blanks counts as missing just like Null, and
    // for a split booking the lines need their currency amounts too: Soll 119 must give SollW 119.
    BuchungSchreiben(nr, {{QStringLiteral("Währung"), Variant("   ")}, {QStringLiteral("Splittbuchung"), Variant(true)}});
    ZeileMitText(nr, 1, QStringLiteral("z"), {{QStringLiteral("Soll"), Variant(Currency::fromUnits(119))}});
    {
        // One answer is enough, because missing currencies are filled in without asking.
        Testskript s({vbNo});  // only the renumbering question
        JournalDatenPruefen();
    }
    for (int32_t i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Journalfeld(i, QStringLiteral("Währung")).toString(), QStringLiteral("EUR"));
        EXPECT_EQ(Journalfeld(i, QStringLiteral("Währungsbetrag")).toCurrency(), Currency::fromUnits(fälle[i - 1].betrag));
        EXPECT_EQ(Journalfeld(i, QStringLiteral("Währungkurs")).toDouble(), 1.0);
        EXPECT_EQ(Journalfeld(i, QStringLiteral("Währungseinheit")).toDouble(), 1.0);
        EXPECT_EQ(Journalfeld(i, QStringLiteral("Währungsstellen")).toInt16(), -1);
    }
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT SollW FROM Splittbuchungen WHERE LfdNr = 6")), 119);
    EXPECT_TRUE(SanduhrAktiv()) << "the hourglass is left for the caller";
    // The check leaves the hourglass on, so the test does the caller's part and switches it off.
    Sanduhr(false);
}

TEST_F(BereinigungTest, WrongCurrencyAmountsAndMissingRatesAreMendedOnYes)
{
    // The booking is in the main currency, so its currency amount should equal its own amount of
    // 119. The 100 written here is the mismatch that the first question reports.
    BuchungSchreiben(1, {{QStringLiteral("Währungsbetrag"), Variant(Currency::fromUnits(100))}});
    BuchungSchreiben(2, {{QStringLiteral("Währungsbetrag"), Variant::null()}});  // not selected
    // The rate of 1.1 in the booking does not help: the booking is still reported as lacking an
    // exchange rate. Its split lines carry 130 as currency amount, so they have to be changed
    // together with it.
    BuchungSchreiben(3, {{QStringLiteral("Währung"), Variant("USD")}, {QStringLiteral("Währungsbetrag"), Variant(Currency::fromUnits(130))},
                         {QStringLiteral("Währungkurs"), Variant(1.1)}, {QStringLiteral("Splittbuchung"), Variant(true)}});
    ZeileMitText(3, 1, QStringLiteral("s"), {{QStringLiteral("Soll"), Variant(Currency::fromUnits(119))}, {QStringLiteral("SollW"), Variant(Currency::fromUnits(130))}});
    ZeileMitText(3, 2, QStringLiteral("h"), {{QStringLiteral("Haben"), Variant(Currency::fromUnits(119))}, {QStringLiteral("HabenW"), Variant(Currency::fromUnits(130))}});
    {
        // The answers are used up in the order of the questions: mend the amounts, mend the rates,
        // then No to the renumbering so that bookings 1 to 3 can still be found by number.
        Testskript s({vbYes, vbYes, vbNo});
        JournalDatenPruefen();
        ASSERT_EQ(s.gezeigt().size(), 3u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Achtung! Es wurden 1 Buchungen mit einem wahrscheinlich\r")));
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Prüfung auf Währungsbeträge"));
        // The second button is the default, so pressing Enter means No and the amounts stay as
        // they are.
        EXPECT_EQ(s.gezeigt()[0].flags, vbYesNo | vbQuestion | vbDefaultButton2);
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(QStringLiteral("Achtung! Es wurden 1 Buchungen mit einem fehlenden\r")));
        EXPECT_EQ(s.gezeigt()[1].titel, QStringLiteral("Prüfung auf Wechselkurse"));
        EXPECT_TRUE(s.gezeigt()[2].text.startsWith(QStringLiteral("Soll die Verbindung Normal- zu Splittbuchungen geprüft werden?\r\n\r\n")));
    }
    EXPECT_EQ(Journalfeld(1, QStringLiteral("Währungsbetrag")).toCurrency(), Currency::fromUnits(119));
    EXPECT_TRUE(Journalfeld(2, QStringLiteral("Währungsbetrag")).isNull());
    // The booking without a rate is in the main currency now, its amounts consistent with it.
    EXPECT_EQ(Journalfeld(3, QStringLiteral("Währung")).toString(), QStringLiteral("EUR"));
    EXPECT_EQ(Journalfeld(3, QStringLiteral("Währungkurs")).toDouble(), 1.0);
    EXPECT_EQ(Journalfeld(3, QStringLiteral("Währungsbetrag")).toCurrency(), Currency::fromUnits(119));
    // Each line was given an amount on one side only. The ISNULL parts let the empty side pass,
    // since a comparison with Null is not true and would drop the line from the count.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Splittbuchungen WHERE LfdNr = 3 AND (SollW = Soll OR ISNULL(Soll)) AND (HabenW = Haben OR ISNULL(Haben))")), 2);
    Sanduhr(false);
}

TEST_F(BereinigungTest, AnsweringNoKeepsAmountsButStillTrimsAccounts)
{
    // This booking has two faults: an amount of 100 instead of 119, which is mended only on Yes,
    // and blanks around the account, which are removed without asking.
    BuchungSchreiben(1, {{QStringLiteral("Währungsbetrag"), Variant(Currency::fromUnits(100))},
                         {QStringLiteral("Ausgangskonto"), Variant(" 1200 ")}});
    BuchungSchreiben(3, {{QStringLiteral("Gegenkonto"), Variant("8400  ")}, {QStringLiteral("USTKonto"), Variant("  1776")}});
    BuchungSchreiben(2, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    ZeileMitText(2, 1, QStringLiteral("t"), {{QStringLiteral("KontoNr"), Variant(" 8400 ")}});
    {
        // The first No refuses to mend the amount and the second refuses the renumbering. No
        // question about rates comes, as no booking here has a foreign currency.
        Testskript s({vbNo, vbNo});
        JournalDatenPruefen();
    }
    EXPECT_EQ(Journalfeld(1, QStringLiteral("Währungsbetrag")).toCurrency(), Currency::fromUnits(100));
    EXPECT_EQ(Journalfeld(1, QStringLiteral("Ausgangskonto")).toString(), QStringLiteral("1200"));
    EXPECT_EQ(Journalfeld(3, QStringLiteral("Gegenkonto")).toString(), QStringLiteral("8400"));
    EXPECT_EQ(Journalfeld(3, QStringLiteral("USTKonto")).toString(), QStringLiteral("1776"));
    // The length is tested as well, so that leftover blanks would be noticed even if the
    // comparison of texts ignored them.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Splittbuchungen WHERE KontoNr = '8400' AND LEN(KontoNr) = 4")), 1);
    Sanduhr(false);
}

TEST_F(BereinigungTest, RenumberingCarriesLinesAndHistoryAndPassesOverLockedBookings)
{
    // The new numbers follow the old order: 3 becomes 1, 7 becomes 3, 8 becomes 4 and 12 becomes
    // 5. Number 2 is left out because the locked booking written last already holds it.
    BuchungSchreiben(3);
    BuchungSchreiben(7, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    ZeileMitText(7, 1, QStringLiteral("l1"));
    ZeileMitText(7, 2, QStringLiteral("l2"));
    BuchungSchreiben(8);
    ZeileMitText(8, 1, QStringLiteral("fremd"));  // a stray line stays with its booking
    BuchungSchreiben(12);
    // Locked booking 2 keeps its number; the others pass over it.
    BuchungSchreiben(2, {{QStringLiteral("Festschreibungsdatum"), Variant(Date::fromYmd(2024, 4, 1))}});
    // A history row points to its booking by LfdNr, so it must move from 8 to 4 along with the
    // booking. Otherwise it would belong to a different booking or to none.
    Einfügen(QStringLiteral("JournalHistorie"), {{QStringLiteral("LfdNrHistorie"), Variant(int32_t(1))},
                                                 {QStringLiteral("LfdNr"), Variant(int32_t(8))},
                                                 {QStringLiteral("Buchungstext"), Variant("Version von 8")}});
    {
        Testskript s({vbYes});
        JournalDatenPruefen();
    }
    EXPECT_EQ(Journalnummern(), (std::vector<int>{1, 2, 3, 4, 5}));
    // The texts still contain the old numbers, which shows which booking ended up under which new
    // number; the list of numbers alone could not show a mix-up.
    EXPECT_EQ(Journalfeld(1, QStringLiteral("Buchungstext")).toString(), QStringLiteral("Buchung 3"));
    EXPECT_EQ(Journalfeld(2, QStringLiteral("Buchungstext")).toString(), QStringLiteral("Buchung 2"));
    EXPECT_EQ(Journalfeld(3, QStringLiteral("Buchungstext")).toString(), QStringLiteral("Buchung 7"));
    EXPECT_EQ(Journalfeld(4, QStringLiteral("Buchungstext")).toString(), QStringLiteral("Buchung 8"));
    EXPECT_EQ(Journalfeld(5, QStringLiteral("Buchungstext")).toString(), QStringLiteral("Buchung 12"));
    const std::vector<std::tuple<int, int, QString>> zeilen{
        {3, 1, QStringLiteral("l1")}, {3, 2, QStringLiteral("l2")}, {4, 1, QStringLiteral("fremd")}};
    EXPECT_EQ(Zeilen(), zeilen);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT LfdNr FROM JournalHistorie WHERE LfdNrHistorie = 1")), 4);
    Sanduhr(false);
}

// Booking 5 would become number 1, but the history still holds a row for a former booking 1.
// Renumbering would attach that old version to the wrong booking, so the whole step is refused and
// nothing is changed.
TEST_F(BereinigungTest, RenumberingIsRefusedWhenHistoryOfAVanishedBookingHoldsANewNumber)
{
    BuchungSchreiben(5);
    Einfügen(QStringLiteral("JournalHistorie"), {{QStringLiteral("LfdNrHistorie"), Variant(int32_t(1))},
                                                 {QStringLiteral("LfdNr"), Variant(int32_t(1))},
                                                 {QStringLiteral("Buchungstext"), Variant("alte Buchung 1")}});
    {
        // Yes agrees to the renumbering; OK closes the message that refuses it.
        Testskript s({vbYes, vbOK});
        JournalDatenPruefen();
        EXPECT_TRUE(s.texte().last().startsWith(QStringLiteral("Die Buchungen können nicht neu nummeriert werden!")));
    }
    EXPECT_EQ(Journalnummern(), (std::vector<int>{5}));
    Sanduhr(false);
}

// ----- compaction -----------------------------------------------------------------------------

TEST_F(BereinigungTest, CompactionReportsBothSizesAndReopensTheClient)
{
    KontoAnlegen(QStringLiteral("1200"));
    // Writing 300 bookings and deleting 290 of them leaves unused space in the file. Without it
    // the strict comparison of the sizes below could fail.
    for (int i = 1; i <= 300; ++i)
        BuchungSchreiben(i, {{QStringLiteral("Buchungstext"), Variant(QString(40, QLatin1Char('x')))}});
    db().Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr > 10"));
    // An unfinished booking without a lock serves as a marker: it disappears only if the clean-up
    // runs when the client is opened again. That gives 10 bookings at the end, not 11.
    BuchungSchreiben(500, {{QStringLiteral("Neubuchung"), Variant(true)}});
    const QString pfad = dir.file(QStringLiteral("QZBU001.MDB"));
    // The old size must be read before the call, because the compacted file then takes the same
    // path.
    const qint64 alt = QFileInfo(pfad).size();
    {
        Testskript s({vbYes, vbOK});
        MandantDatenbankKomprimieren();
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Möchten Sie die aktuelle Mandanten-Datenbank komprimieren?\rEine Datensicherung sollte vorher erstellt worden sein!"));
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Datenbank komprimieren"));
        const qint64 neu = QFileInfo(pfad).size();
        EXPECT_LT(neu, alt);
        // The message is built from the sizes measured on disk, so it must report the real file
        // before and after, not an estimate.
        EXPECT_EQ(s.gezeigt()[1].text, QStringLiteral("Die Komprimierung wurde erfolgreich beendet!\r\rAlte Größe: ") + GrößeText(alt)
                                           + QStringLiteral(" Bytes\rNeue Größe: ") + GrößeText(neu) + QStringLiteral(" Bytes"));
    }
    ASSERT_TRUE(OffenerMandant().MandantDatenbank);
    EXPECT_EQ(Journalnummern().size(), 10u) << "the unfinished booking was cleaned away after reopening";
    EXPECT_EQ(GrößeText(5242880), QStringLiteral("5.242.880"));
}

TEST_F(BereinigungTest, CompactionAnsweredNoOrFailingToReplaceTheFileKeepsTheFileAsItWas)
{
    BuchungSchreiben(1);
    {
        // After No there is no second message, and the client must stay open.
        Testskript s({vbNo});
        MandantDatenbankKomprimieren();
    }
    ASSERT_TRUE(OffenerMandant().MandantDatenbank);

    const QString pfad = dir.file(QStringLiteral("QZBU001.MDB"));
    {
        Testskript s({vbYes, vbOK});
        // The flag is set just around this call. It is global to the program, so leaving it on
        // would make later renames fail in other tests too.
        umbenennenScheitert = true;
        MandantDatenbankKomprimieren();
        umbenennenScheitert = false;
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(QStringLiteral("Fehler beim Komprimieren der Datenbank!\r\rDatenbank: ")));
    }
    // The compacted copy is first written under this name beside the original. When it cannot be
    // put in place it must be removed again.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("TempQZBU001.MDB"))));
    ASSERT_TRUE(OffenerMandant().MandantDatenbank) << "the file as it was opens again";
    EXPECT_EQ(Journalnummern(), (std::vector<int>{1}));
}

TEST_F(BereinigungTest, RepairOfAllClientFilesTreatsEachAndReportsADamagedOne)
{
    BuchungSchreiben(1);
    {
        // The empty script means that creating client 2 is expected to show no message.
        Testskript s;
        bool erfolg = false;
        MandantAnlegen(2, 2024, QStringLiteral("EUR"), 2, erfolg);
        ASSERT_TRUE(erfolg);
    }
    const QByteArray kaputt("kein Datenbankinhalt");
    // This file has the name of a client database but holds plain text, so it cannot be opened as
    // one.
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("QZBU003.MDB")), kaputt));
    {
        // Yes starts the repair and OK closes the one error message. The intact files of clients 1
        // and 2 cause no message of their own.
        Testskript s({vbYes, vbOK});
        MandantenDatenbankenReparieren();
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Datenbanken reparieren"));
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(QStringLiteral("Fehler bei der Reparatur der Datenbank!\r\rDatenbank: ")));
        EXPECT_TRUE(s.gezeigt()[1].text.contains(QStringLiteral("QZBU003.MDB")));
    }
    // A file that cannot be repaired must keep its exact bytes, so nothing is lost for another
    // attempt.
    EXPECT_EQ(testutil::readFile(dir.file(QStringLiteral("QZBU003.MDB"))), kaputt);
    ASSERT_TRUE(OffenerMandant().MandantDatenbank) << "the client is open again";
    EXPECT_EQ(Journalnummern(), (std::vector<int>{1}));
    EXPECT_TRUE(Programm().MandantenListeVeraltet);
    // Client 2 is opened directly from its file to show that it is still a usable database with
    // its one Mandant record, although another file in the same run failed.
    dao::DatabasePtr zwei = ArbeitsbereichHolen().OpenDatabase(dir.file(QStringLiteral("QZBU002.MDB")), false, true);
    EXPECT_EQ(zwei->TableDefs(QStringLiteral("Mandant"))->RecordCount(), 1);
    zwei->Close();
    EXPECT_FALSE(SanduhrAktiv());
}
