/*
 * Checks how the layout of the booking mask is loaded from the standard masks or from a user mask
 * kept as ini entries. A test writes the entries it needs, calls BuchungsmaskeStandardlayout and
 * reads the result from the tables behind Maskenelemente and Maskenallgemein. Those tables are
 * shared and stay filled between calls, so a test has to load a mask before it looks at one. The
 * number passed in picks the mask, 0 to 5 for a standard mask and -1 for the user mask, and comes
 * back as 0 when the user mask can't be used. The last test also goes the other way, from the
 * tables to the ini texts and back.
 */
#include <gtest/gtest.h>

#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "testutil.h"
#include "ui/BuchungsmaskeLayout.h"

namespace {

class BuchungsmaskeLayoutTest : public ::testing::Test {
protected:
    // The program status is shared by the whole process, so the local directory is pointed at the
    // test's own folder here and cleared again in TearDown.
    void SetUp() override { Programm().LokalesVerzeichnis = dir.path(); }
    void TearDown() override { Programm().LokalesVerzeichnis.clear(); }
    void schreiben(const QString& schlüssel, const QString& wert)
    {
        // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(IniSchreiben(QString(), QStringLiteral("BuchungsmaskeV13"), schlüssel, Variant(wert)));
    }
    // A user mask of the elements 1 to `bis` taken from standard mask 2 (form 1).
    void benutzermaske(int bis, int ohne = 0)
    {
        // Counting starts at 1, so the default 0 for `ohne` leaves out nothing. The keys have two
        // digits, such as "Element05", and the mask index counts from 0, so 1 means standard mask
        // 2.
        for (int i = 1; i <= bis; ++i)
            if (i != ohne)
                schreiben(QStringLiteral("Element%1").arg(i, 2, 10, QLatin1Char('0')), StandardmaskeElement(1, i));
    }
    std::vector<int> verborgene()
    {
        std::vector<int> v;
        // Elements are numbered from 1 and slot 0 isn't looked at. The result ascends, which is
        // why the ranges given to bereich must ascend too.
        for (int i = 1; i <= MaskenelementAnzahl; ++i)
            if (Maskenelemente()[size_t(i)].Verborgen)
                v.push_back(i);
        return v;
    }
    static std::vector<int> bereich(std::initializer_list<std::pair<int, int>> teile)
    {
        // Spreads ranges with both ends included: {3, 4} and {15, 15} give 3, 4, 15.
        std::vector<int> v;
        for (const auto& [a, b] : teile)
            for (int i = a; i <= b; ++i)
                v.push_back(i);
        return v;
    }
    testutil::TempDir dir;
};

TEST_F(BuchungsmaskeLayoutTest, StandardMasksHideTheirElements)
{
    // One list of hidden elements per standard mask, in the order of the form numbers 0 to 5.
    const std::vector<std::vector<int>> erwartet = {
        bereich({{3, 4}, {15, 15}, {21, 29}, {34, 41}}),
        bereich({{4, 4}, {21, 29}, {32, 32}, {34, 41}}),
        bereich({{21, 26}, {31, 32}, {34, 41}}),
        bereich({{3, 4}, {15, 15}, {17, 17}, {21, 26}, {28, 29}, {31, 32}, {34, 41}}),
        bereich({{15, 15}, {21, 29}, {32, 32}, {35, 35}, {38, 38}, {40, 41}}),
        bereich({{3, 4}, {15, 15}, {17, 17}, {21, 26}, {28, 29}, {31, 32}, {34, 41}}),
    };
    for (int16_t maske = 0; maske <= 5; ++maske) {
        // The layout function takes the number by reference and may change it, so it gets a copy
        // and the loop counter stays intact.
        int16_t form = maske;
        BuchungsmaskeStandardlayout(form);
        EXPECT_EQ(form, maske);
        EXPECT_EQ(verborgene(), erwartet[size_t(maske)]) << "Standardmaske " << maske + 1;
        // Every mask keeps the colours: the navigator title text on blue, displays on button face.
        EXPECT_EQ(Maskenelemente()[30].ForeColor, -2147483639);
        // 16711680 is hexadecimal FF0000 with blue in the high byte, hence pure blue. The negative
        // numbers have the top bit set, which marks a system colour.
        EXPECT_EQ(Maskenelemente()[30].BackColor, 16711680);
        EXPECT_EQ(Maskenelemente()[12].BackColor, -2147483633);
        EXPECT_EQ(Maskenelemente()[8].BackColor, -2147483643);
    }
    // Nine parts split by semicolons: left, top, width, height, hidden, text colour, background
    // colour, tag and help text. Numbers have a decimal point and no leading zero.
    EXPECT_EQ(StandardmaskeElement(0, 1), QStringLiteral("8.745247; 1.057402; 16.92015; 5.438066;False;-2147483640;-2147483643;;"));
    EXPECT_EQ(StandardmaskeElement(0, 33), QStringLiteral(".6653993; 1.057402; 98.57414; 29.90936;False;-2147483640;-2147483643;;"));
    EXPECT_EQ(StandardmaskeElement(5, 30), QStringLiteral(".8748906; 90.46283; 98.60017; 7.854137;False;-2147483639;16711680;;"));
    EXPECT_EQ(StandardmaskeElement(0, 8), QStringLiteral("8.745247; 15.86103; 53.70723; 5.438066;False;-2147483640;-2147483643;;"));
    EXPECT_EQ(StandardmaskeElement(5, 33), QStringLiteral(".6999125; 1.12202; 33.50831; 88.2188;False;-2147483640;-2147483643;;"));
    EXPECT_EQ(StandardmaskeElement(4, 39),
              QStringLiteral("71.38103; 35.56771; 24.62562; 5.335157;False;-2147483640;-2147483643;Dokument;"));

    // Masks count from 0 in the code, so 4 is the fifth mask. It shows elements 34, 36, 37 and 39,
    // which the other five hide.
    int16_t fünf = 4;
    BuchungsmaskeStandardlayout(fünf);
    for (int i : {34, 36, 37, 39})
        EXPECT_FALSE(Maskenelemente()[size_t(i)].Verborgen) << i;
    EXPECT_EQ(Maskenelemente()[39].Tag, QStringLiteral("Dokument"));
    EXPECT_TRUE(Maskenelemente()[36].Tag.isEmpty());
    EXPECT_EQ(Maskenallgemein().Tabfolge, QStringLiteral("1,2,3,5,6,7,8,9,4,10,14,11,12,13,15,19,17,16,18,"));
    // " .6655574": a number with a leading blank and without leading zero.
    EXPECT_FLOAT_EQ(Maskenallgemein().TabLinks, 0.6655574f);
    EXPECT_FLOAT_EQ(Maskenallgemein().TabHöhe, 55.7397f);
    EXPECT_EQ(Maskenallgemein().Stil2, 7);
}

TEST_F(BuchungsmaskeLayoutTest, UserMaskWithoutElement17FallsBackToMaskOne)
{
    // Elements 1 to 33 are written except 17. The general entry below is complete, so the missing
    // element alone causes the fallback.
    benutzermaske(33, 17);
    // The fifth part is the tab order, the sixth the focus colour and the last four the tab area:
    // left 1, top 2, width 3, height 4.
    schreiben(QStringLiteral("Allgemein"), QStringLiteral("1;2;0;255;13,12,;65280;1;2;3;4"));
    int16_t form = -1;
    BuchungsmaskeStandardlayout(form);
    EXPECT_EQ(form, 0);
    // Elements 3 and 32 tell the masks apart: mask 1 hides 3 and shows 32, while mask 2, the
    // source of the user mask, does the reverse.
    EXPECT_TRUE(Maskenelemente()[3].Verborgen) << "element 3 of standard mask 1";
    EXPECT_FALSE(Maskenelemente()[32].Verborgen);
    EXPECT_EQ(Maskenallgemein().Tabfolge, QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,"));
    EXPECT_FLOAT_EQ(Maskenallgemein().TabOben, 43.20242f);

    // Complete, the user mask is taken; without keys 34 to 41 those elements stay hidden.
    benutzermaske(33);
    // The fallback has set the number to 0, so the user mask must be asked for again with -1.
    form = -1;
    BuchungsmaskeStandardlayout(form);
    EXPECT_EQ(form, -1);
    EXPECT_FALSE(Maskenelemente()[3].Verborgen) << "element 3 of the user mask (from standard mask 2)";
    EXPECT_TRUE(Maskenelemente()[32].Verborgen);
    for (int i = 34; i <= 41; ++i)
        EXPECT_TRUE(Maskenelemente()[size_t(i)].Verborgen) << i;
    EXPECT_EQ(Maskenallgemein().Tabfolge, QStringLiteral("13,12,"));
    EXPECT_EQ(Maskenallgemein().Fokusfarbe, 65280);
    EXPECT_FLOAT_EQ(Maskenallgemein().TabBreite, 3);
}

TEST_F(BuchungsmaskeLayoutTest, PartsThatDoNotConvertLeaveTheirFields)
{
    // Starts from a complete user mask; the entries written next replace single elements of it.
    benutzermaske(41);
    // An empty third part: no position, but visibility, colours and texts.
    schreiben(QStringLiteral("Element05"), QStringLiteral("12; 13;; 5;True;255;65280;Tag;Hilfe"));
    // Letters in a number part leave that field as it was.
    schreiben(QStringLiteral("Element06"), QStringLiteral("x1; 20.5; 30; 4;Vielleicht;rot;16711680;;"));
    // Replaces the filled entry from above with an empty one, which has to hide the element just
    // as a missing key does.
    schreiben(QStringLiteral("Element34"), QString());
    schreiben(QStringLiteral("Allgemein"), QStringLiteral("0;7;-2147483640;-2147483633;1,2,;-2147483643"));
    // The tab area of an earlier call stays when "Allgemein" has only six parts.
    int16_t eins = 0;
    BuchungsmaskeStandardlayout(eins);
    int16_t form = -1;
    BuchungsmaskeStandardlayout(form);
    EXPECT_EQ(form, -1);
    const Maskenelement& fünf = Maskenelemente()[5];
    // The entry does give a left position of 12, but one empty position part drops the position as
    // a whole; the parts after it are still taken.
    EXPECT_EQ(fünf.Links, 0);
    EXPECT_EQ(fünf.Breite, 0);
    EXPECT_TRUE(fünf.Verborgen);
    EXPECT_EQ(fünf.ForeColor, 255);
    EXPECT_EQ(fünf.BackColor, 65280);
    EXPECT_EQ(fünf.Tag, QStringLiteral("Tag"));
    EXPECT_EQ(fünf.Hilfetext, QStringLiteral("Hilfe"));
    const Maskenelement& sechs = Maskenelemente()[6];
    // Here each part stands alone: "x1" and "rot" leave 0, 20.5 is taken as the top, and
    // "Vielleicht" isn't True, so the element stays visible.
    EXPECT_EQ(sechs.Links, 0);
    EXPECT_FLOAT_EQ(sechs.Oben, 20.5f);
    EXPECT_FALSE(sechs.Verborgen);
    EXPECT_EQ(sechs.ForeColor, 0);
    EXPECT_EQ(sechs.BackColor, 16711680);
    EXPECT_TRUE(Maskenelemente()[34].Verborgen) << "an empty text is the filler";
    EXPECT_EQ(Maskenallgemein().Tabfolge, QStringLiteral("1,2,"));
    EXPECT_FLOAT_EQ(Maskenallgemein().TabLinks, 0.6653993f);
    EXPECT_FLOAT_EQ(Maskenallgemein().TabHöhe, 55.74018f);
}

TEST_F(BuchungsmaskeLayoutTest, SystemColoursBecomeScreenColours)
{
    // The low byte is red and the high byte blue, the reverse of the usual RRGGBB order: 255 is
    // red, 16711680 blue.
    EXPECT_EQ(MaskenFarbe(16711680), QColor(0, 0, 255));
    EXPECT_EQ(MaskenFarbe(255), QColor(255, 0, 0));
    // A system colour is looked up, not read as a plain RGB value.
    EXPECT_TRUE(MaskenFarbe(-2147483643).isValid());
}

TEST_F(BuchungsmaskeLayoutTest, BenutzermaskeWirdByteGenauGeschriebenUndZurückgelesen)
{
    struct Fall {
        float wert;
        const char* text;
    };
    // A number that isn't negative gets a blank in place of the sign, and a zero before the
    // decimal point is dropped: 0.6653993 becomes " .6653993", -0.25 becomes "-.25". Zero itself
    // keeps its digit.
    for (const Fall& f : {Fall{8.745247f, " 8.745247"}, Fall{0.6653993f, " .6653993"}, Fall{-2.5f, "-2.5"}, Fall{0.f, " 0"},
                          Fall{98.47909f, " 98.47909"}, Fall{-0.25f, "-.25"}, Fall{100.f, " 100"}})
        EXPECT_EQ(MaskenZahlText(f.wert).toStdString(), f.text);

    // Standard mask 1 stored as the user mask reads back as the same table, element by element.
    int16_t form = 0;
    BuchungsmaskeStandardlayout(form);
    // These three changes differ from standard mask 1, so reading them back shows that the user
    // mask was loaded and not the standard one.
    Maskenelemente()[7].Tag = QStringLiteral("Text");
    Maskenelemente()[7].Hilfetext = QStringLiteral("der Buchungstext");
    Maskenelemente()[12].Verborgen = true;
    // Has to be a copy, because the table itself is emptied further down before the reading back.
    const auto vorher = Maskenelemente();
    const Maskenallgemeinsatz allgemein = Maskenallgemein();
    ASSERT_TRUE(BenutzermaskeSchreiben());
    // The written text starts with the blank of a positive number, which the standard mask's own
    // text lacks; reading accepts both.
    EXPECT_EQ(MaskenelementText(vorher[1]), QStringLiteral(" 8.745247; 1.057402; 16.92015; 5.438066;False;-2147483640;-2147483643;;"));
    // Takes the text from the eighth part to the end, that is the tag and the help text.
    EXPECT_EQ(MaskenelementText(vorher[7]).section(u';', 7), QStringLiteral("Text;der Buchungstext"));
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Allgemein"), QString()),
              QStringLiteral("0;7;-2147483640;-2147483633;1,2,3,4,5,6,7,8,9,10,11,12,13,;-2147483643; .6653993; 43.20242; 98.47909; 55.74018"));
    // Element 41 is hidden in this mask, yet its entry is written as well.
    EXPECT_FALSE(IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Element41"), QString()).isEmpty());
    // Empties the table, so that what is compared below can only come from the ini entries.
    Maskenelemente().fill(Maskenelement{});
    form = -1;
    BuchungsmaskeStandardlayout(form);
    EXPECT_EQ(form, -1);
    for (int i = 1; i <= MaskenelementAnzahl; ++i) {
        SCOPED_TRACE(i);
        const Maskenelement &a = vorher[size_t(i)], &b = Maskenelemente()[size_t(i)];
        // The elements are compared in their written form, the precision in which they are stored.
        EXPECT_EQ(MaskenelementText(a), MaskenelementText(b));
    }
    EXPECT_TRUE(Maskenelemente()[12].Verborgen);
    EXPECT_EQ(Maskenelemente()[7].Hilfetext, QStringLiteral("der Buchungstext"));
    EXPECT_EQ(MaskenallgemeinText(Maskenallgemein()), MaskenallgemeinText(allgemein));
}

}  // namespace
