/*
 * Checks a fixed-point money type whose raw value is an int64 counting ten-thousandths, so
 * 1234.5678 is 12345678. Text, doubles, raw integers and whole units go in, and results are
 * compared exactly, without a tolerance. Text that cannot be read comes back as an empty optional.
 * With a rate, a result that does not fit gives zero, as does division by zero, while the plain
 * operators, mul, div and rounded throw error 6. The last test sends raw values through printing
 * and parsing to show that no digit is lost.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "base/Currency.h"
#include "base/Laufzeitfehler.h"

namespace {
// Dereferences the optional unchecked, so the text must be one that parseDot accepts. Building
// expected values from text keeps doubles out of them.
Currency dot(const char* s) { return *Currency::parseDot(QString::fromUtf8(s)); }
}

TEST(Currency, ParsesDotAndGermanNotation)
{
    struct Case { const char* text; bool german; std::optional<int64_t> raw; };
    // The fifth decimal decides the rounding: 2.67505 is 26750.5 ten-thousandths and becomes
    // 26751, and the negative goes to -26751. An empty raw marks text that must be refused, the
    // empty text included.
    const Case cases[] = {
        {"1234.5678", false, 12345678}, {"-0.0001", false, -1}, {".5", false, 5000}, {"12", false, 120000},
        {"1e3", false, 10000000},       {"2.67505", false, 26751}, {"-2.67505", false, -26751},
        {"", false, std::nullopt},      {"abc", false, std::nullopt}, {"1.2.3", false, std::nullopt},
        {"1.234,56", true, 12345600},   {"-12,5", true, -125000}, {" 7 ", true, 70000},
        {"1,2,3", true, std::nullopt},  {"12a", true, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = c.german ? Currency::parseGerman(QString::fromUtf8(c.text)) : Currency::parseDot(QString::fromUtf8(c.text));
        // Stops at the first disagreement, so got holds a value wherever raw does and can be
        // dereferenced below.
        ASSERT_EQ(got.has_value(), c.raw.has_value()) << c.text;
        if (c.raw) {
            EXPECT_EQ(got->raw(), *c.raw) << c.text;
        }
    }
}

TEST(Currency, RoundsHalfAwayFromZeroWithoutBinaryFloatingPoint)
{
    EXPECT_EQ(dot("2.675").rounded(2), dot("2.68"));
    EXPECT_EQ(dot("-2.675").rounded(2), dot("-2.68"));
    EXPECT_EQ(dot("2.5").rounded(0), dot("3"));
    EXPECT_EQ(dot("-2.5").rounded(0), dot("-3"));
    EXPECT_EQ(dot("2.4999").rounded(0), dot("2"));
    EXPECT_EQ(Currency::fromDouble(2.675).rounded(2), dot("2.68"));  // double 2.67499999… read as 2.675
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2), dot("0.3"));
    EXPECT_EQ(Currency::fromDouble(1.00005), dot("1.0001"));
}

// A stored amount comes back as the double nearest to it and reads as that amount again (below
// 10^11, where doubles lie closer than a ten-thousandth); doubles between amounts round half
// away from zero.
TEST(Currency, StoredAmountsReadBackExactly)
{
    std::mt19937_64 gen(17);
    std::uniform_int_distribution<int64_t> raw(-999'999'999'999'999, 999'999'999'999'999);
    for (int i = 0; i < 100000; ++i) {
        // The shift spreads the amounts over many magnitudes: with 0 up to 15 digits remain, with
        // 39 the raw value lies within about 1819 of zero.
        const int64_t r = raw(gen) >> (i % 40);
        ASSERT_EQ(Currency::fromDouble(double(r) / 10000.0).raw(), r) << r;
    }
    EXPECT_EQ(Currency::fromDouble(0.00005), dot("0.0001"));
    EXPECT_EQ(Currency::fromDouble(-0.00005), dot("-0.0001"));
    EXPECT_EQ(Currency::fromDouble(123456.78905), dot("123456.7891"));
    EXPECT_EQ(Currency::fromDouble(-0.0), Currency());
    EXPECT_EQ(Currency::fromDouble(std::nan("")), Currency());
}

TEST(Currency, ExactArithmeticWithRates)
{
    EXPECT_EQ(dot("100").mulRate(0.19), dot("19"));
    EXPECT_EQ(dot("119").mulRate(0.19), dot("22.61"));
    EXPECT_EQ(dot("119").divRate(1.19), dot("100"));
    EXPECT_EQ(dot("10").divBy(3), dot("3.3333"));
    EXPECT_EQ(dot("-10").divBy(3), dot("-3.3333"));
    EXPECT_EQ(dot("0.0002").divBy(4), dot("0.0001"));  // 0.00005 rounds away from zero
    EXPECT_EQ(dot("1.5").mul(dot("1.5")), dot("2.25"));
    EXPECT_EQ(dot("1").div(dot("3")), dot("0.3333"));
    // Division by zero yields the zero amount; it does not throw as an overflow does.
    EXPECT_EQ(dot("5").divBy(0), Currency{});
    EXPECT_EQ((dot("0.1") + dot("0.2")).toDotString(), QStringLiteral("0.3000"));
    EXPECT_EQ(dot("-1234.5").toPlainString(), QStringLiteral("-1234.5"));
    EXPECT_EQ(dot("-0.0001").toDotString(), QStringLiteral("-0.0001"));
}

TEST(Currency, RatesFarOutOfRangeGiveZeroInsteadOfAnUndefinedResult)
{
    // A rate of 10^300 used to turn the divisor into 0 (the power of ten wrapped around 128 bits)
    // and stopped the program with a division by zero.
    struct Fall { const char* betrag; double kurs; const char* mal; const char* durch; };
    // mal is the expected product, durch the expected quotient. With 5 and 1e-5 the product
    // 0.00005 rounds up to 0.0001 and the quotient is 500000.
    const Fall fälle[] = {
        {"100", 1e300, "0", "0"},
        {"100", 1e-300, "0", "0"},
        {"0", 1e-300, "0", "0"},
        {"-922337203685477", 10, "0", "-92233720368547.7"},   // the product does not fit
        {"1", 1e38, "0", "0"},
        {"5", 1e-5, "0.0001", "500000"},
        {"2", 0.5, "1", "4"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(testing::Message() << f.betrag << " / " << f.kurs);
        EXPECT_EQ(dot(f.betrag).mulRate(f.kurs), dot(f.mal));
        EXPECT_EQ(dot(f.betrag).divRate(f.kurs), dot(f.durch));
    }
    EXPECT_EQ(dot("1").mulRate(std::numeric_limits<double>::infinity()), Currency{});
    EXPECT_EQ(dot("1").divRate(std::numeric_limits<double>::quiet_NaN()), Currency{});
}

TEST(Currency, ArithmeticBeyondTheTypeIsAnOverflowNeverAWrappedAmount)
{
    const Currency max = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    const Currency min = Currency::fromRaw(std::numeric_limits<int64_t>::min());
    // Raw this is 6·10^18, which fits below the int64 limit of about 9.22·10^18; twice that does
    // not.
    const Currency sechsBillionen = Currency::fromUnits(600000000000000);   // 6·10^14
    const Currency eins = Currency::fromUnits(1);
    struct Fall { const char* name; std::function<Currency()> rechnung; };
    // Each calculation is wrapped in a lambda so that it runs inside the try block below, not
    // while the table is built.
    const Fall überläufe[] = {
        {"6e14 + 6e14", [&] { return sechsBillionen + sechsBillionen; }},
        {"-6e14 - 6e14", [&] { return -sechsBillionen - sechsBillionen; }},
        {"max + 0.0001", [&] { return max + Currency::fromRaw(1); }},
        {"min - 0.0001", [&] { return min - Currency::fromRaw(1); }},
        {"+= keeps the old value", [&] { Currency c = max; c += eins; return c; }},
        {"-= on min", [&] { Currency c = min; c -= eins; return c; }},
        {"-min", [&] { return -min; }},
        {"abs(min)", [&] { return min.abs(); }},
        {"6e14 * 2", [&] { return sechsBillionen * 2; }},
        {"3 * 6e14", [&] { return 3 * sechsBillionen; }},
        {"min * -1", [&] { return min * -1; }},
        {"6e14.mul(2)", [&] { return sechsBillionen.mul(Currency::fromUnits(2)); }},
        {"6e14.div(0.5)", [&] { return sechsBillionen.div(Currency::fromRaw(5000)); }},
        {"min.divBy(-1)", [&] { return min.divBy(-1); }},
        {"max.rounded(0)", [&] { return max.rounded(0); }},
        {"fromUnits(10^15)", [&] { return Currency::fromUnits(1000000000000000); }},
        {"fromUnits(min int64)", [&] { return Currency::fromUnits(std::numeric_limits<int64_t>::min()); }},
    };
    for (const Fall& f : überläufe) {
        try {
            const Currency c = f.rechnung();
            ADD_FAILURE() << f.name << " gave " << c.toDotString().toStdString();
        } catch (const Laufzeitfehler& e) {
            EXPECT_EQ(e.Nummer, 6) << f.name;
        }
    }
    // Right at the edges nothing overflows.
    EXPECT_EQ((max - eins + eins), max);
    // The order matters: the amount first moves one unit away from the limit, since min - eins
    // would already throw.
    EXPECT_EQ((min + eins - eins), min);
    EXPECT_EQ(-max, Currency::fromRaw(std::numeric_limits<int64_t>::min() + 1));
    // Four places are the full precision of the type, so nothing is rounded, whereas
    // max.rounded(0) would have to go up to 922337203685478 and throws.
    EXPECT_EQ(min.rounded(4), min);
    // The most negative whole amount; one unit further, times 10000, would pass the int64 limit.
    EXPECT_EQ(Currency::fromUnits(-922337203685477), Currency::fromRaw(-9223372036854770000));
}

TEST(Currency, EveryAmountPrintsAndParsesBackToItself)
{
    const int64_t werte[] = {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min() + 1,
                             std::numeric_limits<int64_t>::max(), -1, 0, 1, -10000, 9999, -123456789};
    for (int64_t roh : werte) {
        const Currency c = Currency::fromRaw(roh);
        SCOPED_TRACE(c.toDotString().toStdString());
        EXPECT_EQ(Currency::parseDot(c.toDotString()), c);
        EXPECT_EQ(Currency::parseDot(c.toPlainString()), c);
        QString deutsch = c.toDotString();
        deutsch.replace(u'.', u',');
        EXPECT_EQ(Currency::parseGerman(deutsch), c);
    }
    EXPECT_EQ(Currency::fromRaw(std::numeric_limits<int64_t>::min()).toDotString(),
              QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(Currency::parseGerman(QStringLiteral("-922.337.203.685.477,5808")),
              Currency::fromRaw(std::numeric_limits<int64_t>::min()));
}
