/*
 * Pins down how the functions of IniDatei.h read, write, list and delete entries of a settings
 * file on the real file system. The tests put exact bytes into a temporary folder, call the
 * functions and then compare return values, raw file bytes and often the folder's file list.
 * Return value and bytes are checked together because a refused write must report false and also
 * leave the old content alone. Reading is expected to be forgiving (case, blanks, odd encodings),
 * writing to be strict: what could not be read back as written is refused. The tests share no
 * state, so they may run in any order.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "base/Codepage.h"
#include "platform/ini/IniDatei.h"
#include "testutil.h"

using testutil::GesperrterOrdner;
using testutil::readFile;
using testutil::TempDir;
using testutil::writeFile;

namespace {

// Decodes a literal as UTF-8, so umlauts in this source become real characters before ZuCp1252
// turns them into file bytes. It takes a C string and therefore stops at the first NUL; texts
// containing one have to be joined from parts.
QString u(const char* s) { return QString::fromUtf8(s); }

// Hidden and system entries are included so that a leftover temporary file with a leading dot
// would show up too. Folders are not listed, and sorting by name gives the comparisons a fixed
// order.
QStringList dateienIn(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}


} // namespace

// One file holds every peculiarity at once, and the table below asks for them one by one: blanks
// around names and values, an empty value, a second "=", a NUL, an overlong value and a repeated
// section.
TEST(IniDatei, ReadsWithProfileSemantics)
{
    TempDir dir;
    const QString pfad = dir.file("QZBUCH.INI");
    // Longer than the 1023 characters a read returns, so the cut is visible both for a stored
    // value and for a default.
    const QString lang(1500, u'x');
    // The NUL is joined in as a QChar because u() would end at it. The section AlleMandanten
    // appears twice with the same key; the first one must win, which the first two cases of the
    // table check.
    ASSERT_TRUE(writeFile(pfad, ZuCp1252(u("Vorspann=ohne Sektion\r\n"
                                          "; Kommentar\r\n"
                                          "[AlleMandanten]\r\n"
                                          "  Datenlaufwerk =  /daten/buch/  \r\n"
                                          "Leer=\r\n"
                                          "Aktiver Mandant=7\r\n"
                                          "Gleich=a=b\r\n"
                                          "Null=vor") + QChar(u'\0') + u("nach\r\n"
                                          "Lang=") + lang + u("\r\n"
                                          "[ FensterStatus ]\r\n"
                                          "Child State=-1\r\n"
                                          "unbekannte Zeile\r\n"
                                          "[Übersicht]\r\n"
                                          "VariableFontGröße=Wahr\r\n"
                                          "[AlleMandanten]\r\n"
                                          "Datenlaufwerk=zweite Sektion gilt nicht\r\n"))));
    // vorgabe is the default handed to the read. Where the entry exists it differs from erwartet,
    // so a default returned by mistake cannot pass as the stored value.
    struct Fall { const char* sektion; const char* schlüssel; const char* vorgabe; QString erwartet; };
    // Names match without regard to case, umlauts included: "üBERSICHT" finds "[Übersicht]". Only
    // the first "=" separates, so "Gleich=a=b" gives "a=b", and a value ends at a NUL, so
    // "vor\0nach" gives "vor". A line without "=" is no key and yields the default.
    const Fall fälle[] = {
        {"AlleMandanten", "Datenlaufwerk", "x", u("/daten/buch/")},
        {"allemandanten", "DATENLAUFWERK", "x", u("/daten/buch/")},
        {"AlleMandanten", "Leer", "-1", u("")},           // present but empty: never the default
        {"AlleMandanten", "Fehlt", "-1", u("-1")},
        {"AlleMandanten", "Fehlt", "", u("")},
        {"Fehlt", "Datenlaufwerk", "d", u("d")},
        {"AlleMandanten", "aktiver mandant", "", u("7")},
        {"AlleMandanten", "Gleich", "", u("a=b")},
        {"AlleMandanten", "Null", "", u("vor")},
        {"AlleMandanten", "Lang", "", lang.left(1023)},
        {"FensterStatus", "Child State", "0", u("-1")},
        {"fensterstatus", "unbekannte Zeile", "v", u("v")},
        {"üBERSICHT", "variablefontgrÖßE", "0", u("Wahr")},
        {"", "Vorspann", "v", u("v")},                    // lines before the first section belong nowhere
    };
    for (const auto& f : fälle) {
        EXPECT_EQ(IniWertLesen(u("QZ-Buch für Windows"), u(f.sektion), u(f.schlüssel), u(f.vorgabe), pfad), f.erwartet)
            << f.sektion << " / " << f.schlüssel;
    }
    // Without a path nothing is read, not even the default.
    EXPECT_EQ(IniWertLesen({}, u("AlleMandanten"), u("Fehlt"), u("-1"), QString()), QString());
    // A missing file gives the default; a default is cut like a value.
    EXPECT_EQ(IniWertLesen({}, u("A"), u("B"), u("vorgabe"), dir.file("FEHLT.INI")), u("vorgabe"));
    EXPECT_EQ(IniWertLesen({}, u("A"), u("B"), lang, dir.file("FEHLT.INI")).size(), 1023);
    // Keys come back in file order and in the file's own spelling. Datenlaufwerk is listed once,
    // so the repeated section adds nothing here either.
    EXPECT_EQ(IniSchlüsselLesen(pfad, u("allemandanten")),
              QStringList({u("Datenlaufwerk"), u("Leer"), u("Aktiver Mandant"), u("Gleich"), u("Null"), u("Lang")}));
}

// Checks where a written entry lands and that the rest of the text survives, including comments,
// blank lines and lines that are no entries.
TEST(IniDatei, WritesKeepEveryOtherLineAndTheLineEndings)
{
    struct Fall { const char* name; const char* vorher; const char* sektion; const char* schlüssel; const char* wert; const char* nachher; };
    // In the first case the caller's "ALLEMANDANTEN" and "schriftart" only serve to find the line;
    // the file keeps "Schriftart" and only Tahoma becomes Arial. Added lines use the ending the
    // file already has, and an empty file gets LF.
    const Fall fälle[] = {
        {"replace keeps key spelling and CRLF",
         "; Kopf\r\n[AlleMandanten]\r\nSchriftart=Tahoma\r\nX=1\r\n", "ALLEMANDANTEN", "schriftart", "Arial",
         "; Kopf\r\n[AlleMandanten]\r\nSchriftart=Arial\r\nX=1\r\n"},
        {"new key after the last entry, before the gap to the next section",
         "[A]\nx=1\n\n; zu B\n[B]\ny=2\n", "a", "Neu", "3",
         "[A]\nx=1\nNeu=3\n\n; zu B\n[B]\ny=2\n"},
        {"new key in an empty section",
         "[A]\n[B]\n", "A", "k", "v", "[A]\nk=v\n[B]\n"},
        {"new section at the end, also without a final line break",
         "[A]\nx=1", "Neu Sektion", "k", "", "[A]\nx=1\n[Neu Sektion]\nk=\n"},
        {"empty file", "", "FensterStatus", "State", "2", "[FensterStatus]\nState=2\n"},
        {"unknown lines and garbage stay", "Müll ohne Gleichheitszeichen\n[A]\n???\nx=1\n", "A", "x", "2",
         "Müll ohne Gleichheitszeichen\n[A]\n???\nx=2\n"},
    };
    // A fresh folder for each case, so the file list at the end can hold nothing from an earlier
    // one.
    for (const auto& f : fälle) {
        TempDir dir;
        const QString pfad = dir.file("QZBUCH.INI");
        ASSERT_TRUE(writeFile(pfad, ZuCp1252(u(f.vorher))));
        EXPECT_TRUE(IniWertSchreiben(u("QZ-Buch für Windows"), u(f.sektion), u(f.schlüssel), u(f.wert), pfad)) << f.name;
        EXPECT_EQ(VonCp1252(readFile(pfad)), u(f.nachher)) << f.name;
        EXPECT_EQ(dateienIn(dir.path()), QStringList{u("QZBUCH.INI")}) << f.name << ": no temporary file left";
    }
}

TEST(IniDatei, UntouchedLinesStayByteForByteInEveryEncoding)
{
    // Each file is written once (x=2 in section A); every other byte must stay as it was.
    struct Fall { const char* name; QByteArray vorher; QByteArray nachher; };
    // Arrays containing NUL bytes need their length spelled out, since QByteArray would otherwise
    // stop at the first NUL; change the number along with the text. Literals are split as in
    // "\xDF" "e" because the hex escape would swallow the following "e", and "\0" "1" because it
    // would become the octal escape \01.
    const Fall fälle[] = {
        {"one CRLF line among LF lines",
         QByteArray("; Kopf\r\n[A]\nx=1\ny=3\n[B]\nz=4\n"),
         QByteArray("; Kopf\r\n[A]\nx=2\ny=3\n[B]\nz=4\n")},
        {"a changed CRLF line keeps its CRLF",
         QByteArray("[A]\r\nx=1\r\n[B]\nz=4\n"),
         QByteArray("[A]\r\nx=2\r\n[B]\nz=4\n")},
        {"final lone CR",
         QByteArray("[A]\nx=1\n; Ende\r"),
         QByteArray("[A]\nx=2\n; Ende\r")},
        {"code page 1252 bytes in a comment of a UTF-8 file with byte order mark",
         QByteArray("\xEF\xBB\xBF; Gr\xF6\xDF" "e \x80\n[A]\nx=1\n"),
         QByteArray("\xEF\xBB\xBF; Gr\xF6\xDF" "e \x80\n[A]\nx=2\n")},
        {"UTF-16 with an odd number of bytes",
         QByteArray("\xFF\xFE[\0A\0]\0\n\0x\0=\0" "1\0\n\0;\0Z", 21),
         QByteArray("\xFF\xFE[\0A\0]\0\n\0x\0=\0" "2\0\n\0;\0Z", 21)},
        {"UTF-16 with CRLF and a byte that is no character",
         QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0" "1\0\r\0\n\0\x00\xD8\n\0", 26),
         QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0" "2\0\r\0\n\0\x00\xD8\n\0", 26)},
        {"NUL and control bytes in an unknown line",
         QByteArray("[A]\nx=1\nm\0\x01\x7F\n", 13),
         QByteArray("[A]\nx=2\nm\0\x01\x7F\n", 13)},
    };
    for (const auto& f : fälle) {
        TempDir dir;
        const QString pfad = dir.file("QZBUCH.INI");
        ASSERT_TRUE(writeFile(pfad, f.vorher));
        EXPECT_TRUE(IniWertSchreiben({}, u("A"), u("x"), u("2"), pfad)) << f.name;
        // Compared as hex so that a failure shows the differing bytes, including NUL and control
        // characters.
        EXPECT_EQ(readFile(pfad).toHex(' '), f.nachher.toHex(' ')) << f.name;
    }
    // A new entry after a last line without line break: that line gets the file's usual ending,
    // its own bytes stay.
    TempDir dir;
    const QString pfad = dir.file("QZBUCH.INI");
    // The lone FC is not valid UTF-8, so the file counts as code page 1252 and "ä" is written as
    // the single byte E4. Both complete lines end in CRLF, which is therefore the ending given to
    // the open last line and to the new ones.
    ASSERT_TRUE(writeFile(pfad, QByteArray("[A]\r\nx=1\r\n; \xFC")));
    EXPECT_TRUE(IniWertSchreiben({}, u("B"), u("y"), u("ä"), pfad));
    EXPECT_EQ(readFile(pfad), QByteArray("[A]\r\nx=1\r\n; \xFC\r\n[B]\r\ny=\xE4\r\n"));
    // A file ending in the first byte of a UTF-8 sequence is no UTF-8: it stays code page 1252.
    ASSERT_TRUE(writeFile(pfad, QByteArray("[A]\n#\xEF")));
    // "#ï" is 23 EF in code page 1252. The existing line "#\xEF" is no section header, so a new
    // section is appended, and the next read must decode EF the same way to find it again.
    EXPECT_TRUE(IniWertSchreiben({}, u("#ï"), u("k"), u("ä"), pfad));
    EXPECT_EQ(readFile(pfad), QByteArray("[A]\n#\xEF\n[#\xEF]\nk=\xE4\n"));
    EXPECT_EQ(IniWertLesen({}, u("#ï"), u("k"), {}, pfad), u("ä"));
    // Nothing can follow the lone last byte of a UTF-16 file: such a write is refused.
    const QByteArray ungerade("\xFF\xFE[\0A\0]\0\n\0\xFF", 11);
    // Eleven bytes: the mark, four characters and one byte left over. Anything appended would pair
    // its first byte with that FF and shift every later character by one byte.
    ASSERT_TRUE(writeFile(pfad, ungerade));
    EXPECT_FALSE(IniWertSchreiben({}, u("B"), u("y"), u("1"), pfad));
    EXPECT_EQ(readFile(pfad), ungerade);
}

// Follows one file from its creation by the first write to the removal of an entry.
TEST(IniDatei, CreatesTheFileAndDeletesEntries)
{
    TempDir dir;
    const QString pfad = dir.file("QZBUCH.INI");
    EXPECT_TRUE(IniEintragSchreiben(pfad, u("Fenster"), u("Position"), u("1;2;3;4")));
    EXPECT_TRUE(IniEintragSchreiben(pfad, u("Fenster"), u("State"), u("0")));
    EXPECT_EQ(IniEintragLesen(pfad, u("fenster"), u("position")), u("1;2;3;4"));
    EXPECT_TRUE(IniEintragLöschen(pfad, u("FENSTER"), u("position")));
    // nullopt means that the entry is missing, which an empty string could not express because
    // "key=" is a valid empty value.
    EXPECT_EQ(IniEintragLesen(pfad, u("Fenster"), u("Position")), std::nullopt);
    EXPECT_EQ(IniEintragLesen(pfad, u("Fenster"), u("State")), u("0"));
    // Deleting what is not there counts as success, since the wanted state is already reached.
    EXPECT_TRUE(IniEintragLöschen(pfad, u("Fenster"), u("gibt es nicht")));
    // Only the Position line is gone; its section and the neighbouring entry remain.
    EXPECT_EQ(VonCp1252(readFile(pfad)), u("[Fenster]\nState=0\n"));
    // Deleting from a missing file creates nothing.
    EXPECT_TRUE(IniEintragLöschen(dir.file("NEU.INI"), u("A"), u("B")));
    EXPECT_FALSE(QFile::exists(dir.file("NEU.INI")));
    // An empty path writes nothing.
    EXPECT_FALSE(IniWertSchreiben({}, u("A"), u("B"), u("C"), QString()));
}

TEST(IniDatei, UmlautsAreSingleCp1252BytesOnDisk)
{
    TempDir dir;
    const QString pfad = dir.file("QZBUCH.INI");
    ASSERT_TRUE(IniWertSchreiben({}, u("AlleMandanten"), u("LöschsperreStammdaten"), u("Größe €"), pfad));
    // Code page 1252 has one byte for each of these characters: ö is F6, ß is DF and € is 80. In
    // UTF-8 they would take two or three.
    EXPECT_EQ(readFile(pfad), QByteArray("[AlleMandanten]\nL\xF6schsperreStammdaten=Gr\xF6\xDF" "e \x80\n"));
    EXPECT_EQ(IniWertLesen({}, u("allemandanten"), u("LÖSCHSPERRESTAMMDATEN"), {}, pfad), u("Größe €"));
    // A character outside the code page is refused instead of being stored as "?".
    EXPECT_FALSE(IniWertSchreiben({}, u("AlleMandanten"), u("Datenlaufwerk"), u("/home/Łódź/"), pfad));
    // Getting the default back shows that the refused write left no partial entry behind.
    EXPECT_EQ(IniWertLesen({}, u("AlleMandanten"), u("Datenlaufwerk"), u("fehlt"), pfad), u("fehlt"));
    // "Ä€" is C4 80 in code page 1252, which is also valid UTF-8 ("Ā"): a file of nothing but such
    // bytes would read back as other text, so the write is refused and the file stays.
    TempDir zweiter;
    // The file starts as pure ASCII, which reads the same in UTF-8 and in code page 1252, so the
    // new bytes alone decide how it is decoded next time.
    const QString ascii = zweiter.file("QZBUCH.INI");
    ASSERT_TRUE(writeFile(ascii, "[A]\nx=1\n"));
    EXPECT_FALSE(IniWertSchreiben({}, u("A"), u("y"), u("Ä€"), ascii));
    EXPECT_EQ(readFile(ascii), QByteArray("[A]\nx=1\n"));
}

// The encoding is recognised from the mark or, without one, from the bytes, and the added line has
// to use it as well.
TEST(IniDatei, FilesInOtherEncodingsStayInTheirEncoding)
{
    struct Fall { const char* name; QByteArray vorher; QByteArray nachher; };
    // The same "Neu=ü" is appended each time: ü becomes C3 BC in UTF-8 and FC 00 in UTF-16. The
    // last file grows from 26 to 38 bytes, six characters of two bytes each.
    const Fall fälle[] = {
        {"UTF-8 with byte order mark", QByteArray("\xEF\xBB\xBF[A]\nGr\xC3\xB6\xC3\x9F" "e=\xC3\xA4\n"),
         QByteArray("\xEF\xBB\xBF[A]\nGr\xC3\xB6\xC3\x9F" "e=\xC3\xA4\nNeu=\xC3\xBC\n")},
        {"UTF-8 from a Linux editor", QByteArray("[A]\nGr\xC3\xB6\xC3\x9F" "e=\xC3\xA4\n"),
         QByteArray("[A]\nGr\xC3\xB6\xC3\x9F" "e=\xC3\xA4\nNeu=\xC3\xBC\n")},
        {"UTF-16 with byte order mark", QByteArray("\xFF\xFE[\0A\0]\0\n\0G\0r\0\xF6\0\xDF\0" "e\0=\0\xE4\0\n\0", 26),
         QByteArray("\xFF\xFE[\0A\0]\0\n\0G\0r\0\xF6\0\xDF\0" "e\0=\0\xE4\0\n\0N\0e\0u\0=\0\xFC\0\n\0", 38)},
    };
    for (const auto& f : fälle) {
        TempDir dir;
        const QString pfad = dir.file("QZBUCH.INI");
        ASSERT_TRUE(writeFile(pfad, f.vorher));
        EXPECT_EQ(IniWertLesen({}, u("a"), u("GRÖßE"), {}, pfad), u("ä")) << f.name;
        EXPECT_TRUE(IniWertSchreiben({}, u("A"), u("Neu"), u("ü"), pfad)) << f.name;
        EXPECT_EQ(readFile(pfad), f.nachher) << f.name;
    }
}

// A key that begins with U+FEFF (the character a byte order mark is made of) is a key like any
// other: it reads back as written, a second write replaces its line instead of adding one, and it
// stays apart from the key without it. A file in code page 1252 cannot hold it and is left alone.
TEST(IniDatei, AKeyBeginningWithTheByteOrderMarkCharacterReadsBackAsWritten)
{
    // Built from a QChar so that the invisible first character can be seen in the source.
    const QString schlüssel = QString(QChar(0xFEFF)) + u("Schlüssel");
    struct Fall { const char* name; QByteArray vorher; bool schreibbar; };
    // Where a line "Schlüssel=ohne" exists, it is the look-alike key that must not be mistaken for
    // the one with the extra character. The UTF-16 file has no such line.
    const Fall fälle[] = {
        {"UTF-8 with byte order mark", QByteArray("\xEF\xBB\xBF[A]\nSchl\xC3\xBCssel=ohne\n"), true},
        {"UTF-8 from a Linux editor", QByteArray("[A]\nSchl\xC3\xBCssel=ohne\n\xC3\xA4=1\n"), true},
        {"UTF-16 with byte order mark", QByteArray("\xFF\xFE[\0A\0]\0\n\0k\0=\0\xE4\0\n\0", 18), true},
        {"code page 1252", QByteArray("[A]\nSchl\xFCssel=ohne\n"), false},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const QString pfad = dir.file("QZBUCH.INI");
        ASSERT_TRUE(writeFile(pfad, f.vorher));
        EXPECT_EQ(IniWertSchreiben({}, u("A"), schlüssel, u("eins"), pfad), f.schreibbar);
        // The refused case ends here: the bytes are unchanged and the key reads as missing.
        if (!f.schreibbar) {
            EXPECT_EQ(readFile(pfad), f.vorher);
            EXPECT_EQ(IniWertLesen({}, u("A"), schlüssel, u("fehlt"), pfad), u("fehlt"));
            continue;
        }
        // "eins" and "zwei" both have four letters, so replacing one by the other keeps the size,
        // while a second line would make the file longer.
        const QByteArray einmal = readFile(pfad);
        EXPECT_EQ(IniWertLesen({}, u("A"), schlüssel, u("fehlt"), pfad), u("eins"));
        EXPECT_TRUE(IniWertSchreiben({}, u("A"), schlüssel, u("zwei"), pfad));
        EXPECT_EQ(IniWertLesen({}, u("A"), schlüssel, u("fehlt"), pfad), u("zwei"));
        EXPECT_EQ(readFile(pfad).size(), einmal.size()) << "the line is replaced, not added again";
        EXPECT_EQ(IniSchlüsselLesen(pfad, u("A")).count(schlüssel), 1);
        EXPECT_TRUE(IniWertSchreiben({}, u("A"), schlüssel, u("zwei"), pfad));
        EXPECT_EQ(readFile(pfad).size(), einmal.size());
        // Only files that began with the plain key can be asked for it; its value must have
        // survived both writes next to it.
        if (f.vorher.contains("ohne")) {
            EXPECT_EQ(IniWertLesen({}, u("A"), u("Schlüssel"), u("fehlt"), pfad), u("ohne"));
        }
    }
}

// On a file system that tells case apart, the path asked for does not exist here; the functions
// have to find the other spelling and work on that file.
TEST(IniDatei, FindsTheFileNameWithoutRegardToCase)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("qzbuch.ini"), "[AlleMandanten]\nAktiver Mandant=3\n"));
    const QString pfad = dir.file("QZBUCH.INI");
    EXPECT_EQ(IniDateiFinden(pfad), dir.file("qzbuch.ini"));
    EXPECT_EQ(IniWertLesen({}, u("AlleMandanten"), u("Aktiver Mandant"), {}, pfad), u("3"));
    EXPECT_TRUE(IniWertSchreiben({}, u("AlleMandanten"), u("Aktiver Mandant"), u("4"), pfad));
    // One file in the old spelling: the write went to the file that was found and did not create a
    // second one beside it.
    EXPECT_EQ(dateienIn(dir.path()), QStringList{u("qzbuch.ini")});
    EXPECT_EQ(readFile(dir.file("qzbuch.ini")), QByteArray("[AlleMandanten]\nAktiver Mandant=4\n"));

    // A new file is created in the case asked for; the exact spelling wins over other spellings.
    TempDir leer;
    EXPECT_TRUE(IniWertSchreiben({}, u("A"), u("B"), u("C"), leer.file("QZBUCH.INI")));
    EXPECT_EQ(dateienIn(leer.path()), QStringList{u("QZBUCH.INI")});
    // Now two spellings lie side by side with different values, so the result shows which of them
    // was read.
    ASSERT_TRUE(writeFile(leer.file("qzBuch.ini"), "[A]\nB=anders\n"));
    EXPECT_EQ(IniWertLesen({}, u("A"), u("B"), {}, leer.file("QZBUCH.INI")), u("C"));
}

TEST(IniDatei, GarbageFilesGiveDefaultsAndNeverCrash)
{
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    QRandomGenerator zufall(4711);
    for (int runde = 0; runde < 20; ++runde) {
        TempDir dir;
        const QString pfad = dir.file("QZBUCH.INI");
        // The size grows by 97 a round, so odd rounds have an odd length (4193 bytes in round 1).
        // With the two-byte mark put in front they stay odd, and those files also end in half a
        // UTF-16 character.
        QByteArray müll(4096 + runde * 97, '\0');
        for (auto& b : müll)
            b = char(zufall.bounded(256));
        if (runde % 2)
            müll.prepend("\xFF\xFE");  // claims to be UTF-16 and is not
        ASSERT_TRUE(writeFile(pfad, müll));
        EXPECT_EQ(IniWertLesen({}, u("AlleMandanten"), u("Datenlaufwerk"), u("vorgabe"), pfad), u("vorgabe"));
        EXPECT_EQ(IniWertLesen({}, u("FensterStatus"), u("State"), {}, pfad), QString());
    }
    // A folder in place of the file reads as a missing file.
    TempDir dir;
    // Takes the name of the settings file for a folder, so the path exists but cannot be opened as
    // a file.
    QDir(dir.path()).mkdir(u("QZBUCH.INI"));
    EXPECT_EQ(IniWertLesen({}, u("A"), u("B"), u("v"), dir.file("QZBUCH.INI")), u("v"));
    EXPECT_FALSE(IniWertSchreiben({}, u("A"), u("B"), u("v"), dir.file("QZBUCH.INI")));
}

TEST(IniDatei, FailedWritesLeaveTheOldFileWhole)
{
    TempDir dir;
    const QString pfad = dir.file("QZBUCH.INI");
    const QByteArray alt("; alt\n[A]\nx=1\n");
    ASSERT_TRUE(writeFile(pfad, alt));

    // Values and names that would change the file's structure are refused.
    struct Fall { const char* sektion; const char* schlüssel; const char* wert; };
    // Each of these would read back as something else: a line break starts a new line, "x=y" would
    // be key x with a value beginning "y=", "[B]" would be a section, ";x" a comment, and a blank
    // key has no name to look up.
    const Fall unzulässig[] = {
        {"A", "x", "2\n[B]\ny=3"}, {"A", "x", "2\r"}, {"A]\n[B", "x", "1"}, {"A", "x=y", "1"},
        {"A", "", "1"},            {"A", "  ", "1"},  {"A", "[B]", "1"},   {"A", ";x", "1"},
    };
    for (const auto& f : unzulässig) {
        EXPECT_FALSE(IniWertSchreiben({}, u(f.sektion), u(f.schlüssel), u(f.wert), pfad)) << f.sektion << "/" << f.schlüssel;
    }
    // A zero character would cut the entry for every reader: refused in value, key and section.
    const QString null(QChar(u'\0'));
    EXPECT_FALSE(IniWertSchreiben({}, u("A"), u("x"), u("vor") + null + u("nach"), pfad));
    EXPECT_FALSE(IniWertSchreiben({}, u("A"), u("x") + null, u("1"), pfad));
    EXPECT_FALSE(IniWertSchreiben({}, u("A") + null, u("x"), u("1"), pfad));
    // Checked once after all refusals, so a single write that slipped through would show here.
    EXPECT_EQ(readFile(pfad), alt);

    // A read-only file is not replaced, not even by the administrator.
    ASSERT_EQ(::chmod(QFile::encodeName(pfad).constData(), 0444), 0);
    // Replacing a file needs write permission on its folder, not on the file itself, and root
    // passes permission checks anyway. The refusal therefore has to come from looking at the
    // file's mode.
    EXPECT_FALSE(IniWertSchreiben({}, u("A"), u("x"), u("2"), pfad));
    EXPECT_EQ(readFile(pfad), alt);
    // Makes the file writable again for the successful write below, and sets the mode that the
    // last check expects.
    ASSERT_EQ(::chmod(QFile::encodeName(pfad).constData(), 0640), 0);

    // A folder that is no folder, or does not exist.
    ASSERT_TRUE(writeFile(dir.file("keinordner"), "x"));
    EXPECT_FALSE(IniWertSchreiben({}, u("A"), u("x"), u("2"), dir.file("keinordner/QZBUCH.INI")));
    EXPECT_FALSE(IniWertSchreiben({}, u("A"), u("x"), u("2"), dir.file("fehlt/QZBUCH.INI")));
    // A write creates a missing file but not a missing folder.
    EXPECT_FALSE(QDir(dir.file("fehlt")).exists());

    // A successful write keeps the file's permissions.
    EXPECT_TRUE(IniWertSchreiben({}, u("A"), u("x"), u("2"), pfad));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pfad).constData(), &st), 0);
    // The mask drops the file type from st_mode and leaves the permission bits. A newly created
    // replacement would not get 0640 by itself; the old mode has to be carried over.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(IniDatei, ReadOnlyFolderKeepsTheOldFile)
{
    TempDir dir;
    const QString pfad = dir.file("QZBUCH.INI");
    ASSERT_TRUE(writeFile(pfad, "[A]\nx=1\n"));
    {
        // Lives only inside this block, so the lock object is gone before the file and the folder
        // are examined below.
        GesperrterOrdner sperre(dir.path());
        // Without a real lock the writes would succeed and the expectations below would be wrong,
        // so the test is skipped rather than failed.
        if (!sperre.gesperrt())
            GTEST_SKIP() << "the folder cannot be made unwritable here";
        EXPECT_FALSE(IniWertSchreiben({}, u("A"), u("x"), u("2"), pfad));
        // Tried with a new section as well as with an existing key, because both need the file to
        // be written.
        EXPECT_FALSE(IniWertSchreiben({}, u("Neu"), u("y"), u("3"), pfad));
    }
    EXPECT_EQ(readFile(pfad), QByteArray("[A]\nx=1\n"));
    EXPECT_EQ(dateienIn(dir.path()), QStringList{u("QZBUCH.INI")});
}

TEST(IniDatei, ALinkedSettingsFileStaysALink)
{
    TempDir dir;
    QDir(dir.path()).mkdir(u("echt"));
    ASSERT_TRUE(writeFile(dir.file("echt/einstellungen.ini"), "[A]\nx=1\n"));
    // The link and its target have different names and folders. A replacement put at the link's
    // own path would turn the link into a plain file and leave the target at x=1.
    ASSERT_TRUE(QFile::link(dir.file("echt/einstellungen.ini"), dir.file("QZBUCH.INI")));
    EXPECT_TRUE(IniWertSchreiben({}, u("A"), u("x"), u("2"), dir.file("QZBUCH.INI")));
    EXPECT_TRUE(QFileInfo(dir.file("QZBUCH.INI")).isSymLink());
    EXPECT_EQ(readFile(dir.file("echt/einstellungen.ini")), QByteArray("[A]\nx=2\n"));
}

TEST(IniDatei, ConcurrentWritersLoseNoEntry)
{
    // Each writer reads, changes and replaces the whole file; without serialisation one writer's
    // entries would be overwritten by another's older copy.
    TempDir dir;
    const QString pfad = dir.file("QZBUCH.INI");
    // Four sections of 25 keys, 100 writes to one file. Each thread keeps to its own section, so a
    // missing key can only be a lost write and not an overwritten value.
    constexpr int Schreiber = 4, JeSchreiber = 25;
    std::vector<std::thread> fäden;
    for (int s = 0; s < Schreiber; ++s)
        fäden.emplace_back([&, s] {
            // The return values are not looked at in the threads; a failed or lost write shows up
            // as a count below 25 afterwards.
            for (int i = 0; i < JeSchreiber; ++i)
                IniEintragSchreiben(pfad, QStringLiteral("S%1").arg(s), QStringLiteral("K%1").arg(i), QString::number(i));
        });
    // All writers must be done before counting, and before pfad, which they hold by reference,
    // goes out of scope.
    for (auto& f : fäden)
        f.join();
    for (int s = 0; s < Schreiber; ++s)
        EXPECT_EQ(IniSchlüsselLesen(pfad, QStringLiteral("S%1").arg(s)).size(), JeSchreiber) << s;
    // Nothing used while writing, whether a temporary copy or a lock file, may remain beside the
    // settings file.
    EXPECT_EQ(dateienIn(dir.path()), QStringList{u("QZBUCH.INI")});
}
