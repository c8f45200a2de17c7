/*
 * Checks that settings from the 16-bit version's binary parameter file are carried over into
 * QZBUCH.INI. DefSatz builds the bytes of such a file, a test writes them into the temporary
 * settings folder, and Einstellungen16BitUebernehmen reads them there. Testskript must be set up
 * before that call, as it supplies the answer to the question and records the boxes shown. The
 * results are then read back from the INI file, either whole or key by key.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include <limits>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "base/Codepage.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "core/Parameterdatei.h"
#include "core/Programmstatus.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

using testutil::readFile;
using testutil::TempDir;
using testutil::writeFile;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// One record of the 16-bit version's parameter file, built field by field.
class DefSatz {
public:
    // The record starts as zero bytes, so a number that a test does not set reads as 0. The three
    // text fields are filled with blanks instead, as an empty text looks in such a file.
    DefSatz() : b_(ParameterdateiLänge, '\0')
    {
        text(0, 65, "");
        text(65, 65, "");
        text(389, 50, "");
    }
    // Offsets may be odd, such as 231, so the value goes in byte by byte through the Qt function
    // and not through an int16_t pointer. The caller must keep offset + 2 within the record, as
    // nothing checks it here. Returning the object allows the calls to be chained.
    DefSatz& zahl(int offset, int16_t wert)
    {
        qToLittleEndian<qint16>(wert, reinterpret_cast<uchar*>(b_.data() + offset));
        return *this;
    }
    DefSatz& gleitzahl(int offset, float wert)
    {
        // Stores the bit pattern of the float, low byte first, whatever the byte order of the
        // machine.
        qToLittleEndian<quint32>(std::bit_cast<quint32>(wert), reinterpret_cast<uchar*>(b_.data() + offset));
        return *this;
    }
    // Padded with blanks to its length, as the 16-bit version wrote it.
    DefSatz& text(int offset, int länge, const char* wert)
    {
        // Converted to code page 1252 before padding, so that an umlaut counts as one byte of the
        // length. A longer text is cut, which keeps it from running into the next field.
        QByteArray t = ZuCp1252(u(wert)).leftJustified(länge, ' ', true);
        std::memcpy(b_.data() + offset, t.constData(), size_t(länge));
        return *this;
    }
    QByteArray bytes() const { return b_; }

private:
    QByteArray b_;
};

// Compared character by character, including the single carriage return between the two lines.
const QString Frage = u("Möchten Sie die Programmeinstellungen aus einer 16-Bit-Version\rvon QZ-Buch (Version 12 oder älter) übernehmen?");

class Parameterdatei : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied before the settings folder is changed, so that TearDown can restore the global
        // state.
        vorher_ = Programm();
        Programm().LokalesVerzeichnis = dir.path();
    }
    void TearDown() override { Programm() = vorher_; }
    QString def() const { return dir.file("QZBUCH.DEF"); }
    // The raw text of the file, for tests in which the order of the sections and keys matters.
    QString ini() const { return VonCp1252(readFile(dir.file("QZBUCH.INI"))); }
    QString lesen(const char* sektion, const char* schlüssel)
    {
        return IniLesen(u("QZ-Buch für Windows"), u(sektion), u(schlüssel), u("<fehlt>"));
    }

    TempDir dir;

private:
    Programmstatus vorher_;
};

} // namespace

// Gives the fields distinct values where it can, so that swapped offsets show up: 9600 at offset
// 132 is the width, 7200 at 134 the height, 300 at 136 the top and 450 at 138 the left edge.
TEST_F(Parameterdatei, TakesOverEveryFieldInItsOrder)
{
    DefSatz satz;
    satz.text(0, 65, "C:\\QZBUWIN\\DATEN\\").text(65, 65, "A:\\").zahl(130, -1)
        .zahl(132, 9600).zahl(134, 7200).zahl(136, 300).zahl(138, 450).zahl(142, 42)
        .zahl(231, 1).zahl(328, 1).zahl(334, -1).zahl(346, 1).zahl(348, 2).zahl(366, 1).zahl(368, 0).zahl(370, 1)
        .zahl(372, 1).zahl(374, 1).zahl(380, 2).zahl(382, 1).text(389, 50, "Arial").gleitzahl(439, 10.5f)
        .zahl(447, 1).zahl(449, 0).zahl(453, 1);
    ASSERT_TRUE(writeFile(def(), satz.bytes()));
    EXPECT_EQ(Parameterdatei16BitPfad(), def());

    Testskript skript({vbYes});
    Einstellungen16BitUebernehmen();
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    EXPECT_EQ(skript.gezeigt()[0].text, Frage);
    EXPECT_EQ(skript.gezeigt()[0].titel, u("QZ-Buch"));
    // The second button, No, is the default, so pressing Enter takes nothing over.
    EXPECT_EQ(skript.gezeigt()[0].flags, vbYesNo | vbQuestion | vbDefaultButton2);

    // Comparing the whole file also proves that no further key is written. The order is not that
    // of the record: EAFormat comes from offset 348 but stands last. Both -1 and 1 become Wahr,
    // and the blanks that padded the texts are gone.
    EXPECT_EQ(ini(), u("[FensterStatus]\nState=2\nTop=300\nLeft=450\nHeight=7200\nWidth=9600\n"
                       "[AlleMandanten]\nDatenlaufwerk=C:\\QZBUWIN\\DATEN\\\nSicherungsLaufwerk=A:\\\nAktiver Mandant=42\n"
                       "Schriftart=Arial\nSchriftpoint=10,5\nFunktionsleiste=Falsch\nStatuszeile=Wahr\n"
                       "VariableSchriften=Falsch\nFeldbeschriftunginKlein=Wahr\nEingabefelderHervorheben=Wahr\n"
                       "KontenSaldoForm=Wahr\nHauptMenuForm=1\n"
                       "BuchungsMaskeKopierfeld0=Wahr\nBuchungsMaskeKopierfeld1=Falsch\nBuchungsMaskeKopierfeld2=Falsch\n"
                       "BuchungsMaskeKopierfeld3=Wahr\nBuchungsMaskeKopierfeld4=Falsch\nBuchungsMaskeKopierfeld5=Falsch\n"
                       "BuchungsMaskeKopierfeld6=Falsch\nBuchungsMaskeKopierfeld7=Falsch\nBuchungsMaskeKopierfeld8=Falsch\n"
                       "BuchungsMaskeKopierfeld9=Wahr\nBuchungsMaskeKopierfeld10=Wahr\nVorlagenSpeicherung=2\n"
                       "VorlageMitAusgkto=Wahr\nSplittRechenArt=Wahr\nEAFormat=2\n"));

    // The options read what was taken over in the same run.
    OptionenLesen(1080);
    EXPECT_EQ(Programm().Programmschrift.Name, u("Arial"));
    // 10.5 was written as 10,5 and read back; the default for this height would have been 12.
    EXPECT_DOUBLE_EQ(Programm().Programmschrift.Groesse, 10.5);
    EXPECT_TRUE(Optionen().BuchungsMaskeKopierfeld[3]);
    EXPECT_TRUE(Optionen().BuchungsMaskeKopierfeld[10]);
    EXPECT_FALSE(Optionen().BuchungsMaskeKopierfeld[4]);
    EXPECT_EQ(Optionen().HauptMenuForm, 1);
    EXPECT_TRUE(Optionen().KontenSaldoForm);
}

// Values outside their range become 0: clients 12000 and -1, menu forms 3 and -1, formats 3 and
// -1. Client 9999 and menu form 2 are still accepted. The flag at offset 130 decides on the
// geometry: 0 stores only State=0, while 1 or -1 stores State=2 together with the place.
TEST_F(Parameterdatei, RangesFlagsAndTexts)
{
    struct Fall {
        const char* name; int16_t flag; int16_t mandant; int16_t menü; int16_t format;
        const char* state; bool geometrie; const char* mandantText; const char* menüText; const char* formatText;
    };
    const Fall fälle[] = {
        {"flag 0: no geometry", 0, 12000, 3, -1, "0", false, "0", "0", "0"},
        {"flag 1", 1, -1, 2, 3, "2", true, "0", "2", "0"},
        {"flag -1", -1, 9999, 0, 1, "2", true, "9999", "0", "1"},
        {"lowest values", 0, 0, -1, 0, "0", false, "0", "0", "0"},
    };
    for (const auto& f : fälle) {
        // A folder of its own for each case; otherwise keys from an earlier case could still be in
        // the INI file and hide a missing one.
        TempDir eigener;
        Programm().LokalesVerzeichnis = eigener.path();
        DefSatz satz;
        satz.zahl(130, f.flag).zahl(132, 1).zahl(134, 2).zahl(136, 3).zahl(138, 4).zahl(142, f.mandant)
            .zahl(372, f.menü).zahl(348, f.format).text(0, 65, "  /daten/buch  ").text(389, 50, "Tahoma");
        // Written in lower case here, so the file must be found whatever the case of its name.
        ASSERT_TRUE(writeFile(eigener.file("qzbuch.def"), satz.bytes()));
        Testskript skript({vbYes});
        Einstellungen16BitUebernehmen();
        EXPECT_EQ(lesen("FensterStatus", "State"), u(f.state)) << f.name;
        EXPECT_EQ(lesen("FensterStatus", "Width"), f.geometrie ? u("1") : u("<fehlt>")) << f.name;
        EXPECT_EQ(lesen("FensterStatus", "Left"), f.geometrie ? u("4") : u("<fehlt>")) << f.name;
        EXPECT_EQ(lesen("AlleMandanten", "Aktiver Mandant"), u(f.mandantText)) << f.name;
        EXPECT_EQ(lesen("AlleMandanten", "HauptMenuForm"), u(f.menüText)) << f.name;
        EXPECT_EQ(lesen("AlleMandanten", "EAFormat"), u(f.formatText)) << f.name;
        // Blanks are removed at both ends, not only the padding.
        EXPECT_EQ(lesen("AlleMandanten", "Datenlaufwerk"), u("/daten/buch")) << f.name;
        // An all-blank field is written as an empty value; a key left out would return the marker
        // for missing keys.
        EXPECT_EQ(lesen("AlleMandanten", "SicherungsLaufwerk"), QString()) << f.name;
    }
}

TEST_F(Parameterdatei, NothingIsTakenOverWithoutAProperFileOrAYes)
{
    // 511 or 513 bytes: not the 16-bit version's file; nothing is asked or written.
    for (int länge : {0, 511, 513}) {
        QByteArray b = DefSatz().zahl(130, 1).bytes();
        // Cuts the record or extends it with blanks, so only the length is wrong.
        b.resize(länge, ' ');
        ASSERT_TRUE(writeFile(def(), b));
        Testskript skript;  // any box would fail the test
        Einstellungen16BitUebernehmen();
        EXPECT_TRUE(skript.gezeigt().empty()) << länge;
        EXPECT_FALSE(QFile::exists(dir.file("QZBUCH.INI"))) << länge;
    }
    // The user says No.
    ASSERT_TRUE(writeFile(def(), DefSatz().zahl(130, 1).bytes()));
    {
        Testskript skript({vbNo});
        Einstellungen16BitUebernehmen();
    }
    EXPECT_FALSE(QFile::exists(dir.file("QZBUCH.INI")));
    // A folder named like the file, and no file at all.
    QFile::remove(def());
    // The file has to be removed first, since a folder cannot be created under a name that is in
    // use.
    QDir(dir.path()).mkdir(u("QZBUCH.DEF"));
    Testskript skript;
    // A folder, a path that does not exist and an empty path are each passed directly; none of
    // them may lead to a question.
    Einstellungen16BitUebernehmen(def());
    Einstellungen16BitUebernehmen(dir.file("FEHLT.DEF"));
    Einstellungen16BitUebernehmen(QString());
    EXPECT_FALSE(QFile::exists(dir.file("QZBUCH.INI")));
    // The 32-bit version's registry does not exist here.
    EXPECT_FALSE(Einstellungen32BitVorhanden());
    Einstellungen32BitUebernehmen();
    EXPECT_TRUE(skript.gezeigt().empty());
}

// A size that is not a number drops only its own key; the font name from the same record is still
// taken over.
TEST_F(Parameterdatei, AnUnusableFontSizeIsNotWritten)
{
    DefSatz satz;
    satz.gleitzahl(439, std::numeric_limits<float>::quiet_NaN()).text(389, 50, "Courier");
    ASSERT_TRUE(writeFile(def(), satz.bytes()));
    Testskript skript({vbYes});
    Einstellungen16BitUebernehmen();
    EXPECT_EQ(lesen("AlleMandanten", "Schriftart"), u("Courier"));
    EXPECT_EQ(lesen("AlleMandanten", "Schriftpoint"), u("<fehlt>"));
}
