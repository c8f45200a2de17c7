/*
 * Checks how values become text under number, date and text patterns, and how German number text
 * is read back. Most tests hand a table of value, pattern and expected text to one shared helper,
 * which calls Format and reports a mismatch with its value and pattern. The kind of value in a row
 * matters as much as its size, since amounts, doubles, dates, text, Empty and Null follow
 * different rules. The tests at the end cover the readers: fixed cases, then formatted amounts
 * read back, then random digits compared with strtod.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <limits>

#include "base/Format.h"
#include "base/Zahltext.h"

namespace {

// The constructor of Variant picks the stored type from the initializer, so int32_t(0), 0.5,
// betrag("0") and u"abc" test different value kinds.
struct Fall {
    Variant wert;
    const char16_t* muster;
    const char16_t* erwartet;
};

void prüfe(const std::vector<Fall>& fälle)
{
    for (const Fall& f : fälle) {
        QString muster = QString::fromUtf16(f.muster);
        EXPECT_EQ(Format(f.wert, muster).toStdString(), QString::fromUtf16(f.erwartet).toStdString())
            << "value " << f.wert.toString().toStdString() << " ("
            << Variant::typeName(f.wert.type()).toStdString() << "), pattern \""
            << muster.toStdString() << "\"";
    }
}

Currency betrag(const char* text)
{
    return *Currency::parseDot(QString::fromLatin1(text));
}

// Minute 5, second 9 and month 3 have one digit, so patterns with and without padding differ; hour
// 14 tells the 24-hour clock from the 12-hour one.
const Date kDatum = Date::fromYmdHms(2024, 3, 15, 14, 5, 9);  // a Friday

} // namespace

TEST(Format, AmountsAreFormattedExactlyAndRoundHalfAwayFromZero)
{
    // Rounding can carry into a new group: 999.995 becomes 1.000,00. A # after the decimal sign
    // prints a digit only where one is left, so under 0.00## the amount 1234.5 shows two decimals
    // and 1234.5678 four.
    prüfe({
        {betrag("1234.5"), u"###,###,##0.00", u"1.234,50"},
        {betrag("-1234.5"), u"###,###,##0.00", u"-1.234,50"},
        {betrag("0"), u"###,###,##0.00", u"0,00"},
        {betrag("0.5"), u"###,###,##0.00", u"0,50"},
        {betrag("1234567.891"), u"###,###,##0.00", u"1.234.567,89"},
        {betrag("2.675"), u"0.00", u"2,68"},
        {betrag("-2.675"), u"0.00", u"-2,68"},
        {betrag("2.665"), u"0.00", u"2,67"},   // halves away from zero, not to even
        {betrag("-0.005"), u"0.00", u"-0,01"},
        {betrag("999.995"), u"#,##0.00", u"1.000,00"},
        {Currency::fromRaw(std::numeric_limits<int64_t>::max()), u"#,##0.0000",
         u"922.337.203.685.477,5807"},
        {Currency::fromRaw(std::numeric_limits<int64_t>::min()), u"#,##0.0000",
         u"-922.337.203.685.477,5808"},
        {betrag("12.3456"), u"###,###,##0", u"12"},
        {betrag("1234.5"), u"#,##0.00##", u"1.234,50"},
        {betrag("1234.5678"), u"#,##0.00##", u"1.234,5678"},
        {betrag("1.234"), u"##0.00##", u"1,234"},
    });
}

TEST(Format, DoublesGoThroughTheirShortestDecimalText)
{
    // 0.1 + 0.2 is 0.30000000000000004 as a double and prints 0,3 because the seventeenth digit is
    // cut. A # between zeros counts as a zero: #0.#0#0#0#0# keeps eight decimals, up to its last
    // 0, and only its final # prints nothing for 9.8.
    prüfe({
        {2.675, u"0.00", u"2,68"},       // binary 2.67499999... would give 2,67
        {1.005, u"0.00", u"1,01"},
        {1.45, u"0.0", u"1,5"},
        {2.5, u"0", u"3"},
        {-2.5, u"0", u"-3"},
        {0.5, u"#", u"1"},
        {0.4, u"#", u""},
        {0.1 + 0.2, u"0.####################", u"0,3"},   // 15 significant digits
        {1e20, u"#,##0", u"100.000.000.000.000.000.000"},
        {1.23456789, u"0#.0#0#0#0#0", u"01,234567890"},
        {9.8, u"#0.#0#0#0#0#", u"9,80000000"},
        {0.00000008, u"#0.#0#0#0#0#0", u"0,0000000800"},
        {0.00010705, u"#0.##########", u"0,00010705"},
        {9.9999999, u"#0.000000", u"10,000000"},
        {Variant(0.1f), u"0.0000000000", u"0,1000000000"},   // a Single as its 7 digits
    });
}

TEST(Format, DigitPlaceholdersLiteralsAndGrouping)
{
    // Digits beyond the placeholders are not lost: 123456 under 00 stays whole. Digits other than
    // 0 in a pattern are text, so under #.33 the value 1.7 rounds to 2 and 33 follows. 0.0995
    // under #.## rounds to 0.10 and drops the closing zero, but the decimal sign stays even with
    // no digit beside it.
    prüfe({
        {int32_t(0), u"#", u""},
        {int32_t(0), u"##", u""},
        {int32_t(0), u"#.#", u","},
        {int32_t(0), u"0.0", u"0,0"},
        {int32_t(1), u"00", u"01"},
        {int32_t(1), u"#00000000", u"00000001"},
        {int32_t(1), u"000###", u"000001"},
        {int32_t(17), u"#000", u"017"},
        {int32_t(4711), u"#0", u"4711"},
        {int32_t(123456), u"00", u"123456"},
        {int32_t(17), u"#.00", u"17,00"},
        {0.17, u"#.00", u",17"},
        {0.5, u"#,###.00", u",50"},
        {int32_t(5), u"#########0.", u"5,"},
        {int32_t(1), u"00\\c\\o\\p\\y", u"01copy"},
        {int32_t(17), u"#3", u"173"},
        {1.7, u"#.33", u"2,33"},
        {int32_t(1), u"1#####0000", u"10001"},
        {int32_t(1), u"##abcdefghijklmnopqrstuvwxyz", u"1abcdefghijklmnopqrstuvwxyz"},
        {int32_t(5), u"## Tage", u"5 Tage"},
        {int32_t(7), u"## \\.Tag", u"7 .Tag"},
        {int32_t(42), u"\"Nr. \"000", u"Nr. 042"},
        {int32_t(100000), u"#,###,###,###", u"100.000"},
        {int32_t(1), u"0,000,000,000", u"0.000.000.001"},
        {int32_t(123456789), u"#,#.#", u"123.456.789,"},
        {int32_t(123456789), u"###, ###, ###", u"123. 456. 789"},
        {int32_t(123456), u"#,#0", u"123.456"},
        {int32_t(-1), u"#;-#", u"-1"},
        {-0.1, u".#", u"-,1"},
        {0.0049, u"#.##", u","},
        {0.0995, u"#.##", u",1"},
        {8.0995, u"#.##", u"8,1"},
        {-1.57, u"#.##", u"-1,57"},
        {int32_t(3), u"\\$0", u"$3"},
    });
}

TEST(Format, CommaBeforeTheDecimalSignScalesByThousand)
{
    // Each comma directly before the decimal sign, or at the end of the digits, divides by a
    // thousand before rounding: 1234567 becomes 1234.567 and prints 1.235, and two commas turn
    // 1234567890 into 1235. Such a comma does not group by itself, as 1234,57 shows.
    prüfe({
        {int32_t(1234567), u"#,##0,", u"1.235"},
        {int32_t(1234567), u"##0,.00", u"1234,57"},
        {int32_t(1234567), u"#,##0,.00", u"1.234,57"},
        {int32_t(1234567890), u"0,,", u"1235"},
        {int32_t(999), u"0,", u"1"},
    });
}

TEST(Format, PercentAndScientific)
{
    // The number of integer placeholders sets the exponent: with four, 1.0001e-27 is written
    // 1000,1000e-30; with none, 47.11 becomes ,4711E+2. E+ writes a sign for either direction, E-
    // only a minus. Rounding can raise the exponent, as 9.99999 shows with 1,00E+01.
    prüfe({
        {0.123, u"0.0%", u"12,3%"},
        {0.1234, u"+###,##0.00%;-###,##0.00%", u"+12,34%"},
        {-0.05, u"+###,##0.00%;-###,##0.00%", u"-5,00%"},
        {0.1234, u"##0.00##%", u"12,34%"},
        {1.7, u"0.0000E-000", u"1,7000E000"},
        {1.73245, u"0.0000E+000", u"1,7325E+000"},
        {86.936849, u"#0.000000000000e-000", u"86,936849000000e000"},
        {47.11, u".0000E+0", u",4711E+2"},
        {1.0001e-27, u"##00.0000e-0", u"1000,1000e-30"},
        {0.0001e-11, u"##00.0000e-0", u"1000,0000e-18"},
        {9.99999, u"0.00E+00", u"1,00E+01"},
        {int32_t(0), u"0.00E+00", u"0,00E+00"},
        {-1234.5, u"0.00E+00", u"-1,23E+03"},
        {0.000123, u"0.00E-00", u"1,23E-04"},
    });
}

TEST(Format, SectionsForNegativeZeroAndNull)
{
    // Sections stand for positive, negative, zero and Null in this order. Null prints nothing
    // unless the fourth is there, and zero uses the first when the third is missing.
    const char16_t* dreiTeile = u"0.00;-0.00;\"null\"";
    const char16_t* vierTeile = u"0.00;-0.00;\"null\";\"leer\"";
    // The negative section gets the amount without its sign, so -1234.5 shows as 1.234,50 H; a
    // minus has to be written in the pattern, as in dreiTeile.
    const char16_t* sollHaben = u"###,###,##0.00 \\S;###,###,##0.00 \\H;0.00 \\±;0.00 \\±";
    prüfe({
        {int32_t(5), dreiTeile, u"5,00"},
        {int32_t(-5), dreiTeile, u"-5,00"},
        {int32_t(0), dreiTeile, u"null"},
        {betrag("0"), dreiTeile, u"null"},
        {0.001, dreiTeile, u"0,00"},           // the section follows the value, not its rounding
        {Variant::null(), dreiTeile, u""},
        {Variant::null(), vierTeile, u"leer"},
        {Variant(), dreiTeile, u"null"},        // Empty counts as 0
        {betrag("1234.5"), sollHaben, u"1.234,50 S"},
        {betrag("-1234.5"), sollHaben, u"1.234,50 H"},
        {betrag("0"), sollHaben, u"0,00 ±"},
        {Variant::null(), sollHaben, u"0,00 ±"},
        {int32_t(-5), u"0;(0)", u"(5)"},
        {int32_t(1), u"\"pos\";\"neg\"", u"pos"},
        {int32_t(0), u"\"pos\";\"neg\"", u"pos"},
        {int32_t(-1), u"\"pos\";\"neg\"", u"neg"},
        {int32_t(0), u"\"pos\";\"neg\";\"zero\"", u"zero"},
        // Empty sections fall back to the positive one (with the minus sign for negatives).
        {int32_t(-5), u"#0;;", u"-5"},
        {int32_t(0), u"#0;;", u"0"},
        {int32_t(-5), u"0.00;;\"nix\"", u"-5,00"},
        // The sign follows the value: a negative value that rounds to zero keeps its minus.
        {-0.001, u"0.00", u"-0,00"},
    });
}

TEST(Format, DisplayFormatsOfNumberFieldsReadTheirLettersAsText)
{
    // Offen and Mandant contain n and d, which mean minute and day in a date pattern, but next to
    // digit placeholders they print as they stand. A section may also be text alone, as for zero
    // in suche.
    const char16_t* stapel = u"Offen(##);Zu(-##);Offen(0);Offen(0)";
    const char16_t* suche = u"Mandant-Nr: ###0;;Alle Mandanten";
    prüfe({
        {int32_t(5), stapel, u"Offen(5)"},
        {int32_t(-1), stapel, u"Zu(-1)"},
        {int32_t(0), stapel, u"Offen(0)"},
        {Variant::null(), stapel, u"Offen(0)"},
        {Variant(), stapel, u"Offen(0)"},
        {int32_t(12), suche, u"Mandant-Nr: 12"},
        {int32_t(0), suche, u"Alle Mandanten"},
        {int32_t(3), u"#0;-#0;Null", u"3"},
        {int32_t(0), u"#0;-#0;Null", u"Null"},
        {int32_t(0), u"#0.00##;; ; ", u" "},
        {Variant::null(), u"#0.00##;; ; ", u" "},
        {int32_t(0), u"##0.00##;;{};{}", u"{}"},
        {0.125, u"#,##0.00## %", u"12,50 %"},
        {int32_t(4), u"\\O\\f\\f\\e\\n\\(#0);\\Z\\u;;", u"Offen(4)"},
        {int32_t(-4), u"\\O\\f\\f\\e\\n\\(#0);\\Z\\u;;", u"Zu"},
        {int32_t(3), u"#0 Tage;;", u"3 Tage"},
        {int32_t(4), u"#0 Monate", u"4 Monate"},
    });
}

TEST(Format, OtherValueKindsUnderNumberPatterns)
{
    // True counts as -1 and a date as its day number, so noon on 1.1.1900 is 2.5. Text is first
    // read as a number; if that fails or the number is too large, it comes back as it was.
    prüfe({
        {Variant(), u"0.00", u"0,00"},
        {Variant(), u"#", u""},
        {Variant::null(), u"0.00", u""},
        {true, u"0", u"-1"},
        {false, u"0", u"0"},
        {int16_t(-32768), u"#,##0", u"-32.768"},
        {u"1.234,5", u"#,##0.00", u"1.234,50"},
        {u"abc", u"0.00", u"abc"},
        {u"1e308", u"0.00E+00", u"1,00E+308"},
        {u"1e3100", u"00", u"1e3100"},          // beyond every number: the text comes back unchanged
        {Date::fromYmd(1900, 1, 1), u"0", u"2"},
        {Date::fromYmdHms(1900, 1, 1, 12, 0, 0), u"0.0", u"2,5"},
    });
}

TEST(Format, NamedNumberFormats)
{
    // Names are matched without regard to case. Word formats such as Yes/No test for zero only, so
    // 5 is Ja just as -1 is Ein, but Null stays empty and does not become Nein.
    prüfe({
        {1234.5, u"Standard", u"1.234,50"},
        {-1234.5, u"standard", u"-1.234,50"},
        {0.123456, u"Standard", u"0,12"},
        {-1234.5, u"Fixed", u"-1234,50"},
        {betrag("1234.5"), u"Currency", u"1.234,50 €"},
        {betrag("-1234.5"), u"Currency", u"-1.234,50 €"},
        {1234.5, u"General Number", u"1234,5"},
        {betrag("-0.0001"), u"General Number", u"-0,0001"},
        {Variant::null(), u"General Number", u""},
        {1234.5, u"Scientific", u"1,23E+03"},
        {0.000123, u"Scientific", u"1,23E-04"},
        {0.1234, u"Percent", u"12,34%"},
        {int32_t(0), u"Yes/No", u"Nein"},
        {int32_t(5), u"Yes/No", u"Ja"},
        {true, u"True/False", u"Wahr"},
        {false, u"True/False", u"Falsch"},
        {int32_t(-1), u"On/Off", u"Ein"},
        {int32_t(0), u"ON/OFF", u"Aus"},
        {Variant::null(), u"Yes/No", u""},
    });
}

TEST(Format, DatePatterns)
{
    // m means month except right after an hour, where it means minute: hh:mm dd.mm.yyyy uses both.
    // yyy is read as yy and then y, giving 24 and day 75 (31 + 29 + 15). Without week arguments,
    // weeks start on Sunday and week 1 holds 1 January, which puts 31.12.2024 in week 53.
    prüfe({
        {kDatum, u"dd.mm.yyyy", u"15.03.2024"},
        {kDatum, u"DD.MM.YYYY", u"15.03.2024"},
        {kDatum, u"d.m.yy", u"15.3.24"},
        {kDatum, u"dd/mm/yyyy", u"15.03.2024"},
        {kDatum, u"mm-dd-yyyy", u"03-15-2024"},
        {kDatum, u"mm/yyyy", u"03.2024"},
        {kDatum, u"yyyymmdd", u"20240315"},
        {kDatum, u"dd.mm.", u"15.03."},
        {kDatum, u"ddd dddd", u"Fr Freitag"},
        {kDatum, u"mmm mmmm", u"Mrz März"},
        {kDatum, u"q", u"1"},
        {kDatum, u"y", u"75"},
        {kDatum, u"yyy", u"2475"},
        {kDatum, u"w", u"6"},
        {kDatum, u"ww", u"11"},
        {kDatum, u"\\K\\W ww", u"KW 11"},
        {kDatum, u"\"Quartal \"q", u"Quartal 1"},
        {kDatum, u"hh:mm:ss", u"14:05:09"},
        {kDatum, u"h:n:s", u"14:5:9"},
        {kDatum, u"hh:nn", u"14:05"},
        {kDatum, u"hh:mm dd.mm.yyyy", u"14:05 15.03.2024"},
        {kDatum, u"dd.mm.yyyy hh:mm", u"15.03.2024 14:05"},
        {kDatum, u"mm", u"03"},
        {kDatum, u"hh:nn AM/PM", u"02:05 PM"},
        {kDatum, u"h a/p", u"2 p"},
        {Date::fromYmdHms(2024, 3, 15, 0, 30, 0), u"h:nn AM/PM", u"12:30 AM"},
        {kDatum, u"ddddd", u"15.03.2024"},
        {kDatum, u"dddddd", u"Freitag, 15. März 2024"},
        {kDatum, u"ttttt", u"14:05:09"},
        {kDatum, u"c", u"15.03.2024 14:05:09"},
        {Date::fromYmd(2024, 1, 5), u"mmmm", u"Januar"},
        {Date::fromYmd(2024, 12, 31), u"ww", u"53"},
        {Date::fromYmd(2024, 12, 31), u"y", u"366"},
    });
}

TEST(Format, NamedDateFormats)
{
    prüfe({
        {kDatum, u"Long Date", u"Freitag, 15. März 2024"},
        {kDatum, u"Medium Date", u"15-Mrz-24"},
        {kDatum, u"Short Date", u"15.03.2024"},
        {kDatum, u"short date", u"15.03.2024"},
        {kDatum, u"Long Time", u"14:05:09"},
        {kDatum, u"Medium Time", u"02:05 PM"},
        {kDatum, u"Short Time", u"14:05"},
        {kDatum, u"General Date", u"15.03.2024 14:05:09"},
        {Date::fromYmd(2024, 3, 15), u"General Date", u"15.03.2024"},
        {Variant::null(), u"Short Date", u""},
    });
}

TEST(Format, OtherValueKindsUnderDatePatterns)
{
    // Numbers are taken as day numbers with the fraction as time of day, so 45366.5 is noon. A
    // value that makes no date returns as plain text instead of failing.
    prüfe({
        {int32_t(45366), u"dd.mm.yyyy", u"15.03.2024"},
        {45366.5, u"dd.mm.yyyy hh:nn", u"15.03.2024 12:00"},
        {betrag("45366"), u"Short Date", u"15.03.2024"},
        {u"15.03.2024", u"yyyy", u"2024"},
        {u"2024-03-15", u"dd.mm.", u"15.03."},
        {u"Montag", u"dd.mm.yyyy", u"Montag"},
        {Variant::null(), u"dd.mm.yyyy", u""},
        {Variant(), u"dd.mm.yyyy", u"30.12.1899"},
        {1e12, u"dd.mm.yyyy", u"1000000000000"},  // beyond the date range: the plain text
    });
}

TEST(Format, WeekNumbersFollowFirstDayAndFirstWeek)
{
    // System rules (0, 0) are those of a German installation: Monday, first week with four days.
    EXPECT_EQ(Format(Date::fromYmd(2024, 3, 15), u"ww"_qs, 0, 0), u"11"_qs);
    // 30.12.2024 is a Monday, and five days of its week fall in 2025, so it already belongs to
    // week 1 of that year.
    EXPECT_EQ(Format(Date::fromYmd(2024, 12, 30), u"ww"_qs, 0, 0), u"1"_qs);
    EXPECT_EQ(Format(Date::fromYmd(2021, 1, 3), u"ww"_qs, 0, 0), u"53"_qs);
    EXPECT_EQ(Format(Date::fromYmd(2026, 1, 1), u"ww"_qs, 2, 2), u"1"_qs);
    EXPECT_EQ(Format(Date::fromYmd(2027, 1, 1), u"ww"_qs, 2, 2), u"53"_qs);
    // Rule 3 wants a full week. The first one of 2026 starts on 5 January, which makes the week of
    // 28.12.2026 number 52.
    EXPECT_EQ(Format(Date::fromYmd(2027, 1, 1), u"ww"_qs, 2, 3), u"52"_qs);
    EXPECT_EQ(Format(Date::fromYmd(2027, 1, 4), u"ww"_qs, 2, 3), u"1"_qs);
    // The week of 1 January: Sunday 31.12.2023 starts week 1 of 2024 only with rule 1.
    EXPECT_EQ(Format(Date::fromYmd(2024, 1, 1), u"ww"_qs, 1, 1), u"1"_qs);
    // Weekday numbers count from the first day of the week.
    const Date samstag = Date::fromYmd(1899, 12, 30);
    // Saturday is 7 counted from Sunday. Starting at Monday (fd = 2) it is 6, and starting at
    // Saturday itself (fd = 7) it is 1.
    for (int fd = 1; fd <= 7; ++fd)
        EXPECT_EQ(Format(samstag, u"w"_qs, fd), QString::number(7 - fd + 1)) << fd;
}

TEST(Format, TextPatterns)
{
    // Placeholders are filled from the right: @ prints a blank where no character is left, &
    // prints nothing, and ! fills from the left instead. Text longer than the pattern keeps its
    // rest at the end, so testing under @\x gives t, x, esting. A second section serves empty text
    // and Null.
    prüfe({
        {u"abc", u"@@@@@", u"  abc"},
        {u"abc", u"&&&&&", u"abc"},
        {u"abc", u"!@@@@@", u"abc  "},
        {u"abc", u">@", u"ABC"},
        {u"ABC", u"<&", u"abc"},
        {u"1", u"(@@@)", u"(  1)"},
        {u"testing", u"\\x@\\x@", u"xtxesting"},
        {u"testing", u"@\\x", u"txesting"},
        {u"testing", u"@\\x@@@@@@@", u" xtesting"},
        {1.5, u"@@@@", u" 1,5"},
        {u"", u"@;\"leer\"", u"leer"},
        {Variant::null(), u"@;\"leer\"", u"leer"},
        {Variant::null(), u"@@@", u""},
        {u"x", u"@;\"leer\"", u"x"},
    });
}

TEST(Format, WithoutPatternGivesThePlainText)
{
    prüfe({
        {1234.5, u"", u"1234,5"},
        {betrag("-0.5"), u"", u"-0,5"},
        {true, u"", u"Wahr"},
        {Variant::null(), u"", u""},
        {Variant(), u"", u""},
        {kDatum, u"", u"15.03.2024 14:05:09"},
        {u"Text", u"", u"Text"},
    });
}

TEST(Format, NamesOfMonthsAndDays)
{
    EXPECT_EQ(Monatsname(3, false), u"März"_qs);
    EXPECT_EQ(Monatsname(3, true), u"Mrz"_qs);
    EXPECT_EQ(Monatsname(12, true), u"Dez"_qs);
    EXPECT_EQ(Monatsname(13, true), QString());
    EXPECT_EQ(Wochentagsname(1, false), u"Sonntag"_qs);
    EXPECT_EQ(Wochentagsname(7, true), u"Sa"_qs);
    EXPECT_EQ(Wochentagsname(0, true), QString());
}

TEST(Zahltext, GermanNumbersAreRead)
{
    struct Z {
        const char16_t* text;
        std::optional<double> wert;
    };
    // This reader takes points differently from GetippteZahl: a point only groups, so 1.5 is 15
    // and .5 is refused. A minus may stand in front or behind, or a pair of parentheses may
    // replace it. Too small a number becomes 0, too large a one is refused.
    const Z fälle[] = {
        {u"1.234,56", 1234.56},
        {u"-12,5", -12.5},
        {u"  7 ", 7.0},
        {u"+4", 4.0},
        {u"(12,50)", -12.5},
        {u"12,50-", -12.5},
        {u"12,50 -", -12.5},
        {u"- 5", -5.0},
        {u"1.234,56 €", 1234.56},
        {u"€ -3", -3.0},
        {u"-3 €", -3.0},
        {u"1,5E3", 1500.0},
        {u"1,5e-2", 0.015},
        {u",5", 0.5},
        {u"5,", 5.0},
        {u"1.234.567", 1234567.0},
        {u"1.5", 15.0},              // "." groups thousands wherever it stands
        {u"0,1", 0.1},
        {u"1E-400", 0.0},
        {u"-0", 0.0},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"abc", std::nullopt},
        {u"1,2,3", std::nullopt},
        {u"1,234.5", std::nullopt},
        {u"12a", std::nullopt},
        {u"--5", std::nullopt},
        {u"-", std::nullopt},
        {u"1e", std::nullopt},
        {u".5", std::nullopt},
        {u"(5", std::nullopt},
        {u"5)", std::nullopt},
        {u"1 000", std::nullopt},
        {u"1E400", std::nullopt},
        {u"€", std::nullopt},
    };
    for (const Z& f : fälle) {
        QString t = QString::fromUtf16(f.text);
        EXPECT_EQ(ZahlAusText(t), f.wert) << t.toStdString();
        // 1E400 can be read as a decimal and fails only in the conversion to double, so it is the
        // one text here where the two readers differ.
        EXPECT_EQ(DezimalAusText(t).has_value(), f.wert.has_value() || t == u"1E400"_qs)
            << t.toStdString();
    }
}

TEST(Zahltext, AmountsAreReadExactly)
{
    struct B {
        const char16_t* text;
        std::optional<int64_t> raw;
    };
    // 1,23456789E2 is 123.456789, or 1234567.89 ten-thousandths, and rounds to 1234568. One
    // ten-thousandth above the largest amount is refused, not cut to the limit.
    const B fälle[] = {
        {u"1.234,56", 12345600},
        {u"0,1", 1000},
        {u"0,00005", 1},             // fifth decimal rounds half away from zero
        {u"-0,00005", -1},
        {u"0,00004", 0},
        {u"1,23456789E2", 1234568},
        {u"922.337.203.685.477,5807", std::numeric_limits<int64_t>::max()},
        {u"-922.337.203.685.477,5808", std::numeric_limits<int64_t>::min()},
        {u"922.337.203.685.477,5808", std::nullopt},
        {u"1E20", std::nullopt},
        {u"1E-30", 0},
        {u"(1.000,00 €)", -10000000},
        {u"abc", std::nullopt},
    };
    for (const B& f : fälle) {
        QString t = QString::fromUtf16(f.text);
        auto b = BetragAusText(t);
        ASSERT_EQ(b.has_value(), f.raw.has_value()) << t.toStdString();
        if (b) {
            EXPECT_EQ(b->raw(), *f.raw) << t.toStdString();
        }
    }
}

TEST(Zahltext, FormattedAmountsReadBackToTheSameValue)
{
    // Every amount of a stretch around 0 and around large values survives formatting and reading.
    for (int64_t raw : {int64_t(-2000001), int64_t(0), int64_t(99999999999)}) {
        for (int64_t k = 0; k < 3000; ++k) {
            // 677 shares no factor with 10, so the last decimal runs through the ten digits. The
            // first stretch goes from -2000001 to 30322 and so crosses zero.
            Currency c = Currency::fromRaw(raw + k * 677);
            QString s = Format(c, u"#,##0.0000"_qs);
            auto back = BetragAusText(s);
            ASSERT_TRUE(back.has_value()) << s.toStdString();
            EXPECT_EQ(*back, c) << s.toStdString();
        }
    }
}

TEST(Zahltext, DoublesAreCorrectlyRounded)
{
    // Random digits and exponents, read in German notation, against strtod on the same digits.
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        // Up to 25 digits, more than the 17 that identify a double and more than 64 bits hold, so
        // the reader has to round correctly.
        int ziffern = 1 + int(rng() % 25);
        std::string m;
        for (int k = 0; k < ziffern; ++k)
            m += char('0' + rng() % 10);
        // Runs from -40 to 39. With 25 digits the value stays below 10^64, far inside the range of
        // double, so a missing result is an error.
        int exp = int(rng() % 80) - 40;
        // Only the exponent letter differs between the two texts. Without a decimal point, the
        // result of strtod does not depend on the locale's decimal sign.
        std::string punkt = m + "e" + std::to_string(exp);
        QString deutsch = QString::fromStdString(m) + u'E' + QString::number(exp);
        auto z = ZahlAusText(deutsch);
        ASSERT_TRUE(z.has_value()) << punkt;
        EXPECT_EQ(*z, std::strtod(punkt.c_str(), nullptr)) << punkt;
    }
}
