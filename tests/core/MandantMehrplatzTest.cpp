// A client file shared by several stations, and damaged or foreign files: an opening while another
// station writes, torn pages behind an intact header, another program's file and a journal left
// by a crash — each file compared byte for byte before and after.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include "MandantTestHilfe.h"
#include "Stationen.h"
#include "platform/dao/Transaktion.h"
#include "core/Mandantenliste.h"
#include "core/Reparatur.h"
#include "core/Sicherheitskopie.h"

namespace {

// Starts a process that changes the client file with `sql` in a transaction and holds the write
// lock until `freigabe` is given, then commits; returns once the change is made.
pid_t SchreibsperreHalten(const QString& pfad, const QString& sql, testutil::Freigabe& freigabe)
{
    int rohr[2];
    if (pipe(rohr) != 0)
        return -1;
    const pid_t pid = testutil::kindprozess([&] {
        close(rohr[0]);
        dao::Workspace ws;
        auto db = ws.OpenDatabase(pfad);
        ws.BeginTrans();
        db->Execute(sql, dao::dbFailOnError);
        (void)!write(rohr[1], "x", 1);
        freigabe.Warten();
        ws.CommitTrans();
        return 0;
    });
    close(rohr[1]);
    char c;
    const bool bereit = read(rohr[0], &c, 1) == 1;
    close(rohr[0]);
    return bereit ? pid : -1;
}

} // namespace

using MandantMehrplatzTest = MandantUmgebung;

// An opening while another station holds the write lock waits the lock timeout and then says
// that the client is busy; the previous client stays, and once the lock is gone the opening
// completes the account values as always.
TEST_F(MandantMehrplatzTest, OpeningWhileAnotherStationWritesSaysTheClientIsBusy)
{
    Anlegen(1);
    Anlegen(2);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    Programm().Arbeitsbereich->SetLockTimeout(300);
    testutil::Freigabe freigabe;
    const pid_t pid = SchreibsperreHalten(Pfad(2), QStringLiteral("UPDATE Mandant SET Suchname = 'anderswo'"), freigabe);
    ASSERT_GT(pid, 0);
    {
        Testskript s({vbOK});
        const auto anfang = std::chrono::steady_clock::now();
        EXPECT_FALSE(Öffnen(2));
        EXPECT_GE(std::chrono::steady_clock::now() - anfang, std::chrono::milliseconds(250)) << "waits the lock timeout";
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Der Mandant wird gerade an einem anderen Arbeitsplatz bearbeitet")))
            << s.texte()[0].toStdString();
    }
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
    EXPECT_TRUE(OffenerMandant().MandantDatenbank);
    freigabe.Geben();
    ASSERT_EQ(testutil::kindWarten(pid), 0);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(2));
    }
    EXPECT_EQ(ErsterWert(*OffenerMandant().MandantDatenbank, QStringLiteral("SELECT Suchname FROM Mandant")).toString(),
              QStringLiteral("anderswo"));
    {
        Testskript s;
        MandantSchließen();
        EXPECT_TRUE(s.texte().isEmpty()) << "the close writes its settings without 3218";
    }
}

// Four stations started at once open the client while another station saves continuously in
// short transactions: each opening waits for those writes like any other statement, and none is
// refused as busy or in use; the writing station is never refused either.
TEST_F(MandantMehrplatzTest, FourStationsOpenAtOnceBesideAStationThatKeepsWriting)
{
    Anlegen(1);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));   // the first opening completes the new client
    }
    MandantSchließen();
    int halt[2];
    ASSERT_EQ(pipe(halt), 0);
    int bereit[2];
    ASSERT_EQ(pipe(bereit), 0);
    const QString datei = Pfad(1);
    const pid_t schreiber = testutil::kindprozess([&] {
        close(halt[1]);
        close(bereit[0]);
        fcntl(halt[0], F_SETFL, O_NONBLOCK);
        dao::Workspace ws;
        ws.SetLockTimeout(60000);
        auto db = ws.OpenDatabase(datei);
        int fehler = 0;
        char c;
        for (long n = 0; read(halt[0], &c, 1) < 0; ++n) {
            try {
                dao::Transaktion t(ws);
                db->Execute(QStringLiteral("UPDATE Mandant SET Suchname = ?"), dao::dbFailOnError,
                            {Variant(QStringLiteral("Schreiber %1").arg(n))});
                t.Commit();
            } catch (const dao::Fehler&) {
                ++fehler;
            }
            if (n == 20)
                (void)!write(bereit[1], "x", 1);
        }
        return std::min(fehler, 50);
    });
    close(halt[0]);
    close(bereit[1]);
    char c;
    ASSERT_EQ(read(bereit[0], &c, 1), 1);
    close(bereit[0]);
    const std::vector<int> codes = testutil::StationenLaufen(4, 1, [](int) {
        // Still writable beside the writer: the closing writes its settings.
        return OffenerMandant().MandantDatenbank->IsOpen() ? 0 : 1;
    });
    close(halt[1]);
    EXPECT_EQ(codes, std::vector<int>(4, 0)) << "a station could not open the client";
    EXPECT_EQ(testutil::kindWarten(schreiber), 0) << "the writing station was refused";
}

// The opening reads the client record through a handle of its own and closes it before it opens
// the client for good; between the two, another station may raise the booking year. The opening
// takes the year the file holds once the client is open: with the year read before, the station
// would book into a year whose balances are already carried forward. Here the other station's
// change is held uncommitted while the record is read, and committed once the dated safety copy
// (made between the reading and the final opening) is there; the final opening waits for it.
TEST_F(MandantMehrplatzTest, OpeningTakesTheBookingYearTheFileHoldsOnceTheClientIsOpen)
{
    Anlegen(1, 2024);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));   // the first opening completes the new client
    }
    MandantSchließen();
    OffenerMandant().AktuellerMandant = -1;
    Programm().ErweitertesSicherheitskonzept = true;
    Programm().SicherheitskopieTage = 0;
    Programm().Arbeitsbereich->SetLockTimeout(60000);
    const QString kopie = SicherheitskopieName(Pfad(1), Heute());
    ASSERT_FALSE(QFileInfo::exists(kopie));
    testutil::Freigabe freigabe;
    const pid_t pid = SchreibsperreHalten(Pfad(1), QStringLiteral("UPDATE Mandant SET Buchungsjahr = 2025"), freigabe);
    ASSERT_GT(pid, 0);
    std::atomic<bool> kopieGesehen{false};
    std::thread wächter([&] {
        const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!QFileInfo::exists(kopie) && std::chrono::steady_clock::now() < ende)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kopieGesehen = QFileInfo::exists(kopie);
        freigabe.Geben();
    });
    bool geöffnet = false;
    {
        Testskript s;
        geöffnet = Öffnen(1);
    }
    wächter.join();
    Programm().ErweitertesSicherheitskonzept = false;
    EXPECT_EQ(testutil::kindWarten(pid), 0);
    ASSERT_TRUE(kopieGesehen) << "no safety copy between the reading and the opening";
    ASSERT_TRUE(geöffnet);
    EXPECT_EQ(ErsterWert(*OffenerMandant().MandantDatenbank, QStringLiteral("SELECT Buchungsjahr FROM Mandant")).toLong(), 2025);
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2025) << "the opening kept the year read before the other station's change";
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2025, 1, 1));
}

// Damaged and foreign files are refused before anything is written into them, and the refusal
// leaves every byte as it was. A journal left by a crash keeps its client in the list; the next
// writing opening undoes the interrupted write.
TEST_F(MandantMehrplatzTest, DamagedForeignAndCrashedFilesAreNeverWrittenBlind)
{
    Anlegen(1);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }

    // 2: torn pages behind an intact header.
    Anlegen(2);
    {
        dao::DatabasePtr db = Datei(2);
        Programm().Arbeitsbereich->BeginTrans();
        for (int i = 1; i <= 3000; ++i)
            db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext) VALUES (?, ?)"), dao::dbFailOnError,
                        {Variant(int32_t(i)), Variant(QStringLiteral("Buchung %1 mit etwas mehr Text").arg(i))});
        Programm().Arbeitsbereich->CommitTrans();
        db->Close();
    }
    {
        QByteArray b = testutil::readFile(Pfad(2));
        ASSERT_GT(b.size(), 200000);
        for (qsizetype i = b.size() - 60000; i < b.size() - 20000; ++i)
            b[i] = char(i * 13);
        ASSERT_TRUE(testutil::writeFile(Pfad(2), b));
    }

    // 3: another program's database under a client file name.
    {
        sqlite3* f = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Pfad(3)).constData(), &f), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(f, "CREATE TABLE Kunden(Nr INTEGER, Name TEXT); INSERT INTO Kunden VALUES (1, 'Meier');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(f);
    }

    // 4: a crash in the middle of a write leaves a journal beside the file.
    Anlegen(4, 2024, QStringLiteral("EUR"), 2, QStringLiteral("Vier"));
    {
        const pid_t pid = testutil::kindprozess([&] {
            dao::Workspace ws;
            auto db = ws.OpenDatabase(Pfad(4));
            sqlite3_exec(db->Handle(), "PRAGMA cache_size = 2", nullptr, nullptr, nullptr);
            ws.BeginTrans();
            db->Execute(QStringLiteral("UPDATE Mandant SET Suchname = 'halb'"), dao::dbFailOnError);
            for (int i = 1; i <= 2000; ++i)
                db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext) VALUES (?, 'verloren')"),
                            dao::dbFailOnError, {Variant(int32_t(i))});
            raise(SIGKILL);
            return 0;
        });
        ASSERT_EQ(testutil::kindWarten(pid), -1);
    }
    ASSERT_TRUE(QFileInfo::exists(Pfad(4) + QStringLiteral("-journal")));

    struct Fall {
        int16_t nr;
        const char* was;
        bool listet;
    };
    for (const Fall& fall : {Fall{2, "zerrissene Seiten", false}, Fall{3, "fremde Datei", false}}) {
        SCOPED_TRACE(fall.was);
        const QByteArray vorher = testutil::readFile(Pfad(fall.nr));
        {
            Testskript s({vbNo});  // the offered repair is declined
            EXPECT_FALSE(Öffnen(fall.nr));
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte()[0].contains(QStringLiteral("Nr: 3049"))) << s.texte()[0].toStdString();
        }
        EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
        {
            Testskript s;
            MandantenEinlesen();
        }
        EXPECT_EQ(Programm().MandantenListe.Suchen(fall.nr), 0);
        EXPECT_TRUE(Programm().BeschädigteMandanten.contains(QString::number(fall.nr)));
        EXPECT_EQ(testutil::readFile(Pfad(fall.nr)), vorher);
        EXPECT_FALSE(QFileInfo::exists(Pfad(fall.nr) + QStringLiteral("-journal")));
    }

    // The crashed client: listed, and its file untouched by the listing.
    const QByteArray vorher = testutil::readFile(Pfad(4));
    {
        Testskript s;
        MandantenEinlesen();
    }
    EXPECT_GT(Programm().MandantenListe.Suchen(4), 0);
    EXPECT_EQ(testutil::readFile(Pfad(4)), vorher);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(4));
    }
    EXPECT_FALSE(QFileInfo::exists(Pfad(4) + QStringLiteral("-journal")));
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    EXPECT_EQ(ErsterWert(db, QStringLiteral("SELECT Suchname FROM Mandant")).toString(), QStringLiteral("Vier"));
    EXPECT_EQ(ErsterWert(db, QStringLiteral("SELECT COUNT(*) FROM Journal")).toLong(), 0);
}

// Two stations compact one client at the same moment: the second finds the client held and says
// so; it never deletes the first one's temporary copy, so the first never reports a write error
// that is not real. The file keeps every row, and no temporary file stays.
TEST_F(MandantMehrplatzTest, TwoStationsCompactingOneClientAtOnce)
{
    Anlegen(1);
    {
        dao::DatabasePtr db = Datei(1);
        dao::Workspace& ws = ArbeitsbereichHolen();
        ws.BeginTrans();
        for (int i = 1; i <= 6000; ++i)
            db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung) VALUES (?, ?)"), dao::dbFailOnError,
                        {Variant(QString::asprintf("%06d", i)), Variant(QString::asprintf("Konto %06d mit langer Bezeichnung", i))});
        ws.CommitTrans();
        db->Execute(QStringLiteral("DELETE FROM Konten WHERE KontoNr > '003000'"), dao::dbFailOnError);
        db->Close();
    }
    const int32_t konten = [&] {
        dao::DatabasePtr db = Datei(1);
        const int32_t n = ErsterWert(*db, QStringLiteral("SELECT Count(*) FROM Konten")).toLong();
        db->Close();
        return n;
    }();
    ASSERT_GE(konten, 3000);
    constexpr int Runden = 8;
    const auto anfang = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Each station compacts once a round; the second starts a little later each round, so that it
    // arrives while the first is writing its copy.
    auto station = [&](int versatzMs) {
        return testutil::kindprozess([&, versatzMs] {
            int fremdeFehler = 0;
            for (int runde = 0; runde < Runden; ++runde) {
                std::this_thread::sleep_until(anfang + std::chrono::milliseconds(600 * runde + versatzMs * runde));
                Meldungsskript s({vbOK}, [](const QString&) {});   // a round without a message leaves its answer
                DatenbankReparieren(QStringLiteral("QZBU001.MDB"), false, false, false);
                for (const QString& t : s.texte())
                    if (!t.contains(QStringLiteral("\rFehler: 3045\r")))
                        ++fremdeFehler;
            }
            return fremdeFehler;
        });
    };
    const pid_t erste = station(0);
    const pid_t zweite = station(4);
    ASSERT_GT(erste, 0);
    ASSERT_GT(zweite, 0);
    EXPECT_EQ(testutil::kindWarten(erste), 0) << "a station reported an error other than the lock";
    EXPECT_EQ(testutil::kindWarten(zweite), 0) << "a station reported an error other than the lock";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QZBU001.MDB")});
    dao::DatabasePtr db = Datei(1);
    EXPECT_EQ(ErsterWert(*db, QStringLiteral("SELECT Count(*) FROM Konten")).toLong(), konten);
    db->Close();
}
