/*
 * Checks the reading, writing and deleting of INI settings against real files in a temporary
 * folder. The tests put bytes on disk, directly or through IniSchreiben, and look at them again
 * through IniLesen or as raw bytes. Which file is used depends only on
 * Programm().LokalesVerzeichnis, state shared by the whole program, so the fixture points it at
 * its own folder before a test and restores it afterwards. Some tests move that directory halfway
 * to show that the next call follows it.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "base/Codepage.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "testutil.h"

using testutil::readFile;
using testutil::TempDir;
using testutil::writeFile;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// Handed to IniLesen and IniSchreiben as their first argument; IniLöschen takes just section and
// key.
const QString App = QStringLiteral("QZ-Buch für Windows");

// Points the local settings directory at a fresh folder for one test.
class Einstellungsdatei : public ::testing::Test {
protected:
    // The old directory must be saved before it is overwritten, since Programm() outlives the
    // fixture.
    void SetUp() override
    {
        vorher_ = Programm().LokalesVerzeichnis;
        Programm().LokalesVerzeichnis = dir.path();
    }
    // Runs even when an ASSERT ended the test body early, so later tests do not inherit this
    // folder.
    void TearDown() override { Programm().LokalesVerzeichnis = vorher_; }
    QString ini() const { return dir.file("QZBUCH.INI"); }

    TempDir dir;

private:
    QString vorher_;
};

} // namespace

TEST_F(Einstellungsdatei, ReadsTheFileInTheLocalDirectory)
{
    // The name is appended without a separator, so dir.path() ends in "/"; a later test chops that
    // character off on purpose.
    EXPECT_EQ(IniDateipfad(), dir.path() + "QZBUCH.INI");
    // No file at all: every read yields its default.
    EXPECT_EQ(IniLesen(App, u("FensterStatus"), u("State"), QString()), QString());
    EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u("NeuEingabeFortsetzen"), u("-1")), u("-1"));

    // Mixes the awkward forms in one file: a key with nothing after "=", blanks around name and
    // value, a value of 1500 characters, and a section in another letter case than the one asked
    // for.
    ASSERT_TRUE(writeFile(ini(), ZuCp1252(u("[AlleMandanten]\r\nNeuEingabeFortsetzen=\r\nAktiver Mandant = 12 \r\n"
                                            "Lang=") + QString(1500, u'7') + u("\r\n[Webupdate]\r\nAktiv=Wahr\r\n"))));
    struct Fall { const char* sektion; const char* schlüssel; const char* vorgabe; QString erwartet; };
    // Section and key match in any letter case, and the blanks around "Aktiver Mandant = 12 " are
    // dropped. The long value comes back cut to 1023 of its 1500 characters. The default is used
    // only where the key or section is missing.
    const Fall fälle[] = {
        {"AlleMandanten", "NeuEingabeFortsetzen", "-1", QString()},  // stored empty: not the default
        {"ALLEMANDANTEN", "aktiver mandant", "0", u("12")},
        {"AlleMandanten", "Lang", "", QString(1023, u'7')},
        {"WebUpdate", "AKTIV", "Falsch", u("Wahr")},                 // written as "Webupdate", read as "WebUpdate"
        {"AlleMandanten", "Fehlt", "15", u("15")},
        {"Fehlt", "Fehlt", "", QString()},
    };
    for (const auto& f : fälle) {
        EXPECT_EQ(IniLesen(App, u(f.sektion), u(f.schlüssel), u(f.vorgabe)), f.erwartet) << f.sektion << "/" << f.schlüssel;
    }
}

TEST_F(Einstellungsdatei, WritesEveryKindOfValueAsText)
{
    struct Fall { const char* schlüssel; Variant wert; const char* text; };
    // Booleans become German words and a Double gets a decimal comma, so 10.8 is stored as "10,8".
    // An Empty Variant stores an empty text, in contrast to Null further down, which is refused.
    const Fall fälle[] = {
        {"Wahr", Variant(true), "Wahr"},
        {"Falsch", Variant(false), "Falsch"},
        {"Integer", Variant(int16_t(-15)), "-15"},
        {"Long", Variant(int32_t(16711680)), "16711680"},
        {"Double", Variant(10.8), "10,8"},
        {"Text", Variant(u("/daten/ büro/")), "/daten/ büro/"},
        {"Empty", Variant(), ""},
    };
    for (const auto& f : fälle) {
        EXPECT_TRUE(IniSchreiben(App, u("AlleMandanten"), u(f.schlüssel), f.wert)) << f.schlüssel;
        // The default "fehlt" differs from each expected text; for the Empty row it tells a stored
        // empty value from a key that was never written.
        EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u(f.schlüssel), u("fehlt")), u(f.text)) << f.schlüssel;
    }
    // The Boolean form written is read back as the same Boolean.
    EXPECT_EQ(IniTextAlsBoolean(IniLesen(App, u("AlleMandanten"), u("Wahr"), QString())), true);
    EXPECT_EQ(IniTextAlsBoolean(IniLesen(App, u("AlleMandanten"), u("Falsch"), QString())), false);

    // Null writes nothing: the old value stays.
    EXPECT_FALSE(IniSchreiben(App, u("AlleMandanten"), u("Text"), Variant::null()));
    // A refused write must not leave an empty key behind either, or the read below would give ""
    // in place of "fehlt".
    EXPECT_FALSE(IniSchreiben(App, u("AlleMandanten"), u("NieGeschrieben"), Variant::null()));
    EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u("Text"), QString()), u("/daten/ büro/"));
    EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u("NieGeschrieben"), u("fehlt")), u("fehlt"));

    // The application name is never a section.
    EXPECT_FALSE(VonCp1252(readFile(ini())).contains(App));
}

TEST_F(Einstellungsdatei, UmlautKeysAreSingleBytesOnDisk)
{
    EXPECT_TRUE(IniSchreiben(App, u("AlleMandanten"), u("VariableFontGröße"), Variant(true)));
    EXPECT_TRUE(IniSchreiben(App, u("Größen Übersicht"), u("LöschsperreStammdaten"), Variant(int16_t(1))));
    // Looks at the raw bytes, because a read through IniLesen would also succeed if writing and
    // reading shared a wrong encoding.
    const QByteArray bytes = readFile(ini());
    // In code page 1252 ö is F6 and ß is DF, one byte each where UTF-8 needs two. The literal is
    // split before "e" because a hex escape would swallow that letter as a further digit.
    EXPECT_TRUE(bytes.contains("VariableFontGr\xF6\xDF" "e=Wahr")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("[Gr\xF6\xDF" "en \xDC" "bersicht]\nL\xF6schsperreStammdaten=1")) << bytes.toStdString();
    // Letter case is ignored for umlauts too: "größen übersicht" finds "Größen Übersicht", and Ö
    // finds ö.
    EXPECT_EQ(IniLesen(App, u("größen übersicht"), u("LÖSCHSPERRESTAMMDATEN"), QString()), u("1"));
}

TEST_F(Einstellungsdatei, ThePathIsFormedAtEveryCall)
{
    TempDir anderer;
    // The name is in small letters here, so the calls below must find an existing file whatever
    // its letter case.
    ASSERT_TRUE(writeFile(anderer.file("qzbuch.ini"), "[AlleMandanten]\nDatenlaufwerk=/anders/\n"));
    ASSERT_TRUE(IniSchreiben(App, u("AlleMandanten"), u("Datenlaufwerk"), Variant(u("/hier/"))));
    EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u("Datenlaufwerk"), QString()), u("/hier/"));
    Programm().LokalesVerzeichnis = anderer.path();
    EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u("Datenlaufwerk"), QString()), u("/anders/"));
    EXPECT_TRUE(IniSchreiben(App, u("AlleMandanten"), u("Aktiver Mandant"), Variant(int16_t(3))));
    // The new key goes to the end of its section and takes over the "\n" line end; the line
    // already there is unchanged.
    EXPECT_EQ(readFile(anderer.file("qzbuch.ini")), QByteArray("[AlleMandanten]\nDatenlaufwerk=/anders/\nAktiver Mandant=3\n"));
    // A second file named QZBUCH.INI beside the first would show up in this list.
    EXPECT_EQ(QDir(anderer.path()).entryList(QDir::Files), QStringList{u("qzbuch.ini")});
    // A directory without a trailing "/" works as well.
    Programm().LokalesVerzeichnis = dir.path().chopped(1);
    EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u("Datenlaufwerk"), QString()), u("/hier/"));
    // No directory chosen yet: defaults, and nothing is written anywhere.
    Programm().LokalesVerzeichnis.clear();
    EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u("Datenlaufwerk"), u("vorgabe")), u("vorgabe"));
    EXPECT_FALSE(IniSchreiben(App, u("AlleMandanten"), u("Datenlaufwerk"), Variant(u("x"))));
    // An empty directory joined with the file name would give a relative path, so the working
    // directory is checked as well.
    EXPECT_FALSE(QFile::exists(u("QZBUCH.INI")));
}

TEST_F(Einstellungsdatei, BadFilesAndFoldersChangeNothing)
{
    // A binary file read as settings gives the defaults.
    QByteArray müll(2048, '\0');
    // 7919 leaves 239 when divided by 256. As that is odd, each block of 256 bytes holds every
    // byte value once, including zero bytes, brackets and line ends, and the content is the same
    // in each run.
    for (int i = 0; i < müll.size(); ++i)
        müll[i] = char((i * 7919) & 0xFF);
    ASSERT_TRUE(writeFile(ini(), müll));
    EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u("Schriftart"), u("Tahoma")), u("Tahoma"));

    // A settings folder that cannot hold files: the write fails and nothing appears.
    ASSERT_TRUE(writeFile(dir.file("datei"), "kein Ordner"));
    // "datei" is an ordinary file, so a path that uses it as a folder cannot be created.
    Programm().LokalesVerzeichnis = dir.file("datei/");
    EXPECT_FALSE(IniSchreiben(App, u("AlleMandanten"), u("Schriftart"), Variant(u("Arial"))));
    EXPECT_EQ(readFile(dir.file("datei")), QByteArray("kein Ordner"));

    // A read-only settings file keeps its contents.
    Programm().LokalesVerzeichnis = dir.path();
    ASSERT_TRUE(writeFile(ini(), "[AlleMandanten]\nSchriftart=Tahoma\n"));
    ASSERT_TRUE(QFile::setPermissions(ini(), QFile::ReadOwner | QFile::ReadGroup));
    EXPECT_FALSE(IniSchreiben(App, u("AlleMandanten"), u("Schriftart"), Variant(u("Arial"))));
    EXPECT_FALSE(IniLöschen(u("AlleMandanten"), u("Schriftart")));
    EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u("Schriftart"), QString()), u("Tahoma"));
}

TEST(EinstellungsdateiBoolean, AcceptsTheWrittenFormAndNumbers)
{
    struct Fall { const char* text; std::optional<bool> erwartet; };
    // Numbers count by being zero or not, with blanks around them and a decimal comma allowed: " 2
    // " is true, "0,0" is false. Text that is neither a number nor a known word gives nullopt, so
    // a caller can tell it from a stored false.
    const Fall fälle[] = {
        {"-1", true},      {"0", false},      {"1", true},         {"Wahr", true},   {"falsch", false},
        {"True", true},    {"FALSE", false},  {" 2 ", true},       {"0,0", false},   {"", std::nullopt},
        {"ja", std::nullopt}, {"  ", std::nullopt},
    };
    for (const auto& f : fälle) {
        EXPECT_EQ(IniTextAlsBoolean(u(f.text)), f.erwartet) << f.text;
    }
}
