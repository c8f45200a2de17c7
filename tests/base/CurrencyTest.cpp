#include <gtest/gtest.h>

#include <limits>

#include "base/Currency.h"

namespace {
Currency dot(const char* s) { return *Currency::parseDot(QString::fromUtf8(s)); }
}

TEST(Currency, ParsesDotAndGermanNotation)
{
    struct Case { const char* text; bool german; std::optional<int64_t> raw; };
    const Case cases[] = {
        {"1234.5678", false, 12345678}, {"-0.0001", false, -1}, {".5", false, 5000}, {"12", false, 120000},
        {"1e3", false, 10000000},       {"2.67505", false, 26751}, {"-2.67505", false, -26751},
        {"", false, std::nullopt},      {"abc", false, std::nullopt}, {"1.2.3", false, std::nullopt},
        {"1.234,56", true, 12345600},   {"-12,5", true, -125000}, {" 7 ", true, 70000},
        {"1,2,3", true, std::nullopt},  {"12a", true, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = c.german ? Currency::parseGerman(QString::fromUtf8(c.text)) : Currency::parseDot(QString::fromUtf8(c.text));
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
