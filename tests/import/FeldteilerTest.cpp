// The line splitter alone: separator sets, quoted fields, empty fields.
#include <gtest/gtest.h>

#include "import/kontoauszug/Feldteiler.h"

namespace {

// Runs Feldteiler over a table of texts and compares the whole field list, then checks access by
// number. Each table row gets a splitter of its own, built from the separator set and the two
// switches, so no row depends on another. The second test keeps one splitter over two texts.
struct Fall {
    const char* name;
    const char* trenner;
    bool quotes;
    bool leer;
    const char* text;
    QStringList erwartet;
};

TEST(FeldteilerTest, SplitsByEveryCharacterOfTheSetWithBothSwitches)
{
    const Fall fälle[] = {
        {"jedes Zeichen trennt", ",;", true, true, "a,b;c", {"a", "b", "c"}},
        {"leere Felder", ";", true, true, "a;;c;", {"a", "", "c", ""}},
        {"führender Trenner", ";", true, true, ";a", {"", "a"}},
        {"Anführung schützt Trenner", ";,", true, true, "\"1.234,56\";x", {"1.234,56", "x"}},
        {"doppeltes Anführungszeichen", ";", true, true, "\"a\"\"b\";c", {"a\"b", "c"}},
        {"Text nach schließendem Zeichen", ";", true, true, "\"a\"b;c", {"ab", "c"}},
        {"offenes Anführungszeichen bis Ende", ";", true, true, "\"a;b", {"a;b"}},
        {"Anführung nur am Feldanfang", ";", true, true, "?\"Datum\";x", {"?\"Datum\"", "x"}},
        {"ohne Anführungsschalter", ";", false, true, "\"a;b\"", {"\"a", "b\""}},
        {"ohne leere Felder: Folgen zählen einfach", "\t", false, false, "\ta\t\tb\t", {"a", "b"}},
        {"Suchwörter: Komma und Blank", ", ", true, true, "Miete, Garage", {"Miete", "", "Garage"}},
        {"leerer Text", ";", true, true, "", {}},
    };
    for (const Fall& f : fälle) {
        Feldteiler t(QString::fromUtf8(f.trenner), f.quotes, f.leer);
        t.Teilen(QString::fromUtf8(f.text));
        EXPECT_EQ(t.AlleFelder(), f.erwartet) << f.name;
        // The count is checked beside the list: the empty text must give zero fields, not one
        // empty field, even with the switch for empty fields on.
        EXPECT_EQ(t.Anzahl(), f.erwartet.size()) << f.name;
    }
}

TEST(FeldteilerTest, FieldsCountFromOneAndOutsideAreEmpty)
{
    Feldteiler t(QStringLiteral(";"));
    t.Teilen(QStringLiteral("x;y"));
    EXPECT_EQ(t.Feld(1), u"x");
    EXPECT_EQ(t.Feld(2), u"y");
    EXPECT_TRUE(t.Feld(0).isEmpty());
    EXPECT_TRUE(t.Feld(3).isEmpty());
    // A second text replaces the fields of the first; two splitters never share their set.
    Feldteiler andere(QStringLiteral(","));
    t.Teilen(QStringLiteral("a,b"));
    // The separator here is still the semicolon, so "a,b" stays one field and the count falls from
    // 2 to 1.
    EXPECT_EQ(t.Anzahl(), 1);
    // With the comma alone in its set this splitter gives "a" and "b;c".
    EXPECT_EQ(andere.Felder(QStringLiteral("a,b;c")).size(), 2);
}

}  // namespace
