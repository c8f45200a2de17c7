/*
 * Checks the text helpers that split, replace and count, mostly by running tables of inputs and
 * expected results through them. The splitters write into a list handed in by the caller: index 0
 * stays the caller's and the parts follow from index 1. Replacing and counting change their
 * argument in place, and where a function exists for both Variant and QString the tables run
 * through both, so the two must agree. Many cases pin down the edges: empty text, Null, overflow,
 * and replacements that could go on forever.
 */
#include <gtest/gtest.h>

#include "core/Text.h"

// GoogleTest finds this overload through the namespace of QString, the global one. Moved into the
// unnamed namespace below it would no longer be found, and failures would print QString in
// GoogleTest's generic form.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Prints the type beside the value; otherwise a number 8 and a text "8" would look alike in a
// failed comparison.
static void PrintTo(const Variant& v, std::ostream* os)
{
    *os << Variant::typeName(v.type()).toStdString() << "(" << v.toString().toStdString() << ")";
}

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// Parts from index 1 on, as the callers read them.
QStringList Teile(const QStringList& l) { return l.mid(1); }

} // namespace

TEST(TextTeilen, PartsFromIndexOneTrimmedAndIndexZeroKept)
{
    struct Fall {
        const char* text;
        const char* trenner;
        QStringList erwartet;
    };
    // The separator is searched from the left and used up whole, so "a:::b" leaves ":b". Case
    // counts by default. A separator at either end gives an empty part there, and an empty text
    // gives one empty part, not none.
    const Fall fälle[] = {
        {"a; b ;c", ";", {"a", "b", "c"}},
        {"a;;b;", ";", {"a", "", "b", ""}},
        {";a", ";", {"", "a"}},
        {"a::b", "::", {"a", "b"}},
        {"a:::b", "::", {"a", ":b"}},
        {"aXb", "x", {"aXb"}},
        {"", ";", {""}},
        {"  nur  ", ";", {"nur"}},
        {"a\t;b", ";", {"a\t", "b"}},  // only blanks are trimmed
        {"a;b", "", {"a;b"}},          // empty separator: the whole text
    };
    for (const Fall& f : fälle) {
        // The list starts longer than most results. Old entries left behind the new parts would
        // show up in the comparison below.
        QStringList teile{QStringLiteral("alt0"), QStringLiteral("alt1"), QStringLiteral("x"),
                          QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w")};
        TextTeilen(T(f.text), T(f.trenner), teile);
        EXPECT_EQ(teile.value(0), QStringLiteral("alt0")) << f.text;
        EXPECT_EQ(Teile(teile), f.erwartet) << f.text << " / " << f.trenner;
    }
    // A list that comes in empty gets an empty entry at index 0, so the parts still start at 1.
    QStringList frisch;
    TextTeilen(T("a/b"), T("/"), frisch);
    EXPECT_EQ(frisch, (QStringList{"", "a", "b"}));
}

TEST(TextTeilen, CaseOfTheSeparator)
{
    QStringList teile;
    // With false the separator matches in both cases and "aXbxc" has three parts; with true only
    // the small x parts it, which leaves two.
    TextTeilen(T("aXbxc"), T("x"), teile, false);  // the dialog library's copy
    EXPECT_EQ(Teile(teile), (QStringList{"a", "b", "c"}));
    TextTeilen(T("aXbxc"), T("x"), teile, true);
    EXPECT_EQ(Teile(teile), (QStringList{"aXb", "c"}));

    // This variant ignores case without being told to.
    TextTeilenZeichen(T("aXb"), T("x"), teile);
    EXPECT_EQ(Teile(teile), (QStringList{"a", "b"}));
    TextTeilenZeichen(T(" a ; b ;"), T(";"), teile);
    EXPECT_EQ(Teile(teile), (QStringList{"a", "b", ""}));
    // The separator counts as one character, so the rest of a longer one stays in the next part.
    TextTeilenZeichen(T("a::b"), T("::"), teile);
    EXPECT_EQ(Teile(teile), (QStringList{"a", ":b"}));
}

TEST(TextTeilenZahlen, EachPartAsSmallInteger)
{
    struct Fall {
        const char* text;
        QList<int16_t> erwartet;
    };
    // A part that is no number or does not fit into 16 bits becomes 0 and keeps its place: 40000
    // and 32768 give 0, while 32767 and -32768 are still taken.
    const Fall fälle[] = {
        {"1,2,x,40000", {1, 2, 0, 0}},
        {"1;2;x;40000", {0}},  // wrong separator: one part that is no number
        {"", {0}},
        {"-32768,32767,32768,-5", {-32768, 32767, 0, -5}},
    };
    for (const Fall& f : fälle) {
        QList<int16_t> teile{77, 99, 99, 99, 99, 99, 99};
        TextTeilenZahlen(T(f.text), T(","), teile);
        // The size is one more than the expected parts because of index 0. It also proves that the
        // old 99s are gone.
        ASSERT_EQ(teile.size(), f.erwartet.size() + 1) << f.text;
        EXPECT_EQ(teile[0], 77);
        EXPECT_EQ(teile.mid(1), f.erwartet) << f.text;
    }
    QList<int16_t> teile;
    // The comma is the decimal sign here, so the parts need another separator. 2,5 becomes 2, 3,5
    // becomes 4 and 0,5 becomes 0.
    TextTeilenZahlen(T("2,5;3,5; 12 ;0,5"), T(";"), teile);
    EXPECT_EQ(teile, (QList<int16_t>{0, 2, 4, 12, 0}));  // halves to the even neighbour
}

TEST(TextErsetzen, ReplacementIsNotSearchedAgain)
{
    struct Fall {
        const char* wert;
        const char* such;
        const char* ersatz;
        int16_t modus;
        const char* erwartet;
    };
    // Mode 1 ignores case, umlauts included; mode 0 is exact. In the first row each of the three
    // letters is replaced once, giving six; searching the inserted text again would never end.
    const Fall fälle[] = {
        {"aaa", "a", "aa", 0, "aaaaaa"},
        {"Abc abc", "abc", "x", 1, "x x"},
        {"Abc abc", "abc", "x", 0, "Abc x"},
        {"Kontonr. %1 fehlt bei %1", "%1", "1200", 0, "Kontonr. 1200 fehlt bei 1200"},
        {"aaaa", "a", "", 0, ""},
        {"abc", "", "x", 0, "abc"},  // empty search text: unchanged
        {"ÄRGER ärger", "ärger", "Ruhe", 1, "Ruhe Ruhe"},
    };
    for (const Fall& f : fälle) {
        Variant v(T(f.wert));
        TextErsetzen(v, T(f.such), T(f.ersatz), f.modus);
        EXPECT_EQ(v, Variant(T(f.erwartet))) << f.wert << " / " << f.such;
        QString s = T(f.wert);
        TextErsetzen(s, T(f.such), T(f.ersatz), f.modus);
        EXPECT_EQ(s, T(f.erwartet)) << f.wert << " / " << f.such;
    }
}

TEST(TextErsetzen, KindsOfValues)
{
    // Null and Empty pass through as they are and do not turn into an empty text.
    Variant n = Variant::null();
    TextErsetzen(n, T("a"), T("b"), 0);
    EXPECT_TRUE(n.isNull());
    Variant e;
    TextErsetzen(e, T("a"), T("b"), 0);
    EXPECT_TRUE(e.isEmpty());

    // A number is searched as its text; it becomes a text only when something was replaced.
    Variant z(int32_t(1201));
    // The number 1201 is read as "1201", and replacing "12" by "34" gives the text "3401".
    TextErsetzen(z, T("12"), T("34"), 0);
    EXPECT_EQ(z, Variant(T("3401")));
    Variant unverändert(int32_t(1201));
    TextErsetzen(unverändert, T("9"), T("x"), 0);
    EXPECT_EQ(unverändert, Variant(int32_t(1201)));

    EXPECT_TRUE(TextErsetzenAlsVariant(Variant::null(), T("a"), T("b")).isNull());
    EXPECT_EQ(TextErsetzenAlsVariant(Variant(T("Abc")), T("b"), T("X")), Variant(T("AXc")));
    // This function returns a QString, which cannot carry Null, so Null comes back as an empty
    // text.
    EXPECT_EQ(TextErsetzenTextvergleich(Variant::null(), T("a"), T("b")), QString());
    EXPECT_EQ(TextErsetzenTextvergleich(Variant(T("FROM [Tab] from")), T("from"), T("IN")), T("IN [Tab] IN"));
    EXPECT_EQ(TextErsetzenTextvergleich(Variant(int16_t(15)), T("5"), T("0")), T("10"));
}

TEST(TextErsetzenAlle, FromStartRunsUntilNoneIsLeft)
{
    Variant v(T("a    b"));
    // Four blanks shrink to two and then to one, because the search starts over. The single pass
    // further down turns the two pairs into two blanks and stops.
    TextErsetzenAlle(T("  "), T(" "), v, 0, true);
    EXPECT_EQ(v, Variant(T("a b")));
    Variant w(T("a    b"));
    TextErsetzenAlle(T("  "), T(" "), w, 0, false);
    EXPECT_EQ(w, Variant(T("a  b")));
    QString s = T("a    b  c");
    TextErsetzenAlle(T("  "), T(" "), s, 0, true);
    EXPECT_EQ(s, T("a b c"));

    // Occurrences that only arise across a replacement's border are found again.
    Variant x(T("aabb"));
    // Taking "ab" out of "aabb" joins the outer letters into a new "ab", which goes in the next
    // round.
    TextErsetzenAlle(T("ab"), T(""), x, 0, true);
    EXPECT_EQ(x, Variant(T("")));
    Variant y(T("xAAb"));
    TextErsetzenAlle(T("ab"), T("b"), y, 1, true);
    EXPECT_EQ(y, Variant(T("xb")));

    // A replacement that contains the search text would never end from the start: one pass.
    Variant z(T("a-a"));
    TextErsetzenAlle(T("a"), T("aa"), z, 0, true);
    EXPECT_EQ(z, Variant(T("aa-aa")));
    Variant g(T("x-X"));
    // Whether the replacement contains the search text is judged with the same mode as the search.
    TextErsetzenAlle(T("x"), T("xX"), g, 1, true);
    EXPECT_EQ(g, Variant(T("xX-xX")));
}

TEST(TextErsetzenAlle, RewritingThatKeepsGrowingIsCutOff)
{
    // "ab" → "bbaa" keeps building a new "ab" across the border of "aabb"; the loop must end.
    Variant v(T("aabb"));
    // The first step already gives "abbaab", longer than before and with "ab" in it again. The
    // replacement itself does not contain "ab", so the one-pass rule above does not catch this.
    TextErsetzenAlle(T("ab"), T("bbaa"), v, 0, true);
    ASSERT_TRUE(v.isString());
    // The lower bound shows that many rounds really ran, the upper one that they were stopped. The
    // exact limit is left open.
    EXPECT_GT(v.stringRef().size(), 1000);
    EXPECT_LT(v.stringRef().size(), 200000);
}

TEST(WertZählen, TextsAsOdometer)
{
    struct Fall {
        const char* vorher;
        const char* hoch;
    };
    // Counting starts at the last letter or digit, so the hyphen in "12-" is skipped. 9 and z roll
    // over to 0 and carry to the left: "Az" becomes "B0". A carry past the front is lost, so "999"
    // becomes "000". Z simply moves to the next character code, "[".
    const Fall hoch[] = {
        {"R-0099", "R-0100"}, {"999", "000"}, {"A", "B"}, {"Z", "["}, {"12-", "13-"},
        {"Az", "B0"},         {"", ""},       {"--", "--"}, {"9z", "00"}, {"RE 2024/0009", "RE 2024/0010"},
        {"ü", "0"},
    };
    for (const Fall& f : hoch) {
        Variant v(T(f.vorher));
        Variant r = WertHochzählen(v);
        EXPECT_EQ(r, Variant(T(f.hoch))) << f.vorher;
        EXPECT_EQ(v, r) << "argument holds the new value";
        QString s = T(f.vorher);
        EXPECT_EQ(WertHochzählen(s), T(f.hoch));
        EXPECT_EQ(s, T(f.hoch));
    }
    // The member hoch holds the lowered text here. 0 rolls back to 9 and borrows from the left, so
    // "A0" becomes "@9"; a borrow past the front is lost, as in "000" to "999".
    const Fall runter[] = {
        {"R-0100", "R-0099"}, {"000", "999"}, {"B", "A"}, {"A0", "@9"}, {"13-", "12-"}, {"", ""}, {"!", "z"},
    };
    for (const Fall& f : runter) {
        Variant v(T(f.vorher));
        EXPECT_EQ(WertHerunterzählen(v), Variant(T(f.hoch))) << f.vorher;
        EXPECT_EQ(v, Variant(T(f.hoch)));
        QString s = T(f.vorher);
        EXPECT_EQ(WertHerunterzählen(s), T(f.hoch));
        EXPECT_EQ(s, T(f.hoch));
    }
}

TEST(WertZählen, NumbersDatesAndOtherKinds)
{
    // Counting a date drops its time of day: 17:30 on 31 December becomes the plain 1 January.
    Variant d(Date::fromYmdHms(2024, 12, 31, 17, 30, 0));
    EXPECT_EQ(WertHochzählen(d), Variant(Date::fromYmd(2025, 1, 1)));
    EXPECT_EQ(d, Variant(Date::fromYmd(2025, 1, 1)));
    Variant d2(Date::fromYmd(2024, 3, 1));
    EXPECT_EQ(WertHerunterzählen(d2), Variant(Date::fromYmd(2024, 2, 29)));

    Variant x(2.5);
    EXPECT_EQ(WertHochzählen(x), Variant(3.5));
    // One unit of currency is 10000 raw, so 15000 (1.5) goes down to 5000 (0.5).
    Variant c(Currency::fromRaw(15000));
    EXPECT_EQ(WertHerunterzählen(c), Variant(Currency::fromRaw(5000)));
    Variant i(int16_t(7));
    EXPECT_EQ(WertHochzählen(i), Variant(int16_t(8)));
    Variant l(int32_t(-1));
    EXPECT_EQ(WertHochzählen(l), Variant(int32_t(0)));
    Variant f(1.5f);
    EXPECT_EQ(WertHochzählen(f), Variant(2.5f));

    // Overflow leaves the value as it was.
    Variant max(int16_t(32767));
    // The value neither wraps around nor moves to a wider type; a caller that counts in a loop
    // must expect it to stand still at the limit.
    EXPECT_EQ(WertHochzählen(max), Variant(int16_t(32767)));
    Variant min(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(WertHerunterzählen(min), Variant(std::numeric_limits<int32_t>::min()));
    Variant letzterTag(Date::fromYmd(9999, 12, 31));
    EXPECT_EQ(WertHochzählen(letzterTag), Variant(Date::fromYmd(9999, 12, 31)));
    Variant ersterTag(Date::fromYmd(100, 1, 1));
    EXPECT_EQ(WertHerunterzählen(ersterTag), Variant(Date::fromYmd(100, 1, 1)));

    // Booleans, Null and Empty have no next value and come back unchanged.
    Variant b(true), n = Variant::null(), e;
    EXPECT_EQ(WertHochzählen(b), Variant(true));
    EXPECT_TRUE(WertHochzählen(n).isNull());
    EXPECT_TRUE(WertHerunterzählen(e).isEmpty());
}
