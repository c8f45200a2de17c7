/*
 * Tests that read the update switches and replace a program file by a signed download. Most cases
 * build an Ordner, a temporary program and update folder with a signing key, place a download
 * there and call Ausfuehren in this process; the Starten callback records what would be started
 * and a message script answers the boxes. Two cases run an update executable as a child process
 * and judge it by exit code, error output or files. Two others let a Tauscher thread swap the
 * download while 300 runs go by. The Ordner must outlive the locks and threads that use its paths.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Signierer.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"
#include "updater/Aktualisierung.h"

using namespace updater;

TEST(Aufruf, SchalterLesen)
{
    struct Fall {
        const char* text;
        const char* prog;
        const char* download;
        const char* backup;
    };
    // In "/PROG:x /prog:y" the switch matches in either case and the later value wins. A name
    // leading out of the folder, such as ".." or "..\x.e32", comes back empty, while a blank
    // inside a name is kept.
    const Fall fälle[] = {
        {"/Download:qzbuch.e32 /Prog:qzbuch /ProgBackup:qzbuchV36R2", "qzbuch", "qzbuch.e32", "qzbuchV36R2"},
        {"/PROG:x /prog:y", "y", "", ""},
        {"/Download:x.e32", "", "x.e32", ""},
        {"", "", "", ""},
        {"/Prog:.. /Download:..\\x.e32", "", "", ""},
        {"/Prog:a b", "a b", "", ""},
    };
    for (const Fall& f : fälle) {
        const Aufruf a = AufrufLesen(QString::fromUtf8(f.text));
        // QString treats null and empty as equal, so the "" rows hold whichever of the two the
        // parser leaves.
        EXPECT_EQ(a.Prog, QString::fromUtf8(f.prog)) << f.text;
        EXPECT_EQ(a.Download, QString::fromUtf8(f.download)) << f.text;
        EXPECT_EQ(a.ProgBackup, QString::fromUtf8(f.backup)) << f.text;
    }
}

namespace {

// The folders, key and settings for one run. tmp is declared first and so destroyed last, after
// the members that hold paths into it.
struct Ordner {
    testutil::TempDir tmp;
    Signierer signierer;
    Umgebung u;
    QStringList gestartet;
    Ordner()
    {
        u.Programmordner = tmp.path() + QStringLiteral("prog/");
        u.Updateordner = tmp.path() + QStringLiteral("update/");
        QDir().mkpath(u.Programmordner);
        QDir().mkpath(u.Updateordner);
        u.Schluessel = signierer.Oeffentlich();
        u.Sperrdatei = tmp.path() + QStringLiteral("qzbuch.lock");
        // A run against a held lock sits out this time before it asks, so it is short here; the
        // test that must see the lock released raises it.
        u.WarteMs = 100;
        u.PauseMs = 1;
        // The callback holds this, so an Ordner must not be copied or moved once built. Returning
        // true reports a successful start without running anything.
        u.Starten = [this](const QString& p) {
            gestartet << p;
            return true;
        };
        testutil::writeFile(u.Programmordner + QStringLiteral("qzbuch"), "altes Programm");
    }
    // Puts a file into the update folder with its signature beside it as name + ".sig". With
    // signiert false there is no signature file at all, rather than a wrong one.
    void Download(const QString& name, const QByteArray& inhalt, bool signiert = true)
    {
        testutil::writeFile(u.Updateordner + name, inhalt);
        if (signiert)
            testutil::writeFile(u.Updateordner + name + QStringLiteral(".sig"), signierer.Signatur(inhalt));
    }
    QByteArray Programm() { return testutil::readFile(u.Programmordner + QStringLiteral("qzbuch")); }
};

// The order is program, download, backup name. The download and backup names must match the files
// the tests create and look for.
const Aufruf NeuesProgramm{QStringLiteral("qzbuch"), QStringLiteral("qzbuch.e32"), QStringLiteral("qzbuchV36R2")};

} // namespace

TEST(Aktualisierung, ErsetztProgrammBehaeltSicherungUndStartetNeu)
{
    Ordner o;
    o.Download(QStringLiteral("qzbuch.e32"), "neues Programm");
    // A backup from an earlier update is already there; the run has to overwrite it, so "ganz alt"
    // gives way to "altes Programm".
    testutil::writeFile(o.u.Programmordner + QStringLiteral("qzbuchV36R2"), "ganz alt");
    Testskript skript;
    const Ergebnis e = Ausfuehren(NeuesProgramm, o.u);
    EXPECT_TRUE(e.Ersetzt);
    EXPECT_EQ(o.Programm(), QByteArray("neues Programm"));
    // Without the execute permission the start that follows an update would fail on a Unix system.
    EXPECT_TRUE(QFileInfo(o.u.Programmordner + QStringLiteral("qzbuch")).isExecutable());
    EXPECT_EQ(testutil::readFile(o.u.Programmordner + QStringLiteral("qzbuchV36R2")), QByteArray("altes Programm"));
    EXPECT_FALSE(QFileInfo::exists(o.u.Updateordner + QStringLiteral("qzbuch.e32")));
    // Comparing whole lists checks the path and also that there was exactly one start.
    EXPECT_EQ(o.gestartet, QStringList{o.u.Programmordner + QStringLiteral("qzbuch")});
}

TEST(Aktualisierung, NichtsUnbestaetigtesWirdVerwendet)
{
    // One refused run: einrichten prepares the folder, antworten feeds the message box, meldung is
    // how the message must begin, and gestartet says whether the old program is started again
    // afterwards.
    struct Fall {
        const char* name;
        Aufruf aufruf;
        std::function<void(Ordner&)> einrichten;
        std::vector<int> antworten;
        QString meldung;
        bool gestartet;
    };
    // A missing download is reported as a failed rename, not as a bad signature. Only the last row
    // names no program, so there is nothing to start again.
    const std::vector<Fall> fälle = {
        {"unsigniert", NeuesProgramm, [](Ordner& o) { o.Download(QStringLiteral("qzbuch.e32"), "boese", false); }, {vbOK},
         QStringLiteral("Die Signatur der heruntergeladenen Datei ist ungültig. Die Datei wurde gelöscht."), true},
        {"fehlt", NeuesProgramm, [](Ordner&) {}, {vbOK}, QStringLiteral("Fehler beim Umbenennen der heruntergeladenen Programmdatei!"), true},
        {"Installer unsigniert", Aufruf{QStringLiteral("qzbuch"), QStringLiteral("setup.exe"), {}},
         [](Ordner& o) { o.Download(QStringLiteral("setup.exe"), "installer", false); }, {vbOK},
         QStringLiteral("Die Signatur der heruntergeladenen Datei ist ungültig. Die Datei wurde gelöscht."), true},
        {"nur Download", Aufruf{{}, QStringLiteral("x.e32"), {}}, [](Ordner&) {}, {vbOK},
         QStringLiteral("Aufruffehler! Das Hilfsprogramm QZ-Updater.Exe wird nur für interne Hilfszwecke zum Umkopieren von Anwendungsprogrammen verwendet."),
         false},
    };
    for (const Fall& f : fälle) {
        // A new folder for each row, because a refused download is deleted and a start is recorded
        // in it.
        Ordner o;
        f.einrichten(o);
        Testskript skript(f.antworten);
        const Ergebnis e = Ausfuehren(f.aufruf, o.u);
        EXPECT_FALSE(e.Ersetzt) << f.name;
        EXPECT_FALSE(e.InstallerGestartet) << f.name;
        EXPECT_EQ(o.Programm(), QByteArray("altes Programm")) << f.name;
        ASSERT_EQ(skript.gezeigt().size(), 1u) << f.name;
        // Only the beginning is compared, which leaves room for details after the fixed text.
        EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(f.meldung)) << f.name;
        EXPECT_EQ(skript.gezeigt()[0].titel, QStringLiteral("QZ-Updater"));
        EXPECT_EQ(o.gestartet.size(), f.gestartet ? 1 : 0) << f.name;
    }
}

TEST(Aktualisierung, SignierterInstallerLaeuftOhneProgrammstart)
{
    Ordner o;
    o.Download(QStringLiteral("setup.exe"), "installer");
    QByteArray gestartet;
    bool ausführbar = false;
    // Content and permission are read inside the callback, so they are those of the file at the
    // moment it is started.
    o.u.Starten = [&](const QString& p) {
        o.gestartet << p;
        gestartet = testutil::readFile(p);
        ausführbar = QFileInfo(p).isExecutable();
        return true;
    };
    Testskript skript;
    const Ergebnis e = Ausfuehren(Aufruf{QStringLiteral("qzbuch"), QStringLiteral("setup.exe"), {}}, o.u);
    EXPECT_TRUE(e.InstallerGestartet);
    EXPECT_TRUE(e.Gestartet.isEmpty());
    // What runs is the checked copy under the installer's own name, in a folder of this run.
    ASSERT_EQ(o.gestartet.size(), 1);
    const QFileInfo kopie(o.gestartet[0]);
    EXPECT_EQ(kopie.fileName(), QStringLiteral("setup.exe"));
    // The first absolutePath is the folder of the run, the second its parent. Qt returns it
    // without a closing slash, while Updateordner ends with one.
    EXPECT_EQ(QFileInfo(kopie.absolutePath()).absolutePath() + u'/', o.u.Updateordner);
    EXPECT_TRUE(QFileInfo(kopie.absolutePath()).fileName().startsWith(QStringLiteral(".qzinstaller-")));
    EXPECT_EQ(gestartet, QByteArray("installer"));
    EXPECT_TRUE(ausführbar);
    EXPECT_FALSE(QFileInfo::exists(o.u.Updateordner + QStringLiteral("setup.exe")));
    // A folder of an installer that failed to start goes at once, one of a day ago at the next run.
    // The folders' times are set from the clock the cleanup compares with, whatever the file
    // system wrote.
    const std::filesystem::path alt(QFile::encodeName(kopie.absolutePath()).toStdString());
    // A fresh time keeps the first run's folder out of the cleanup, so the one folder counted
    // after the failed start is this one.
    std::filesystem::last_write_time(alt, std::filesystem::file_time_type::clock::now());
    o.Download(QStringLiteral("setup.exe"), "installer");
    o.u.Starten = [](const QString&) { return false; };
    EXPECT_FALSE(Ausfuehren(Aufruf{QStringLiteral("qzbuch"), QStringLiteral("setup.exe"), {}}, o.u).InstallerGestartet);
    // The folder names begin with a dot, so without QDir::Hidden the list would be empty whatever
    // was there.
    EXPECT_EQ(QDir(o.u.Updateordner).entryList({QStringLiteral(".qzinstaller-*")}, QDir::Dirs | QDir::Hidden).size(), 1);
    std::filesystem::last_write_time(alt, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    // Starten still returns false, so this run leaves no folder of its own, and an empty list
    // shows that the 48 hour old one was removed.
    Ausfuehren(Aufruf{QStringLiteral("qzbuch"), QStringLiteral("setup.exe"), {}}, o.u);
    EXPECT_TRUE(QDir(o.u.Updateordner).entryList({QStringLiteral(".qzinstaller-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
}

TEST(Aktualisierung, WartetAufDasProgrammendeUndStartetNachNeinNichts)
{
    Ordner o;
    o.Download(QStringLiteral("qzbuch.e32"), "neu");
    // The lock held here stands for a program that is still running. tryLock(0) tries once without
    // waiting.
    QLockFile sperre(o.u.Sperrdatei);
    ASSERT_TRUE(sperre.tryLock(0));
    {
        // Yes waits another WarteMs; as the lock is still held, the question comes again and No
        // ends the run.
        Testskript skript({vbYes, vbNo});
        const Ergebnis e = Ausfuehren(NeuesProgramm, o.u);
        ASSERT_EQ(skript.gezeigt().size(), 2u);
        EXPECT_EQ(skript.gezeigt()[0].text, QStringLiteral("Die Programmdatei qzbuch ist noch aktiviert. Möchten Sie auf das Programmende warten?"));
        EXPECT_EQ(skript.gezeigt()[0].vorgabeKnopf(), vbDefaultButton2);
        EXPECT_FALSE(e.Ersetzt);
        EXPECT_TRUE(o.gestartet.isEmpty());
        EXPECT_EQ(o.Programm(), QByteArray("altes Programm"));
    }
    // The download is not placed again: this second run succeeds only because the one ended by No
    // left the file and its signature as they were.
    sperre.unlock();
    Testskript skript;
    EXPECT_TRUE(Ausfuehren(NeuesProgramm, o.u).Ersetzt);
}

TEST(Aktualisierung, SchreibgeschuetzterProgrammordnerBleibtUnveraendert)
{
    Ordner o;
    o.Download(QStringLiteral("qzbuch.e32"), "neu");
    testutil::GesperrterOrdner gesperrt(o.u.Programmordner);
    // A process with root rights writes in spite of the folder's mode, and the case would then
    // prove nothing.
    if (!gesperrt.gesperrt())
        GTEST_SKIP() << "folder cannot be made read-only here";
    Testskript skript({vbOK});
    const Ergebnis e = Ausfuehren(NeuesProgramm, o.u);
    EXPECT_FALSE(e.Ersetzt);
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    EXPECT_TRUE(skript.gezeigt()[0].text.contains(QStringLiteral("schreibgeschützt")));
    EXPECT_EQ(o.Programm(), QByteArray("altes Programm"));
    // Unlike a download with a bad signature, this one stays, so it can be installed once the
    // folder is writable.
    EXPECT_TRUE(QFileInfo::exists(o.u.Updateordner + QStringLiteral("qzbuch.e32")));
}

TEST(Aktualisierung, ProgrammMeldetAufruffehler)
{
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // The same call as the "nur Download" row, but through the real executable, where the message
    // arrives on standard error and the exit code is still 0.
    p.start(QStringLiteral(QZ_UPDATER), {QStringLiteral("/Download:x.e32")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Aufruffehler!")));
}

TEST(Aktualisierung, WartetBisDasProgrammSichBeendetHatOhneZuFragen)
{
    Ordner o;
    o.u.WarteMs = 60000;   // however long a busy machine takes to let the lock go
    o.Download(QStringLiteral("qzbuch.e32"), "neu");
    // The program is still closing when the update program starts.
    auto sperre = std::make_unique<QLockFile>(o.u.Sperrdatei);
    ASSERT_TRUE(sperre->tryLock(0));
    // The lock goes after 400 ms, far below the 60000 ms limit. Put no ASSERT between here and the
    // join: an early return would destroy a running std::thread, which ends the whole test
    // process.
    std::thread ende([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sperre->unlock();
    });
    Testskript skript;   // no question may come
    const Ergebnis e = Ausfuehren(NeuesProgramm, o.u);
    // Joined before sperre goes out of scope, since the thread uses it by reference.
    ende.join();
    EXPECT_TRUE(e.Ersetzt);
    EXPECT_TRUE(skript.gezeigt().empty());
    EXPECT_EQ(o.Programm(), QByteArray("neu"));
}

namespace {

// A second thread that keeps swapping the download between a good and a bad file while it lives.
struct Tauscher {
    // Set by the destructor and read by the loop in the other thread, hence atomic.
    std::atomic<bool> fertig{false};
    std::thread faden;
    Tauscher(const Ordner& o, const QString& download)
    {
        // The path is captured by value, but the Ordner by reference, so it must be declared
        // before the Tauscher. The thread starts in the constructor body, when fertig is already
        // set up.
        faden = std::thread([this, &o, download] {
            const QByteArray ziel = QFile::encodeName(download);
            const QByteArray zwischen = QFile::encodeName(o.tmp.file(QStringLiteral("zwischen")));
            for (int i = 0; !fertig; ++i) {
                // Even rounds offer the good file, odd ones the bad: i = 0 gives "gut", i = 1
                // "boese".
                const QByteArray quelle = QFile::encodeName(o.tmp.file(i % 2 ? QStringLiteral("boese") : QStringLiteral("gut")));
                ::unlink(zwischen.constData());
                // The link is a second name for the same content, and rename puts it in place in
                // one step, so a reader finds one whole file or the other. The intermediate name
                // is removed first because link fails on an existing name, and rename leaves it
                // behind when both names already mean the same file.
                if (::link(quelle.constData(), zwischen.constData()) == 0)
                    std::rename(zwischen.constData(), ziel.constData());
            }
        });
    }
    ~Tauscher()
    {
        // The flag has to be set before the join, or the loop would never end. This also runs when
        // an ASSERT leaves the test early.
        fertig = true;
        faden.join();
    }
};

} // namespace

// What is installed is what was checked: a download swapped between the check and the copy is
// never put in place.
TEST(Aktualisierung, InstalliertNurDieGepruefteKopie)
{
    Ordner o;
    const QByteArray gut = "signiertes neues Programm";
    const QByteArray böse = "untergeschobenes Programm!";
    const QString neu = o.u.Updateordner + QStringLiteral("qzbuch.e32");
    // Both source files must exist before the thread starts linking them.
    ASSERT_TRUE(testutil::writeFile(o.tmp.file(QStringLiteral("gut")), gut));
    ASSERT_TRUE(testutil::writeFile(o.tmp.file(QStringLiteral("boese")), böse));
    Tauscher tauscher(o, neu);
    int ersetzt = 0;
    for (int runde = 0; runde < 300; ++runde) {
        // An earlier round may have installed the new program, so the old one is put back before
        // each run.
        ASSERT_TRUE(testutil::writeFile(o.u.Programmordner + QStringLiteral("qzbuch"), "altes Programm"));
        // The signature fits only the good content. It is written anew each round so that no run
        // depends on what the last one left.
        ASSERT_TRUE(testutil::writeFile(neu + QStringLiteral(".sig"), o.signierer.Signatur(gut)));
        // The message about a wrong signature may come or not, by how the swap fell.
        Meldungsskript skript({vbOK}, [](const QString&) {});
        if (Ausfuehren(NeuesProgramm, o.u).Ersetzt)
            ++ersetzt;
        const QByteArray programm = o.Programm();
        // Either the whole good file or the untouched old one; the bad content or a partly written
        // file fails here.
        ASSERT_TRUE(programm == gut || programm == QByteArray("altes Programm")) << runde << ": " << programm.toStdString();
    }
    // Without this the test would also pass if every round were refused. How many succeed depends
    // on timing, so only one is required.
    EXPECT_GT(ersetzt, 0);
}

// What an installer runs is what was checked: a download swapped in the update folder after the
// check never runs.
TEST(Aktualisierung, StartetNurDenGeprueftenInstaller)
{
    Ordner o;
    const QByteArray gut = "signierter Installer";
    const QByteArray böse = "untergeschobener Installer!";
    const QString neu = o.u.Updateordner + QStringLiteral("setup.exe");
    ASSERT_TRUE(testutil::writeFile(o.tmp.file(QStringLiteral("gut")), gut));
    ASSERT_TRUE(testutil::writeFile(o.tmp.file(QStringLiteral("boese")), böse));
    QList<QByteArray> gelaufen;
    o.u.Starten = [&](const QString& p) {
        // Keeps the content and not the path, because the content is what a swap would change.
        gelaufen << testutil::readFile(p);
        return true;
    };
    Tauscher tauscher(o, neu);
    const Aufruf installer{QStringLiteral("qzbuch"), QStringLiteral("setup.exe"), {}};
    int gestartet = 0;
    for (int runde = 0; runde < 300; ++runde) {
        ASSERT_TRUE(testutil::writeFile(neu + QStringLiteral(".sig"), o.signierer.Signatur(gut)));
        // Emptied each round, so the sizes below count the starts of a single run.
        gelaufen.clear();
        Meldungsskript skript({vbOK}, [](const QString&) {});
        const Ergebnis e = Ausfuehren(installer, o.u);
        if (e.InstallerGestartet) {
            ++gestartet;
            ASSERT_EQ(gelaufen.size(), 1) << runde;
            ASSERT_EQ(gelaufen[0], gut) << runde;
        } else {
            // Refused: only the old program is started again.
            ASSERT_LE(gelaufen.size(), 1) << runde;
            if (!gelaufen.isEmpty()) {
                ASSERT_EQ(gelaufen[0], QByteArray("altes Programm")) << runde;
            }
        }
    }
    EXPECT_GT(gestartet, 0);
}

// A whole run of the update program: started as the program starts it, it replaces the program in
// its own folder, keeps the old one under the backup name and starts the new version.
TEST(Aktualisierung, ProgrammErsetztDasProgrammInSeinemOrdnerUndStartetDieNeueVersion)
{
    const Signierer test = Signierer::Testschluessel();
    // The child process gets no Umgebung from the test, so the key must agree with the one set for
    // the build. A mismatch shows here and not later as a refused update.
    ASSERT_EQ(test.Oeffentlich().toHex(), QByteArray(QZ_TESTSCHLUESSEL_OEFFENTLICH));
    testutil::TempDir tmp;
    const QString prog = tmp.path() + QStringLiteral("prog/");
    const QString daten = tmp.path() + QStringLiteral("daten/");
    const QString update = daten + QStringLiteral("qzbuch/Update/");
    QDir().mkpath(prog);
    QDir().mkpath(update);
    const QString updater = prog + QStringLiteral("qzupdater");
    // The copy goes into the temporary program folder because the update program works on the
    // folder it lies in. QFile::copy takes the permissions along, so it can be run.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_UPDATER_TEST), updater));
    const QString marke = tmp.file(QStringLiteral("gestartet"));
    // Both versions are shell scripts that differ in one word: skript("neu") writes "neu" and a
    // line end into the mark, which tells which version ran.
    auto skript = [&](const char* wer) { return QByteArray("#!/bin/sh\necho ") + wer + " > '" + QFile::encodeName(marke) + "'\n"; };
    ASSERT_TRUE(testutil::writeFile(prog + QStringLiteral("qzbuch"), skript("alt")));
    // Only the old program is made executable here; for the download that is left to the update.
    QFile::setPermissions(prog + QStringLiteral("qzbuch"), QFile::permissions(prog + QStringLiteral("qzbuch")) | QFile::ExeOwner);
    const QByteArray neu = skript("neu");
    ASSERT_TRUE(testutil::writeFile(update + QStringLiteral("qzbuch.e32"), neu));
    ASSERT_TRUE(testutil::writeFile(update + QStringLiteral("qzbuch.e32.sig"), test.Signatur(neu)));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Data and settings folders are moved into the temporary folder, so the child finds the
    // prepared download and stays away from the user's own files.
    env.insert(QStringLiteral("XDG_DATA_HOME"), daten);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.path() + QStringLiteral("config/"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(prog);
    p.start(updater, {QStringLiteral("/Download:qzbuch.e32"), QStringLiteral("/Prog:qzbuch"), QStringLiteral("/ProgBackup:qzbuchV36R2")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The new program writes its mark once it runs; a busy machine may take its time to start it.
    for (int i = 0; i < 3000 && testutil::readFile(marke).isEmpty(); ++i)
        QThread::msleep(20);
    EXPECT_EQ(testutil::readFile(marke), QByteArray("neu\n"));
    EXPECT_EQ(testutil::readFile(prog + QStringLiteral("qzbuch")), neu);
    EXPECT_EQ(testutil::readFile(prog + QStringLiteral("qzbuchV36R2")), skript("alt"));
    EXPECT_FALSE(QFileInfo::exists(update + QStringLiteral("qzbuch.e32")));
}
