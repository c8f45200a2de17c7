// Journal backup and restore: the selection condition, the backup file made anew and appended
// to, the restore with deletion and as new bookings, and the refusals that change nothing.
#include <QFile>

#include "Jahresabschlussumgebung.h"
#include "core/Einstellungen.h"
#include "posting/Reorganisation.h"
#include "yearend/Journalsicherung.h"

namespace {

// The condition with its values written in: "(Belegnummer = ['5'])".
QString Lesbar(const Auswahlbedingung& b)
{
    // The values are put in one after another, so Parameter must hold them in the same order as
    // the question marks stand in Sql.
    QString t = b.Sql;
    for (const Variant& v : b.Parameter) {
        // The search starts at the front of the text each time and finds the first mark that is
        // left. A value must therefore not contain a question mark itself, or the next round would
        // replace that one.
        const int i = t.indexOf(u'?');
        // Dates are written as day, month and year, so that an expected text can show the bound
        // date as [01.01.2024].
        const QString wert = v.isDateLike() ? v.toDate().toGerman() : v.toString();
        t.replace(i, 1, QStringLiteral("[") + wert + u']');
    }
    return t;
}

// Each row gives the input fields and the condition they must lead to, with the bound values in
// brackets. Text outside brackets is SQL, text inside is a value, so a row also shows whether
// typed text stayed out of the SQL.
TEST(Auswahlbedingung, Table)
{
    // The number field is split at its first hyphen and the parts are trimmed: "1-5-7" gives 1 and
    // 5-7, and a missing side leaves an open range. The last day is kept by asking for less than
    // the day after: 31.12.2024 becomes < 01.01.2025, which also takes in a booking with a time on
    // that day.
    struct Fall {
        const char* nr;
        Variant von, bis;
        const char* suche;
        const char* vorlage;
        bool nichts;
        const char* erwartet;
    } fälle[] = {
        {"5", {}, {}, "", "", false, "(Belegnummer = [5])"},
        {" 5 - 9 ", {}, {}, "", "", false, "(Belegnummer BETWEEN [5] AND [9])"},
        {"5-", {}, {}, "", "", false, "(Belegnummer >= [5])"},
        {"-9", {}, {}, "", "", false, "(Belegnummer <= [9])"},
        {"-", {}, {}, "", "", false, ""},
        {"", {}, {}, "", "", false, ""},
        {"1-5-7", {}, {}, "", "", false, "(Belegnummer BETWEEN [1] AND [5-7])"},
        {"x' OR '1'='1", {}, {}, "", "", false, "(Belegnummer = [x' OR '1'='1])"},
        {"", Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31)), "", "", false,
         "(Belegdatum >= [01.01.2024]) AND (Belegdatum < [01.01.2025])"},
        {"", {}, Variant(Date::fromYmd(2024, 6, 30)), "", "", false, "(Belegdatum < [01.07.2024])"},
        {"7", Variant(Date::fromYmd(2024, 1, 1)), {}, "Brutto > ?", "EA = True", true,
         "(Journal.LfdNr < 0) AND (Brutto > [100]) AND (EA = True) AND (Belegnummer = [7]) AND (Belegdatum >= [01.01.2024])"},
    };
    // The last row fixes the order of the parts: select nothing, own search, template, number,
    // date. The values must follow the same order, here 100, 7 and 01.01.2024, or they would end
    // up at the wrong marks.
    for (const Fall& f : fälle) {
        Sicherungsauswahl a;
        a.NrVonBis = QString::fromUtf8(f.nr);
        a.VonDatum = f.von;
        a.BisDatum = f.bis;
        a.Suchbedingung = QString::fromUtf8(f.suche);
        // The one search text in the table has one question mark and so needs exactly one value.
        // Without a search text there must be none, since it would move the number and date values
        // along by one mark.
        if (!a.Suchbedingung.isEmpty())
            a.Suchwerte = {Variant(100)};
        a.Suchvorlage = QString::fromUtf8(f.vorlage);
        a.NichtsAuswählen = f.nichts;
        const Auswahlbedingung b = AuswahlbedingungBilden(a);
        EXPECT_EQ(Lesbar(b), QString::fromUtf8(f.erwartet)) << f.nr;
        // The first character of an empty C string is zero, so the right side is true as soon as
        // the search or the template has text. Number and dates alone do not set the flag.
        EXPECT_EQ(b.MitBenutzerSQL, *f.suche || *f.vorlage) << f.nr;
    }
    // A disabled number field (restore mode) adds nothing.
    Sicherungsauswahl a;
    a.NrVonBis = QStringLiteral("5");
    a.NrAktiv = false;
    EXPECT_TRUE(AuswahlbedingungBilden(a).Sql.isEmpty());
}

TEST(Sicherungsdatei, NameNormalisation)
{
    // The ending .MDB is added unless the name already ends in it, whatever the case of its
    // letters. Another ending is kept and not replaced, so JOUR1.ZIP becomes JOUR1.ZIP.MDB, and
    // the dot in the folder d.x does not count as an ending.
    const std::pair<const char*, const char*> fälle[] = {
        {"/d/JOUR1", "/d/JOUR1.MDB"}, {"/d/jour1.mdb", "/d/jour1.mdb"}, {"/d/jour1.Mdb", "/d/jour1.Mdb"},
        {"/d/JOUR1.ZIP", "/d/JOUR1.ZIP.MDB"}, {"/d.x/JOUR1", "/d.x/JOUR1.MDB"}};
    for (const auto& [ein, aus] : fälle)
        EXPECT_EQ(SicherungsdateiNormalisieren(QString::fromUtf8(ein)), QString::fromUtf8(aus)) << ein;
}

// Gives every test the same four bookings: 1 to 3 lie in January, February and March 2024, and 4
// lies in December 2023. Booking 4 must survive every restore of the year 2024, and its number
// decides which numbers restored bookings get.
class JournalsicherungTest : public Jahresabschlussumgebung {
protected:
    void SetUp() override
    {
        // The base class has to go first, because everything below writes through db().
        Jahresabschlussumgebung::SetUp();
        for (const char* k : {"1000", "1200", "8400", "8300"})
            KontoAnlegen(k, true);
        Normal(1, Date::fromYmd(2024, 1, 15), "1000", "8400", 100);
        Normal(2, Date::fromYmd(2024, 2, 10), "1200", "8400", 40);
        // The split booking has no accounts of its own; they stand in its lines. The lines
        // balance: 150 debit on 1000 against 100 and 50 credit on 8400 and 8300.
        Testbuchung s;
        s.LfdNr = 3;
        s.Belegdatum = Date::fromYmd(2024, 3, 5);
        s.Splittbuchung = true;
        s.Brutto = s.Netto = Euro(150);
        testutil::BuchungSchreiben(db(), s);
        testutil::SplittzeileSchreiben(db(), 3, 1, "1000", Euro(150), Euro(0));
        testutil::SplittzeileSchreiben(db(), 3, 2, "8400", Euro(0), Euro(100));
        testutil::SplittzeileSchreiben(db(), 3, 3, "8300", Euro(0), Euro(50));
        Normal(4, Date::fromYmd(2023, 12, 20), "1000", "8400", 7);   // another year
        // The script object has to exist before the reorganisation starts, so that its messages
        // meet a script. The run posts the bookings, so that the account values match the journal
        // before a test changes anything.
        Meldungsskript still;
        BuchungsReorganisation(false, false);
        // This is just a path. The file does not exist until a test makes it, and the test with
        // the missing file relies on that.
        datei = dir.file(QStringLiteral("JOUR0001.MDB"));
    }

    // Gross and net are equal, so no tax amount comes into the account values. The document number
    // is not set here; the tests find it as B and the running number, such as B1.
    void Normal(int32_t nr, Date d, const char* aus, const char* gegen, double betrag)
    {
        Testbuchung b;
        b.LfdNr = nr;
        b.Belegdatum = d;
        b.Ausgangskonto = aus;
        b.Gegenkonto = gegen;
        b.Brutto = b.Netto = Euro(betrag);
        testutil::BuchungSchreiben(db(), b);
    }

    // Selects bookings 1 to 3 and leaves out 4, which is dated 20.12.2023.
    Auswahlbedingung Jahr2024()
    {
        Sicherungsauswahl a;
        a.VonDatum = Variant(Date::fromYmd(2024, 1, 1));
        a.BisDatum = Variant(Date::fromYmd(2024, 12, 31));
        return AuswahlbedingungBilden(a);
    }

    // Rows of a table of the backup file: "Belegnummer/LfdNr" of Journal, "LfdNr.LfdZeile" of
    // Splittbuchungen, sorted.
    QStringList Dateiinhalt(const QString& tabelle)
    {
        // Opened for reading and closed again before the return, so that the next backup or
        // restore in a test does not meet a file that is still open here.
        dao::DatabasePtr d = Programm().Arbeitsbereich->OpenDatabase(datei, false, true);
        const bool j = tabelle == u"Journal";
        dao::RecordsetPtr rs = d->OpenRecordset(j ? QStringLiteral("SELECT Belegnummer, LfdNr FROM Journal ORDER BY LfdNr")
                                                  : QStringLiteral("SELECT LfdNr, LfdZeile FROM Splittbuchungen ORDER BY LfdNr, LfdZeile"),
                                                dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        QStringList zeilen;
        for (; !rs->Eof(); rs->MoveNext())
            zeilen << rs->Value(0).toString() + (j ? u'/' : u'.') + rs->Value(1).toString();
        d->Close();
        return zeilen;
    }

    // "LfdNr:Belegnummer:Festschreibungsdatum" of the journal and "LfdNr.Zeile:Konto" of its lines.
    QStringList Journal()
    {
        // Bookings and split lines go into one list, so a single comparison before and after a run
        // covers both tables. A booking without a lock date ends in a colon, as in "7:B3:", and a
        // line reads "7.1:1000".
        QStringList z;
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT LfdNr, Belegnummer, Festschreibungsdatum FROM Journal ORDER BY LfdNr"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            z << rs->Value(0).toString() + u':' + rs->Value(1).toString() + u':'
                     + (rs->Value(2).isNullOrEmpty() ? QString() : rs->Value(2).toDate().toGerman());
        rs = db().OpenRecordset(QStringLiteral("SELECT LfdNr, LfdZeile, KontoNr FROM Splittbuchungen ORDER BY LfdNr, LfdZeile"),
                                dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            z << rs->Value(0).toString() + u'.' + rs->Value(1).toString() + u':' + rs->Value(2).toString();
        return z;
    }

    // Debit and credit of an account's month in the current year.
    QString Monatswert(const char* konto, int monat)
    {
        // A column name cannot be a parameter, so the month is written into the SQL with two
        // digits: 3 gives Monat03Soll and Monat03Haben. The account needs a row for 2024, because
        // the first row is read straight away.
        dao::RecordsetPtr rs = db().OpenRecordset(
            QStringLiteral("SELECT Monat%1Soll, Monat%1Haben FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = 2024").arg(monat, 2, 10, QChar(u'0')),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(QString::fromUtf8(konto))});
        // A Null amount counts as zero here, so a side without postings reads 0.00.
        return QString::number(dao::BetragOderNull(rs->Value(0)).toDouble(), 'f', 2) + u'/'
               + QString::number(dao::BetragOderNull(rs->Value(1)).toDouble(), 'f', 2);
    }

    // Path of the backup file, set in SetUp and shared by the tests and Dateiinhalt.
    QString datei;
};

TEST_F(JournalsicherungTest, BackupNewThenAppendedThenRestoredWithDeletion)
{
    {
        // The script lists the answers in the order in which the messages come, and texte() keeps
        // the texts that were shown. The block ends the script before the next one is made.
        Testskript s({vbOK});
        // True makes the file anew, false further down appends to it.
        ASSERT_TRUE(JournalSichern(datei, true, Jahr2024()));
        EXPECT_EQ(s.texte().at(0), QStringLiteral("Die Journalsicherung ist beendet!"));
    }
    EXPECT_EQ(Dateiinhalt(QStringLiteral("Journal")), (QStringList{"B1/1", "B2/2", "B3/3"}));
    EXPECT_EQ(Dateiinhalt(QStringLiteral("Splittbuchungen")), (QStringList{"3.1", "3.2", "3.3"}));
    // The split booking once more, chosen by the user's own condition.
    Sicherungsauswahl a;
    a.Suchvorlage = QStringLiteral("Splittbuchungen.KontoNr = '8300'");
    {
        Testskript s({vbOK});
        ASSERT_TRUE(JournalSichern(datei, false, AuswahlbedingungBilden(a)));
    }
    // The number 3 now stands twice in the file, so LfdNr is not unique there. The restore has to
    // make two separate bookings of it.
    EXPECT_EQ(Dateiinhalt(QStringLiteral("Journal")), (QStringList{"B1/1", "B2/2", "B3/3", "B3/3"}));
    EXPECT_EQ(Dateiinhalt(QStringLiteral("Splittbuchungen")), (QStringList{"3.1", "3.1", "3.2", "3.2", "3.3", "3.3"}));

    // Restore the year with deletion: every deleted booking goes into the history.
    OffenerMandant().GoBDProtokollmodus = 2;
    {
        Testskript s({vbYes, vbNo, vbOK});   // the reorganisation asks about the split-line check
        ASSERT_TRUE(JournalRücksichern(datei, true, Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))));
        EXPECT_EQ(s.texte().at(0), QStringLiteral("Achtung! Bei dieser Rücksicherung werden bestehende Daten\raus dem Journal vom: "
                                                  "01.01.2024 bis: 31.12.2024 gelöscht!\r\rRücksicherung jetzt durchführen?"));
        EXPECT_EQ(s.texte().back(), QStringLiteral("Die Journalrücksicherung ist beendet!"));
    }
    // Bookings 1, 2 and 3 were deleted. Booking 4 lies outside the range and leaves no entry.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM JournalHistorie WHERE LfdNrLöschung > 0")), 3);
    // New numbers after the one of 2023; each copy of the split booking has its three lines once.
    EXPECT_EQ(Journal(), (QStringList{"4:B4:", "5:B1:", "6:B2:", "7:B3:", "8:B3:", "7.1:1000", "7.2:8400", "7.3:8300", "8.1:1000",
                                      "8.2:8400", "8.3:8300"}));
    // The year posted again: January 100, March twice 150 on 1000; February 40 on 1200.
    EXPECT_EQ(Monatswert("1000", 1), QStringLiteral("100.00/0.00"));
    EXPECT_EQ(Monatswert("1000", 3), QStringLiteral("300.00/0.00"));
    EXPECT_EQ(Monatswert("8300", 3), QStringLiteral("0.00/100.00"));
    EXPECT_EQ(Monatswert("8400", 2), QStringLiteral("0.00/40.00"));
    // The entry is found by the date range in its note. Its action text names the deletion, and
    // the test with the failing restore counts entries with this same text.
    EXPECT_EQ(Wert(QStringLiteral("SELECT Aktion FROM Aktionsprotokoll WHERE Hinweis = 'Von: 01.01.2024 Bis: 31.12.2024'")).toString(),
              QStringLiteral("Journalrücksicherung mit Löschung"));
}

// Without deletion the existing bookings keep their numbers and the copies are added behind them.
// The range from February to March leaves B1 in the file, so B2 becomes 5 and B3 becomes 6.
TEST_F(JournalsicherungTest, RestoreAsNewBookingsAddsThem)
{
    {
        Testskript s({vbOK});
        ASSERT_TRUE(JournalSichern(datei, true, Jahr2024()));
    }
    // The same three answers as with deletion: the confirmation, the question about the split-line
    // check and the closing message.
    Testskript s({vbYes, vbNo, vbOK});
    ASSERT_TRUE(JournalRücksichern(datei, false, Variant(Date::fromYmd(2024, 2, 1)), Variant(Date::fromYmd(2024, 3, 31))));
    EXPECT_EQ(Journal(), (QStringList{"1:B1:", "2:B2:", "3:B3:", "4:B4:", "5:B2:", "6:B3:", "3.1:1000", "3.2:8400", "3.3:8300",
                                      "6.1:1000", "6.2:8400", "6.3:8300"}));
    // The first booking of 40 and its copy of 40 are both posted.
    EXPECT_EQ(Monatswert("8400", 2), QStringLiteral("0.00/80.00"));
}

// Pasted into the SQL, this text would close the quotes and its OR would match every booking.
// Bound as a value it is compared with Belegnummer as a whole and matches none.
TEST_F(JournalsicherungTest, AQuoteInTheNumberFieldIsAValue)
{
    Sicherungsauswahl a;
    a.NrVonBis = QStringLiteral("B1' OR '1'='1");
    const Auswahlbedingung b = AuswahlbedingungBilden(a);
    dao::RecordsetPtr rs = VorschauÖffnen(db(), b);
    EXPECT_EQ(rs->RecordCount(), 0);
    // The counter-check: a plain range finds B1 and B2, so the zero above is due to the value and
    // not to a preview that is empty anyway.
    a.NrVonBis = QStringLiteral("B1-B2");
    EXPECT_EQ(VorschauÖffnen(db(), AuswahlbedingungBilden(a))->RecordCount(), 2);
    Testskript s({vbOK});
    // The condition b was built before the field was changed and still holds the text with the
    // quotes. A backup that selects nothing still succeeds and makes a file with an empty Journal
    // table.
    ASSERT_TRUE(JournalSichern(datei, true, b));
    EXPECT_TRUE(Dateiinhalt(QStringLiteral("Journal")).isEmpty());
}

// A refused backup into an existing file leaves the earlier backup as it was.
TEST_F(JournalsicherungTest, UserConditionsCannotReachOtherTables)
{
    {
        Testskript s({vbOK});
        ASSERT_TRUE(JournalSichern(datei, true, Jahr2024()));
    }
    // The bytes are kept and not just the rows, since the refused call asks for a new file and
    // could otherwise replace the old one with something that reads alike.
    const QByteArray vorher = testutil::readFile(datei);
    Sicherungsauswahl a;
    // The sub-select reads the table Einstellungen, which has nothing to do with the journal
    // selection. Such a template must make the backup fail with a message.
    a.Suchvorlage = QStringLiteral("LfdNr IN (SELECT 1 FROM Einstellungen)");
    Testskript s({vbOK});
    EXPECT_FALSE(JournalSichern(datei, true, AuswahlbedingungBilden(a)));
    EXPECT_TRUE(s.texte().at(0).startsWith(QStringLiteral("Bei der Sicherung der Journalbuchungen in: \r") + datei));
    EXPECT_EQ(testutil::readFile(datei), vorher);
    // The rows are read too, which shows that the file can still be opened as a database.
    EXPECT_EQ(Dateiinhalt(QStringLiteral("Journal")), (QStringList{"B1/1", "B2/2", "B3/3"}));
}

TEST_F(JournalsicherungTest, LockedRangeIsRefusedAndNothingDeleted)
{
    {
        Testskript s({vbOK});
        ASSERT_TRUE(JournalSichern(datei, true, Jahr2024()));
    }
    // A StapelNr of -1 makes booking 2 a locked one. One locked booking in the range is enough to
    // refuse the whole restore, although 1 and 3 are free.
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = -1 WHERE LfdNr = 2"));
    // Taken after the UPDATE, so the comparison shows just what the restore did.
    const QStringList vorher = Journal();
    {
        // The refusal comes after the confirmation and before the reorganisation, so there are two
        // messages and no question about the split-line check.
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(JournalRücksichern(datei, true, Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))));
        EXPECT_TRUE(s.texte().at(1).contains(QStringLiteral(" sind 1 festgeschriebene Buchungen"))) << s.texte().at(1).toStdString();
    }
    EXPECT_EQ(Journal(), vorher);
    // A locked month in the range is refused too.
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = 0 WHERE LfdNr = 2"));
    // The third place stands for March, the month of booking 3. The lock on booking 2 had to be
    // taken back first, or the refusal could still come from there and not from the month.
    EinstellungSchreiben(QStringLiteral("MonatSperre2024"), QStringLiteral("0;0;1;"));
    {
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(JournalRücksichern(datei, true, Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))));
        EXPECT_TRUE(s.texte().at(1).contains(QStringLiteral("Abgeschlossene Monate: März")));
    }
    EXPECT_EQ(Journal(), vorher);
}

TEST_F(JournalsicherungTest, RefusalsBeforeAnythingChanges)
{
    const QStringList vorher = Journal();
    {
        // One answer is enough because the dates are checked before the confirmation is asked.
        Testskript s({vbOK});   // an empty date
        EXPECT_FALSE(JournalRücksichern(datei, true, Variant(Date::fromYmd(2024, 1, 1)), Variant::null()));
    }
    {
        // Here the confirmation comes first and the file is opened after it. This case has to
        // stand before the next one, which creates the file.
        Testskript s({vbYes, vbOK});   // no file
        EXPECT_FALSE(JournalRücksichern(datei, true, Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))));
        EXPECT_TRUE(s.texte().at(1).startsWith(QStringLiteral("Beim Öffnen der Sicherungsdatei: \r") + datei));
    }
    // A file without the split-lines table.
    {
        // The file has a Journal table, so opening it works and the refusal must come from the
        // check of its contents. It is closed before the restore opens it.
        dao::DatabasePtr d = Programm().Arbeitsbereich->CreateDatabase(datei);
        d->Execute(QStringLiteral("CREATE TABLE Journal (LfdNr LONG, Belegdatum DATETIME)"));
        d->Close();
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(JournalRücksichern(datei, true, Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))));
    }
    EXPECT_EQ(Journal(), vorher);
}

TEST_F(JournalsicherungTest, AFailureDuringTheRestoreUndoesDeletionAndAdditions)
{
    {
        Testskript s({vbOK});
        ASSERT_TRUE(JournalSichern(datei, true, Jahr2024()));
    }
    const QStringList vorher = Journal();
    // Inserts into Splittbuchungen are refused from here to the end of the test. Deleting is still
    // possible, so the journal can be unchanged at the end just if the restore takes back what it
    // had done.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Splittbuchungen"), testutil::Einfügen, QString(), QStringLiteral("Platte voll"));
    // If the lock did not work, the restore would simply succeed and the test would say nothing
    // about undoing.
    ASSERT_TRUE(sperre.aktiv());
    Testskript s({vbYes, vbOK});
    EXPECT_FALSE(JournalRücksichern(datei, true, Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))));
    EXPECT_TRUE(s.texte().at(1).startsWith(QStringLiteral("Bei der Rücksicherung ist ein Fehler aufgetreten!")));
    EXPECT_EQ(Journal(), vorher);
    // The log must not report a restore that was undone.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Aktionsprotokoll WHERE Aktion = 'Journalrücksicherung mit Löschung'")), 0);
}

// The account values are posted in the restore's own transaction: when that fails, the journal
// and the values stay as they were.
TEST_F(JournalsicherungTest, AFailedPostingUndoesTheRestore)
{
    {
        Testskript s({vbOK});
        ASSERT_TRUE(JournalSichern(datei, true, Jahr2024()));
    }
    const QStringList vorher = Journal();
    // March on 1000 holds the 150 of the split booking. A restore that went through would make it
    // 300.
    const QString märz = Monatswert("1000", 3);
    // Just changes to existing rows of Kontenwerte are refused, so the bookings can be added and
    // the run fails when the accounts are set to zero.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Ändern);
    ASSERT_TRUE(sperre.aktiv());
    // The confirmation, the message of the failed posting and the message of the restore that
    // gives up because of it.
    Testskript s({vbYes, vbOK, vbOK});
    EXPECT_FALSE(JournalRücksichern(datei, false, Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))));
    // Checked with ASSERT because the next lines read the second and third text by index.
    ASSERT_EQ(s.texte().size(), 3);
    EXPECT_TRUE(s.texte()[1].startsWith(QStringLiteral("Bei der Reparatur (Konten auf Null setzen)")));
    EXPECT_TRUE(s.texte()[2].startsWith(QStringLiteral("Bei der Rücksicherung ist ein Fehler aufgetreten!")));
    EXPECT_EQ(Journal(), vorher);
    EXPECT_EQ(Monatswert("1000", 3), märz);
}

TEST_F(JournalsicherungTest, AFailedBookingsCopyIsReportedAndNotCalledFinished)
{
    {
        Testskript s({vbOK});
        ASSERT_TRUE(JournalSichern(datei, true, Jahr2024()));
    }
    // A file whose Journal lacks a column of the client's journal cannot take an appended copy.
    {
        // Journal is replaced by a table with one column, while the split-lines table stays as the
        // first backup made it.
        dao::DatabasePtr d = Programm().Arbeitsbereich->OpenDatabase(datei);
        d->Execute(QStringLiteral("DROP TABLE Journal"));
        d->Execute(QStringLiteral("CREATE TABLE Journal (LfdNr LONG)"));
        d->Close();
    }
    Testskript s({vbOK});
    // It has to be appending: a file made anew would get a full Journal table and the missing
    // columns would not matter.
    EXPECT_FALSE(JournalSichern(datei, false, Jahr2024()));
    // One message, the error. A closing message that the backup is finished must not follow it.
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Bei der Sicherung der Journalbuchungen in: ")));
}

}  // namespace
