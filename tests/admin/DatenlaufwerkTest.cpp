// The data directory: the client-file search, the switch with its failures, the commands that end
// in a switch, and the history file.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Adminumgebung.h"
#include "admin/Datenlaufwerk.h"
#include "admin/DatenlaufwerkHistorie.h"
#include "core/Dateien.h"
#include "core/Einstellungsdatei.h"
#include "core/Passwort.h"

namespace {

// Missing parent folders are created first. A failed ASSERT_TRUE leaves only this helper and not
// the calling test, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
void Schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    ASSERT_TRUE(testutil::writeFile(pfad, inhalt)) << pfad.toStdString();
}

QByteArray Lesen(const QString& pfad)
{
    QFile f(pfad);
    // A file that cannot be opened yields "<fehlt>" instead of an empty array, so a test can tell
    // a history file that was never written from one that was written empty.
    if (!f.open(QIODevice::ReadOnly))
        return "<fehlt>";
    return f.readAll();
}

TEST(DatenlaufwerkNamen, NurDateienDieDasProgrammUnterIhrerNummerOeffnet)
{
    struct Fall {
        const char* name;
        int nummer;
        int erwartet;
    };
    // A nummer of 0 accepts any client, another value only that client: QZBU007.MDB gives 7 for 7
    // and -1 for 8. Rejection is -1 and not 0, because QZBU000.MDB is a valid file for client 0.
    // Letter case does not matter, but the whole name must match. 40000 has the right form, yet it
    // does not fit the int16_t that carries client numbers in these tests.
    const Fall fälle[] = {
        {"QZBU001.MDB", 0, 1},     {"qzbu004.mdb", 0, 4},      {"Qzbu1234.Mdb", 0, 1234},  {"QZBU000.MDB", 0, 0},
        {"QZBU007.MDB", 7, 7},     {"QZBU007.MDB", 8, -1},     {"QZBU0001.MDB", 0, -1},    // reads as 1, but client 1 is QZBU001.MDB
        {"QZBU001A.MDB", 0, -1},   {"QZBU004_alt.MDB", 0, -1}, {"QZBU01.MDB", 0, -1},      {"XQZBU001.MDB", 0, -1},
        {"QZBU001.MDB.BAK", 0, -1}, {"QZBU40000.MDB", 0, -1},  {"QZBU001_20250310.BAK", 0, -1},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(MandantendateiNummer(QString::fromLatin1(f.name), f.nummer), f.erwartet) << f.name << " " << f.nummer;
    // Day, month and the time parts are padded to two digits, and exactly five spaces separate
    // date and time.
    EXPECT_EQ(Mandantensuche::DateizeitText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), QStringLiteral("05.03.2024     14:07:09"));
}

TEST(DatenlaufwerkNamen, StartordnerHeimUndEingehaengteDateisysteme)
{
    const std::vector<Suchstart> liste = SuchstartListe();
    // Fatal on purpose, since the next checks read element 0.
    ASSERT_FALSE(liste.empty());
    EXPECT_EQ(liste[0].Ordner, QDir::homePath() + u'/');
    EXPECT_EQ(liste[0].Text, liste[0].Ordner + QStringLiteral(" [Persönlicher Ordner]"));
    QStringList ordner;
    for (const Suchstart& s : liste) {
        // The trailing "/" matters because file names are appended directly to folder strings, and
        // the prefix checks below compare against names such as "/proc/".
        EXPECT_TRUE(s.Ordner.endsWith(u'/')) << s.Ordner.toStdString();
        EXPECT_TRUE(s.Text.startsWith(s.Ordner)) << s.Text.toStdString();
        for (const char* system : {"/proc/", "/sys/", "/dev/"})
            EXPECT_FALSE(s.Ordner.startsWith(QString::fromLatin1(system))) << s.Ordner.toStdString();
        // The folder is looked up before it is added, so a file system that is listed twice is
        // noticed at its second entry.
        EXPECT_FALSE(ordner.contains(s.Ordner)) << s.Ordner.toStdString();
        ordner << s.Ordner;
    }
}

TEST(DatenlaufwerkNamen, SortierenNachDenDreiSpaltenarten)
{
    const QDateTime t = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
    // The rows are in no sorted order by any column, so a sort that did nothing would fail every
    // expectation below.
    const std::vector<Mandantenfund> grund = {
        {2, QStringLiteral("/b/"), QStringLiteral("QZBU002.MDB"), t.addDays(3)},
        {10, QStringLiteral("/a/"), QStringLiteral("QZBU010.MDB"), t},
        {1, QStringLiteral("/b/"), QStringLiteral("QZBU001.MDB"), t.addDays(1)},
        {9, QStringLiteral("/a/"), QStringLiteral("QZBU009.MDB"), t.addDays(2)},
    };
    // Each call sorts a fresh copy of grund; otherwise the order left by one sort could decide
    // ties in the next. The result is folder and number per row, such as "/a/9 /a/10".
    auto folge = [&](int spalte, bool ab) {
        std::vector<Mandantenfund> f = grund;
        FundeSortieren(f, spalte, ab);
        QString s;
        for (const Mandantenfund& x : f)
            s += x.Ordner + QString::number(x.Mandant) + u' ';
        return s.trimmed();
    };
    // Rows of one folder are ordered by client number as second key: 9 comes before 10, while as
    // text "10" would come first.
    EXPECT_EQ(folge(FundOrdner, false), QStringLiteral("/a/9 /a/10 /b/1 /b/2"));   // numbers, not texts
    EXPECT_EQ(folge(FundOrdner, true), QStringLiteral("/b/1 /b/2 /a/9 /a/10"));    // equal folders stay ascending
    EXPECT_EQ(folge(FundMandant, true), QStringLiteral("/a/10 /a/9 /b/2 /b/1"));
    // The times are t for client 10, then one, two and three days later for 1, 9 and 2, which
    // gives exactly this sequence.
    EXPECT_EQ(folge(FundGeändert, false), QStringLiteral("/a/10 /b/1 /a/9 /b/2"));   // by the time, not the text
    EXPECT_EQ(SuchergebnisText(3, QStringLiteral("/home/anna/ [Persönlicher Ordner]")),
              QStringLiteral("3 gefundene Mandanten in /home/anna/ [Persönlicher Ordner]"));
}

// A tree with a hidden folder, a link loop, a link to a client file, an unreadable folder, one
// client's file in two letter cases (the program opens "QZBU002.MDB") and names that only look
// like client files.
class DatenlaufwerkSuche : public ::testing::Test {
protected:
    // Of the files written here clients 1, 2, 4 and 12 can be found, and 9 only where the locked
    // folder is readable. The pair QZBU002.MDB and qzbu002.mdb needs a file system that
    // distinguishes letter case, or both names would be one file.
    void SetUp() override
    {
        wurzel = dir.path() + QStringLiteral("baum/");
        for (const char* n : {"QZBU001.MDB", ".versteckt/qzbu004.mdb", "a/QZBU002.MDB", "a/qzbu002.mdb", "a/QZBU004_alt.MDB", "a/QZBU001A.MDB",
                              "a/b/QZBU0003.MDB", "a/b/tief/c/d/QZBU012.MDB", "gesperrt/QZBU009.MDB", "a/notizen.txt"})
            ASSERT_NO_FATAL_FAILURE(Schreiben(wurzel + QString::fromLatin1(n), "x"));
        // The link leads from a/b back to the root, so a search that followed it would meet the
        // same folders again and again.
        ASSERT_TRUE(QFile::link(wurzel, wurzel + QStringLiteral("a/b/schleife")));
        ASSERT_TRUE(QFile::link(wurzel + QStringLiteral("QZBU001.MDB"), wurzel + QStringLiteral("a/QZBU005.MDB")));
        // setFileTime works only on an open file, and Append opens it without truncating the
        // content. The distinct time later shows which of the two spellings of client 2 was
        // reported.
        QFile f(wurzel + QStringLiteral("a/QZBU002.MDB"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(zeit, QFileDevice::FileModificationTime));
        f.close();
        // The permissions are removed last, because QZBU009.MDB had to be written into the folder
        // before it was closed off.
        ASSERT_EQ(::chmod(QFile::encodeName(wurzel + QStringLiteral("gesperrt")).constData(), 0), 0);
    }
    // Without the permissions given back here, an ordinary user could not empty the locked folder
    // when the temporary tree is deleted.
    void TearDown() override { ::chmod(QFile::encodeName(wurzel + QStringLiteral("gesperrt")).constData(), 0755); }

    // Turns finds into lines such as "a/QZBU002.MDB=2", relative to the root. Sorting makes the
    // comparison independent of the order in which the file system lists entries; funde is passed
    // by value, so the search's own result keeps its order.
    static QStringList Zeilen(std::vector<Mandantenfund> funde, const QString& wurzel)
    {
        FundeSortieren(funde, FundOrdner, false);
        QStringList z;
        for (const Mandantenfund& f : funde)
            z << QString(f.Ordner).remove(wurzel) + f.Datei + u'=' + QString::number(f.Mandant);
        return z;
    }

    testutil::TempDir dir;
    QString wurzel;
    const QDateTime zeit = QDateTime(QDate(2023, 11, 2), QTime(8, 30, 5));
};

TEST_F(DatenlaufwerkSuche, DurchsuchtDenBaumOhneLinksZuFolgen)
{
    // The administrator reads any folder: there the locked folder's file is found too.
    const bool gesperrtLesbar = ::geteuid() == 0;
    Mandantensuche alle;
    int ordner = 0;
    // The hook runs once for each folder the search visits, so counting its calls counts the
    // folders.
    alle.Zwischendurch = [&] { ++ordner; };
    const int n = alle.Suchen(wurzel);
    QStringList erwartet = {QStringLiteral("QZBU001.MDB=1"), QStringLiteral(".versteckt/qzbu004.mdb=4"), QStringLiteral("a/QZBU002.MDB=2"),
                            QStringLiteral("a/b/tief/c/d/QZBU012.MDB=12")};
    // Appending keeps the expected list sorted, since "gesperrt/" comes after all the "a/"
    // folders.
    if (gesperrtLesbar)
        erwartet << QStringLiteral("gesperrt/QZBU009.MDB=9");
    EXPECT_EQ(Zeilen(alle.Ergebnis, wurzel), erwartet);
    EXPECT_EQ(n, erwartet.size());
    EXPECT_FALSE(alle.Angehalten());
    EXPECT_FALSE(alle.Läuft());
    // Every folder once, the link loop not at all: baum, .versteckt, a, b, tief, c, d, gesperrt.
    EXPECT_EQ(ordner, 8);
    // qzbu002.mdb carries the time at which the test wrote it, so an equal time proves that the
    // row stands for QZBU002.MDB, the name the program opens.
    for (const Mandantenfund& f : alle.Ergebnis) {
        if (f.Mandant == 2) {
            EXPECT_EQ(f.Geändert, zeit);
        }
    }

    // The constructor argument limits the search to one client; without it any client number is
    // accepted.
    Mandantensuche vier(4);
    EXPECT_EQ(vier.Suchen(wurzel.chopped(1)), 1);   // the start folder without its "/"
    // Zeilen removes the root including its "/", so this also shows that the search added the
    // missing separator to the start folder.
    EXPECT_EQ(Zeilen(vier.Ergebnis, wurzel), QStringList{QStringLiteral(".versteckt/qzbu004.mdb=4")});

    // A start folder that is a link is searched (below it no link is followed).
    ASSERT_TRUE(QFile::link(wurzel.chopped(1), dir.path() + QStringLiteral("verweis")));
    Mandantensuche überLink(12);
    EXPECT_EQ(überLink.Suchen(dir.path() + QStringLiteral("verweis")), 1);

    // System folders are never entered; a missing start folder finds nothing.
    Mandantensuche system;
    EXPECT_EQ(system.Suchen(QStringLiteral("/proc")), 0);
    EXPECT_EQ(system.Suchen(wurzel + QStringLiteral("fehlt")), 0);
}

TEST_F(DatenlaufwerkSuche, AnhaltenBehaeltDieGefundenenZeilen)
{
    // Folder d1 holds QZBU001.MDB, d2 holds QZBU002.MDB and so on up to d5; the second arg pads
    // the number to three digits.
    for (int i = 1; i <= 5; ++i)
        ASSERT_NO_FATAL_FAILURE(Schreiben(dir.path() + QStringLiteral("flach/d%1/QZBU%2.MDB").arg(i).arg(i, 3, 10, QLatin1Char('0')), "x"));
    Mandantensuche suche;
    int ordner = 0;
    // The key press arrives while the event loop runs before the third folder.
    suche.Zwischendurch = [&] {
        if (++ordner == 3)
            suche.Anhalten();
    };
    EXPECT_EQ(suche.Suchen(dir.path() + QStringLiteral("flach")), 1);
    EXPECT_TRUE(suche.Angehalten());
    ASSERT_EQ(suche.Ergebnis.size(), 1u);
    // Which subfolder comes first depends on the listing order of the file system, so the expected
    // path is built from the client number that was found.
    EXPECT_EQ(suche.Ergebnis[0].Ordner, dir.path() + QStringLiteral("flach/d%1/").arg(suche.Ergebnis[0].Mandant));
    // Still 3 at the end: after the stop no further folder was visited.
    EXPECT_EQ(ordner, 3);
}

// The switch of the data directory, on clients of the program's own making.
class DatenlaufwerkWechsel : public Adminumgebung {
protected:
    void SetUp() override
    {
        Adminumgebung::SetUp();
        // Taken after the base class has set up, so that alt holds the folder which that leaves in
        // force and which the switches must return to.
        alt = Programm().Datenverzeichnis;
    }
    void TearDown() override
    {
        // The password answers outlive the test body unless they are reset, and would otherwise
        // still be in place for the next test.
        PasswortSkriptSetzen({});
        Adminumgebung::TearDown();
    }

    // Creates client `nr` in `ordner` (the data directory stays).
    void AnlegenIn(const QString& ordner, int16_t nr)
    {
        Programm().Datenverzeichnis = ordner;
        Anlegen(nr);
        Programm().Datenverzeichnis = alt;
    }

    // The default "<keins>" shows that the entry is absent. Tests remove the settings file
    // beforehand to see whether a switch has written it.
    QString Laufwerk() { return IniLesen(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("Datenlaufwerk"), QStringLiteral("<keins>")); }
    QByteArray Historie() { return Lesen(HistorieDateipfad()); }
    // Canonical paths are compared on both sides, so a symbolic link within the temporary path
    // makes no difference.
    QString OffenerPfad() { return QFileInfo(db().Name()).canonicalFilePath(); }

    QString alt;
};

TEST_F(DatenlaufwerkWechsel, OrdnerOhneMandantBekommtMandantNull)
{
    const QString neu = Ordner(QStringLiteral("leer"));
    Testskript s;   // no box
    // -1 asks for any client. The folder is passed without its final "/", and the program is
    // expected to keep and store it with one.
    EXPECT_TRUE(DatenlaufwerkWechseln(-1, neu.chopped(1)));
    EXPECT_EQ(Programm().Datenverzeichnis, neu);
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 0);
    EXPECT_EQ(OffenerPfad(), QFileInfo(neu + QStringLiteral("QZBU000.MDB")).canonicalFilePath());
    auto rs = db().OpenRecordset(QStringLiteral("SELECT Suchname, Buchungsjahr, HauptwährungNachkomma FROM Mandant"), dao::RecordsetTyp::Snapshot);
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("Neuer Mandant"));
    EXPECT_EQ(rs->Value(1).toLong(), 2025);
    EXPECT_EQ(rs->Value(2).toLong(), -1);
    EXPECT_TRUE(Programm().MandantenListeVeraltet);
    EXPECT_EQ(Laufwerk(), neu);
    // The history takes the folder that was switched to, not the one that was left, and has no
    // line break after its last entry.
    EXPECT_EQ(Historie(), neu.toUtf8());

    // The same folder again without a client: nothing happens, nothing is written.
    QFile::remove(IniDateipfad());
    EXPECT_FALSE(DatenlaufwerkWechseln(-1, neu));
    EXPECT_EQ(Laufwerk(), QStringLiteral("<keins>"));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 0);
}

TEST_F(DatenlaufwerkWechsel, GewaehlterMandantWirdGeoeffnet)
{
    const QString b = Ordner(QStringLiteral("b"));
    ASSERT_NO_FATAL_FAILURE(AnlegenIn(b, 3));
    ASSERT_NO_FATAL_FAILURE(AnlegenIn(b, 4));
    Testskript s;
    // Client 3 lies in the same folder, so opening 4 shows that the requested number decides and
    // not the first file found.
    EXPECT_TRUE(DatenlaufwerkWechseln(4, b));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 4);
    EXPECT_EQ(OffenerPfad(), QFileInfo(b + QStringLiteral("QZBU004.MDB")).canonicalFilePath());
    EXPECT_EQ(Laufwerk(), b);
    // Back to the old folder with any client: its client is found and opened; the history holds both.
    EXPECT_TRUE(DatenlaufwerkWechseln(-1, alt));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
    // The latest folder stands on top, with CR LF between the entries.
    EXPECT_EQ(Historie(), (alt + QStringLiteral("\r\n") + b).toUtf8());
}

// Nothing in the new folder can be opened: the user is told, the old folder and client come back
// (still open, with their state), the old folder is stored again, and no client is created
// beside the one that failed.
TEST_F(DatenlaufwerkWechsel, FehlgeschlagenesOeffnenStelltDasAlteWiederEin)
{
    const QString c = Ordner(QStringLiteral("c"));
    ASSERT_NO_FATAL_FAILURE(AnlegenIn(c, 5));
    const QString d = Ordner(QStringLiteral("d"));
    // 4096 times the letter z: the file exists under a valid client name but is no database.
    ASSERT_NO_FATAL_FAILURE(Schreiben(d + QStringLiteral("QZBU006.MDB"), QByteArray(4096, 'z')));

    // Client 5 with a password that is refused; client 6 damaged (its opening says so itself).
    Programm().Datenverzeichnis = c;
    OffenerMandant().AktuellerMandant = -1;
    {
        // The block ends this script before the cases below set up their own.
        Testskript s;
        ASSERT_TRUE(Öffnen(5));
        ASSERT_TRUE(PasswortSpeichern(1, QStringLiteral("gehei")));
    }
    Programm().Datenverzeichnis = alt;
    OffenerMandant().AktuellerMandant = -1;
    ASSERT_TRUE(Öffnen(1));
    // A marker in the state of the open client. It is expected unchanged after every case, so the
    // failed switch must not reset that state.
    OffenerMandant().Belegkreislauf = 4;
    // Every password question gets the same wrong answer, as client 5 was stored with another
    // password.
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("falsch"), 0}; });

    struct Fall {
        const char* name;
        QString ordner;
        int16_t mandant;
        std::vector<int> antworten;   // the opening's own boxes, then the switch's message
    };
    // With -1 the only candidate in c is client 5, so the same refusal follows. In the third case
    // vbNo declines the repair. In the last, client 8 is missing but c does contain a client file,
    // so none is created, unlike in a folder without any.
    const Fall fälle[] = {{"Passwort abgelehnt", c, 5, {vbOK, vbOK}},
                          {"Passwort abgelehnt, beliebiger Mandant", c, -1, {vbOK, vbOK}},
                          {"beschädigte Datei (keine Reparatur)", d, 6, {vbNo, vbOK}},
                          {"fehlende Datei", c, 8, {vbOK, vbOK}}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // Removed for each case, so that finding alt stored afterwards is the work of this switch
        // and not of an earlier one.
        QFile::remove(IniDateipfad());
        // The file list before the attempt is compared with the one after it, which would reveal a
        // client created in the target folder.
        const QStringList vorher = QDir(f.ordner).entryList(QDir::Files);
        Testskript s(f.antworten);
        EXPECT_FALSE(DatenlaufwerkWechseln(f.mandant, f.ordner));
        // Fatal, because back() on an empty list would be undefined.
        ASSERT_EQ(s.gezeigt().size(), f.antworten.size());
        const GezeigteMeldung& m = s.gezeigt().back();
        EXPECT_EQ(m.text, QStringLiteral("Leider konnte keine Mandanten-Datenbank geöffnet werden!\rDas alte Datenlaufwerk wird wieder eingestellt."));
        EXPECT_EQ(m.titel, QStringLiteral("Datenlaufwerk einstellen"));
        EXPECT_EQ(m.symbol(), vbExclamation);
        EXPECT_EQ(Programm().Datenverzeichnis, alt);
        EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
        EXPECT_EQ(OffenerMandant().Belegkreislauf, 4);
        ASSERT_TRUE(OffenerMandant().MandantDatenbank);
        EXPECT_EQ(OffenerPfad(), QFileInfo(Pfad(1)).canonicalFilePath());
        EXPECT_EQ(QDir(f.ordner).entryList(QDir::Files), vorher);
        EXPECT_EQ(Laufwerk(), alt);
        // A failed switch leaves no trace in the history, although it does store the old folder
        // again.
        EXPECT_EQ(Historie(), "<fehlt>");
    }
}

// A chosen client that is not there, in a folder without any client file: the first free
// number is created there (with two decimals) and opened.
TEST_F(DatenlaufwerkWechsel, FehlenderMandantImLeerenOrdner)
{
    const QString e = Ordner(QStringLiteral("e"));
    Testskript s({vbOK});   // the opening's own message about the missing file
    EXPECT_TRUE(DatenlaufwerkWechseln(7, e));
    EXPECT_TRUE(s.gezeigt()[0].text.contains(QStringLiteral("nicht vorhanden ist!")));
    // The requested 7 is not created; in a folder without clients the first free number is 0.
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 0);
    EXPECT_EQ(OffenerPfad(), QFileInfo(e + QStringLiteral("QZBU000.MDB")).canonicalFilePath());
    auto rs = db().OpenRecordset(QStringLiteral("SELECT HauptwährungNachkomma FROM Mandant"), dao::RecordsetTyp::Snapshot);
    EXPECT_EQ(rs->Value(0).toLong(), 2);
}

TEST_F(DatenlaufwerkWechsel, AktivierenUndKopierenNachDerFrage)
{
    const QString b = Ordner(QStringLiteral("b"));
    ASSERT_NO_FATAL_FAILURE(AnlegenIn(b, 3));
    ASSERT_NO_FATAL_FAILURE(AnlegenIn(b, 1));
    ASSERT_NO_FATAL_FAILURE(Schreiben(b + QStringLiteral("QZBU008.MDB"), QByteArray(8192, 'z')));
    // The find is built by hand with an empty time; activating and copying need only number,
    // folder and file name here.
    const Mandantenfund drei{3, b, QStringLiteral("QZBU003.MDB"), {}};

    // "No" changes nothing.
    {
        // Answers are used up in order: the first belongs to the activation, the second to the
        // copy, and gezeigt() lists the boxes in that same order.
        Testskript s({vbNo, vbNo});
        EXPECT_FALSE(MandantenfundAktivieren(drei));
        EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Möchten Sie den folgenden Wechsel vornehmen:\r\rDiesen Mandant aktivieren: 3\r"
                                                      "und gleichzeitig das Datenlaufwerk/-verzeichnis einstellen auf: \r") +
                                           b + QStringLiteral("\r\rAktion jetzt durchführen?"));
        EXPECT_EQ(s.gezeigt()[0].flags, vbQuestion | vbYesNo);
        EXPECT_FALSE(MandantenfundKopieren(drei));
        EXPECT_EQ(s.gezeigt()[1].text, QStringLiteral("Möchten Sie diese Datei jetzt kopieren:\r\rVon: ") + b +
                                           QStringLiteral("QZBU003.MDB\rNach: ") + alt +
                                           QStringLiteral("QZBU003.MDB\r\rund gleichzeitig den kopierten Mandanten 3 aktivieren?\r\r"
                                                          "Aktion jetzt durchführen?"));
        EXPECT_FALSE(QFileInfo::exists(alt + QStringLiteral("QZBU003.MDB")));
        EXPECT_EQ(Programm().Datenverzeichnis, alt);
    }
    // A client whose file exists in the data directory is not copied over it.
    {
        const QByteArray vorher = Lesen(Pfad(1));
        // A single answer is enough, because the existing target is reported before any question
        // is asked.
        Testskript s({vbOK});
        EXPECT_FALSE(MandantenfundKopieren({1, b, QStringLiteral("QZBU001.MDB"), {}}));
        EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Die Zieldatei ist bereits im aktuellen Datenlaufwerk vorhanden:\r") + alt +
                                           QStringLiteral("QZBU001.MDB\r\rBevor kopiert werden kann, muss zuerst der Mandant 1 gelöscht werden."));
        EXPECT_EQ(s.gezeigt()[0].flags, vbOKOnly);
        EXPECT_EQ(Lesen(Pfad(1)), vorher);
    }
    // A copy that fails is reported; nothing is left and nothing switched.
    {
        // vbYes confirms the copy and vbOK closes the error message. The source is readable but
        // holds only the letter z, so a mere copy of its bytes would succeed; the expected failure
        // shows that its content is treated as a database.
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(MandantenfundKopieren({8, b, QStringLiteral("QZBU008.MDB"), {}}));
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(QStringLiteral("Die Mandanten-Datenbank konnte nicht kopiert werden.\r\rVon: ") + b +
                                                   QStringLiteral("QZBU008.MDB\rNach: ") + alt + QStringLiteral("QZBU008.MDB\r\rNr: 3049")))
            << s.gezeigt()[1].text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(alt + QStringLiteral("QZBU008.MDB")));
        EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
        // Still without an entry: none of the declined, refused or failed steps so far has stored
        // a folder.
        EXPECT_EQ(Laufwerk(), QStringLiteral("<keins>"));
    }
    // The copy: client 3 in the data directory, opened there.
    {
        Testskript s({vbYes});
        EXPECT_TRUE(MandantenfundKopieren(drei));
        EXPECT_EQ(OffenerMandant().AktuellerMandant, 3);
        EXPECT_EQ(OffenerPfad(), QFileInfo(alt + QStringLiteral("QZBU003.MDB")).canonicalFilePath());
        EXPECT_EQ(Programm().Datenverzeichnis, alt);
        // The data directory stays the same, yet it is stored, since another client was opened. A
        // switch to the same folder that finds no client stores nothing.
        EXPECT_EQ(Laufwerk(), alt);
    }
    // Activating where it lies.
    {
        Testskript s({vbYes});
        EXPECT_TRUE(MandantenfundAktivieren(drei));
        EXPECT_EQ(OffenerPfad(), QFileInfo(b + QStringLiteral("QZBU003.MDB")).canonicalFilePath());
        // The successful copy entered alt and the activation then put b above it; the earlier
        // attempts added nothing.
        EXPECT_EQ(Historie(), (b + QStringLiteral("\r\n") + alt).toUtf8());
    }
}

// The history file, byte for byte.
class DatenlaufwerkHistorieTest : public Adminumgebung {
protected:
    QByteArray Datei() { return Lesen(HistorieDateipfad()); }
    void DateiSetzen(const QByteArray& b) { ASSERT_NO_FATAL_FAILURE(Schreiben(HistorieDateipfad(), b)); }
};

TEST_F(DatenlaufwerkHistorieTest, LesenErgaenzenKuerzenSpeichern)
{
    // Blanks around a line are trimmed, "x" and the empty line are dropped, and "/b" gains its
    // "/". Dropped lines do not count towards Anzahl, otherwise "/b/" would not be among the
    // three; "/c/" and "/d/" exceed the limit.
    ASSERT_NO_FATAL_FAILURE(DateiSetzen("   /daten/buch   \r\nx\r\n/a/\r\n\r\n/b\r\n/c/\r\n/d/"));
    DatenlaufwerkHistorie h;
    h.Anzahl = 3;
    h.Lesen();
    EXPECT_EQ(h.Ordner, (QStringList{QStringLiteral("/daten/buch/"), QStringLiteral("/a/"), QStringLiteral("/b/")}));
    // Status runs parallel to Ordner, one text per folder, and has its full length even before
    // Prüfen fills it.
    EXPECT_EQ(h.Status.size(), 3);

    // A new folder goes to the top; the list is not cut by the adding.
    h.Ergänzen(QStringLiteral("/neu/"));
    EXPECT_EQ(Datei(), "/neu/\r\n/daten/buch/\r\n/a/\r\n/b/");
    // A listed folder moves to the top; folders differing in letter case are different folders.
    h.Ergänzen(QStringLiteral("/A/"));
    // After "/A/" the list is /A/, /neu/, /daten/buch/, /a/, /b/. Adding "/a/" takes it from
    // fourth place to the top without creating a second entry.
    h.Ergänzen(QStringLiteral("/a/"));
    EXPECT_EQ(Datei(), "/a/\r\n/A/\r\n/neu/\r\n/daten/buch/\r\n/b/");
    EXPECT_FALSE(h.Geändert);

    // Kürzen cuts the five entries to three in memory only and sets Geändert; the file follows
    // with Speichern.
    h.Kürzen();
    EXPECT_TRUE(h.Geändert);
    h.Speichern();
    EXPECT_EQ(Datei(), "/a/\r\n/A/\r\n/neu/");
    while (!h.Ordner.isEmpty())
        h.Entfernen(0);
    h.Speichern();
    // Saving an empty list leaves an empty file and does not delete it, or "<fehlt>" would come
    // back here.
    EXPECT_EQ(Datei(), "");

    // N = 0: neither read nor written.
    ASSERT_NO_FATAL_FAILURE(DateiSetzen("/x/\r\n/y/"));
    DatenlaufwerkHistorie null;
    null.Anzahl = 0;
    null.Lesen();
    EXPECT_TRUE(null.Ordner.isEmpty());
    null.Ergänzen(QStringLiteral("/z/"));
    null.Speichern();
    EXPECT_EQ(Datei(), "/x/\r\n/y/");
}

TEST_F(DatenlaufwerkHistorieTest, Utf8MitRueckfallAufCodepage1252)
{
    DatenlaufwerkHistorie h;
    h.Ergänzen(QStringLiteral("/home/jörg/Bücher/"));
    // The literal is split before "cher" because a hex escape takes in all following hex digits,
    // and c is one of them.
    EXPECT_EQ(Datei(), QByteArray("/home/j\xC3\xB6rg/B\xC3\xBC" "cher/"));
    DatenlaufwerkHistorie wieder;
    wieder.Lesen();
    EXPECT_EQ(wieder.Ordner, QStringList{QStringLiteral("/home/jörg/Bücher/")});

    // FC and a lone 80 are not valid in UTF-8, so the reading falls back to code page 1252, where
    // they are ü and €. The 80 also tells that code page from Latin-1, which has a control
    // character there. No split is needed before "uro", as u is no hex digit.
    ASSERT_NO_FATAL_FAILURE(DateiSetzen("/daten/B\xFC" "cher\r\n/\x80uro/"));
    DatenlaufwerkHistorie alt;
    alt.Lesen();
    EXPECT_EQ(alt.Ordner, (QStringList{QStringLiteral("/daten/Bücher/"), QStringLiteral("/€uro/")}));

    // The number of entries: 20 unless set.
    EXPECT_EQ(HistorieAnzahlLesen(), 20);
    HistorieAnzahlSchreiben(5);
    EXPECT_EQ(HistorieAnzahlLesen(), 5);
}

TEST_F(DatenlaufwerkHistorieTest, PruefenUndUebernehmen)
{
    const QString zwei = Ordner(QStringLiteral("zwei"));
    // Two of the four count: letter case is ignored, but a leading dot or an addition to the name
    // rules a file out.
    for (const char* n : {"QZBU001.MDB", "qzbu002.mdb", ".QZBU003.MDB", "QZBU004_alt.MDB"})
        ASSERT_NO_FATAL_FAILURE(Schreiben(zwei + QString::fromLatin1(n), "x"));
    const QString leer = Ordner(QStringLiteral("leer"));
    DatenlaufwerkHistorie h;
    // The second folder lacks its final "/" and must still be found; the third was never created.
    h.Ordner = QStringList{zwei, leer.chopped(1), dir.path() + QStringLiteral("fehlt/")};
    h.Prüfen();
    EXPECT_EQ(h.Status, (QStringList{QStringLiteral("Vorhandene Mandanten: 2"), QStringLiteral("Vorhandene Mandanten: 0"),
                                     QStringLiteral("Nicht verfügbar")}));

    // vbOK answers the notice about the missing folder, vbNo the question about the empty one. No
    // answer is left for the last call with an empty path, which must show no box.
    Testskript s({vbOK, vbNo});
    const QString fehlt = dir.path() + QStringLiteral("fehlt/");
    EXPECT_FALSE(HistorieOrdnerÜbernehmen(fehlt));
    EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Das ausgewählte Verzeichnis ist leider nicht verfügbar / aktivierbar.\r\r") + fehlt +
                                       QStringLiteral("\r\rBei einem Netzwerklauf sollte über Systemfunktionen die Verfügbarkeit\r"
                                                      "geprüft werden.\r\rFalls der Eintrag nicht mehr benötigt wird, kann die Zeile über die\r"
                                                      "Tasten Strg+Entf in der Tabelle gelöscht werden."));
    EXPECT_EQ(s.gezeigt()[0].symbol(), vbExclamation);
    EXPECT_FALSE(HistorieOrdnerÜbernehmen(leer));
    EXPECT_EQ(s.gezeigt()[1].text, QStringLiteral("Möchten Sie diese Einstellung als neues Datenlaufwerk übernehmen?\r\r") + leer +
                                       QStringLiteral("\r\rBeachten Sie bitte, dass dort der gewünschte Mandant über die\r"
                                                      "Funktion Stammdaten / Mandanten-Wechsel zu aktivieren ist.\r"
                                                      "Falls in dem Verzeichnis kein Mandant vorhanden ist, wird dort\r"
                                                      "ein neuer Mandant erzeugt."));
    // After the notice and the refusal the data directory is still the one the test started with.
    EXPECT_EQ(Programm().Datenverzeichnis, dir.path());
    EXPECT_FALSE(HistorieOrdnerÜbernehmen(QString()));   // no row marked: no switch
}

} // namespace
