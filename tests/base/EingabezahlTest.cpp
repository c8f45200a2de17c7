// The one reader of typed numbers: German first, a point groups thousands only in groups of three,
// otherwise a single point is the decimal point; what fits no reading is none.
#include <optional>

#include <gtest/gtest.h>

#include "base/Eingabezahl.h"
#include "base/Variant.h"
#include "base/Zahltext.h"

namespace {

Currency B(const char* text)
{
    return *Currency::parseDot(QString::fromLatin1(text));
}

}  // namespace

TEST(Eingabezahl, TypedTextsAndWhatTheyAreRead)
{
    struct Fall {
        const char16_t* text;
        const char* betrag;   // nullptr: refused
    };
    const Fall fälle[] = {
        // A comma is the decimal separator.
        {u"1,5", "1.5"},
        {u"-12,5", "-12.5"},
        {u"+4", "4"},
        {u",5", "0.5"},
        {u"5,", "5"},
        {u"  150,75 ", "150.75"},
        // A point groups thousands where every group after it has three digits.
        {u"1.234", "1234"},
        {u"1.234,56", "1234.56"},
        {u"12.345.678,9", "12345678.9"},
        {u"-1.000", "-1000"},
        {u"1.234,", "1234"},
        // Otherwise a single point is the decimal point.
        {u"1.0850", "1.085"},
        {u"0.9", "0.9"},
        {u"150.75", "150.75"},
        {u"250.50", "250.5"},
        {u"1.5", "1.5"},
        {u"-0.5", "-0.5"},
        {u".5", "0.5"},
        {u"5.", "5"},
        {u"0.075", "0.075"},        // a 0 in front groups nothing
        {u"1234.567", "1234.567"},  // four digits in front group nothing
        {u"1.23456", "1.2346"},     // an amount keeps four decimals, rounded half away from zero
        // Exponents, as numbers beyond fifteen digits are written.
        {u"1,5E3", "1500"},
        {u"1E+2", "100"},
        {u"2.5e-1", "0.25"},
        // Fits no reading.
        {u"1,234.56", nullptr},
        {u"1.2.3", nullptr},
        {u"1.234.5", nullptr},
        {u"1.2,5", nullptr},
        {u"0.123,5", nullptr},
        {u"1,2,3", nullptr},
        {u"12a", nullptr},
        {u"250,5x", nullptr},
        {u"1 234", nullptr},
        {u"- 5", nullptr},
        {u"--5", nullptr},
        {u"+-5", nullptr},
        {u"12,50-", nullptr},
        {u"1.234,56 €", nullptr},
        {u"1e", nullptr},
        {u"e5", nullptr},
        {u"-", nullptr},
        {u".", nullptr},
        {u",", nullptr},
        {u"inf", nullptr},
        {u"nan", nullptr},
        {u"", nullptr},
        {u"   ", nullptr},
    };
    for (const Fall& f : fälle) {
        const QString text = QString::fromUtf16(f.text);
        SCOPED_TRACE(text.toStdString());
        const std::optional<Currency> b = GetippterBetrag(text);
        const std::optional<double> z = GetippteZahl(text);
        if (!f.betrag) {
            EXPECT_FALSE(b.has_value());
            EXPECT_FALSE(z.has_value());
            continue;
        }
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(*b, B(f.betrag));
        ASSERT_TRUE(z.has_value());
        EXPECT_EQ(Currency::fromDouble(*z), B(f.betrag));
    }
}

// The limits of the types: an amount beyond the amounts and a number beyond the doubles are none;
// a tiny number is 0; long digit runs keep their value.
TEST(Eingabezahl, LimitsOfTheTypes)
{
    EXPECT_FALSE(GetippterBetrag(QStringLiteral("1.000.000.000.000.000")).has_value());
    EXPECT_EQ(GetippteZahl(QStringLiteral("1.000.000.000.000.000")), 1e15);
    EXPECT_FALSE(GetippteZahl(QStringLiteral("1E400")).has_value());
    EXPECT_EQ(GetippteZahl(QStringLiteral("1E-400")), 0.0);
    EXPECT_EQ(GetippterBetrag(QStringLiteral("0,00005")), B("0.0001"));
    EXPECT_EQ(GetippterBetrag(QStringLiteral("922.337.203.685.477,5807")), Currency::fromRaw(INT64_MAX));
    EXPECT_EQ(GetippteZahl(QStringLiteral("0,") + QString(60, u'3')), 1.0 / 3.0);
}

// The readers of the program take typed text the same way: a currency amount, CDbl and IsNumeric.
TEST(Eingabezahl, AmountsAndVariantsReadTypedTextTheSameWay)
{
    for (const char* t : {"1.0850", "150.75", "1.234", "1.234,56", "0,9", "-12,5"}) {
        const QString text = QString::fromLatin1(t);
        SCOPED_TRACE(t);
        EXPECT_EQ(Currency::parseGerman(text), GetippterBetrag(text));
        bool ok = false;
        EXPECT_EQ(Variant(text).toDouble(&ok), *GetippteZahl(text));
        EXPECT_TRUE(ok);
        EXPECT_EQ(Variant(text).toCurrency(), *GetippterBetrag(text));
        EXPECT_TRUE(Variant(text).isNumeric());
    }
    for (const char* t : {"1,234.56", "1.2.3", "12a"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(Currency::parseGerman(QString::fromLatin1(t)).has_value());
        EXPECT_FALSE(Variant(QString::fromLatin1(t)).isNumeric());
    }
    // What the program writes in "." notation and reads back stays the same.
    EXPECT_EQ(Variant(QStringLiteral("0.19")).toDouble(), 0.19);
    EXPECT_EQ(Variant(DoubleText(1e20)).toDouble(), 1e20);
    EXPECT_EQ(Variant(DoubleText(-0.000015)).toDouble(), -0.000015);
}

// A number handed on as a list shows it is read the same way, with its currency sign, a sign
// behind or parentheses around.
TEST(Eingabezahl, NumbersAsListsShowThem)
{
    const std::pair<const char16_t*, const char*> fälle[] = {
        {u"12,50-", "-12.5"},   {u"(12,50)", "-12.5"},  {u"1.234,56 €", "1234.56"}, {u"€ -3", "-3"},
        {u"150.75", "150.75"},  {u"1.234", "1234"},     {u"1.0850", "1.085"},       {u"-12,50-", nullptr},
        {u"(-5)", nullptr},     {u"1.2.3", nullptr},    {u"12a", nullptr},          {u"€", nullptr},
    };
    for (const auto& [text, betrag] : fälle) {
        const QString t = QString::fromUtf16(text);
        SCOPED_TRACE(t.toStdString());
        const auto d = GezeigteDezimalzahl(t);
        ASSERT_EQ(d.has_value(), betrag != nullptr);
        if (d) {
            EXPECT_EQ(BetragAusDezimal(*d), B(betrag));
        }
    }
}
