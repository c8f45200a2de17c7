// The registered functions of the Jet dialect, called through SQL as the translated statements
// call them, and the text order and LIKE matching used from C++.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <QRegularExpression>
#include <sqlite3.h>

#include "platform/dao/JetFunctions.h"

namespace {

// Each test gets its own in-memory database, so tables created by one test are not seen by
// another. SQLite functions and collations belong to a connection, which is why they are
// registered anew for each one.
class JetFunktionen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        dao::JetFunktionenRegistrieren(db);
    }
    // SQLite refuses to close a connection that still has unfinalized statements, so every
    // statement of a test must be finalized before this runs. Closing a null handle does nothing.
    void TearDown() override { sqlite3_close(db); }

    // Value of one SQLite expression as text: "<null>", integers as digits, reals with 17
    // significant digits (so that 0.30000000000000004 shows), "<fehler: …>" for an error.
    std::string wert(const char* ausdruck)
    {
        // The text is simply put behind SELECT, so an expression may bring its own FROM clause, as
        // the collation test does. SQLite's comparisons yield 1 or 0, whereas the Jet functions
        // yield -1 for true.
        const std::string sql = std::string("SELECT ") + ausdruck;
        sqlite3_stmt* st = nullptr;
        // An error while preparing gets its own prefix, so an unknown function or a syntax error
        // cannot pass for an error raised by a function at run time. No statement exists in this
        // case, so there is nothing to finalize.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("<prepare: ") + sqlite3_errmsg(db) + ">";
        std::string ergebnis;
        if (sqlite3_step(st) == SQLITE_ROW) {
            switch (sqlite3_column_type(st, 0)) {
            case SQLITE_NULL: ergebnis = "<null>"; break;
            case SQLITE_INTEGER: ergebnis = std::to_string(sqlite3_column_int64(st, 0)); break;
            case SQLITE_FLOAT: ergebnis = QString::number(sqlite3_column_double(st, 0), 'g', 17).toStdString(); break;
            default: ergebnis = reinterpret_cast<const char*>(sqlite3_column_text(st, 0)); break;
            }
        } else {
            // The message belongs to the connection and later calls may replace it, so it is
            // copied before the statement is finalized.
            ergebnis = std::string("<fehler: ") + sqlite3_errmsg(db) + ">";
        }
        // Finalizing comes after the value has been copied into the string, because the text
        // pointer of a column is valid only as long as the statement is.
        sqlite3_finalize(st);
        return ergebnis;
    }

    sqlite3* db = nullptr;
};

// An SQL expression and the exact text that wert() must return for it.
struct Fall {
    const char* ausdruck;
    const char* erwartet;
};

TEST_F(JetFunktionen, FormatWithDateAndNumberPatterns)
{
    // Formatting rounds halves away from zero, unlike JETROUND: 2.5 gives 3 and 0.125 gives 0,13.
    // The sign survives rounding to zero, and the decimal comma stays even with no digit after it.
    // Sections separated by semicolons serve positive, negative and zero values. "mm" means
    // minutes after an hour and months elsewhere, while "nn" means minutes. A backslash or quotes
    // make characters literal. A number under a date pattern counts days, so 45000 is 15.03.2023.
    // Text that is no number passes through unchanged.
    const Fall faelle[] = {
        {"JETFORMAT(3, '00')", "03"},
        {"JETFORMAT(12, '0000')", "0012"},
        {"JETFORMAT(1234.5, '#,##0.00')", "1.234,50"},
        {"JETFORMAT(-1234.5, '#,##0.00')", "-1.234,50"},
        {"JETFORMAT(1234567.891, '#,##0.00')", "1.234.567,89"},
        {"JETFORMAT(0.125, '0.00')", "0,13"},
        {"JETFORMAT(2.5, '0')", "3"},
        {"JETFORMAT(-0.001, '0.00')", "-0,00"},
        {"JETFORMAT(0.5, '0%')", "50%"},
        {"JETFORMAT(1.5, '0.##')", "1,5"},
        {"JETFORMAT(2, '0.##')", "2,"},
        {"JETFORMAT(-5, '0;(0)')", "(5)"},
        {"JETFORMAT(0, '0;(0);\"-\"')", "-"},
        {"JETFORMAT(1234.5, 'Standard')", "1.234,50"},
        {"JETFORMAT(1234.5)", "1234,5"},
        {"JETFORMAT('2024-03-05', 'dd.mm.yyyy')", "05.03.2024"},
        {"JETFORMAT('2024-03-05', 'Short Date')", "05.03.2024"},
        {"JETFORMAT('2024-03-05', 'd/m/yy')", "5.3.24"},
        {"JETFORMAT('2024-03-05', 'mmmm yyyy')", "März 2024"},
        {"JETFORMAT('2024-03-05', 'ddd, dddd, mmm')", "Di, Dienstag, Mrz"},
        {"JETFORMAT('2024-03-05 14:07:09', 'hh:mm:ss')", "14:07:09"},
        {"JETFORMAT('2024-03-05 14:07:09', 'hh:nn')", "14:07"},
        {"JETFORMAT('2024-11-05', 'yyyy\\/\\Q\\u\\a\\r\\t\\a\\l\\:\\ q')", "2024/Quartal: 4"},
        {"JETFORMAT('2024-11-05', '\"Monat \"mm')", "Monat 11"},
        {"JETFORMAT('05.11.2024', 'yyyy-mm-dd')", "2024-11-05"},
        {"JETFORMAT(45000, 'dd.mm.yyyy')", "15.03.2023"},
        {"JETFORMAT('abc', '00')", "abc"},
        {"JETFORMAT(NULL, '00')", "<null>"},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the expression is printed to tell
    // which row of the table failed.
    for (const Fall& f : faelle) EXPECT_EQ(wert(f.ausdruck), f.erwartet) << f.ausdruck;
}

TEST_F(JetFunktionen, ConversionsAndTextFunctions)
{
    // Rounding goes by the decimal digits, not the binary value: 2.675 is stored slightly below
    // the half and still becomes 2.68. CCUR keeps four places, halves to even, so 0.00005 becomes
    // 0 and 0.00015 becomes 0.0002. INT goes down and FIX towards zero. VAL skips blanks, reads a
    // decimal point and stops at the first character that does not fit, while CDBL and CCUR read a
    // decimal comma. CINT has 16 bits, so 40000 overflows. Lengths and positions such as 1e300 are
    // limited to the text instead of wrapping.
    const Fall faelle[] = {
        // Round and the conversions to integers take halves to the even neighbour.
        {"JETROUND(2.5)", "2"}, {"JETROUND(3.5)", "4"}, {"JETROUND(-2.5)", "-2"},
        {"JETROUND(2.675, 2)", "2.6800000000000002"}, {"JETROUND(0.125, 2)", "0.12"}, {"JETROUND(7)", "7"},
        {"JETROUND(1234567.891, 2) = 1234567.89", "1"}, {"JETROUND(-98765432.125, 2) = -98765432.12", "1"},
        {"CLNG(2.5)", "2"}, {"CLNG(3.5)", "4"}, {"CLNG('1.234,6')", "1235"},
        {"CINT(40000)", "<fehler: Überlauf.>"},
        // A hexadecimal or octal number beyond 64 bits is an overflow, never a wrapped -1.
        {"VAL('&HFFFFFFFFFFFFFFFFF')", "<fehler: Überlauf.>"}, {"VAL('&O7777777777777777777777')", "<fehler: Überlauf.>"},
        {"VAL('&H7FFFFFFFFFFFFFFF') = 9223372036854775807.0", "1"}, {"VAL('&H1F')", "31"},
        {"INT(-2.5)", "-3"}, {"FIX(-2.5)", "-2"}, {"INT(7)", "7"}, {"SGN(-0.1)", "-1"},
        {"CCUR(1.23456) = 1.2346", "1"}, {"CCUR(0.00005)", "0"}, {"CCUR(0.00015)", "0.00020000000000000001"},
        {"CCUR('1,5')", "1.5"}, {"CDBL('1.234,5')", "1234.5"}, {"CDBL(NULL)", "<fehler: Datentypen in Kriterienausdruck unverträglich.>"},
        {"VAL('  12 34abc')", "1234"}, {"VAL('1.5e1x')", "15"}, {"VAL('abc')", "0"},
        {"STR(12)", " 12"}, {"STR(-1.5)", "-1.5"}, {"CSTR(1.5)", "1,5"}, {"CSTR(-1)", "-1"},
        // Texts: positions count from 1; InStr ignores letter case unless told to compare binary.
        {"MID('Buchungstext', 9)", "text"}, {"MID('Buchungstext', 9, 2)", "te"}, {"MID('abc', 9)", ""},
        {"MID('abc', 0)", "<fehler: Ungültiger Prozeduraufruf oder ungültiges Argument.>"},
        {"MID('abc', 2, 1e300)", "bc"}, {"MID('abc', 1e300)", ""}, {"JETLEFT('abc', 1e300)", "abc"},
        {"JETINSTR(1e300, 'abc', 'b')", "0"},
        {"JETLEFT('Ärger', 2)", "Är"}, {"JETRIGHT('Ärger', 3)", "ger"}, {"LEN('Ärger')", "5"}, {"LEN(NULL)", "<null>"},
        {"JETINSTR('Miete März', 'MÄRZ')", "7"}, {"JETINSTR(8, 'Miete März', 'm')", "0"}, {"JETINSTR(1, 'aXa', 'x', 0)", "0"},
        {"JETTRIM('  a b  ')", "a b"}, {"JETLTRIM('  a ')", "a "}, {"JETRTRIM('  a ')", "  a"},
        {"UCASE('straße äö')", "STRASSE ÄÖ"}, {"LCASE('ÄÖÜ')", "äöü"},
        {"JETREPLACE('Miete MIETE', 'miete', 'Pacht')", "Pacht Pacht"},
        // Null handling.
        {"NZ(NULL)", ""}, {"NZ(NULL, 0)", "0"}, {"NZ(5, 0)", "5"},
        {"JETISNULL(NULL)", "-1"}, {"JETISNULL('')", "0"},
        {"IIF(-1, 'ja', 'nein')", "ja"}, {"IIF(0, 'ja')", "<null>"}, {"IIF(NULL, 'ja', 'nein')", "nein"},
        {"ISDATE('31.12.2024')", "-1"}, {"ISDATE('2024-02-30')", "0"}, {"ISDATE(NULL)", "0"}, {"ISDATE('')", "0"},
        {"ISNUMERIC('1,5')", "-1"}, {"ISNUMERIC('x')", "0"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(wert(f.ausdruck), f.erwartet) << f.ausdruck;
}

TEST_F(JetFunktionen, DatesAsStoredText)
{
    // Parts out of range roll over: month 0 is December of the year before, day 0 the last day of
    // the month before, and 30 February 2024 becomes 1 March. The week starts with Sunday as 1, so
    // a Tuesday gives 3. A result without a time of day is written as a date alone; a quarter day
    // adds 06:00:00. Numbers far outside the calendar are errors and are never cast.
    const Fall faelle[] = {
        {"YEAR('2024-03-05')", "2024"}, {"MONTH('2024-03-05 10:00:00')", "3"}, {"DAY('31.12.2024')", "31"},
        {"HOUR('2024-03-05 14:07:09')", "14"}, {"MINUTE('2024-03-05 14:07:09')", "7"}, {"WEEKDAY('2024-03-05')", "3"},
        {"MONTH(45000)", "3"}, {"YEAR(NULL)", "<null>"},
        {"YEAR(1e300)", "<fehler: Datentypen in Kriterienausdruck unverträglich.>"},
        {"JETPLUS('2024-01-01', 1e300)", "<fehler: Datentypen in Kriterienausdruck unverträglich.>"},
        {"YEAR('kein Datum')", "<fehler: Datentypen in Kriterienausdruck unverträglich.>"},
        {"DATESERIAL(2024, 2, 30)", "2024-03-01"}, {"DATESERIAL(2024, 0, 1)", "2023-12-01"},
        {"DATESERIAL(2024, 3, 0)", "2024-02-29"}, {"DATESERIAL(24, 1, 1)", "2024-01-01"},
        {"DATESERIAL(2024, 1e12, 1)", "<fehler: Ungültiger Prozeduraufruf oder ungültiges Argument.>"},
        {"DATESERIAL(99999, 1, 1)", "<fehler: Ungültiger Prozeduraufruf oder ungültiges Argument.>"},
        {"CDATE('5.3.2024')", "2024-03-05"},
        // A date plus or minus days is a date; a date minus a date is days.
        {"JETPLUS('2024-02-28', 2)", "2024-03-01"}, {"JETMINUS('2024-03-01', 1)", "2024-02-29"},
        {"JETMINUS('2024-03-01', '2024-02-01')", "29"}, {"JETMINUS('2024-03-01 12:00:00', '2024-03-01')", "0.5"},
        {"JETPLUS('2024-03-01', 0.25)", "2024-03-01 06:00:00"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(wert(f.ausdruck), f.erwartet) << f.ausdruck;
}

TEST_F(JetFunktionen, PlusMinusAndConcatenation)
{
    // With 17 digits the double nearest to 0.3 prints as 0.29999999999999999, so that is the exact
    // result. The plain SQLite subtraction is there as a contrast: it misses 99.9. JETKETTE takes
    // values with a sign between each two: 0.1, +0.2, -0.3 gives 0, and 28 February plus 2 days
    // minus 1 February gives 29 days. An even number of arguments lacks a value and fails.
    // Integers beyond 64 bits continue as reals.
    const Fall faelle[] = {
        // Amounts add exactly: no 0.30000000000000004.
        {"JETPLUS(0.1, 0.2)", "0.29999999999999999"}, {"JETPLUS(0.1, 0.2) = 0.3", "1"},
        {"JETMINUS(0.3, 0.1) = 0.2", "1"}, {"JETMINUS(100.1, 0.2) = 99.9", "1"}, {"100.1 - 0.2 = 99.9", "0"},
        {"JETKETTE(0.1, 1, 0.2, -1, 0.3)", "0"}, {"JETKETTE('a', 1, 'b', 1, NULL)", "<null>"},
        {"JETKETTE('2024-02-28', 1, 2, -1, '2024-02-01')", "29"}, {"JETKETTE(5)", "5"},
        {"JETKETTE(1, 1)", "<fehler: Ungültiger Prozeduraufruf oder ungültiges Argument.>"},
        {"JETPLUS(1, 2)", "3"}, {"JETPLUS(9223372036854775807, 1)", "9.2233720368547758e+18"},
        // Texts: "+" joins them and propagates Null; a number text and a number add.
        {"JETPLUS('18', '00')", "1800"}, {"JETPLUS('a', NULL)", "<null>"}, {"JETPLUS('1,5', 1)", "2.5"},
        {"JETPLUS('abc', 1)", "<fehler: Datentypen in Kriterienausdruck unverträglich.>"},
        // "&" reads Null as empty and numbers as their text.
        {"JETVERKETTEN('a', NULL, 'b')", "ab"}, {"JETVERKETTEN(NULL, NULL)", "<null>"},
        {"JETVERKETTEN('Betrag ', 1.5, ' / ', -1)", "Betrag 1,5 / -1"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(wert(f.ausdruck), f.erwartet) << f.ausdruck;
}

TEST_F(JetFunktionen, AggregatesSumExactlyAndKeepNulls)
{
    // X has no declared type, so SQLite stores each value with the type it was written in. The
    // sums depend on this: group 3 must stay integer. Group 9 does not exist and stands for an
    // aggregate over no rows.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE W (G INTEGER, X); INSERT INTO W VALUES (1, 0.1), (1, 0.2), (1, NULL), (2, 1e16),"
                           "(2, 1.5), (2, -1e16), (3, 5), (3, 7), (4, NULL), (5, 'x'), (5, 'y')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Neighbouring doubles near 1e16 are 2 apart, so 1.5 cannot be added there exactly. The
    // average of group 1 is 0.3 divided by 2, because the Null is not counted. FIRST and LAST
    // depend on the order in which rows arrive, hence the ordered subqueries. LAST returns the
    // Null of the last row unless its second argument, a condition, excludes that row; then it
    // returns 0.2.
    const Fall faelle[] = {
        {"(SELECT JETSUM(X) FROM W WHERE G = 1) = 0.3", "1"},
        {"(SELECT JETSUM(X) FROM W WHERE G = 2)", "1.5"},  // compensated: plain summation loses the 1.5
        {"(SELECT JETSUM(X) FROM W WHERE G = 3)", "12"},
        {"(SELECT typeof(JETSUM(X)) FROM W WHERE G = 3)", "integer"},
        {"(SELECT JETSUM(X) FROM W WHERE G = 4)", "<null>"},
        {"(SELECT JETSUM(X) FROM W WHERE G = 9)", "<null>"},
        {"(SELECT JETAVG(X) FROM W WHERE G = 1)", "0.14999999999999999"},
        {"(SELECT JETAVG(X) FROM W WHERE G = 3)", "6"},
        {"(SELECT FIRST(X) FROM (SELECT X FROM W WHERE G = 1 ORDER BY rowid))", "0.10000000000000001"},
        {"(SELECT LAST(X) FROM (SELECT X FROM W WHERE G = 1 ORDER BY rowid))", "<null>"},
        {"(SELECT LAST(X, X IS NOT NULL) FROM (SELECT X FROM W WHERE G = 1 ORDER BY rowid))", "0.20000000000000001"},
        {"(SELECT FIRST(X) FROM W WHERE G = 9)", "<null>"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(wert(f.ausdruck), f.erwartet) << f.ausdruck;
}

TEST(JetLike, WildcardsAndClassesIgnoreLetterCase)
{
    struct LikeFall { const char* text; const char* muster; bool passt; };
    // In a range an umlaut counts with its base letter, so "Ä" lies in [a-c] and "Ö" in [n-p]; as
    // a single character it stays distinct, and "ä" does not match [au]. Reversed bounds such as
    // [z-a] are accepted. A wildcard in brackets is literal. A "]" right after "[" or "[!" is a
    // member when another one closes the class; an unclosed "[" and an empty "[]" are literal
    // text. "*sip*" needs a retry, since "mississippi" has a false start at "sis".
    const LikeFall faelle[] = {
        {"Ärger", "ä*", true},      {"ärger", "Ä*", true},      {"Arger", "ä*", false},
        {"abc", "a?c", true},       {"ac", "a?c", false},       {"a1c", "a#c", true},     {"abc", "a#c", false},
        {"b", "[a-c]", true},       {"B", "[a-c]", true},       {"d", "[!a-c]", true},    {"b", "[!a-c]", false},
        {"Müller", "m[üu]ller", true}, {"MULLER", "m[üu]ller", true}, {"Mäller", "m[au]ller", false},
        {"Ärger", "[a-c]*", true},  {"Ölpreis", "[a-n]*", false}, {"Ölpreis", "[n-p]*", true}, {"5", "[0-9]", true},
        {"-", "[0-9]", false},      {"z", "[z-a]", true},
        {"a*b", "a[*]b", true},     {"aXb", "a[*]b", false},    {"a-b", "a[-]b", true},   {"a?b", "a[?]b", true},
        {"", "*", true},            {"", "?", false},           {"abc", "*c", true},      {"abcabc", "*bc*bc", true},
        {"mississippi", "*sip*", true}, {"mississippi", "*sipx*", false},
        {"ab", "a", false},         {"a", "ab", false},         {"[x", "[x", true},       {"Miete März", "*MIETE*", true},
        {"Erlöse 19 %", "*19 %", true}, {"2024", "2024*", true},
        {"a]", "a[]]", true},       {"a]b", "a[]]b", true},     {"a[]", "a[]", true},     {"ab", "a[]", false},
        {"ax", "a[!]]", true},      {"a]", "a[!]]", false},     {"a!", "a[!!]", false},   {"ab", "a[!!]", true},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(dao::JetLikePasst(QString::fromUtf8(f.text), QString::fromUtf8(f.muster)), f.passt) << f.text << " LIKE " << f.muster;
}

// The matcher agrees with a regular expression built from the same pattern on random texts
// (wildcards and letters; the regular expression ignores letter case as LIKE does).
TEST(JetLike, AgreesWithARegularExpressionOnRandomCases)
{
    // Brackets are left out, because their rules in LIKE differ from those of a regular
    // expression. The texts use the pattern's letters in both cases, so that matches happen often
    // enough.
    const QString musterZeichen = QStringLiteral("abÄä1*?#");
    const QString textZeichen = QStringLiteral("abAäÄ19");
    // The fixed seed and the plain remainders make the cases the same on every platform; the
    // standard distributions would not guarantee that.
    std::mt19937 zufall(5);
    for (int i = 0; i < 20000; ++i) {
        QString muster, text, regex = QStringLiteral("^");
        // Patterns have 0 to 6 characters and texts 0 to 7, so empty ones occur on both sides.
        // Both forms are built in the same loop: the pattern "a*1" becomes "^a.*1$".
        for (int n = int(zufall() % 7); n > 0; --n) {
            const QChar c = musterZeichen[int(zufall() % musterZeichen.size())];
            muster += c;
            if (c == u'*') regex += QStringLiteral(".*");
            else if (c == u'?') regex += u'.';
            else if (c == u'#') regex += QStringLiteral("[0-9]");
            else regex += QRegularExpression::escape(QString(c));
        }
        for (int n = int(zufall() % 8); n > 0; --n) text += textZeichen[int(zufall() % textZeichen.size())];
        // The anchors are needed because LIKE must cover the whole text, while a regular
        // expression would be content with a part of it.
        const QRegularExpression re(regex + u'$', QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        ASSERT_EQ(dao::JetLikePasst(text, muster), re.match(text).hasMatch()) << text.toStdString() << " LIKE " << muster.toStdString();
    }
}

// LIKE in SQL reads stored texts as the matcher does: one character per code point for two-,
// three- and four-byte UTF-8, and broken bytes, a byte-order mark and numbers as text reads them.
TEST_F(JetFunktionen, LikeInSqlAgreesWithTheMatcherOnStoredTexts)
{
    // The texts are bytes because some are not valid UTF-8. The table holds no expected results:
    // the matcher called from C++ provides them, so this test shows agreement and the tests above
    // show what is right. Literals such as "a\xff" "b" are split because the hexadecimal escape
    // would otherwise swallow the letter after it.
    struct Fall { QByteArray text; const char* muster; };
    const Fall faelle[] = {
        {"Müller", "m?ller"},           {"Müller", "M*R"},               {"Straße 5", "*ß?#"},
        {"\xe2\x82\xac 12", "? #*"},    {"\xf0\x9f\x98\x80x", "?x"},    {"\xf0\x9f\x98\x80x", "??x"},
        {"a\xff" "b", "a?b"},           {"a\xc3", "a?"},                  {"\xc0\xaf", "?"},
        {"\xed\xa0\x80", "?"},          {"\xef\xbb\xbf" "abc", "abc"},    {"\xef\xbb\xbf" "abc", "?abc"},
        {"", "*"},                      {"O'Brien", "*'b*"},              {"ÄÖÜ", "äöü"},
    };
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT JETLIKE(?, ?)", -1, &st, nullptr), SQLITE_OK);
    for (const Fall& f : faelle) {
        // A statement that has returned a row must be reset before new values can be bound. In the
        // first round this has no effect.
        sqlite3_reset(st);
        // The length is passed explicitly and SQLite takes its own copy of the bytes. The pattern
        // is a literal that outlives the statement, so it needs no copy.
        sqlite3_bind_text(st, 1, f.text.constData(), int(f.text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, f.muster, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const bool passt = dao::JetLikePasst(QString::fromUtf8(f.text), QString::fromUtf8(f.muster));
        EXPECT_EQ(sqlite3_column_int(st, 0) != 0, passt) << f.text.toHex().toStdString() << " LIKE " << f.muster;
    }
    sqlite3_finalize(st);
    EXPECT_EQ(wert("JETLIKE(1234, '12*')"), "-1");
    EXPECT_EQ(wert("JETLIKE(NULL, '*')"), "<null>");
}

TEST(JetText, OrderIgnoresCaseAndPutsDigitsBeforeLetters)
{
    struct Vergleich { const char* a; const char* b; int ergebnis; };
    // "ß" sorts as "ss" and comes after it only when the rest is equal: "Straße" is above
    // "STRASSE" but below "Strassf". Umlauts work the same way: "A" is before "Ä", yet "Ärger" is
    // before "Arzt" because "g" is before "z". Digits are compared one by one, not as numbers, so
    // "Konto 10" is before "konto 9".
    const Vergleich faelle[] = {
        {"ABC", "abc", 0},      {"Ä", "ä", 0},          {"Straße", "STRASSE", 1},
        {"Straße", "Strassf", -1}, {"Straße", "Strase", 1}, {"Maß", "MASS", 1},   {"ß", "ẞ", 0},
        {"A", "Ä", -1},         {"Ärger", "Arzt", -1},  {"äpfel", "Zebra", -1},
        {"1800", "A100", -1},   {"9999999999", "A100", -1}, {"1800", "9999999999", -1},
        {"-", "0", -1},         {" ", "a", -1},         {"", "a", -1},
        {"ab", "abc", -1},      {"a b", "ab", -1},      {"Konto 10", "konto 9", -1},
    };
    for (const auto& f : faelle) {
        const QString a = QString::fromUtf8(f.a), b = QString::fromUtf8(f.b);
        EXPECT_EQ(dao::JetTextVergleichen(a, b), f.ergebnis) << f.a << " vs " << f.b;
        // Swapping the texts must turn the sign around. The results are compared exactly, so the
        // function has to return -1, 0 or 1 and not just some negative or positive number.
        EXPECT_EQ(dao::JetTextVergleichen(b, a), -f.ergebnis) << f.b << " vs " << f.a;
    }
}

// An index needs a consistent order: after sorting, every earlier text compares not above every
// later one, and texts that compare equal compare alike with all others.
TEST(JetText, OrderIsConsistentForIndexes)
{
    // Few characters and texts of 0 to 4 of them make equal and nearly equal texts frequent.
    // Letters that differ only in case, umlauts, "ß" and "s" are where a rule for ties could
    // contradict itself.
    const QString zeichen = QStringLiteral("aAäÄbßsS19- éz€");
    std::mt19937 zufall(11);
    std::vector<QString> texte;
    for (int i = 0; i < 300; ++i) {
        QString t;
        for (int n = int(zufall() % 5); n > 0; --n) t += zeichen[int(zufall() % zeichen.size())];
        texte.push_back(t);
    }
    std::sort(texte.begin(), texte.end(), [](const QString& a, const QString& b) { return dao::JetTextVergleichen(a, b) < 0; });
    // All pairs are compared, not only neighbours: an order that runs in a circle can look right
    // between each two neighbours and fail further apart. Equality is allowed, since the list
    // contains duplicates and texts differing only in case.
    for (size_t i = 0; i < texte.size(); ++i) {
        for (size_t j = i + 1; j < texte.size(); ++j) {
            ASSERT_LE(dao::JetTextVergleichen(texte[i], texte[j]), 0) << texte[i].toStdString() << " / " << texte[j].toStdString();
            ASSERT_GE(dao::JetTextVergleichen(texte[j], texte[i]), 0);
        }
    }
}

TEST_F(JetFunktionen, CollationIsUsableOnBrokenText)
{
    // Bytes that are not UTF-8 compare without harm and consistently.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE T (S TEXT COLLATE JETTEXT); INSERT INTO T VALUES (CAST(x'C3' AS TEXT)),"
                               "(CAST(x'FF41' AS TEXT)), ('a'), (CAST(x'E282' AS TEXT))", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // DISTINCT uses the collation of the column. A count of 4 means that no two of these texts
    // compare as equal; if the two cut-off sequences C3 and E282 were taken for the same text, it
    // would be 3.
    EXPECT_EQ(wert("COUNT(*) FROM (SELECT DISTINCT S FROM T)"), "4");
}

TEST_F(JetFunktionen, ErrorsOfFunctionsHaveTheirNumbers)
{
    // The last case raises no error, so its message is empty and its number 0.
    const std::pair<const char*, int> faelle[] = {
        {"YEAR('kein Datum')", 3464}, {"MID('abc', 0)", 5}, {"CINT(40000)", 6}, {"JETPLUS('abc', 1)", 3464}, {"1", 0},
    };
    for (const auto& [ausdruck, nummer] : faelle) {
        const std::string w = wert(ausdruck);
        // Takes the message out of the text made by wert(): the prefix has 9 characters and the
        // closing bracket 1, so "<fehler: Überlauf.>" becomes "Überlauf." and must give 6.
        // Anything without this prefix, including an error while preparing, yields an empty
        // message.
        const QString meldung = QString::fromStdString(w).startsWith(QStringLiteral("<fehler: "))
            ? QString::fromStdString(w).mid(9).chopped(1) : QString();
        EXPECT_EQ(dao::JetFunktionsFehlernummer(meldung), nummer) << ausdruck;
    }
    // A message from SQLite itself is not one of the functions' errors and must give 0, so that it
    // is not mistaken for one.
    EXPECT_EQ(dao::JetFunktionsFehlernummer(QStringLiteral("no such table: X")), 0);
}

TEST(JetFunktionsliste, RegisteredAndPlainFunctionsAreAllowedOthersNot)
{
    // Names are accepted in any letter case, and the list includes functions that SQLite brings
    // itself, such as coalesce and abs.
    for (const char* name : {"JetSum", "IIF", "Nz", "JETFORMAT", "year", "coalesce", "abs", "JETLIKE"})
        EXPECT_TRUE(dao::JetFunktionErlaubt(QString::fromLatin1(name))) << name;
    // Being built into SQLite is not enough to be allowed: zeroblob and randomblob are refused as
    // well, and so is an empty name.
    for (const char* name : {"load_extension", "zeroblob", "randomblob", "readfile", "fts3_tokenizer", ""})
        EXPECT_FALSE(dao::JetFunktionErlaubt(QString::fromLatin1(name))) << name;
}

} // namespace
