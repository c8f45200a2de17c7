/*
 * Checks dates, the clock behind the current time, the Variant value type, Val and the
 * Windows-1252 conversion. Dates are built from fields, day numbers or text; a day number counts
 * from 30.12.1899, and readers of text return an empty optional for a date that does not exist.
 * Variant conversions report success through a bool pointer, whereas Val and ValCurrency throw
 * error 6 when a number does not fit. The clock test relies on real time passing between its
 * readings and on a test clock that acts only while its object lives.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <thread>

#include <QDateTime>

#include "base/Date.h"
#include "base/Laufzeitfehler.h"
#include "base/Uhr.h"
#include "base/Variant.h"

TEST(Date, SerialRollsOverLikeDateSerial)
{
    // Fields outside their range carry over: month 13 is January of the next year, month 0
    // December of the year before, and day 0 the last day of the month before.
    EXPECT_EQ(Date::serial(2024, 13, 1), Date::fromYmd(2025, 1, 1));
    EXPECT_EQ(Date::serial(2024, 3, 0), Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(Date::serial(2023, 3, 0).day(), 28);
    EXPECT_EQ(Date::serial(2024, 0, 1), Date::fromYmd(2023, 12, 1));
    EXPECT_EQ(Date::serial(1900, 1, 1).toSerial(), 2.0);
    // The day is cut to the length of the target month, not carried over: 31 January plus one
    // month is 29 February in a leap year.
    EXPECT_EQ(Date::fromYmd(2024, 1, 31).addMonths(1), Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(Date::fromYmd(2024, 2, 10).monthEnd(), Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(Date::fromYmd(2024, 3, 15).weekday(), 6);  // Friday
    EXPECT_TRUE(Date::isLeapYear(2000));
    EXPECT_FALSE(Date::isLeapYear(1900));
}

// "Now" is the local time in whole seconds, asked often; a test clock takes its place while it is
// set, and the system clock is back at once when it goes.
TEST(Uhr, JetztIstDieOrtszeitInGanzenSekundenUndFolgtDerTestuhr)
{
    // Jetzt() read between two looks at the system clock lies between them (the first cut to its
    // whole second), however long the machine takes between the looks.
    auto nahe = [](Date* gelesen = nullptr) {
        QDateTime vorher = QDateTime::currentDateTime();
        // Jetzt() carries no milliseconds. Read at 12:00:00.700 it gives 12:00:00, which would lie
        // before an uncut first look and fail the comparison.
        vorher = vorher.addMSecs(-vorher.time().msec());
        const Date d = Jetzt();
        const QDateTime nachher = QDateTime::currentDateTime();
        if (gelesen)
            *gelesen = d;
        const QDateTime zeit(QDate(d.year(), d.month(), d.day()), QTime(d.hour(), d.minute(), d.second()));
        return zeit >= vorher && zeit <= nachher;
    };
    for (int i = 0; i < 3; ++i) {
        Date a;
        EXPECT_TRUE(nahe(&a)) << a.toIso().toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    const Date fest = Date::fromYmdHms(2024, 2, 29, 13, 14, 15);
    {
        // The block ends the life of uhr, and with it the fixed time, before the checks that
        // follow.
        FesteUhr uhr(fest);
        EXPECT_EQ(Jetzt(), fest);
        EXPECT_EQ(Heute(), Date::fromYmd(2024, 2, 29));
    }
    EXPECT_TRUE(nahe());
    EXPECT_NE(Jetzt(), fest);
    // Later seconds give later values.
    const Date vorher = Jetzt();
    // Longer than one second, so the value cut to whole seconds must move on; 400 ms could end
    // within the same second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_GT(Jetzt().toSerial(), vorher.toSerial());
}

TEST(Date, IsoAndGermanText)
{
    Date d = Date::fromYmdHms(2024, 12, 31, 17, 30, 5);
    EXPECT_EQ(d.toIso(), QStringLiteral("2024-12-31 17:30:05"));
    EXPECT_EQ(d.dateOnly().toIso(), QStringLiteral("2024-12-31"));
    EXPECT_EQ(Date::fromIso(QStringLiteral("2024-12-31 17:30:05")), d);
    EXPECT_FALSE(Date::fromIso(QStringLiteral("2024-02-30")).has_value());
    // Two-digit years get their century from the reader: 24 becomes 2024, and 95 in the next case
    // 1995.
    EXPECT_EQ(Date::parseGerman(QStringLiteral("31.3.24")), Date::fromYmd(2024, 3, 31));
    EXPECT_EQ(Date::parseGerman(QStringLiteral("1.1.95")), Date::fromYmd(1995, 1, 1));
    EXPECT_FALSE(Date::parseGerman(QStringLiteral("31.4.2024")).has_value());
    EXPECT_FALSE(Date::parseGerman(QStringLiteral("Montag")).has_value());
}

// The ISO text is written digit by digit for the years 0 to 9999: zeros in front of months, days
// and times, the time left out at midnight, and beyond those years the general number form.
TEST(Date, IsoTextAtTheEdgesOfItsFields)
{
    struct Fall {
        Date datum;
        const char* text;
    };
    const Fall fälle[] = {
        {Date::fromYmd(100, 1, 1), "0100-01-01"},
        {Date::fromYmd(1000, 10, 1), "1000-10-01"},
        {Date::fromYmd(9999, 12, 31), "9999-12-31"},
        {Date::fromYmdHms(9999, 12, 31, 23, 59, 59), "9999-12-31 23:59:59"},
        {Date::fromYmdHms(2024, 2, 29, 0, 0, 1), "2024-02-29 00:00:01"},
        {Date::fromYmdHms(1899, 12, 30, 7, 5, 0), "1899-12-30 07:05:00"},
        {Date::fromYmd(10000, 1, 1), "10000-01-01"},
    };
    for (const Fall& f : fälle) {
        EXPECT_EQ(f.datum.toIso(), QString::fromUtf8(f.text));
        if (f.datum.year() <= 9999) {
            EXPECT_EQ(Date::fromIso(f.datum.toIso()), f.datum) << f.text;
        }
    }
    EXPECT_EQ(Date::fromYmdHms(2024, 5, 6, 7, 8, 9).toIsoDate(), QStringLiteral("2024-05-06"));
}

// The text forms a database returns: the same answer from characters and from UTF-8 bytes.
TEST(Date, IsoFormsFromTextAndBytes)
{
    struct Fall {
        const char* text;
        std::optional<Date> erwartet;
    };
    // Seconds may be missing, but a trailing colon without them is refused, as is a field short of
    // its digits. Hour 24 and the year 0099 are refused although their digits fit the form.
    const Fall fälle[] = {
        {"2024-03-05", Date::fromYmd(2024, 3, 5)},
        {" 2024-03-05\t", Date::fromYmd(2024, 3, 5)},
        {"2024-03-05T07:08", Date::fromYmdHms(2024, 3, 5, 7, 8, 0)},
        {"2024-03-05 07:08:09", Date::fromYmdHms(2024, 3, 5, 7, 8, 9)},
        {"\xc2\xa0" "2024-03-05\xc2\xa0", Date::fromYmd(2024, 3, 5)},  // no-break spaces around it
        {"2024-03-05 07:08:", std::nullopt},
        {"2024-03-05 7:08:09", std::nullopt},
        {"2024-03-05X07:08", std::nullopt},
        {"2024/03/05", std::nullopt},
        {"2024-3-05", std::nullopt},
        {"2024-03-05 24:00", std::nullopt},
        {"0099-03-05", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"\xd9\xa2" "024-03-05", std::nullopt},  // a digit that is no ASCII digit
        {"", std::nullopt},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(Date::fromIso(QString::fromUtf8(f.text)), f.erwartet);
        EXPECT_EQ(Date::fromIsoUtf8(QByteArrayView(f.text)), f.erwartet);
    }
}

TEST(Variant, NullAndEmptyStayApart)
{
    // e is Empty by default construction; Null has to be asked for. Both give an empty string, but
    // only Empty converts with ok true.
    Variant e, n = Variant::null();
    EXPECT_TRUE(e.isEmpty());
    EXPECT_FALSE(e.isNull());
    EXPECT_TRUE(n.isNull());
    EXPECT_NE(e, n);
    bool ok = true;
    EXPECT_EQ(n.toString(&ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(e.toString(&ok), QString());
    EXPECT_TRUE(ok);
    EXPECT_EQ(e.toDouble(&ok), 0.0);
    EXPECT_TRUE(ok);
}

TEST(Variant, ConversionsUnderGermanRules)
{
    EXPECT_EQ(Variant(1.5).toString(), QStringLiteral("1,5"));
    EXPECT_EQ(Variant(true).toString(), QStringLiteral("Wahr"));
    EXPECT_EQ(Variant(Currency::fromRaw(-12345)).toString(), QStringLiteral("-1,2345"));
    EXPECT_EQ(Variant(Date::fromYmd(2024, 3, 5)).toString(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(Variant(2.5).toLong(), 2);  // halves to even
    EXPECT_EQ(Variant(3.5).toLong(), 4);
    EXPECT_EQ(Variant(Currency::fromRaw(25000)).toInt16(), 2);
    bool ok = true;
    Variant(40000).toInt16(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Variant("1.234,5").toDouble(), 1234.5);
    EXPECT_EQ(Variant("1.234,5").toCurrency(), Currency::fromRaw(12345000));
    Variant("x").toDouble(&ok);
    EXPECT_FALSE(ok);
    for (const char* t : {"Wahr", "true", "-1", "5"})
        EXPECT_TRUE(Variant(t).toBool()) << t;
    for (const char* t : {"Falsch", "FALSE", "0"})
        EXPECT_FALSE(Variant(t).toBool()) << t;
    Variant("ja").toBool(&ok);
    EXPECT_FALSE(ok);
}

TEST(Variant, NumbersBeyondTheDateRangeAreNoDate)
{
    struct Fall { double tage; bool datum; };
    // The range runs from 1.1.0100, day -657434, to the end of 31.12.9999. So 2958465.99 is still
    // inside that last day and 2958466 is the first day outside.
    const Fall fälle[] = {{-657434, true}, {2958465.99, true}, {-657435, false}, {2958466, false},
                          {1e300, false}, {-1e300, false}, {std::numeric_limits<double>::infinity(), false}};
    for (const Fall& f : fälle) {
        // Starts as the opposite of the expected answer, so the check fails if toDate leaves ok
        // untouched.
        bool ok = !f.datum;
        const Date d = Variant(f.tage).toDate(&ok);
        EXPECT_EQ(ok, f.datum) << f.tage;
        if (!f.datum) {
            EXPECT_EQ(d, Date{}) << f.tage;
        }
    }
    EXPECT_EQ(Variant(-657434.0).toDate(), Date::fromYmd(100, 1, 1));
    EXPECT_EQ(Variant(2958465.0).toDate(), Date::fromYmd(9999, 12, 31));
    EXPECT_EQ(Date::fromSerial(std::numeric_limits<double>::quiet_NaN()), Date{});
    EXPECT_EQ(Date::fromSerial(1e200), Date{});
}

TEST(Variant, ValReadsNumbersByItsRules)
{
    struct Case { const char* text; double value; };
    // Blanks are skipped even between digits, and reading stops at the first character that no
    // longer fits: the comma in 12,5 leaves 12, the second point in 1.5.6 leaves 1.5. &H1F is 16 +
    // 15, &O17 is 8 + 7.
    const Case cases[] = {
        {"  12 34 .5x", 1234.5}, {"-7", -7}, {"abc", 0}, {"", 0}, {"1.5.6", 1.5},
        {"3e2", 300}, {"&H1F", 31}, {"&O17", 15}, {"12,5", 12}, {"+.25", 0.25},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(ValCurrency(QStringLiteral(" 2.675 ")), Currency::fromRaw(26750));
}

TEST(Variant, ValRefusesHexAndOctalNumbersBeyondSixtyFourBits)
{
    // Read in 64 bits these wrapped around to -1 or to a huge wrong amount.
    struct Fall { const char* text; std::optional<double> wert; std::optional<int64_t> betragRoh; };
    // &H8000000000000000 is 2^63, one above the int64 limit; 21 octal sevens are 63 set bits and
    // fit, 22 do not. &H4000000000000 is 2^50, about 1.126·10^15, which a double holds but an
    // amount, ending near 9.22·10^14, does not.
    const Fall fälle[] = {
        {"&H7FFFFFFFFFFFFFFF", 9223372036854775807.0, std::nullopt},  // Val fits, the amount does not
        {"&HFFFFFFFFFFFFFFFFF", std::nullopt, std::nullopt},
        {"&H8000000000000000", std::nullopt, std::nullopt},
        {"&O777777777777777777777", 9223372036854775807.0, std::nullopt},
        {"&O7777777777777777777777", std::nullopt, std::nullopt},
        {"&H4000000000000", 1125899906842624.0, std::nullopt},
        {"&H346DC5D638865", 922337203685477.0, 9223372036854770000},   // the largest whole amount
        {"&h1f", 31.0, 310000},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.text);
        const QString text = QString::fromUtf8(f.text);
        if (f.wert) {
            EXPECT_DOUBLE_EQ(Val(text), *f.wert);
        } else {
            try {
                Val(text);
                ADD_FAILURE() << "no overflow";
            } catch (const Laufzeitfehler& e) {
                EXPECT_EQ(e.Nummer, 6);
                EXPECT_EQ(e.Beschreibung, QStringLiteral("Überlauf"));
            }
        }
        if (f.betragRoh)
            EXPECT_EQ(ValCurrency(text).raw(), *f.betragRoh);
        else
            EXPECT_THROW(ValCurrency(text), Laufzeitfehler);
    }
    EXPECT_THROW(ValCurrency(QStringLiteral("1e15")), Laufzeitfehler);
    // Doubles of this size lie 0.125 apart, so the result can match only if the decimal digits are
    // read without passing through a double.
    EXPECT_EQ(ValCurrency(QStringLiteral("-922337203685477.5808")).raw(), std::numeric_limits<int64_t>::min());
}

#include "base/Codepage.h"

TEST(Codepage, RoundTripsEveryByteAndMarksLostCharacters)
{
    // The run over 256 values includes the five bytes that Windows-1252 leaves undefined; they too
    // must come back unchanged.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(ZuCp1252(VonCp1252(all)), all);
    EXPECT_EQ(VonCp1252(QByteArray("\x80\xe4\xdf", 3)), QStringLiteral("€äß"));
    bool ok = true;
    // The emoji is two UTF-16 units but one character, so it leaves one question mark, not two.
    EXPECT_EQ(ZuCp1252(QStringLiteral("a\u4e2db😀"), &ok), QByteArray("a?b?"));
    EXPECT_FALSE(ok);
    // ok is still false from the lost characters, so this call has to set it.
    ZuCp1252(QStringLiteral("Größe €"), &ok);
    EXPECT_TRUE(ok);
}
