// The database layer and its files: bad files, repair, compaction, crashes in the middle of a
// transaction, and several processes on one file.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <random>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include "platform/dao/Alleinzugriff.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

namespace {

using namespace dao;
using Uhr = std::chrono::steady_clock;

int fehlerNummer(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Fehler& e) {
        return e.Nummer;
    }
    return 0;
}

pid_t kind(const std::function<int()>& arbeit)
{
    return testutil::kindprozess(arbeit);
}

int warten(pid_t pid)
{
    return testutil::kindWarten(pid);
}

class DaoDateiTest : public ::testing::Test {
protected:
    QString datei() const { return dir.file(QStringLiteral("QZBU001.MDB")); }

    // A client file with a table of bookings and a few rows.
    void anlegen(int zeilen = 10)
    {
        Workspace ws;
        auto db = ws.CreateDatabase(datei());
        auto td = db->CreateTableDef(QStringLiteral("Journal"));
        Field text(QStringLiteral("Buchungstext"), dbText, 50);
        text.SetAllowZeroLength(true);
        td->AppendField(Field(QStringLiteral("LfdNr"), dbLong));
        td->AppendField(Field(QStringLiteral("Stapel"), dbLong));
        td->AppendField(Field(QStringLiteral("Brutto"), dbCurrency));
        td->AppendField(text);
        Index pk(QStringLiteral("PrimaryKey"));
        pk.SetFields(QStringLiteral("+LfdNr"));
        pk.Primary = pk.Unique = true;
        td->AppendIndex(pk);
        db->AppendTableDef(td);
        ws.BeginTrans();
        for (int i = 1; i <= zeilen; ++i)
            db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Stapel, Brutto, Buchungstext) VALUES (?, 0, ?, ?)"),
                        dbFailOnError, {i, Currency::fromRaw(int64_t{i} * 1234567), QStringLiteral("Buchung %1").arg(i)});
        ws.CommitTrans();
        db->Close();
    }

    // Starts a process that changes the file with `sql` inside a transaction and holds the write
    // lock until `freigabe` is given, then commits (or rolls back); returns once the change is
    // made, with the pid of the process.
    pid_t sperreHalten(const QString& sql, testutil::Freigabe& freigabe, bool festschreiben = true)
    {
        int rohr[2];
        if (pipe(rohr) != 0)
            return -1;
        const pid_t pid = kind([&] {
            close(rohr[0]);
            Workspace w;
            auto d = w.OpenDatabase(datei());
            w.BeginTrans();
            d->Execute(sql, dbFailOnError);
            (void)!write(rohr[1], "x", 1);
            freigabe.Warten();
            if (festschreiben)
                w.CommitTrans();
            else
                w.Rollback();
            return 0;
        });
        close(rohr[1]);
        char c;
        const bool bereit = read(rohr[0], &c, 1) == 1;
        close(rohr[0]);
        return bereit ? pid : -1;
    }

    long zaehle(const QString& sql)
    {
        Workspace ws;
        auto db = ws.OpenDatabase(datei());
        auto rs = db->OpenRecordset(sql);
        return rs->Value(0).toLong();
    }

    testutil::TempDir dir;
};

// ----- bad files ------------------------------------------------------------------------------

TEST_F(DaoDateiTest, KeineDatenbankGibt3049UndBleibtUnveraendert)
{
    anlegen(200);
    const QByteArray gut = testutil::readFile(datei());
    struct Fall {
        const char* name;
        QByteArray inhalt;
    };
    const std::vector<Fall> faelle = {
        {"text.mdb", QByteArray("KontoNr;Bezeichnung\r\n1000;Kasse\r\n")},
        {"leer.mdb", QByteArray()},
        {"halb.mdb", gut.left(gut.size() / 2)},
        {"kopf.mdb", gut.left(100)},
        {"fremd.mdb", QByteArray(8192, '\x5a')},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString pfad = dir.file(QString::fromLatin1(f.name));
        ASSERT_TRUE(testutil::writeFile(pfad, f.inhalt));
        Workspace ws;
        EXPECT_EQ(fehlerNummer([&] { ws.OpenDatabase(pfad); }), Fehlernummer::Beschaedigt);
        EXPECT_EQ(fehlerNummer([&] { ws.OpenDatabase(pfad, true, false); }), Fehlernummer::Beschaedigt);
        EXPECT_EQ(fehlerNummer([&] { RepairDatabase(pfad); }), Fehlernummer::Beschaedigt);
        EXPECT_EQ(fehlerNummer([&] { CompactDatabaseInPlace(pfad); }), Fehlernummer::Beschaedigt);
        EXPECT_FALSE(IsDatabaseFile(pfad));
        EXPECT_EQ(testutil::readFile(pfad), f.inhalt);
        EXPECT_FALSE(QFileInfo::exists(pfad + QStringLiteral("-journal")));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(faelle.size() + 1));
    Workspace ws;
    EXPECT_EQ(fehlerNummer([&] { ws.OpenDatabase(dir.file(QStringLiteral("fehlt.mdb"))); }), Fehlernummer::DateiNichtGefunden);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("fehlt.mdb"))));
    EXPECT_EQ(fehlerNummer([&] { ws.CreateDatabase(datei()); }), Fehlernummer::DatenbankExistiert);
    EXPECT_EQ(testutil::readFile(datei()), gut);
}

TEST_F(DaoDateiTest, ReparaturFindetZerstoerteSeiten)
{
    anlegen(3000);
    EXPECT_EQ(fehlerNummer([&] { RepairDatabase(datei()); }), 0);
    // Garbage in the middle of the table's pages, the header left intact.
    QByteArray inhalt = testutil::readFile(datei());
    ASSERT_GT(inhalt.size(), 40000);
    for (int i = 20000; i < 36000; ++i) inhalt[i] = char(i * 7);
    ASSERT_TRUE(testutil::writeFile(datei(), inhalt));
    EXPECT_EQ(fehlerNummer([&] { RepairDatabase(datei()); }), Fehlernummer::Beschaedigt);
    // A repair that fails changes nothing, and leaves no copy behind.
    EXPECT_EQ(testutil::readFile(datei()), inhalt);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QZBU001.MDB")});
    const QString ziel = dir.file(QStringLiteral("TempQZBU001.MDB"));
    EXPECT_NE(fehlerNummer([&] { CompactDatabase(datei(), ziel); }), 0);
    EXPECT_FALSE(QFileInfo::exists(ziel));
}

TEST_F(DaoDateiTest, KomprimierungBehaeltDenInhaltUndErsetztAtomar)
{
    anlegen(5000);
    {
        Workspace ws;
        auto db = ws.OpenDatabase(datei());
        db->Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr > 100"), dbFailOnError);
    }
    const qint64 vorher = QFileInfo(datei()).size();
    const QString ziel = dir.file(QStringLiteral("TempQZBU001.MDB"));
    ASSERT_TRUE(testutil::writeFile(ziel, "alt"));
    EXPECT_EQ(fehlerNummer([&] { CompactDatabase(datei(), ziel); }), Fehlernummer::DatenbankExistiert);
    EXPECT_EQ(testutil::readFile(ziel), QByteArray("alt"));
    QFile::remove(ziel);
    CompactDatabase(datei(), ziel);
    EXPECT_LT(QFileInfo(ziel).size(), vorher);
    QFile::remove(ziel);

    CompactDatabaseInPlace(datei());
    EXPECT_LT(QFileInfo(datei()).size(), vorher);
    EXPECT_EQ(zaehle(QStringLiteral("SELECT Count(*) FROM Journal")), 100);
    Workspace ws;
    auto db = ws.OpenDatabase(datei());
    auto rs = db->OpenRecordset(QStringLiteral("Journal"));
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), {int32_t(77)});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(QStringLiteral("Brutto")), Variant(Currency::fromRaw(77 * 1234567)));
    EXPECT_EQ(db->TableDefs(QStringLiteral("Journal"))->Fields(QStringLiteral("Buchungstext")).Size(), 50);
    db->Close();
    // Only the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QZBU001.MDB")});

    // With a temporary file of the caller's name: it must not exist yet and lie beside the file.
    const QByteArray kompakt = testutil::readFile(datei());
    ASSERT_TRUE(testutil::writeFile(ziel, "alt"));
    EXPECT_EQ(fehlerNummer([&] { CompactDatabaseInPlace(datei(), ziel); }), Fehlernummer::DatenbankExistiert);
    EXPECT_EQ(testutil::readFile(ziel), QByteArray("alt"));
    QFile::remove(ziel);
    QDir(dir.path()).mkdir(QStringLiteral("unter"));
    EXPECT_EQ(fehlerNummer([&] { CompactDatabaseInPlace(datei(), dir.file(QStringLiteral("unter/TempQZBU001.MDB"))); }),
              Fehlernummer::UngueltigesArgument);
    EXPECT_EQ(testutil::readFile(datei()), kompakt);
    CompactDatabaseInPlace(datei(), ziel);
    EXPECT_FALSE(QFileInfo::exists(ziel));
    EXPECT_EQ(zaehle(QStringLiteral("SELECT Count(*) FROM Journal")), 100);
}

// Compaction and repair need the file for this station alone: while another connection has it
// open (writing, or only open, in another process or in this one) they are refused with 3045 and
// the file stays byte for byte as it was; the other station's change is kept.
TEST_F(DaoDateiTest, KomprimierungUndReparaturNurOhneAndereVerbindung)
{
    anlegen(2000);
    testutil::Freigabe schreiben;
    const pid_t pid = sperreHalten(QStringLiteral("UPDATE Journal SET Buchungstext = 'geändert' WHERE LfdNr = 7"), schreiben);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(fehlerNummer([&] { CompactDatabaseInPlace(datei()); }), Fehlernummer::DateiInBenutzung);
    schreiben.Geben();
    ASSERT_EQ(warten(pid), 0);
    EXPECT_EQ(zaehle(QStringLiteral("SELECT Count(*) FROM Journal WHERE Buchungstext = 'geändert'")), 1);

    // Another process that only has the file open.
    const QByteArray vorher = testutil::readFile(datei());
    int rohr[2];
    ASSERT_EQ(pipe(rohr), 0);
    testutil::Freigabe schließen;
    const pid_t offen = kind([&] {
        close(rohr[0]);
        Workspace w;
        auto d = w.OpenDatabase(datei());
        (void)!write(rohr[1], "x", 1);
        schließen.Warten();
        d->Close();
        return 0;
    });
    close(rohr[1]);
    char c;
    ASSERT_EQ(read(rohr[0], &c, 1), 1);
    close(rohr[0]);
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde == 0 ? "anderer Prozess" : "dieser Prozess");
        Workspace hier;
        DatabasePtr db;
        if (runde == 1) db = hier.OpenDatabase(datei());
        try {
            CompactDatabaseInPlace(datei());
            ADD_FAILURE() << "compacted";
        } catch (const Fehler& e) {
            EXPECT_EQ(e.Nummer, Fehlernummer::DateiInBenutzung);
            EXPECT_TRUE(e.Beschreibung.contains(QStringLiteral("noch an einem Arbeitsplatz geöffnet"))) << e.what();
        }
        EXPECT_EQ(fehlerNummer([&] { RepairDatabase(datei()); }), Fehlernummer::DateiInBenutzung);
        EXPECT_EQ(testutil::readFile(datei()), vorher);
        if (runde == 0) {
            schließen.Geben();
            ASSERT_EQ(warten(offen), 0);
        }
    }
    // Alone again: both work, and the change is in the compacted file.
    EXPECT_EQ(fehlerNummer([&] { CompactDatabaseInPlace(datei()); }), 0);
    EXPECT_EQ(fehlerNummer([&] { RepairDatabase(datei()); }), 0);
    EXPECT_EQ(zaehle(QStringLiteral("SELECT Count(*) FROM Journal WHERE Buchungstext = 'geändert'")), 1);
    EXPECT_EQ(zaehle(QStringLiteral("SELECT Count(*) FROM Journal")), 2000);
}

// ----- crashes --------------------------------------------------------------------------------

TEST_F(DaoDateiTest, AbsturzMittenInDerTransaktionLaesstAllesOderNichts)
{
    anlegen(0);
    std::mt19937 zufall(4711);
    // Big enough that a transaction spills pages into the file before its commit.
    constexpr int ProStapel = 30000;
    for (int runde = 0; runde < 4; ++runde) {
        SCOPED_TRACE(runde);
        int rohr[2];
        ASSERT_EQ(pipe(rohr), 0);
        const pid_t pid = kind([&] {
            close(rohr[0]);
            Workspace ws;
            auto db = ws.OpenDatabase(datei());
            auto rs = db->OpenRecordset(QStringLiteral("Journal"));
            for (int stapel = 1;; ++stapel) {
                ws.BeginTrans();
                for (int i = 0; i < ProStapel; ++i) {
                    rs->AddNew();
                    rs->SetValue(QStringLiteral("LfdNr"), int32_t(runde * 10000000 + stapel * ProStapel + i));
                    rs->SetValue(QStringLiteral("Stapel"), int32_t(runde * 1000 + stapel));
                    rs->SetValue(QStringLiteral("Brutto"), Currency::fromRaw(i));
                    rs->SetValue(QStringLiteral("Buchungstext"), QStringLiteral("Wareneingang Lieferant %1 Rechnung vom Vormonat").arg(i));
                    rs->Update();
                    if (stapel == 1 && i == ProStapel * 3 / 4) (void)!write(rohr[1], "x", 1);
                }
                ws.CommitTrans();
            }
            return 0;
        });
        ASSERT_GT(pid, 0);
        close(rohr[1]);
        char c;
        ASSERT_EQ(read(rohr[0], &c, 1), 1);  // the child is inside its first transaction
        close(rohr[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(zufall() % 500));
        kill(pid, SIGKILL);
        warten(pid);

        RepairDatabase(datei());  // integrity check after the crash journal is rolled back
        Workspace ws;
        auto db = ws.OpenDatabase(datei());
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Stapel, Count(*) AS Anzahl FROM Journal GROUP BY Stapel"));
        while (!rs->Eof()) {
            EXPECT_EQ(rs->Value(1).toLong(), ProStapel) << "Stapel " << rs->Value(0).toLong();
            rs->MoveNext();
        }
    }
}

// ----- several processes ----------------------------------------------------------------------

TEST_F(DaoDateiTest, ZweiProzesseKeinVerlorenesUpdateUndWartenAufSperren)
{
    anlegen(10);
    Workspace ws;
    ws.SetLockTimeout(60000);
    auto db = ws.OpenDatabase(datei());
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = 5"));
    EXPECT_EQ(rs->Value(QStringLiteral("Buchungstext")), Variant(QStringLiteral("Buchung 5")));

    // Another process changes the row this one has read.
    pid_t pid = kind([&] {
        Workspace w;
        auto d = w.OpenDatabase(datei());
        auto r = d->OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = 5"));
        r->Edit();
        r->SetValue(QStringLiteral("Buchungstext"), QStringLiteral("vom anderen"));
        r->Update();
        return 0;
    });
    ASSERT_EQ(warten(pid), 0);
    rs->Edit();
    rs->SetValue(QStringLiteral("Buchungstext"), QStringLiteral("von mir"));
    EXPECT_EQ(fehlerNummer([&] { rs->Update(); }), Fehlernummer::GeaendertVonAnderem);
    rs->Requery();
    EXPECT_EQ(rs->Value(QStringLiteral("Buchungstext")), Variant(QStringLiteral("vom anderen")));

    // A write waits for the other process's lock instead of failing at once: the lock goes away
    // a while after the write has begun, however long a busy machine takes for either.
    testutil::Freigabe erste;
    pid = sperreHalten(QStringLiteral("UPDATE Journal SET Stapel = 7 WHERE LfdNr = 1"), erste);
    ASSERT_GT(pid, 0);
    auto start = Uhr::now();
    std::thread lösen([&erste] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        erste.Geben();
    });
    EXPECT_NO_THROW(db->Execute(QStringLiteral("UPDATE Journal SET Stapel = Stapel + 1 WHERE LfdNr = 1"), dbFailOnError));
    EXPECT_GE(Uhr::now() - start, std::chrono::milliseconds(300));
    lösen.join();
    ASSERT_EQ(warten(pid), 0);
    EXPECT_EQ(zaehle(QStringLiteral("SELECT Stapel FROM Journal WHERE LfdNr = 1")), 8);  // both changes kept

    // With a short timeout the write fails with 3218 after waiting, and nothing is written.
    testutil::Freigabe zweite;
    pid = sperreHalten(QStringLiteral("UPDATE Journal SET Stapel = 100 WHERE LfdNr = 2"), zweite, false);
    ASSERT_GT(pid, 0);
    ws.SetLockTimeout(200);
    start = Uhr::now();
    auto tab = db->OpenRecordset(QStringLiteral("Journal"));
    tab->SetIndex(QStringLiteral("PrimaryKey"));
    tab->Seek(QStringLiteral("="), {int32_t(3)});
    tab->Edit();
    tab->SetValue(QStringLiteral("Stapel"), int32_t(33));
    EXPECT_EQ(fehlerNummer([&] { tab->Update(); }), Fehlernummer::Gesperrt);
    EXPECT_GE(Uhr::now() - start, std::chrono::milliseconds(150));
    zweite.Geben();
    ASSERT_EQ(warten(pid), 0);
    EXPECT_EQ(zaehle(QStringLiteral("SELECT Stapel FROM Journal WHERE LfdNr = 3")), 0);
    // The edit is still pending and goes through once the lock is gone.
    ws.SetLockTimeout(60000);
    tab->Update();
    EXPECT_EQ(zaehle(QStringLiteral("SELECT Stapel FROM Journal WHERE LfdNr = 3")), 33);
}

// Putting another file in the place of one that another program is writing (its transaction has
// already spilled pages into the file, its journal lies beside it) is refused and changes
// nothing; when that program dies, its journal restores the file it belongs to. With nobody on
// the file any more, the replacement goes through.
TEST_F(DaoDateiTest, ErsetzenNebenEinemSchreibendenProgrammWirdVerweigert)
{
    anlegen(200);
    const QString ersatz = dir.file(QStringLiteral("ersatz.mdb"));
    ASSERT_TRUE(QFile::copy(datei(), ersatz));
    {
        Workspace ws;
        auto db = ws.OpenDatabase(ersatz);
        db->Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr > 5"), dbFailOnError);
        db->Close();
    }
    const QByteArray ersatzInhalt = testutil::readFile(ersatz);
    int rohr[2];
    ASSERT_EQ(pipe(rohr), 0);
    const pid_t schreiber = kind([&] {
        close(rohr[0]);
        // Another program: the engine's plain interface, a small cache, a long transaction.
        sqlite3* db = nullptr;
        if (sqlite3_open(QFile::encodeName(datei()).constData(), &db) != SQLITE_OK)
            return 3;
        sqlite3_exec(db, "PRAGMA cache_size=10; BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < 3000; ++i) {
            const QByteArray sql = QStringLiteral("INSERT INTO Journal (LfdNr, Stapel, Brutto, Buchungstext) VALUES (%1, 0, 1, '%2')")
                                       .arg(1000 + i)
                                       .arg(QStringLiteral("x").repeated(45))
                                       .toUtf8();
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return 4;
        }
        (void)!write(rohr[1], "x", 1);
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    });
    close(rohr[1]);
    char c;
    ASSERT_EQ(read(rohr[0], &c, 1), 1);
    close(rohr[0]);
    ASSERT_GT(QFileInfo(datei() + QStringLiteral("-journal")).size(), 0) << "the writer's pages are in the file";

    const auto anfang = Uhr::now();
    EXPECT_EQ(fehlerNummer([&] { ReplaceDatabase(datei(), ersatz); }), Fehlernummer::DateiInBenutzung);
    EXPECT_LT(Uhr::now() - anfang, std::chrono::seconds(10));
    EXPECT_EQ(testutil::readFile(ersatz), ersatzInhalt) << "the replacement stays where it was";
    EXPECT_GT(QFileInfo(datei() + QStringLiteral("-journal")).size(), 0) << "the writer's journal stays with its file";

    kill(schreiber, SIGKILL);
    EXPECT_EQ(warten(schreiber), -1);
    EXPECT_EQ(zaehle(QStringLiteral("SELECT Count(*) FROM Journal")), 200) << "the interrupted write is undone";
    EXPECT_NO_THROW(CheckDatabase(datei()));

    ASSERT_NO_THROW(ReplaceDatabase(datei(), ersatz));
    EXPECT_FALSE(QFileInfo::exists(datei() + QStringLiteral("-journal")));
    EXPECT_EQ(zaehle(QStringLiteral("SELECT Count(*) FROM Journal")), 5);
}

// Another program that merely has the file open holds no lock while it is idle: deleting the file,
// putting another in its place, compacting and repairing it are refused all the same (3045, the
// file unchanged), whether that program reads it through the engine, through a plain handle or
// through a mapping of it. Once it has ended, each goes through.
TEST_F(DaoDateiTest, EinAnderesProgrammMitDerDateiOffenVerhindertLoeschenUndErsetzen)
{
    enum class Art { Engine, Handle, Abbildung };
    for (const Art art : {Art::Engine, Art::Handle, Art::Abbildung}) {
        SCOPED_TRACE(int(art));
        anlegen(20);
        const QString ersatz = dir.file(QStringLiteral("ersatz.mdb"));
        QFile::remove(ersatz);
        ASSERT_TRUE(QFile::copy(datei(), ersatz));
        {
            Workspace ws;
            auto db = ws.OpenDatabase(ersatz);
            db->Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr > 5"), dbFailOnError);
            db->Close();
        }
        const QByteArray vorher = testutil::readFile(datei());
        int rohr[2];
        ASSERT_EQ(pipe(rohr), 0);
        const pid_t anderes = kind([&] {
            close(rohr[0]);
            const QByteArray pfad = QFile::encodeName(datei());
            if (art == Art::Engine) {
                // Read once, then idle: the engine holds no lock between statements.
                sqlite3* db = nullptr;
                if (sqlite3_open(pfad.constData(), &db) != SQLITE_OK
                    || sqlite3_exec(db, "SELECT count(*) FROM Journal", nullptr, nullptr, nullptr) != SQLITE_OK)
                    return 3;
            } else {
                const int fd = ::open(pfad.constData(), O_RDONLY);
                if (fd < 0)
                    return 3;
                if (art == Art::Abbildung) {
                    if (::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0) == MAP_FAILED)
                        return 4;
                    ::close(fd);
                }
            }
            (void)!write(rohr[1], "x", 1);
            std::this_thread::sleep_for(std::chrono::seconds(60));
            return 0;
        });
        close(rohr[1]);
        char c;
        ASSERT_EQ(read(rohr[0], &c, 1), 1);
        close(rohr[0]);

        const auto anfang = Uhr::now();
        for (const auto& [name, schritt] : std::vector<std::pair<const char*, std::function<void()>>>{
                 {"löschen", [&] { DeleteDatabase(datei()); }},
                 {"ersetzen", [&] { ReplaceDatabase(datei(), ersatz); }},
                 {"komprimieren", [&] { CompactDatabaseInPlace(datei()); }},
                 {"reparieren", [&] { RepairDatabase(datei()); }},
             }) {
            try {
                schritt();
                ADD_FAILURE() << name << ": done while another program has the file open";
            } catch (const Fehler& f) {
                EXPECT_EQ(f.Nummer, Fehlernummer::DateiInBenutzung) << name;
                EXPECT_TRUE(f.Beschreibung.contains(QStringLiteral("anderen Programm"))) << name << ": " << f.Beschreibung.toStdString();
            }
        }
        EXPECT_LT(Uhr::now() - anfang, std::chrono::seconds(10));
        EXPECT_EQ(testutil::readFile(datei()), vorher) << "the file stays as it was";
        EXPECT_TRUE(QFileInfo::exists(ersatz)) << "the replacement stays where it was";

        kill(anderes, SIGKILL);
        EXPECT_EQ(warten(anderes), -1);
        ASSERT_NO_THROW(ReplaceDatabase(datei(), ersatz));
        EXPECT_EQ(zaehle(QStringLiteral("SELECT Count(*) FROM Journal")), 5);
        ASSERT_NO_THROW(DeleteDatabase(datei()));
        EXPECT_FALSE(QFileInfo::exists(datei()));
    }
}

TEST_F(DaoDateiTest, ExklusivGeoeffneteDateiIstFuerAndereGesperrt)
{
    anlegen(3);
    int rohr[2], ende[2];
    ASSERT_EQ(pipe(rohr), 0);
    ASSERT_EQ(pipe(ende), 0);
    const pid_t pid = kind([&] {
        close(rohr[0]);
        close(ende[1]);
        Workspace w;
        auto d = w.OpenDatabase(datei(), true);
        (void)!write(rohr[1], "x", 1);
        char c;
        (void)!read(ende[0], &c, 1);
        d->Close();
        return 0;
    });
    close(rohr[1]);
    close(ende[0]);
    char c;
    ASSERT_EQ(read(rohr[0], &c, 1), 1);
    close(rohr[0]);
    Workspace ws;
    ws.SetLockTimeout(200);
    EXPECT_EQ(fehlerNummer([&] { ws.OpenDatabase(datei()); }), Fehlernummer::DateiInBenutzung);
    (void)!write(ende[1], "x", 1);
    close(ende[1]);
    ASSERT_EQ(warten(pid), 0);
    auto db = ws.OpenDatabase(datei());
    EXPECT_EQ(db->TableDefs(QStringLiteral("Journal"))->RecordCount(), 3);
}

// A hold of the file for this station alone (the raise of the booking year) that is refused
// leaves this station marked present, whatever another station tries meanwhile: a compaction or
// restore elsewhere, which takes the file for itself only when no station is present, never gets
// it while this station has the file open. Station B tries to take the file for itself again and
// again (as a compaction's first step does) while station A tries its hold again and again; B
// counts how often it got past the presence lock.
TEST_F(DaoDateiTest, EinVerweigerterAlleingangLaesstDieAnwesenheitStehen)
{
    anlegen(3);
    constexpr auto Dauer = std::chrono::seconds(3);
    int los[2];
    ASSERT_EQ(pipe(los), 0);
    // Started before A opens the file, so that B shares none of A's handles.
    const pid_t b = kind([&] {
        close(los[1]);
        char c;
        if (read(los[0], &c, 1) != 1)
            return 90;
        int durchgekommen = 0;
        const auto ende = Uhr::now() + Dauer;
        while (Uhr::now() < ende) {
            try {
                AlleinigerZugriffPruefen(datei());
                ++durchgekommen;   // nobody had the file open at all
            } catch (const Fehler& f) {
                // Past the presence lock, only the look at the open handles found A.
                if (f.Beschreibung.contains(QStringLiteral("in einem anderen Programm geöffnet")))
                    ++durchgekommen;
            }
        }
        return std::min(durchgekommen, 80);
    });
    ASSERT_GT(b, 0);
    close(los[0]);
    // Station C looks once more after the tries.
    int danach[2];
    ASSERT_EQ(pipe(danach), 0);
    const pid_t nachher = kind([&] {
        close(danach[1]);
        char c;
        if (read(danach[0], &c, 1) != 1)
            return 90;
        try {
            AlleinigerZugriffPruefen(datei());
        } catch (const Fehler& f) {
            return f.Beschreibung.contains(QStringLiteral("an einem Arbeitsplatz geöffnet")) ? 0 : 91;
        }
        return 92;
    });
    ASSERT_GT(nachher, 0);
    close(danach[0]);
    Workspace ws;
    auto db = ws.OpenDatabase(datei());
    (void)!write(los[1], "x", 1);
    close(los[1]);
    int verweigert = 0, gehalten = 0;
    const auto ende = Uhr::now() + Dauer;
    while (Uhr::now() < ende) {
        try {
            Alleingang a(datei());
            ++gehalten;
        } catch (const Fehler& f) {
            EXPECT_EQ(f.Nummer, Fehlernummer::DateiInBenutzung);
            ++verweigert;
        }
    }
    EXPECT_EQ(warten(b), 0) << "the other station took the file for itself while this one had it open (" << verweigert
                            << " holds refused, " << gehalten << " held)";
    // Still marked present afterwards: another station's exclusive lock is refused.
    (void)!write(danach[1], "x", 1);
    close(danach[1]);
    EXPECT_EQ(warten(nachher), 0) << "91: this station no longer marked present";
    EXPECT_EQ(db->TableDefs(QStringLiteral("Journal"))->RecordCount(), 3);
}

}  // namespace
