// Backup and restore while another station works with the client file: a second process writes
// to it, holds it open, or is killed in the middle of a transaction.
#include <chrono>
#include <csignal>
#include <random>
#include <thread>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "SicherungTestHilfe.h"
#include "comdlg/ZipSicherung.h"
#include "comdlg/ZipSicherungNeu.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Testskript.h"
#include "platform/zip/Zip.h"
#include "platform/zip/ZipBearbeiten.h"
#include "testutil.h"

using namespace comdlg;

namespace {

using sicherungtest::App;

// A client whose table "Stand" always holds the number of rows of "Journal": every committed
// state keeps it, a torn copy does not.
void ClientAnlegen(const QString& pfad, int zeilen)
{
    // Builds the database through the DAO layer, as the program does, and closes it at the end, so
    // that callers may copy, archive or reopen the file at once.
    dao::Workspace ws;
    auto db = ws.CreateDatabase(pfad);
    auto td = db->CreateTableDef(QStringLiteral("Journal"));
    dao::Field text(QStringLiteral("Buchungstext"), dao::dbText, 200);
    text.SetAllowZeroLength(true);
    td->AppendField(dao::Field(QStringLiteral("LfdNr"), dao::dbLong));
    td->AppendField(text);
    dao::Index pk(QStringLiteral("PrimaryKey"));
    pk.SetFields(QStringLiteral("+LfdNr"));
    pk.Primary = pk.Unique = true;
    td->AppendIndex(pk);
    db->AppendTableDef(td);
    auto st = db->CreateTableDef(QStringLiteral("Stand"));
    st->AppendField(dao::Field(QStringLiteral("Anzahl"), dao::dbLong));
    db->AppendTableDef(st);
    // The rows and their count are committed together; otherwise there would be a committed state
    // in which the two disagree, and the tests could not tell it from a torn copy.
    ws.BeginTrans();
    // The texts are repeated to give the file some size. The longest, "Buchung 3000 " eight times,
    // has 104 characters and fits the field of 200.
    for (int i = 1; i <= zeilen; ++i)
        db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext) VALUES (?, ?)"), dao::dbFailOnError,
                    {Variant(int32_t(i)), Variant(QStringLiteral("Buchung %1 ").arg(i).repeated(8))});
    db->Execute(QStringLiteral("INSERT INTO Stand (Anzahl) VALUES (?)"), dao::dbFailOnError, {Variant(int32_t(zeilen))});
    ws.CommitTrans();
    db->Close();
}

// Rows of the journal and the count the file says it has; both -1 when the file cannot be read.
std::pair<long, long> Zustand(const QString& pfad)
{
    dao::Workspace ws;
    // Opened read-only, so that looking at a file does not alter it before its bytes are compared.
    auto db = ws.OpenDatabase(pfad, false, true);
    // The first number is counted from the rows, the second read from the other table. A copy that
    // mixes pages of two states is caught when these two differ.
    auto a = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Journal"));
    auto b = db->OpenRecordset(QStringLiteral("SELECT Anzahl FROM Stand"));
    const std::pair<long, long> z{a->Value(0).toLong(), b->Value(0).toLong()};
    db->Close();
    return z;
}

// One transaction of a station: new rows at the end, some rows rewritten, the count kept.
void Buchen(dao::Workspace& ws, dao::Database& db, std::mt19937& zufall, int& nächste, int anzahl)
{
    // Everything up to the commit is one unit: a reader sees either all of the new rows, rewritten
    // texts and the raised count, or none of them.
    ws.BeginTrans();
    // nächste is passed by reference and runs on across calls. LfdNr is the primary key, so a
    // caller must start above the numbers already in use.
    for (int i = 0; i < anzahl; ++i, ++nächste)
        db.Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext) VALUES (?, ?)"), dao::dbFailOnError,
                   {Variant(int32_t(nächste)), Variant(QStringLiteral("neu %1 ").arg(zufall()).repeated(6))});
    // Rewrites rows at the start of the table while the inserts grow its end. The changes are thus
    // spread over the file, which makes a copy taken in the middle of a write likely to show.
    db.Execute(QStringLiteral("UPDATE Journal SET Buchungstext = ? WHERE LfdNr < ?"), dao::dbFailOnError,
               {Variant(QStringLiteral("geändert %1").arg(zufall())), Variant(int32_t(zufall() % 3000))});
    db.Execute(QStringLiteral("UPDATE Stand SET Anzahl = Anzahl + ?"), dao::dbFailOnError, {Variant(int32_t(anzahl))});
    ws.CommitTrans();
}

// Adds client 1 to the common folders, together with the steps the tests repeat: opening the
// backup window for either direction and unpacking the archive. The client file is only named
// here; a test has to create it before it opens a window, since the list is filled from the
// folder.
struct Umgebung : sicherungtest::Sicherungsumgebung {
    QString mdb;
    Umgebung() : Sicherungsumgebung(QStringLiteral("ein.ini"))
    {
        // Has to be the same name that Parameter() builds for client 1, because the window takes
        // its current client from there.
        mdb = daten + QStringLiteral("QZBU001.MDB");
    }
    std::unique_ptr<ZipSicherungNeu> Fenster(bool sichern) const
    {
        SicherungsParameter p = Parameter(sichern);
        // Narrows the mask to the client databases, so that the list holds no reports or settings
        // and its size equals the number of clients.
        p.mSicherungsMaske = daten + QStringLiteral("QZBU*.MDB");
        auto w = std::make_unique<ZipSicherungNeu>();
        w->SicherungOptionen(p, ProduktErkennen(App));
        testutil::Zeigen(w.get());
        // Set 1 is the clients' set; its archive name is the one Archiv() returns.
        w->Sicherungssatz[1]->setChecked(true);
        return w;
    }
    QString Archiv() const { return sich + QStringLiteral("QZBuchSicherungMandanten.ZIP"); }
    // The client as the archive holds it, unpacked into its own folder.
    QString Ausgepackt(const QString& ordnername) const
    {
        // Each call needs a folder name of its own, so that a file unpacked earlier cannot pass
        // for the new one.
        const QString ziel = tmp.path() + ordnername + u'/';
        EXPECT_TRUE(Zip::Entpacken(Archiv(), ziel).ok());
        return ziel + QStringLiteral("QZBU001.MDB");
    }
};

// A child process that signals through the pipe once it holds the state `bereit` leads to.
struct Zweitstation {
    pid_t pid = -1;
    template <class F>
    explicit Zweitstation(F arbeit)
    {
        // The pipe replaces a fixed waiting time: the constructor returns only when the child has
        // reported that it holds the wanted state.
        int rohr[2];
        if (pipe(rohr) != 0)
            return;
        pid = testutil::kindprozess([&] {
            // The child only writes, so it gives up the reading end.
            close(rohr[0]);
            // One byte is the whole message. Its value is ignored, and the cast merely quiets the
            // warning about the unused result of write.
            return arbeit([&] { (void)!write(rohr[1], "x", 1); });
        });
        // The parent must close its copy of the writing end before it reads. If the child then
        // dies without reporting, read returns 0 and the test fails; with the end still open it
        // would wait forever.
        close(rohr[1]);
        char c;
        if (read(rohr[0], &c, 1) != 1)
            ADD_FAILURE() << "the second station did not start";
        close(rohr[0]);
    }
    // With töten the child is ended by SIGKILL, which it cannot catch, so it neither commits nor
    // rolls back nor closes its files. The tests expect -1 for such a child and its own return
    // value after a normal end.
    int Beenden(bool töten)
    {
        if (töten)
            kill(pid, SIGKILL);
        // The wait also comes after the kill, so that the process and its locks are gone before
        // the test goes on.
        return testutil::kindWarten(pid);
    }
};

} // namespace

TEST(Mehrplatz, SicherungWaehrendEineAndereStationSchreibtIstEinFestgeschriebenerStand)
{
    Umgebung u;
    ClientAnlegen(u.mdb, 3000);
    Zweitstation schreiber([&](const std::function<void()>& bereit) {
        dao::Workspace ws;
        // Gives the writer a long wait for locks, so that it does not give up when the backup
        // holds the file for a while.
        ws.SetLockTimeout(60000);
        auto db = ws.OpenDatabase(u.mdb);
        std::mt19937 zufall(17);
        int nächste = 100000;
        // One booking before the signal guarantees 3050 rows by the time of the first backup; the
        // check for more than 3000 rows relies on it.
        Buchen(ws, *db, zufall, nächste, 50);
        bereit();
        // The loop ends only when the process is killed; the return after it just gives the lambda
        // its result type.
        for (;;) {
            Buchen(ws, *db, zufall, nächste, 20 + int(zufall() % 400));
            // The short pause leaves the backup a gap in which it can get at the file.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    });
    // Several rounds raise the chance that a backup falls into the middle of a booking. Each one
    // opens a new window and unpacks into its own folder.
    for (int runde = 0; runde < 5; ++runde) {
        SCOPED_TRACE(runde);
        auto w = u.Fenster(true);
        w->DateiGleich[0]->setChecked(true);
        // Switched off so that the client is packed in each round whatever the record of the last
        // backup says.
        w->NurGeänderteDateien->setChecked(false);
        ASSERT_EQ(w->Liste().size(), 1u);
        Testskript skript;
        w->commask[1]->click();
        EXPECT_TRUE(w->Laufstatus().startsWith(QStringLiteral("1 Dateien mit "))) << w->Laufstatus().toStdString();
        const QString kopie = u.Ausgepackt(QStringLiteral("runde%1").arg(runde));
        // Two separate questions: the structure of the file must be sound, and its rows must fit
        // the stored count. A copy could pass the first and still mix two states.
        EXPECT_NO_THROW(dao::CheckDatabase(kopie));
        const auto [zeilen, anzahl] = Zustand(kopie);
        EXPECT_GT(zeilen, 3000);
        EXPECT_EQ(zeilen, anzahl);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The writer must still have been running; had it ended by itself on an error, the result
    // would not be -1 and the rounds would have proved little.
    EXPECT_EQ(schreiber.Beenden(true), -1);
    // The copies made for the archive are gone.
    EXPECT_EQ(QDir(u.sich).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QZBuchSicherungMandanten.ZIP")});
}

TEST(Mehrplatz, NurGeaenderteDateienVermerktDenStandDerGesichertenKopie)
{
    Umgebung u;
    ClientAnlegen(u.mdb, 100);
    {
        auto w = u.Fenster(true);
        ASSERT_TRUE(w->NurGeänderteDateien->isChecked());
        ASSERT_EQ(w->Liste().size(), 1u);
        // A station books between the packing and the end of the run.
        const auto gepackt = w->Engine().FileCompressed;
        // Wraps the engine's callback to book at an exact moment, after the file is packed and
        // before the run ends. The previous handler is called first, so that the window still gets
        // its notice.
        w->Engine().FileCompressed = [&](const QString& n, int64_t a, int64_t b) {
            gepackt(n, a, b);
            dao::Workspace ws;
            auto db = ws.OpenDatabase(u.mdb);
            std::mt19937 zufall(3);
            // Far above the 100 existing numbers, so that the key is not violated.
            int nächste = 5000;
            Buchen(ws, *db, zufall, nächste, 10);
            db->Close();
        };
        Testskript skript;
        w->commask[1]->click();
        // The booking is not in the archive, so the file is offered again at once.
        ASSERT_EQ(w->Liste().size(), 1u);
        // The record must describe the packed copy. If it described the live file instead, these
        // ten rows would count as backed up and the next run would leave them out.
        EXPECT_TRUE(w->Liste()[0].Aktion);
    }
    // The archive has the 100 rows from before the booking, the live file 110.
    EXPECT_EQ(Zustand(u.Ausgepackt(QStringLiteral("a"))).first, 100);
    EXPECT_EQ(Zustand(u.mdb).first, 110);
    // Backed up again without a change in between: nothing is offered any more.
    {
        auto w = u.Fenster(true);
        EXPECT_TRUE(w->Liste()[0].Aktion);
        Testskript skript;
        w->commask[1]->click();
        // In this run nothing is booked in between, so the recorded state and the file agree and
        // the tick disappears.
        EXPECT_FALSE(w->Liste()[0].Aktion);
    }
}

TEST(Mehrplatz, RuecksicherungNurWennKeineStationDenMandantenOffenHat)
{
    Umgebung u;
    ClientAnlegen(u.mdb, 200);
    {
        auto w = u.Fenster(true);
        Testskript skript;
        w->commask[1]->click();
    }
    // The bytes of the archived client with its 200 rows, kept as the yardstick for the restore.
    const QByteArray archiviert = [&] { return testutil::readFile(u.Ausgepackt(QStringLiteral("archiv"))); }();
    {
        dao::Workspace ws;
        auto db = ws.OpenDatabase(u.mdb);
        std::mt19937 zufall(5);
        int nächste = 9000;
        // Brings the live client to 230 rows. From here on the archive and the client differ, and
        // a restore can be told from no restore.
        Buchen(ws, *db, zufall, nächste, 30);
        db->Close();
    }
    // Runs one restore with prepared answers to the message boxes and returns the texts shown and
    // the closing status. The number of texts is checked as well, so one question too many or too
    // few is noticed.
    auto rücksichern = [&](std::vector<int> antworten) {
        auto w = u.Fenster(false);
        w->Vorbelegung[0]->setChecked(true);
        EXPECT_TRUE(w->DiskAufteilungSicherungskopie->isChecked());   // "Sicherungskopie erzeugen"
        Testskript skript(std::move(antworten));
        w->commask[1]->click();
        return std::make_pair(skript.texte(), w->Laufstatus());
    };

    // 1. Another station has the client open: nothing changes, and the user learns why.
    {
        const QByteArray vorher = testutil::readFile(u.mdb);
        // Created before the child process starts, so that both sides use the same release; the
        // child keeps the client open until it is given.
        testutil::Freigabe schließen;
        Zweitstation offen([&](const std::function<void()>& bereit) {
            dao::Workspace ws;
            auto db = ws.OpenDatabase(u.mdb);
            bereit();
            schließen.Warten();
            return 0;
        });
        // The answers serve three boxes in turn: the opening one, the error and the closing one.
        const auto [texte, status] = rücksichern({vbOK, vbNo, vbOK});
        ASSERT_EQ(texte.size(), 3);
        EXPECT_TRUE(texte[1].startsWith(QStringLiteral("Ein Fehler ist bei der Rück-Sicherung aufgetreten!\r\rNr: 3045\r"))) << texte[1].toStdString();
        EXPECT_TRUE(texte[1].contains(QStringLiteral("noch an einem Arbeitsplatz geöffnet"))) << texte[1].toStdString();
        // The name of the working file used while unpacking must not turn up in a message to the
        // user.
        EXPECT_FALSE(texte[1].contains(QStringLiteral(".qzauszug"))) << texte[1].toStdString();
        EXPECT_TRUE(texte[2].startsWith(QStringLiteral("Die Rücksicherung wurde nicht ordnungsgemäß beendet.")));
        EXPECT_TRUE(status.endsWith(QStringLiteral("\n1 davon wurden nicht zurückgesichert."))) << status.toStdString();
        // Compared byte by byte, since even a restore that was begun and undone could leave
        // traces. No safety copy may appear either, because the lock is checked first.
        EXPECT_EQ(testutil::readFile(u.mdb), vorher);
        EXPECT_FALSE(QFileInfo::exists(u.daten + QStringLiteral("Backup/QZBU001.MDB")));
        // The release must come before the wait; the other way round the test would wait for a
        // child that waits for the test.
        schließen.Geben();
        EXPECT_EQ(offen.Beenden(false), 0);
    }
    // 2. A station was killed in the middle of a transaction: its journal is not played back into
    //    the restored file, and the safety copy holds the last committed state.
    {
        testutil::Freigabe nie;   // the station is killed in its transaction
        Zweitstation abgestürzt([&](const std::function<void()>& bereit) {
            dao::Workspace ws;
            auto db = ws.OpenDatabase(u.mdb);
            std::mt19937 zufall(7);
            ws.BeginTrans();
            // A transaction this large writes changed pages into the file before any commit and
            // leaves the old ones in the journal. The numbers start at 200000, clear of the
            // existing rows.
            for (int i = 0; i < 40000; ++i)
                db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext) VALUES (?, ?)"), dao::dbFailOnError,
                            {Variant(int32_t(200000 + i)), Variant(QStringLiteral("halb %1 ").arg(zufall()).repeated(6))});
            bereit();
            nie.Warten();
            return 0;
        });
        EXPECT_EQ(abgestürzt.Beenden(true), -1);
        // The precondition of this case: without a filled journal there would be nothing that
        // could be played back wrongly.
        ASSERT_GT(QFileInfo(u.mdb + QStringLiteral("-journal")).size(), 0);
        const auto [texte, status] = rücksichern({vbOK, vbOK});
        ASSERT_EQ(texte.size(), 2);
        EXPECT_TRUE(texte[1].startsWith(QStringLiteral("Die Rücksicherung wurde ordnungsgemäß beendet."))) << texte[1].toStdString();
        // A journal left behind would belong to the old file. The next one to open the client
        // would roll its pages into the restored data.
        EXPECT_FALSE(QFileInfo::exists(u.mdb + QStringLiteral("-journal")));
        // The bytes are compared before Zustand opens the file.
        EXPECT_EQ(testutil::readFile(u.mdb), archiviert);
        EXPECT_EQ(Zustand(u.mdb), std::make_pair(200L, 200L));
        const QString kopie = u.daten + QStringLiteral("Backup/QZBU001.MDB");
        EXPECT_NO_THROW(dao::CheckDatabase(kopie));
        // 200 archived rows plus the 30 committed ones; none of the 40000 from the broken
        // transaction.
        EXPECT_EQ(Zustand(kopie), std::make_pair(230L, 230L));
    }
    // Nothing of the runs is left in the data folder.
    EXPECT_EQ(QDir(u.daten).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Backup"), QStringLiteral("QZBU001.MDB")}));
}

// The older restore window makes its safety copy only once the client is held alone: while another
// station has it open, neither the client nor the earlier safety copy changes.
TEST(Mehrplatz, AeltereRuecksicherungPrueftDieSperreVorDerSicherheitskopie)
{
    Umgebung u;
    ClientAnlegen(u.mdb, 200);
    const QString archiv = u.Archiv();
    // Packed directly and not through the newer window, so that this test depends on the older one
    // alone. The entry name has to match the client's file name.
    ASSERT_TRUE(Zip::Hinzufuegen(archiv, {{u.mdb, QStringLiteral("QZBU001.MDB")}}).ok());
    const QByteArray archiviert = testutil::readFile(u.mdb);
    {
        dao::Workspace ws;
        auto db = ws.OpenDatabase(u.mdb);
        std::mt19937 zufall(11);
        int nächste = 9000;
        Buchen(ws, *db, zufall, nächste, 30);
        db->Close();
    }
    const QString kopie = u.daten + QStringLiteral("Backup/QZBU001.MDB");
    // Any recognisable content will do, as this file is only checked for being left alone and
    // later replaced.
    ASSERT_TRUE(testutil::writeFile(kopie, "frühere Sicherheitskopie"));
    // The same procedure as in the test above, but with the older window, which shows its outcome
    // in a label.
    auto rücksichern = [&](std::vector<int> antworten) {
        auto w = std::make_unique<ZipSicherung>();
        w->SicherungOptionen(u.Parameter(false), ProduktErkennen(sicherungtest::App));
        testutil::Zeigen(w.get());
        w->Sicherungssatz[1]->setChecked(true);
        EXPECT_TRUE(w->BackupKopie->isChecked());   // "Sicherheitskopie erzeugen"
        Testskript skript(std::move(antworten));
        w->commask[1]->click();
        return std::make_pair(skript.texte(), w->StatusText->text());
    };
    {
        const QByteArray vorher = testutil::readFile(u.mdb);
        testutil::Freigabe schließen;
        Zweitstation offen([&](const std::function<void()>& bereit) {
            dao::Workspace ws;
            auto db = ws.OpenDatabase(u.mdb);
            bereit();
            schließen.Warten();
            return 0;
        });
        // Here two boxes are enough: after the "No" to the error the result stands only in the
        // status text.
        const auto [texte, status] = rücksichern({vbOK, vbNo});
        ASSERT_EQ(texte.size(), 2) << texte.join(u'|').toStdString();
        EXPECT_TRUE(texte[1].contains(QStringLiteral("Nr: 3045"))) << texte[1].toStdString();
        EXPECT_TRUE(texte[1].contains(QStringLiteral("noch an einem Arbeitsplatz geöffnet"))) << texte[1].toStdString();
        EXPECT_TRUE(status.startsWith(QStringLiteral("Rücksicherung beendet mit Fehler"))) << status.toStdString();
        EXPECT_EQ(testutil::readFile(u.mdb), vorher);
        // The earlier copy is still there. Had it been overwritten before the lock was checked, a
        // failed restore would have cost the user the last good copy.
        EXPECT_EQ(testutil::readFile(kopie), QByteArray("frühere Sicherheitskopie"));
        schließen.Geben();
        EXPECT_EQ(offen.Beenden(false), 0);
    }
    // No station left: the copy holds the state before the restore, the client the archived one.
    const auto [texte, status] = rücksichern({vbOK});
    EXPECT_EQ(texte.size(), 1) << texte.join(u'|').toStdString();
    EXPECT_EQ(status, QStringLiteral("Rücksicherung beendet"));
    EXPECT_EQ(testutil::readFile(u.mdb), archiviert);
    EXPECT_NO_THROW(dao::CheckDatabase(kopie));
    // Taken just before the restore: 200 rows plus the 30 booked later.
    EXPECT_EQ(Zustand(kopie), std::make_pair(230L, 230L));
}

TEST(Mehrplatz, SicherheitskopieFolgtKeinerVerknuepfung)
{
    Umgebung u;
    ClientAnlegen(u.mdb, 20);
    {
        auto w = u.Fenster(true);
        Testskript skript;
        w->commask[1]->click();
    }
    const QString fremd = u.tmp.file(QStringLiteral("fremd.txt"));
    ASSERT_TRUE(testutil::writeFile(fremd, "nicht anfassen"));
    QDir().mkpath(u.daten + QStringLiteral("Backup"));
    // Puts a symbolic link where the safety copy belongs. Writing through it would overwrite the
    // file in the other folder.
    ASSERT_TRUE(QFile::link(fremd, u.daten + QStringLiteral("Backup/QZBU001.MDB")));
    auto w = u.Fenster(false);
    w->Vorbelegung[0]->setChecked(true);
    Testskript skript({vbOK, vbOK});
    w->commask[1]->click();
    EXPECT_EQ(testutil::readFile(fremd), QByteArray("nicht anfassen"));
    const QFileInfo kopie(u.daten + QStringLiteral("Backup/QZBU001.MDB"));
    // The link itself must have been replaced by a real file, which the next line then checks as a
    // database.
    EXPECT_FALSE(kopie.isSymLink());
    EXPECT_NO_THROW(dao::CheckDatabase(kopie.filePath()));
}

TEST(Mehrplatz, TestenPrueftJedeDatenbankImArchiv)
{
    Umgebung u;
    ClientAnlegen(u.mdb, 3000);
    ClientAnlegen(u.daten + QStringLiteral("QZBU002.MDB"), 10);
    // Damaged pages behind an intact header, packed with sound checksums.
    QByteArray kaputt = testutil::readFile(u.mdb);
    // The damage below reaches up to byte 51999, so the file must be longer; the 3000 rows see to
    // that.
    ASSERT_GT(kaputt.size(), 60000);
    // Overwrites 32000 bytes with a running pattern cut to one byte, for example 20000 * 7 =
    // 140000, which leaves 224. The beginning and the end of the file stay as they were.
    for (int i = 20000; i < 52000; ++i)
        kaputt[i] = char(i * 7);
    ASSERT_TRUE(testutil::writeFile(u.tmp.file(QStringLiteral("kaputt")), kaputt));
    struct Fall {
        const char* name;
        QString quelle;
        QString meldung;
    };
    const Fall fälle[] = {
        {"gesund", u.mdb, QStringLiteral("Das Zip-Archiv wurde erfolgreich geprüft, Fehler wurden nicht festgestellt.")},
        {"beschädigt", u.tmp.file(QStringLiteral("kaputt")),
         QStringLiteral("Beim Prüfen wurden Fehler festgestellt! \r\rBeschädigte Datenbank im Archiv: QZBU001.MDB\r\rDie Sicherung sollte erneut erstellt werden.")},
    };
    for (const Fall& f : fälle) {
        // Starts from an empty archive, so that no entry of the previous case remains.
        QFile::remove(u.Archiv());
        // The damaged source goes in under the normal client name beside an intact second client.
        // The message must then name the first alone.
        ASSERT_TRUE(Zip::Hinzufuegen(u.Archiv(), {{f.quelle, QStringLiteral("QZBU001.MDB")},
                                                 {u.daten + QStringLiteral("QZBU002.MDB"), QStringLiteral("QZBU002.MDB")}}).ok());
        auto w = u.Fenster(false);
        // Checked beforehand because click() does nothing on a disabled button, and the missing
        // message would be harder to explain.
        ASSERT_TRUE(w->commask[2]->isEnabled()) << f.name;
        Testskript skript({vbOK});
        w->commask[2]->click();
        EXPECT_EQ(skript.texte(), QStringList{f.meldung}) << f.name;
        // The databases have to be unpacked for the check; nothing of that may remain in the
        // backup folder.
        EXPECT_EQ(QDir(u.sich).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("QZBuchSicherungMandanten.ZIP")});
    }
}
