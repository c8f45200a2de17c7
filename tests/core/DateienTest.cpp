/*
 * Checks path splitting, file lookup across letter case, whole-file reading and writing, code page
 * conversion and the cleanup of temporary files left by ended runs. The file tests work on real
 * files in a TempDir and compare raw bytes through readFile and writeFile, so the functions under
 * test do not vouch for themselves. Tables of cases drive many of the tests, with the input
 * streamed into the failure text. The path tests change the global program directory and put it
 * back through a guard object. The cleanup tests start child processes first, since their process
 * numbers go into the file names that decide what is removed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include "base/Codepage.h"
#include "core/Dateien.h"
#include "platform/ui/fenster/Tastatur.h"
#include "core/Programmstatus.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the global
// namespace where QString lives, not in the unnamed namespace below. With it a failed comparison
// shows readable text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using testutil::GesperrterOrdner;
using testutil::TempDir;
using testutil::readFile;
using testutil::writeFile;

// Decodes as UTF-8, so umlauts in the literals arrive as single characters. The text ends at the
// first zero byte, which is why a test that needs one adds QChar(0) itself.
QString T(const char* s) { return QString::fromUtf8(s); }


// Sets the program directory for one test and restores it afterwards.
class ProgrammverzeichnisSetzen {
public:
    // The old value is saved in the initializer list, before the body overwrites the global.
    // Guards may be nested: they are destroyed in reverse order, so the inner one first brings
    // back the outer one's value.
    explicit ProgrammverzeichnisSetzen(const QString& p) : alt_(Programm().Programmverzeichnis)
    {
        Programm().Programmverzeichnis = p;
    }
    // Runs as well when a failed ASSERT leaves the test early, so the next test does not inherit
    // the changed directory.
    ~ProgrammverzeichnisSetzen() { Programm().Programmverzeichnis = alt_; }

private:
    QString alt_;
};

} // namespace

TEST(Pfade, DirectoryAndFileParts)
{
    // The value already ends in a separator, and the results for an empty path and a bare file
    // name are expected to be exactly this text.
    ProgrammverzeichnisSetzen pv(T("/opt/qzbuch/"));
    struct Fall {
        const char* pfad;
        const char* verzeichnis;
        const char* dateiname;
    };
    // The cut lies behind the last separator, slash or backslash, and the separator stays with the
    // directory. "/home/anna/Daten/" is therefore all directory with an empty name, while
    // "QZBU001.MDB" is all name and takes the program directory.
    const Fall fälle[] = {
        {"", "/opt/qzbuch/", ""},
        {"QZBU001.MDB", "/opt/qzbuch/", "QZBU001.MDB"},
        {"/home/anna/Daten/QZBU001.MDB", "/home/anna/Daten/", "QZBU001.MDB"},
        {"/home/anna/Daten/", "/home/anna/Daten/", ""},
        {"/", "/", ""},
        {"C:\\Daten\\QZBU001.MDB", "C:\\Daten\\", "QZBU001.MDB"},
        {"\\\\server\\freigabe\\buch\\QZBU001.MDB", "\\\\server\\freigabe\\buch\\", "QZBU001.MDB"},
        {"/home/anna/Beleg:1.pdf", "/home/anna/", "Beleg:1.pdf"},  // a colon is part of a name here
    };
    for (const Fall& f : fälle) {
        EXPECT_EQ(VerzeichnisAusPfad(T(f.pfad)), T(f.verzeichnis)) << f.pfad;
        EXPECT_EQ(DateinameAusPfad(T(f.pfad)), T(f.dateiname)) << f.pfad;
    }
    // The dialog library's copies.
    EXPECT_EQ(VerzeichnisErmitteln(T("Bericht.lst"), T("/srv/berichte")), T("/srv/berichte/"));
    // A directory in the path wins over the second argument. That argument is used only for a bare
    // name, and then gets its missing separator: "/srv/berichte" becomes "/srv/berichte/".
    EXPECT_EQ(VerzeichnisErmitteln(T("/a/Bericht.lst"), T("/srv/berichte")), T("/a/"));
    // Differs from DateinameAusPfad, which returns a bare name as it is: without a separator in
    // the path the result here is empty.
    EXPECT_EQ(DateinameErmitteln(T("Bericht.lst")), QString());
    EXPECT_EQ(DateinameErmitteln(T("/a/Bericht.lst")), T("Bericht.lst"));

    // Without a set program directory the program file's folder is taken.
    ProgrammverzeichnisSetzen leer{QString()};
    // applicationDirPath() carries no trailing separator, so the expected value adds one. When the
    // test ends, leer restores "/opt/qzbuch/" first and pv then the value from before the test.
    EXPECT_EQ(VerzeichnisAusPfad(T("x.txt")), QCoreApplication::applicationDirPath() + u'/');
}

TEST(Pfade, NameWithoutExtensionAndTrailingSeparator)
{
    struct Fall {
        const char* ein;
        const char* aus;
    };
    // The last dot counts, so "a.b.c" keeps "a.b", but a dot at the very start does not begin an
    // extension. The search does not stop at a separator: in "/a.b/c" the last dot is in the
    // folder name, which leaves "/a".
    const Fall endung[] = {
        {"Bericht.LST", "Bericht"}, {".profile", ".profile"}, {"a.b.c", "a.b"},
        {"ohne", "ohne"},           {"/a.b/c", "/a"},         {"", ""},
    };
    for (const Fall& f : endung)
        EXPECT_EQ(DateinameOhneEndung(T(f.ein)), T(f.aus)) << f.ein;

    // An existing separator of either kind is not doubled. A missing one is added as "/", whatever
    // the function names say, and an empty path becomes the root.
    const Fall trenner[] = {{"", "/"}, {"/a", "/a/"}, {"/a/", "/a/"}, {"C:\\a\\", "C:\\a\\"}};
    for (const Fall& f : trenner) {
        EXPECT_EQ(PfadMitBackslash(T(f.ein)), T(f.aus)) << f.ein;
        EXPECT_EQ(BackslashAnfügen(T(f.ein)), T(f.aus)) << f.ein;
    }
}

TEST(Pfade, WertBegrenzen)
{
    struct Fall {
        int16_t wert, min, max, vorgabe, erwartet;
    };
    // Both bounds belong to the range. A value outside it yields the default and not the nearest
    // bound: 13 in 1 to 12 with default 5 gives 5, not 12. The last case starts from the smallest
    // int16_t.
    const Fall fälle[] = {
        {0, 1, 12, 1, 1}, {12, 1, 12, 1, 12}, {1, 1, 12, 5, 1}, {13, 1, 12, 5, 5}, {-32768, -5, 5, 0, 0},
    };
    for (const Fall& f : fälle) {
        EXPECT_EQ(WertBegrenzen(f.wert, f.min, f.max, f.vorgabe), f.erwartet) << f.wert;
        EXPECT_EQ(WertImBereich(f.wert, f.min, f.max, f.vorgabe), f.erwartet) << f.wert;
    }
}

TEST(Dateien, FindsNamesInAnyLetterCase)
{
    TempDir tmp;
    // The Daten folder is not made beforehand, so the test relies on writeFile creating missing
    // parent folders.
    ASSERT_TRUE(writeFile(tmp.file("Daten/QZBUCH.INI"), "x"));
    EXPECT_EQ(DateiImOrdnerFinden(tmp.file("Daten/QZBUCH.INI")), tmp.file("Daten/QZBUCH.INI"));
    // Folder and file name are both matched without regard to case, and the result has the
    // spelling on disk. There is no half-resolved result: further down "daten/QZBU001.MDB" comes
    // back unchanged although the folder Daten exists.
    EXPECT_EQ(DateiImOrdnerFinden(tmp.file("daten/qzbuch.ini")), tmp.file("Daten/QZBUCH.INI"));
    EXPECT_EQ(DateiImOrdnerFinden(tmp.file("DATEN/")), tmp.file("Daten/"));
    // Nothing matches: the path as given, so that it is created in that case.
    EXPECT_EQ(DateiImOrdnerFinden(tmp.file("daten/QZBU001.MDB")), tmp.file("daten/QZBU001.MDB"));
    // An empty path stays empty and does not turn into the current directory.
    EXPECT_EQ(DateiImOrdnerFinden(QString()), QString());
}

TEST(Dateien, DateiVorhanden)
{
    TempDir tmp;
    ASSERT_TRUE(writeFile(tmp.file("Daten/QZBU001.MDB"), "db"));
    // Upper and lower case names lie side by side, so a pattern written in one case has to find
    // files in both.
    ASSERT_TRUE(writeFile(tmp.file("Daten/qzbu002.mdb"), "db"));
    ASSERT_TRUE(writeFile(tmp.file("Daten/Beleg[1].pdf"), "%PDF"));
    ASSERT_TRUE(writeFile(tmp.file("Versteckt/.geheim"), "x"));
    ASSERT_TRUE(QDir().mkpath(tmp.file("Leer")));
    // A folder named like a database, so that a match on the name alone is not enough to count as
    // a file.
    ASSERT_TRUE(QDir().mkpath(tmp.file("Daten/Unterordner.mdb")));

    struct Fall {
        QString pfad;
        bool erwartet;
    };
    const Fall fälle[] = {
        {QString(), false},
        {tmp.file("Daten/QZBU001.MDB"), true},
        {tmp.file("daten/qzbu001.mdb"), true},
        {tmp.file("Daten/QZBU003.MDB"), false},
        {tmp.file("Daten"), false},      // a directory without the trailing separator
        {tmp.file("Daten/"), true},      // a directory with at least one plain file
        {tmp.file("Leer/"), false},      // an empty directory
        {tmp.file("Versteckt/"), false}, // only a hidden file
        {tmp.file("Versteckt/.geheim"), false},
        {tmp.file("Daten/*.MDB"), true},
        {tmp.file("Daten/QZBU0??.mdb"), true},
        {tmp.file("Daten/QZBU1??.MDB"), false},
        {tmp.file("Leer/*.*"), false},
        {tmp.file("Daten/*.*"), true},
        {tmp.file("Daten/Unter*"), false},  // only a directory matches
        {tmp.file("Daten/Beleg[1].pdf"), true},
        {tmp.file("Daten/Beleg[1]*"), true},  // brackets are no pattern
        {tmp.file("Daten/Beleg1*"), false},
        {tmp.file("Fehlt/*.MDB"), false},
        {T("/proc/self/nonexistent/x"), false},
    };
    for (const Fall& f : fälle) {
        EXPECT_EQ(DateiVorhanden(f.pfad), f.erwartet) << f.pfad.toStdString();
        EXPECT_EQ(DateiExistiert(f.pfad), f.erwartet) << f.pfad.toStdString();
    }
}

TEST(Dateien, ReadingWholeFiles)
{
    TempDir tmp;
    // The literal is split after \xF6 because "b" and "e" are hex digits and would be drawn into
    // the escape. The length of 9 is given since the zero byte would otherwise end the array
    // early.
    const QByteArray bytes("M\xF6" "bel\x00\x80\r\n", 9);
    ASSERT_TRUE(writeFile(tmp.file("Text.TXT"), bytes));
    ASSERT_TRUE(writeFile(tmp.file("leer.txt"), ""));
    ASSERT_TRUE(writeFile(tmp.file(".versteckt"), "abc"));
    ASSERT_TRUE(QDir().mkpath(tmp.file("Ordner")));

    // Windows-1252 decoding turns F6 into "ö" and 80 into the euro sign, while the zero byte and
    // the CR LF pass through. The expected text is joined from parts because fromUtf16 without a
    // length stops at a zero.
    EXPECT_EQ(TextdateiLesen(tmp.file("text.txt")), QString::fromUtf16(u"M\u00F6bel") + QChar(0) + QString::fromUtf16(u"\u20AC\r\n"));
    EXPECT_EQ(DateiBinaerLesen(tmp.file("TEXT.txt")), bytes);
    // The two readers differ here: the text reader opens a hidden file, the binary reader returns
    // nothing for it.
    EXPECT_EQ(TextdateiLesen(tmp.file(".versteckt")), T("abc"));
    EXPECT_EQ(DateiBinaerLesen(tmp.file(".versteckt")), QByteArray());  // not a plain file
    EXPECT_EQ(DateiBinaerLesen(tmp.file("leer.txt")), QByteArray());
    // A missing file, a folder and an empty path give the same empty result as leer.txt, so a
    // caller cannot tell failure from an empty file by the return value.
    for (const QString& p : {QString(), tmp.file("fehlt.txt"), tmp.file("Ordner"), tmp.file("Ordner/")}) {
        EXPECT_EQ(TextdateiLesen(p), QString()) << p.toStdString();
        EXPECT_EQ(DateiBinaerLesen(p), QByteArray()) << p.toStdString();
    }
}

TEST(Dateien, WritingReplacesTheWholeFile)
{
    TempDir tmp;
    const QString pfad = tmp.file("QZBUCH.INI");
    // The old content is far longer than the new one, so a write that did not cut the file off
    // would leave a tail of "x" and fail the comparison.
    ASSERT_TRUE(writeFile(pfad, QByteArray(5000, 'x')));
    DateiNeuSchreiben(pfad, T("[Abschnitt]\r\nÄnderung=€"));
    // The text is stored in Windows-1252 with its line ends untouched and no byte order mark: "Ä"
    // is the byte C4, "€" the byte 80.
    EXPECT_EQ(readFile(pfad), QByteArray("[Abschnitt]\r\n\xC4nderung=\x80"));

    // Characters the code page lacks become "?".
    DateiBinaerSchreiben(pfad, T("Ω"));
    EXPECT_EQ(readFile(pfad), QByteArray("?"));
    // Given bytes instead of text, the function stores them without conversion. The explicit
    // length keeps the leading zero byte in the array.
    DateiBinaerSchreiben(pfad, QByteArray("\x00\xFF", 2));
    EXPECT_EQ(readFile(pfad), QByteArray("\x00\xFF", 2));
    // Empty text still writes: the file stays in place with size 0 and is not removed.
    DateiNeuSchreiben(pfad, QString());
    EXPECT_TRUE(QFileInfo::exists(pfad));
    EXPECT_EQ(QFileInfo(pfad).size(), 0);

    // A name in another letter case replaces the existing file instead of making a second one.
    DateiNeuSchreiben(tmp.file("qzbuch.ini"), T("neu"));
    EXPECT_EQ(readFile(pfad), QByteArray("neu"));
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would show up
    // as well as a second qzbuch.ini.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{T("QZBUCH.INI")});

    // A folder that does not exist, a directory and an empty path: nothing is made, nothing breaks.
    DateiNeuSchreiben(tmp.file("fehlt/x.txt"), T("a"));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("fehlt")));
    ASSERT_TRUE(QDir().mkpath(tmp.file("Ordner")));
    DateiNeuSchreiben(tmp.file("Ordner"), T("a"));
    EXPECT_TRUE(QFileInfo(tmp.file("Ordner")).isDir());
    // There is no result to check; the test only needs this call to return.
    DateiNeuSchreiben(QString(), T("a"));
}

TEST(Dateien, WritingKeepsLinksAndPermissions)
{
    TempDir tmp;
    const QString ziel = tmp.file("echt/QZBUCH.INI");
    ASSERT_TRUE(writeFile(ziel, "alt"));
    // Owner-only rights are the starting point. A replacement made with default rights could open
    // the file to the group or to others.
    ASSERT_TRUE(QFile::setPermissions(ziel, QFile::ReadOwner | QFile::WriteOwner));
    // QFile::link takes the target first and the link's name second, so the link lies in the
    // temporary folder and points into echt.
    ASSERT_TRUE(QFile::link(ziel, tmp.file("QZBUCH.INI")));

    DateiNeuSchreiben(tmp.file("QZBUCH.INI"), T("neu"));
    // The write has to go through the link to its target. Renaming a new file over the path itself
    // would replace the link by a plain file and leave the target with "alt".
    EXPECT_TRUE(QFileInfo(tmp.file("QZBUCH.INI")).isSymLink());
    EXPECT_EQ(readFile(ziel), QByteArray("neu"));
    // The mask leaves just the group and other bits named here, so an empty result means that none
    // of them was granted by the write.
    EXPECT_EQ(QFile::permissions(ziel) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST(Dateien, FailedWriteLeavesTheOldFileWhole)
{
    TempDir tmp;
    const QString ordner = tmp.file("gesperrt/");
    ASSERT_TRUE(writeFile(ordner + "QZBUCH.INI", "alt und ganz"));
    {
        // sperre lives only inside this block, so the folder is examined after the lock object is
        // gone, and it goes before tmp does.
        GesperrterOrdner sperre(ordner);
        // Where the lock does not take hold the writes would succeed and prove nothing, so the
        // test is skipped. GTEST_SKIP returns from the test function, and the destructors still
        // run.
        if (!sperre.gesperrt())
            GTEST_SKIP() << "the folder cannot be made unwritable here";
        DateiNeuSchreiben(ordner + "QZBUCH.INI", T("neu"));
        // A name that does not exist yet: this write has no old file to keep, and the listing
        // below must show neither it nor a temporary file.
        DateiBinaerSchreiben(ordner + "NEU.TXT", T("neu"));
    }
    EXPECT_EQ(readFile(ordner + "QZBUCH.INI"), QByteArray("alt und ganz"));
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList{T("QZBUCH.INI")});
}

TEST(Kodierung, CodePages)
{
    const QString text = T("Käse € ß");
    // Code pages -1, 0 and 1252 are expected to give the same bytes: "ä" is E4, "€" is 80 and "ß"
    // is DF.
    EXPECT_EQ(TextNachMultiByte(text, -1, 0), QByteArray("K\xE4se \x80 \xDF"));
    EXPECT_EQ(TextNachMultiByte(text, 0, 0), QByteArray("K\xE4se \x80 \xDF"));
    EXPECT_EQ(TextNachMultiByte(text, 1252, 0), QByteArray("K\xE4se \x80 \xDF"));
    EXPECT_EQ(TextNachMultiByte(text, 65001, 0), text.toUtf8());
    EXPECT_EQ(TextNachMultiByte(T("äÖ€"), 850, 0), QByteArray("\x84\x99?"));
    // Code page 850 has no euro sign. Without the flag it becomes "?", as in the line before; with
    // the strict flag the whole result is empty, including the characters that could be converted.
    EXPECT_EQ(TextNachMultiByte(T("äÖ€"), 850, KonvertierungStriktNachBytes), QByteArray());
    EXPECT_EQ(TextNachMultiByte(text, 4711, 0), QByteArray());  // unknown code page
    EXPECT_EQ(TextNachMultiByte(QString(), 65001, 0), QByteArray());
    // Half of a surrogate pair on its own has no valid UTF-8 form, so strict conversion must
    // refuse it even for a Unicode code page.
    const QString einsamesSurrogat(QChar(0xD800));
    EXPECT_EQ(TextNachMultiByte(einsamesSurrogat, 65001, KonvertierungStriktNachBytes), QByteArray());

    // Decoding stops at the first zero byte: of the 9 bytes given, only the four before it become
    // text.
    EXPECT_EQ(MultiByteNachText(QByteArray("K\xE4se\x00Rest", 9), -1, 0), T("Käse"));
    EXPECT_EQ(MultiByteNachText(text.toUtf8(), 65001, 0), text);
    EXPECT_EQ(MultiByteNachText(QByteArray("\x84\x99"), 850, 0), T("äÖ"));
    // FF cannot occur in UTF-8. It turns into one replacement character and decoding goes on with
    // "b"; the strict call on the next line drops the whole text instead.
    EXPECT_EQ(MultiByteNachText(QByteArray("a\xFF" "b"), 65001, 0), QString::fromUtf16(u"a\uFFFDb"));
    EXPECT_EQ(MultiByteNachText(QByteArray("a\xFF" "b"), 65001, KonvertierungStriktNachText), QString());
    // A byte order mark is not stripped but arrives as the character U+FEFF, so a caller that does
    // not want it has to remove it.
    EXPECT_EQ(MultiByteNachText(QByteArray("\xEF\xBB\xBF" "a"), 65001, 0), QString(QChar(0xFEFF)) + u'a');
    EXPECT_EQ(MultiByteNachText(QByteArray("abc"), 4711, 0), QString());

    EXPECT_EQ(Utf8Dekodieren(QString()), QString());
    // The input is built as doubly encoded text: "ö" is C3 B6 in UTF-8, and reading these bytes as
    // Windows-1252 gives two characters. Utf8Dekodieren has to join them again, while plain ASCII
    // passes unchanged.
    EXPECT_EQ(Utf8Dekodieren(VonCp1252(T("Möbel für Größe").toUtf8())), T("Möbel für Größe"));
    EXPECT_EQ(Utf8Dekodieren(T("plain")), T("plain"));
}

TEST(Kodierung, UmlauteKorrigieren)
{
    QString text = T("Möbel & Tür");
    const QString ergebnis = UmlauteKorrigieren(text);
    // The argument is changed in place and also returned, so after the call the caller's own
    // string holds the result.
    EXPECT_EQ(text, ergebnis);
    // Each umlaut becomes two characters whose Windows-1252 bytes form its UTF-8 code, here C3 B6
    // for "ö". The "&" is dropped but the blanks around it stay, hence the two spaces.
    EXPECT_EQ(ZuCp1252(ergebnis), QByteArray("M\xC3\xB6" "bel  T\xC3\xBC" "r"));

    // Every character of the table ends up as its UTF-8 bytes; others stay single bytes.
    const QString alle = T("üäöÜÄÖßéèêÉÈÊâáàÀÁÂ");
    EXPECT_EQ(ZuCp1252(UmlauteKorrigieren(alle)), alle.toUtf8());
    EXPECT_EQ(ZuCp1252(UmlauteKorrigieren(T("ç€&&"))), QByteArray("\xE7\x80"));
    EXPECT_EQ(UmlauteKorrigieren(QString()), QString());
}

TEST(Kodierung, ByteOrderMarkAndUtf8Detection)
{
    TempDir tmp;
    struct Fall {
        QByteArray inhalt;
        int32_t position;
        bool erwartet;
    };
    // Positions count from 1: in "ab" plus mark the mark is at 3. Positions of 0, below 0 or past
    // the end give false. A single BF also counts when certain text follows it, in exact case:
    // "Test" passes and "te" does not.
    const Fall fälle[] = {
        {"\xEF\xBB\xBF<xml/>", 1, true},
        {"\xBFTest", 1, true},
        {"\xBF[LL]", 1, true},
        {"\xBF[F", 1, true},
        {"\xBF[X", 1, false},
        {"\xBFte", 1, false},
        {"ab\xEF\xBB\xBF", 3, true},
        {"ab\xEF\xBB\xBF", 1, false},
        {"\xEF\xBB\xBF", 0, false},
        {"\xEF\xBB\xBF", -4, false},
        {"\xEF\xBB", 1, false},
        {"\xBF", 1, false},
        {"", 1, false},
        {"\xEF\xBB\xBF", 100, false},
    };
    int i = 0;
    for (const Fall& f : fälle) {
        // The counter gives each case a file of its own, f0.txt, f1.txt and so on, so no case sees
        // the content of an earlier one.
        const QString pfad = tmp.file(QStringLiteral("f%1.txt").arg(i++));
        ASSERT_TRUE(writeFile(pfad, f.inhalt));
        EXPECT_EQ(Utf8BomPruefen(pfad, f.position), f.erwartet) << f.inhalt.toHex().toStdString() << " @" << f.position;
    }
    EXPECT_FALSE(Utf8BomPruefen(tmp.file("fehlt.txt"), 1));

    struct Utf8Fall {
        QByteArray inhalt;
        bool erwartet;
    };
    // Only certain two-byte sequences count as proof of UTF-8. "ö" as C3 B6 is found, the same
    // letter as the single byte F6 is not, and C3 followed by a blank is not enough either.
    const Utf8Fall utf8[] = {
        {T("Café").toUtf8(), false},       // accented vowels are not looked for
        {T("Möbel").toUtf8(), true},
        {T("Straße").toUtf8(), true},
        {T("ÄRGER").toUtf8(), true},
        {ZuCp1252(T("Möbel")), false},
        {"\xC3 alone", false},
        {"", false},
    };
    for (const Utf8Fall& f : utf8) {
        // The same file is used for every case, so writeFile has to replace the previous content
        // completely.
        const QString pfad = tmp.file("utf8.txt");
        ASSERT_TRUE(writeFile(pfad, f.inhalt));
        EXPECT_EQ(Utf8InDateiPruefen(pfad), f.erwartet) << f.inhalt.toHex().toStdString();
    }
    EXPECT_FALSE(Utf8InDateiPruefen(tmp.file("fehlt.txt")));
}

TEST(System, UserName)
{
    const QString name = WindowsBenutzername();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.contains(QChar(0)));
    EXPECT_LE(name.size(), 99);
}

TEST(System, TabMovesTheFocusToTheNextControl)
{
    QWidget fenster;
    auto* layout = new QVBoxLayout(&fenster);
    // The window lies on the stack and owns the layout and both fields as their parent, so nothing
    // here is deleted by hand.
    auto* erstes = new QLineEdit(&fenster);
    auto* zweites = new QLineEdit(&fenster);
    erstes->setObjectName(QStringLiteral("Erstes"));
    zweites->setObjectName(QStringLiteral("Zweites"));
    layout->addWidget(erstes);
    layout->addWidget(zweites);
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    // focusWidget() reports a field only while its window is active, so the test waits up to 60
    // seconds for that and stops here if it does not happen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster, 60000));
    erstes->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), erstes);

    TabSenden();
    EXPECT_EQ(QApplication::focusWidget(), erstes) << "the key is posted, not sent";
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), zweites);
    // The key must act as a focus change and not be typed into the field as a tab character.
    EXPECT_TRUE(erstes->text().isEmpty());

    // With two fields only, Tab from the second wraps round to the first. The key again takes
    // effect only once the events are processed.
    TabTasteSenden();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), erstes);
}

// Temporary files left by a run that was ended by a crash are removed once nobody has touched
// them for a while; files still being written, and every other file, stay.
TEST(VeralteteTempdateien, NurEigeneUndNurAlte)
{
    TempDir dir;
    // Names that the cleanup must recognise as its own. Together with the near misses in the next
    // list they pin down the pattern: a backup with a leading dot and a random ending goes, the
    // finished QZBU001_20241231.BAK stays.
    const QStringList eigene = {".QZBUCH.INI.neu-3fa9c1", ".QZBU001_20241231.BAK.a1B2c3", ".QZBU001.MDB.kopie-Xy12Zz",
                                ".qzkomp-AbC123", ".qzrep-Q1w2E3", ".qzrep-Q1w2E3-journal", "TempQZBU001.MDB",
                                ".qzauszug-a1B2c3.zip"};
    const QStringList fremde = {"QZBU001.MDB", "QZBU001_20241231.BAK", "QZBUCH.INI", ".versteckt", "Notizen.neu-abc.txt",
                                "QZBU001.MDB-journal", ".qzauszug-a1B2c3.zip.txt"};
    for (const QString& n : eigene + fremde) {
        ASSERT_TRUE(writeFile(dir.file(n), "x"));
        // setFileTime works only on an open file. Own and foreign files are all set back by the
        // same hour, so between the two lists the name alone decides.
        QFile f(dir.file(n));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(writeFile(dir.file(".QZBUCH.INI.neu-77aa"), "wird gerade geschrieben"));
    {
        // Its time is the clock's now, which the cleanup compares with, whatever the file system wrote.
        QFile f(dir.file(".QZBUCH.INI.neu-77aa"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    }
    // The return value is the number of entries removed, here the eight own names.
    EXPECT_EQ(VeralteteTempdateienEntfernen(dir.path()), eigene.size());
    // Without QDir::Hidden the names with a leading dot would be missing from the list, and
    // leftovers would go unnoticed.
    QStringList übrig = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // Both lists are sorted the same way, since the order delivered by QDir need not match that of
    // QStringList::sort.
    übrig.sort();
    QStringList erwartet = fremde;
    erwartet << ".QZBUCH.INI.neu-77aa";
    erwartet.sort();
    EXPECT_EQ(übrig, erwartet);
}

// Copies named with a run's mark go at the next start as soon as their run has ended, however new
// they are, in the data folder, its archive folder and the archive's client folders; the copies of
// a run still going (this process, another process of this machine) and those of another machine
// stay, whatever their age.
TEST(VeralteteTempdateien, KopienBeendeterLaeufeUndNurDiese)
{
    TempDir dir;
    // A process that has ended: its number is free until it is waited for no longer.
    const pid_t beendet = testutil::kindprozess([] { return 0; });
    ASSERT_GT(beendet, 0);
    testutil::kindWarten(beendet);
    // A process still running: a child that waits until the test lets it go.
    int rohr[2];
    ASSERT_EQ(pipe(rohr), 0);
    const pid_t läuft = testutil::kindprozess([&] {
        // The child has to close its own copy of the writing end. As long as any copy is open,
        // read() does not report the end of the pipe, and the child would wait for itself.
        close(rohr[1]);
        char c;
        while (read(rohr[0], &c, 1) > 0) {
        }
        return 0;
    });
    ASSERT_GT(läuft, 0);
    close(rohr[0]);
    // Laufkennung() consists of an eight-character machine mark, a "-" and the process number. The
    // checks below fix this form, because the test assembles marks for other runs from the same
    // parts.
    const QString maschine = Laufkennung().section(u'-', 0, 0);
    ASSERT_EQ(maschine.size(), 8);
    ASSERT_EQ(Laufkennung().section(u'-', 1), QString::number(QCoreApplication::applicationPid()));
    const QString tot = maschine + u'-' + QString::number(beendet);
    const QString lebend = maschine + u'-' + QString::number(läuft);
    // Picks a mark that differs from this machine's in either case. The process number is that of
    // the ended child, so the machine part is the only reason for that copy to stay.
    const QString fremdeMaschine = (maschine == QStringLiteral("00000000") ? QStringLiteral("11111111") : QStringLiteral("00000000"))
                                   + u'-' + QString::number(beendet);
    ASSERT_TRUE(QDir().mkpath(dir.file("Archiv/Mandant001")));

    // The JOURNAL entry has to remain last: the checks below leave it out of the first cleanup and
    // address it with weg.last().
    const QStringList weg = {".QZBU001.MDB.kopie-" + tot + "-Ab12Cd", ".QZBU001.MDB.kopie-" + tot + "-Ab12Cd-journal",
                             "Archiv/.Jahr2024QZBU001.MDB.kopie-" + tot, "Archiv/.Jahr2024QZBU001Alt.MDB.kopie-" + tot,
                             "Archiv/Mandant001/.2024.kopie-" + tot, "JOURNAL/.JOUR0001.MDB.sicherung-" + tot + "-zz99ZZ"};
    // Besides the copies of running processes and of another machine there are near misses with
    // the ended run's own mark: one lacks the leading dot, one has ".txt" behind the mark.
    const QStringList bleiben = {".QZBU001.MDB.kopie-" + lebend + "-Ab12Cd", ".QZBU001.MDB.kopie-" + Laufkennung() + "-Ab12Cd",
                                 ".QZBU001.MDB.kopie-" + fremdeMaschine + "-Ab12Cd", "Archiv/.Jahr2024QZBU001.MDB.kopie-" + lebend,
                                 "QZBU001.MDB.kopie-" + tot, ".QZBU001.MDB.kopie-" + tot + ".txt", "Archiv/Mandant001/2024/index.xml"};
    for (const QString& n : weg + bleiben) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.file(n)).absolutePath()));
        ASSERT_TRUE(writeFile(dir.file(n), "x")) << n.toStdString();
    }
    // A folder of an ended restore, with a link in it whose target stays.
    const QString zurück = dir.file(".QZBU001.MDB.zurueck-" + tot + "-Qq11Ww");
    ASSERT_TRUE(QDir().mkpath(zurück + "/entpackt"));
    ASSERT_TRUE(writeFile(zurück + "/entpackt/QZBU001.MDB", "x"));
    // The link points to a file from the list bleiben, so the later loop over that list shows that
    // removing the folder deletes the link without following it.
    ASSERT_TRUE(QFile::link(dir.file("QZBU001.MDB.kopie-" + tot), zurück + "/verweis"));
    // The folder of a year's archive being made by a run still going.
    const QString ablage = dir.file("Archiv/Mandant001/.2024.kopie-" + lebend);
    ASSERT_TRUE(QDir().mkpath(ablage));
    ASSERT_TRUE(writeFile(ablage + "/Journal.txt", "x"));

    // Five files and the restore's folder; a backup folder apart from the data folder is cleaned
    // when it is used.
    EXPECT_EQ(VeralteteTempdateienEntfernen(dir.path()), 6);
    for (const QString& n : weg.mid(0, weg.size() - 1))
        EXPECT_FALSE(QFileInfo::exists(dir.file(n))) << n.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.file(weg.last())));
    EXPECT_EQ(VeralteteTempdateienEntfernen(dir.file("JOURNAL")), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.file(weg.last())));
    EXPECT_FALSE(QFileInfo::exists(zurück));
    for (const QString& n : bleiben)
        EXPECT_TRUE(QFileInfo::exists(dir.file(n))) << n.toStdString();
    EXPECT_TRUE(QFileInfo::exists(ablage + "/Journal.txt"));
    // Closes the last writing end. The child's read() then returns 0, its loop ends and it exits
    // with 0, which the next line waits for.
    close(rohr[1]);
    EXPECT_EQ(testutil::kindWarten(läuft), 0);
    // Once that run has ended, its copies go too.
    EXPECT_EQ(VeralteteTempdateienEntfernen(dir.path()), 3);
    EXPECT_FALSE(QFileInfo::exists(ablage));
}

namespace {

// Every entry below `ordner` (hidden ones too) as "path=content", folders as "path/".
QStringList Baum(const QString& ordner)
{
    QStringList z;
    // Subfolders are entered, but links to folders are not followed, because FollowSymlinks is not
    // set.
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString rel = QDir(ordner).relativeFilePath(f.filePath());
        // The trailing "/" keeps an empty folder visible in the list and tells a folder from a
        // file of the same name.
        z << (f.isDir() ? rel + u'/' : rel + u'=' + QString::fromUtf8(readFile(f.filePath())));
    }
    // QDirIterator promises no order, so only the sorted list can be compared.
    z.sort();
    return z;
}

}  // namespace

// A folder of an ended export run in a client folder of the archive holds the export's own files
// (killed before its swap) or the earlier export folder with the user's own entries (killed after
// the swap; a swap without an atomic exchange killed between its two renames leaves the earlier
// folder set aside as ".alt"). The start removes only the export's own files, puts everything
// else back, and leaves what it cannot put back in a visible folder that it names.
TEST(VeralteteTempdateien, ExportlaeufeLegenZurueckUndLoeschenNurEigenes)
{
    const pid_t beendet = testutil::kindprozess([] { return 0; });
    ASSERT_GT(beendet, 0);
    testutil::kindWarten(beendet);
    const QString tot = Laufkennung().section(u'-', 0, 0) + u'-' + QString::number(beendet);
    const QString lauf = ".2024.kopie-" + tot + '/';
    // Tells the cleanup which file names are the export's own, and has to come before it runs.
    // Case does not matter: in the second case "JOURNAL.CSV" is removed as an own file and not put
    // back.
    AusgabedateinamenSetzen({QStringLiteral("index.xml"), QStringLiteral("gdpdu-01-08-2002.dtd"), QStringLiteral("Journal.csv")});
    // What happens to an own file depends on whether 2024 exists. If it does, the old index.xml
    // from the set-aside folder is dropped; if it does not, as after a kill between the two
    // renames, the ".alt" folder comes back whole with "index.xml=alt", and the new, unfinished
    // files go.
    struct Fall {
        const char* name;
        QStringList vorher;   // below Archiv/Mandant001/
        // The full tree afterwards in the form Baum() delivers, so a temporary folder left behind
        // fails the comparison too.
        QStringList nachher;
        // True only where a name is already taken: the old Notiz.txt does not overwrite the new
        // one but goes to the folder "2024 - nicht zurückgelegt", while Liste.txt, whose name is
        // free, returns to 2024.
        bool gemeldet;
    } fälle[] = {
        {"killed before the swap",
         {"2024/index.xml=alt", "2024/Notiz.txt=eigen", lauf + "index.xml=neu", lauf + "Journal.csv=neu"},
         {"2024/", "2024/Notiz.txt=eigen", "2024/index.xml=alt"},
         false},
        {"killed after the swap",
         {"2024/index.xml=neu", "2024/Journal.csv=neu", lauf + "index.xml=alt", lauf + "JOURNAL.CSV=alt", lauf + "Notiz.txt=eigen",
          lauf + "Belege/a.pdf=pdf", lauf + ".versteckt=v"},
         {"2024/", "2024/.versteckt=v", "2024/Belege/", "2024/Belege/a.pdf=pdf", "2024/Journal.csv=neu", "2024/Notiz.txt=eigen",
          "2024/index.xml=neu"},
         false},
        {"an entry whose name is taken",
         {"2024/index.xml=neu", "2024/Notiz.txt=neue Notiz", lauf + "index.xml=alt", lauf + "Notiz.txt=alte Notiz", lauf + "Liste.txt=l"},
         {"2024/", "2024/Liste.txt=l", "2024/Notiz.txt=neue Notiz", "2024/index.xml=neu", "2024 - nicht zurückgelegt " + tot + '/',
          "2024 - nicht zurückgelegt " + tot + "/Notiz.txt=alte Notiz"},
         true},
        {"killed between the two renames of a swap without exchange",
         {".2024.kopie-" + tot + ".alt/index.xml=alt", ".2024.kopie-" + tot + ".alt/Notiz.txt=eigen", lauf + "index.xml=neu",
          lauf + "Journal.csv=neu"},
         {"2024/", "2024/Notiz.txt=eigen", "2024/index.xml=alt"},
         false},
        {"killed after both renames of a swap without exchange",
         {"2024/index.xml=neu", ".2024.kopie-" + tot + ".alt/index.xml=alt", ".2024.kopie-" + tot + ".alt/Notiz.txt=eigen"},
         {"2024/", "2024/Notiz.txt=eigen", "2024/index.xml=neu"},
         false},
        {"folders named once (as the year archive names them), killed after the swap",
         {"2024/index.xml=neu", ".2024.kopie-" + tot + "-Ab12Cd/index.xml=alt", ".2024.kopie-" + tot + "-Ab12Cd/Notiz.txt=eigen",
          ".2024.kopie-" + tot + "-Xy34Zw.alt/Liste.txt=l"},
         {"2024/", "2024/Liste.txt=l", "2024/Notiz.txt=eigen", "2024/index.xml=neu"},
         false},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // Each case gets a fresh folder, so the remains of one cannot influence the next.
        TempDir dir;
        const QString mandant = dir.file(QStringLiteral("Archiv/Mandant001/"));
        for (const QString& e : f.vorher) {
            const QString pfad = mandant + e.section(u'=', 0, 0);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(pfad).absolutePath()));
            // section(u'=', 1) takes everything behind the first "=", so the content itself may
            // contain that character.
            ASSERT_TRUE(writeFile(pfad, e.section(u'=', 1).toUtf8()));
        }
        // One OK is scripted for the case with a message and no answer for the others, which are
        // expected to run without any dialog.
        Testskript s(f.gemeldet ? std::vector<int>{vbOK} : std::vector<int>{});
        VeralteteTempdateienEntfernen(dir.path());
        QStringList erwartet = f.nachher;
        erwartet.sort();
        EXPECT_EQ(Baum(mandant), erwartet);
        if (f.gemeldet) {
            // Stops the test before the index access below if the number of messages is wrong. The
            // text must name the folder by its full path, so that the user can find it.
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte()[0].contains(mandant + "2024 - nicht zurückgelegt " + tot)) << s.texte()[0].toStdString();
        }
    }
}
