/*
 * Exercises the helper functions behind the backup dialogs: splitting paths, matching wildcards,
 * listing files, remembering what was last backed up, setting file times and keeping a window's
 * place in an INI file. The tests share no state; those that need files write them into a
 * temporary folder of their own. The listing appears twice, first alone and then with the record
 * of the last backup, which decides the changed flag of each row. The order inside a test matters
 * wherever a later check reads what an earlier call has stored, above all in the window test,
 * which goes through one INI section several times.
 */
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include "comdlg/Hilfsroutinen.h"
#include "comdlg/Sicherungsstand.h"
#include "platform/ini/IniDatei.h"
#include "testutil.h"

using namespace comdlg;

TEST(Pfadhilfen, VerzeichnisDateinameUndSchraegstrich)
{
    // The second argument is only a fallback: a path with a folder of its own ignores it, a bare
    // file name takes it and gets a closing slash. With an empty fallback the result is "/" and
    // not an empty string.
    EXPECT_EQ(VerzeichnisAusPfad(QStringLiteral("/daten/QZBU001.MDB"), QStringLiteral("/prog/")), QStringLiteral("/daten/"));
    EXPECT_EQ(VerzeichnisAusPfad(QStringLiteral("QZBU001.MDB"), QStringLiteral("/prog")), QStringLiteral("/prog/"));
    EXPECT_EQ(VerzeichnisAusPfad(QStringLiteral("QZBU001.MDB"), QString()), QStringLiteral("/"));
    // Backslashes count as separators too and are kept as they are in the result.
    EXPECT_EQ(VerzeichnisAusPfad(QStringLiteral("C:\\Sich\\A.ZIP"), QString()), QStringLiteral("C:\\Sich\\"));
    EXPECT_EQ(DateinameAusPfad(QStringLiteral("/daten/QZBU001.MDB")), QStringLiteral("QZBU001.MDB"));
    // A name without a folder gives an empty string, not the name itself, so a caller with a bare
    // name cannot use the result directly.
    EXPECT_EQ(DateinameAusPfad(QStringLiteral("QZBU001.MDB")), QString());
    EXPECT_EQ(PfadMitBackslash(QString()), QStringLiteral("/"));
    EXPECT_EQ(PfadMitBackslash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(PfadMitBackslash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    // The parts are trimmed, and the empty part between the two semicolons is kept, so " a ;b;; c"
    // gives four entries and positions stay countable.
    EXPECT_EQ(TextTeilen(QStringLiteral(" a ;b;; c"), QStringLiteral(";")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    // The separator is found regardless of case: "a" splits at the capital A.
    EXPECT_EQ(TextTeilen(QStringLiteral("xAy"), QStringLiteral("a")), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(Pfadhilfen, MusterMitPlatzhaltern)
{
    struct Fall {
        const char* name;
        const char* muster;
        bool passt;
    };
    // Each # needs exactly one digit, while * may also stand for nothing. QZBU01.MDB fails because
    // the third # meets the dot; QZBU001.MDB passes with an empty *. Case does not matter, [!a-c]
    // excludes the range, and the plus sign is an ordinary character.
    const Fall fälle[] = {
        {"QZBU001.MDB", "QZBU###*.MDB", true},  {"qzbu012x.mdb", "QZBU###*.MDB", true},
        {"QZBUA01.MDB", "QZBU###*.MDB", false}, {"QZBU01.MDB", "QZBU###*.MDB", false},
        {"a.lst", "*.LST", true},               {"a.lstx", "*.LST", false},
        {"ab", "a?", true},                     {"b1", "[a-c]#", true},
        {"d1", "[!a-c]#", true},                {"a1", "[!a-c]#", false},
        {"a+b.txt", "a+b.*", true},             {"x", "*", true},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(MusterPasst(QString::fromUtf8(f.name), QString::fromUtf8(f.muster)), f.passt) << f.name << " " << f.muster;
}

TEST(DateienErmitteln, KategorieMitNamensmusterNurDateien)
{
    testutil::TempDir tmp;
    // The five bytes of content are the size checked further down. The names are created out of
    // order so that the sorting shows.
    for (const char* n : {"QZBU001.MDB", "QZBU012X.MDB", "QZBUA01.MDB", "QZBUTEST.MDB", "QZBU0012.MDB", "ANDERS.MDB"})
        ASSERT_TRUE(testutil::writeFile(tmp.file(QString::fromUtf8(n)), "12345"));
    QDir().mkpath(tmp.file(QStringLiteral("QZBU002.MDB")));   // a folder is never listed

    Dateiliste liste;
    // Two filters work one after the other: QZBU*.MDB drops ANDERS.MDB, then the pattern behind
    // the bar drops QZBUA01.MDB and QZBUTEST.MDB, which lack the three digits. The text before the
    // bar becomes the category of the rows.
    DateienErmitteln(tmp.path(), QStringLiteral("QZBU*.MDB"), liste, QStringLiteral("Mandant|QZBU###*.MDB"), 1);
    QStringList namen;
    for (const auto& z : liste)
        namen << z.Datei;
    // The rows come sorted by name: the dot sorts before the 2, so QZBU001.MDB precedes
    // QZBU0012.MDB.
    EXPECT_EQ(namen, (QStringList{QStringLiteral("QZBU001.MDB"), QStringLiteral("QZBU0012.MDB"), QStringLiteral("QZBU012X.MDB")}));
    // Stops here on an empty list, because the next lines read its first element.
    ASSERT_FALSE(liste.empty());
    EXPECT_FALSE(liste[0].Aktion);
    EXPECT_EQ(liste[0].Art, QStringLiteral("Mandant"));
    EXPECT_EQ(liste[0].Speicherort, tmp.path());
    EXPECT_EQ(liste[0].Größe, 5);
    // The mask row is just the number passed in; it ties a file to the row of the mask table it
    // came from.
    EXPECT_EQ(liste[0].Maskenzeile, 1);
    EXPECT_EQ(liste[0].Vom, QVariant(true));   // without a record every file counts as changed

    // "*.*" lists files without an extension too; a missing folder adds nothing.
    Dateiliste alle;
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("LIESMICH")), "x"));
    DateienErmitteln(tmp.path(), QStringLiteral("*.*"), alle, QString(), 14);
    // The six files from above plus LIESMICH; the folder QZBU002.MDB is not counted.
    EXPECT_EQ(alle.size(), 7u);
    DateienErmitteln(tmp.path() + QStringLiteral("fehlt/"), QStringLiteral("*.*"), alle, QString(), 14);
    // The size staying at 7 also shows that a call appends to the list and does not clear it,
    // which is how several masks can fill one list.
    EXPECT_EQ(alle.size(), 7u);
}

TEST(Sicherungsstand, GeaenderteDateienSeitDerLetztenSicherung)
{
    testutil::TempDir tmp;
    const QString a = tmp.file(QStringLiteral("a.MDB"));
    const QString b = tmp.file(QStringLiteral("b.MDB"));
    ASSERT_TRUE(testutil::writeFile(a, "alt"));
    ASSERT_TRUE(testutil::writeFile(b, "bbb"));
    // The record lies beside the settings file under a fixed name; the settings file itself need
    // not exist for this.
    const QString stand = Sicherungsstand::DateiZurEinstellungsdatei(tmp.file(QStringLiteral("QZBUCH.INI")));
    EXPECT_EQ(stand, tmp.file(QStringLiteral("Sicherungsstand.txt")));
    {
        Sicherungsstand s(stand);
        // Without any record a file counts as changed, so a first backup takes everything.
        EXPECT_TRUE(s.Geändert(a));
        ASSERT_TRUE(s.Vermerken({a, b}));
        EXPECT_FALSE(s.Geändert(a));
    }
    Sicherungsstand s(stand);   // read back from the file
    EXPECT_FALSE(s.Geändert(a));
    EXPECT_FALSE(s.Geändert(b));
    // Same content written again (new time): no change; new content: a change.
    QThread::msleep(20);
    // The pause before gives the rewritten files a later time than the recorded one. "neu" is as
    // long as "alt", so for a.MDB the size gives no hint and the content has to decide.
    ASSERT_TRUE(testutil::writeFile(b, "bbb"));
    ASSERT_TRUE(testutil::writeFile(a, "neu"));
    EXPECT_FALSE(s.Geändert(b));
    EXPECT_TRUE(s.Geändert(a));

    Dateiliste liste;
    DateienErmitteln(tmp.path(), QStringLiteral("*.MDB"), liste, QString(), 1, &s);
    ASSERT_EQ(liste.size(), 2u);
    // With a record passed in, Vom carries its verdict: true for a.MDB with its new content, false
    // for b.MDB, whose time alone has moved.
    EXPECT_EQ(liste[0].Vom, QVariant(true));
    EXPECT_EQ(liste[1].Vom, QVariant(false));
}

TEST(DateiZeitSetzen, SetztZeitOderMeldetFehlendeDatei)
{
    testutil::TempDir tmp;
    const QString a = tmp.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(testutil::writeFile(a, "x"));
    const QDateTime zeit(QDate(2020, 5, 6), QTime(7, 8, 9));
    EXPECT_TRUE(DateiZeitSetzen(a, zeit, zeit, zeit));
    // Only the time of last change is read back; the other two times passed are not checked.
    EXPECT_EQ(QFileInfo(a).lastModified(), zeit);
    EXPECT_FALSE(DateiZeitSetzen(tmp.file(QStringLiteral("fehlt.txt")), zeit, zeit, zeit));
    // The length 10 is given explicitly, since otherwise the QByteArray would already end at the
    // zero byte. The conversion has to cut there by itself.
    EXPECT_EQ(ByteArrayZuText(QByteArray("Arial\0Rest", 10)), QStringLiteral("Arial"));
    // A single byte 0xFC must become ü, so the bytes are read as a one-byte Western code page and
    // not as UTF-8.
    EXPECT_EQ(ByteArrayZuText(QByteArray("M\xfc")), QStringLiteral("Mü"));
    EXPECT_EQ(KurzerPfadname(QString()), QString());
}

TEST(FensterPositionVerwalten, SpeichernUndWiederherstellen)
{
    testutil::TempDir tmp;
    const QString ini = tmp.file(QStringLiteral("QZBUCH.INI"));
    // The order is height, width, left, top, as the centred window further down shows.
    const Hauptfenstermaß haupt{800, 1000, 100, 50};
    const QString app = QStringLiteral("QZ-Buch für Windows");
    // Without an INI path the result is empty; the default is not used.
    EXPECT_EQ(IniWertLesen(app, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Vorgabe"), QString()), QString());

    QWidget w;
    w.setObjectName(QStringLiteral("ZipSicherungNeu"));
    w.setGeometry(10, 20, 300, 200);
    // The first flag chooses the direction: true stores, false restores. The object name of the
    // widget serves as the INI section.
    FensterPositionVerwalten(&w, true, false, 90, app, true, ini, haupt);
    EXPECT_EQ(IniWertLesen(app, QStringLiteral("ZipSicherungNeu"), QStringLiteral("Position"), QString(), ini),
              QStringLiteral("10;20;300;200"));
    EXPECT_EQ(IniWertLesen(app, QStringLiteral("ZipSicherungNeu"), QStringLiteral("State"), QString(), ini), QStringLiteral("0"));

    // Maximised: only the state is written, the last normal position stays.
    w.setWindowState(Qt::WindowMaximized);
    FensterPositionVerwalten(&w, true, false, 90, app, true, ini, haupt);
    EXPECT_EQ(IniWertLesen(app, QStringLiteral("ZipSicherungNeu"), QStringLiteral("Position"), QString(), ini),
              QStringLiteral("10;20;300;200"));
    EXPECT_EQ(IniWertLesen(app, QStringLiteral("ZipSicherungNeu"), QStringLiteral("State"), QString(), ini), QStringLiteral("2"));
    QWidget wieder;
    // A second widget finds the stored values only because it bears the same object name.
    wieder.setObjectName(QStringLiteral("ZipSicherungNeu"));
    FensterPositionVerwalten(&wieder, false, false, 90, app, true, ini, haupt);
    EXPECT_EQ(wieder.windowState(), Qt::WindowMaximized);

    // With modal positions not kept and a percentage the stored place is ignored: 90 % centred.
    QWidget mittig;
    mittig.setObjectName(QStringLiteral("ZipSicherungNeu"));
    FensterPositionVerwalten(&mittig, false, false, 90, app, false, ini, haupt);
    // 90 % of the width 1000 and of the height 800 give 900 by 720. Centred on the main window,
    // that is 100 + (1000 - 900) / 2 = 150 and 50 + (800 - 720) / 2 = 90.
    EXPECT_EQ(mittig.size(), QSize(900, 720));
    EXPECT_EQ(mittig.pos(), QPoint(150, 90));

    // Minimised: both keys emptied; an invalid state opens the window normal at its position.
    w.setWindowState(Qt::WindowMinimized);
    FensterPositionVerwalten(&w, true, false, 90, app, true, ini, haupt);
    // The default "?" tells a key that is present but empty from one that is missing.
    EXPECT_EQ(IniWertLesen(app, QStringLiteral("ZipSicherungNeu"), QStringLiteral("State"), QStringLiteral("?"), ini), QString());
    EXPECT_EQ(IniWertLesen(app, QStringLiteral("ZipSicherungNeu"), QStringLiteral("Position"), QStringLiteral("?"), ini), QString());
    ASSERT_TRUE(IniWertSchreiben(app, QStringLiteral("ZipSicherungNeu"), QStringLiteral("State"), QStringLiteral("5"), ini));
    ASSERT_TRUE(IniWertSchreiben(app, QStringLiteral("ZipSicherungNeu"), QStringLiteral("Position"), QStringLiteral("30;40;x;250"), ini));
    QWidget fünf;
    fünf.setObjectName(QStringLiteral("ZipSicherungNeu"));
    // The width 111 has to survive the restore, because the stored third part is "x"; the other
    // three values are replaced.
    fünf.setGeometry(0, 0, 111, 99);
    FensterPositionVerwalten(&fünf, false, false, 90, app, true, ini, haupt);
    EXPECT_EQ(fünf.windowState(), Qt::WindowNoState);
    EXPECT_EQ(fünf.geometry(), QRect(30, 40, 111, 250));   // a part that is no number changes nothing
}
