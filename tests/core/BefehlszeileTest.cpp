/*
 * Checks how command-line text becomes program settings, and two neighbouring decisions: when an
 * update question is due and which client numbers a data folder holds. The switch cases go through
 * a table whose rows pair one line with all six expected results, so a switch that changes a
 * setting it should not touch shows up too. Joining and splitting are tested against each other,
 * because quotes added by the one must be understood by the other. The cases share no state; the
 * folder test works in a temporary directory of its own.
 */
#include <gtest/gtest.h>

#include "core/Befehlszeile.h"
#include "core/Mandantendateien.h"
#include "testutil.h"

namespace {
// Decodes as UTF-8 because the cases hold umlauts, as in "Meine Bücher".
QString u(const char* s) { return QString::fromUtf8(s); }
}

TEST(Befehlszeile, SwitchesOfTheCommandLine)
{
    struct Fall {
        const char* zeile;
        std::optional<int16_t> nr;
        bool ausZeile;
        std::optional<int16_t> satzsperre;
        std::optional<QString> dlw;
        bool exklusiv;
        bool nichtSpeichern;
    };
    // A number is rounded, so " 7.6" gives 8. 99999 exceeds the int16_t maximum of 32767: the
    // number stays empty, yet ausZeile is true because the switch was there. With two NR switches
    // the later one wins.
    const Fall fälle[] = {
        {"NR:5", 5, true, {}, {}, false, false},
        {"/nr:5", 5, true, {}, {}, false, false},
        {"/NR:3 /NR:4", 4, true, {}, {}, false, false},
        {"XNR:12", 12, true, {}, {}, false, false},
        {"/NR:", 0, true, {}, {}, false, false},
        {"/NR:12000", 12000, true, {}, {}, false, false},
        {"/NR: 7.6", 8, true, {}, {}, false, false},
        {"/NR:99999", {}, true, {}, {}, false, false},
        {"/EXCLUSIV/NOSATZSPERRE", {}, false, 3, {}, true, false},
        {"EXCLUSIVNOSATZSPERRE", {}, false, 3, {}, false, false},
        {"/DLW:/home/anna/Buch", {}, false, {}, u("/home/anna/Buch"), false, false},
        {"/DLW:/home/anna/Buch /NR:2", 2, true, {}, u("/home/anna/Buch"), false, false},
        {"/DLW:", {}, false, {}, u(""), false, false},
        {"/NOSPEICHERNMENU", {}, false, {}, {}, false, true},
        {"/NOMENU", {}, false, {}, {}, false, false},
        {"   ", {}, false, {}, {}, false, false},
        {"/unbekannt /nr:1", 1, true, {}, {}, false, false},
        // A path after DLW: is taken whole, even where it holds a switch word.
        {"/DLW:/srv/Exclusiv-Daten", {}, false, {}, u("/srv/Exclusiv-Daten"), false, false},
        {"/DLW:/home/anna/Nr:7", {}, false, {}, u("/home/anna/Nr:7"), false, false},
        {"/DLW:/srv/Buch/2024/NOSATZSPERRE", {}, false, {}, u("/srv/Buch/2024/NOSATZSPERRE"), false, false},
        {"/DLW:/srv/Exclusiv-Daten /EXCLUSIV", {}, false, {}, u("/srv/Exclusiv-Daten"), true, false},
        {"\"/DLW:/home/anna/Meine Bücher\" /NR:2", 2, true, {}, u("/home/anna/Meine Bücher"), false, false},
        {"/nr:3/dlw:/daten/nr:4", 3, true, {}, u("/daten/nr:4"), false, false},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.zeile);
        const Befehlszeilenangaben a = BefehlszeileAuswerten(u(f.zeile));
        EXPECT_EQ(a.MandantNr, f.nr);
        EXPECT_EQ(a.MandantAusBefehlszeile, f.ausZeile);
        EXPECT_EQ(a.Satzsperrmodus, f.satzsperre);
        // Compares optionals, so a missing switch and a present one with no path count as
        // different results.
        EXPECT_EQ(a.Datenverzeichnis, f.dlw);
        EXPECT_EQ(a.ExklusivÖffnen, f.exklusiv);
        EXPECT_EQ(a.MenülayoutNichtSpeichern, f.nichtSpeichern);
    }
}

TEST(Befehlszeile, ArgumentsAreJoinedAndSplitOnlyAtWordStartsOrBeforeSwitches)
{
    EXPECT_EQ(BefehlszeileBilden({u("/NR:3"), u("/DLW:/srv/Buch")}), u("/NR:3 /DLW:/srv/Buch"));
    EXPECT_EQ(BefehlszeileBilden({u("/NR:3"), u("/DLW:/srv/Meine Bücher")}), u("/NR:3 \"/DLW:/srv/Meine Bücher\""));
    // The round trip keeps the blank inside the path and drops the quotes. The empty first piece
    // is what stands before the leading "/"; a line without a slash, as in the NR:5 case below,
    // has no such piece.
    EXPECT_EQ(BefehlszeileTeilen(BefehlszeileBilden({u("/DLW:/srv/Meine Bücher"), u("/EXCLUSIV")})),
              (QStringList{u(""), u("DLW:/srv/Meine Bücher"), u("EXCLUSIV")}));
    EXPECT_EQ(BefehlszeileTeilen(u("/EXCLUSIV/NOSATZSPERRE")), (QStringList{u(""), u("EXCLUSIV"), u("NOSATZSPERRE")}));
    EXPECT_EQ(BefehlszeileTeilen(u("NR:5")), QStringList{u("NR:5")});
    EXPECT_TRUE(OhneMenülayoutVerlangt(u("/nr:1 /nomenu")));
    EXPECT_FALSE(OhneMenülayoutVerlangt(u("/NOSPEICHERNMENU")));
}

TEST(Befehlszeile, UpdateQuestionIsDueAfterTheSetNumberOfDays)
{
    // A fixed day keeps the expected results independent of when the test runs. With 7 days set, 8
    // March is exactly due on 15 March and 9 March is not.
    const Date heute = Date::fromYmd(2025, 3, 15);
    struct Fall { const char* tage; const char* zuletzt; bool fällig; };
    const Fall fälle[] = {
        {"7", "08.03.2025", true},     // seven days before
        {"7", "09.03.2025", false},    // six days before
        {"7", "20.03.2025", false},    // in the future
        {"7", "", false},
        {"7", "gestern", false},
        {"0", "01.01.2020", false},
        {"abc", "01.01.2020", false},
        {"1", "2025-03-14", true},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(UpdatePrüfungFällig(u(f.tage), u(f.zuletzt), heute), f.fällig) << f.tage << " " << f.zuletzt;
}

TEST(Befehlszeile, WholeNumbersAndClientNumbersInTheDataFolder)
{
    EXPECT_EQ(GanzzahlAusText(u(" 12 ")), 12);
    EXPECT_EQ(GanzzahlAusText(u("abc")), std::nullopt);
    EXPECT_EQ(GanzzahlAusText(u("7x")), std::nullopt);
    EXPECT_EQ(GanzzahlAusText(u("")), std::nullopt);

    testutil::TempDir dir;
    EXPECT_EQ(NiedrigsterVorhandenerMandant(dir.path()), -1);
    EXPECT_EQ(NiedrigsterFreierMandant(dir.path()), 0);
    ASSERT_TRUE(testutil::writeFile(dir.file(u("QZBU003.MDB")), "x"));
    ASSERT_TRUE(testutil::writeFile(dir.file(u("qzbu000.mdb")), "x"));
    ASSERT_TRUE(testutil::writeFile(dir.file(u("QZBU0012.MDB")), "x"));
    // Client 0 is found through its lower-case file name, so the match ignores case. With 0 and 3
    // taken, the first gap is 1.
    EXPECT_EQ(NiedrigsterVorhandenerMandant(dir.path()), 0);
    EXPECT_EQ(NiedrigsterFreierMandant(dir.path()), 1);
}
