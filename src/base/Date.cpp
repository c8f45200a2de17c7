/*
 * Converts between a count of seconds since 30.12.1899 and calendar fields, ISO and German text,
 * Qt dates and fractional day numbers. The seconds are the only state, so year, month and day are
 * worked out anew from the day number at each call. Numeric construction runs through serial,
 * which lets months and days outside their range roll over. Text runs through build instead, which
 * refuses such fields before serial could roll them. Day and time are split by floor division,
 * which keeps dates before 1899 consistent.
 */
#include "base/Date.h"

#include <cmath>

#include <QRegularExpression>

namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // January and February count as the end of the previous year, so the leap day falls on the
    // last day of the shifted year and needs no special case.
    y -= m <= 2;
    // The era is a block of 400 years, floored so that yoe stays within 0..399 for negative years
    // too.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * mp + 2) / 5 gives the days before the month: April (1) gives
    // 31, May (2) gives 61.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days, and 719468 days lie between 1 March of year 0 and
    // 1970-01-01.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil and must use the same shift and era, otherwise dates would not survive
// the way there and back.
void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this
    // gives (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 were counted to the year before, so the year moves forward again here.
    y = int(yy + (m <= 2));
}

// 30.12.1899 counted from 1970-01-01.
// constexpr: dates built by static initialisers in other files must not see it as 0.
constexpr int64_t kEpochOffset = daysFromCivil(1899, 12, 30);

// C++ division truncates towards zero, which would put the second before the epoch on day 0;
// floorDiv(-1, 86400) gives -1.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

bool Date::isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A month outside 1..12 gives 0 days, so no day can be valid in it.
int Date::daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

Date Date::serial(int year, int month, int day)
{
    // Two-digit years as DateSerial reads them.
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Counts months from 0 so that floor division carries whole years: month 13 becomes January of
    // the next year, month 0 becomes December of the year before.
    int64_t m0 = int64_t(month) - 1;
    int64_t y = year + floorDiv(m0, 12);
    int mm = int(m0 - floorDiv(m0, 12) * 12) + 1;
    // The day is added as an offset from the first of the month and may be zero, negative or past
    // the month's end.
    int64_t days = daysFromCivil(y, unsigned(mm), 1) - kEpochOffset + (day - 1);
    return fromSeconds(days * 86400);
}

// Hours, minutes and seconds are added as one sum, so values outside their range carry into the
// neighbouring days. Years 0 to 99 are shifted by serial.
Date Date::fromYmdHms(int year, int month, int day, int hour, int minute, int second)
{
    return serial(year, month, day).addSeconds(int64_t(hour) * 3600 + minute * 60 + second);
}

Date Date::fromQDate(const QDate& d)
{
    return serial(d.year(), d.month(), d.day());
}

// Milliseconds are dropped, not rounded.
Date Date::fromQDateTime(const QDateTime& dt)
{
    QTime t = dt.time();
    return fromYmdHms(dt.date().year(), dt.date().month(), dt.date().day(), t.hour(), t.minute(), t.second());
}

Date Date::fromSerial(double days)
{
    // Negative values count the day backwards and the fraction forwards.
    // Values far beyond any date (and NaN) give the serial 0 instead of an undefined conversion.
    if (!(std::abs(days) < 1e11))
        return {};
    // For -1.25 the whole part is -1 and the fraction 0.25, which gives 29.12.1899 06:00.
    double whole = days < 0 ? std::ceil(days) : std::floor(days);
    double frac = std::abs(days - whole);
    // A fraction that rounds to 86400 seconds simply carries into the next day.
    int64_t secs = int64_t(whole) * 86400 + int64_t(std::llround(frac * 86400.0));
    return fromSeconds(secs);
}

int64_t Date::dayNumber() const { return floorDiv(secs_, 86400); }
// Lies within 0..86399 even before the epoch: second -1 is day -1 with 86399 seconds.
int64_t Date::timeSeconds() const { return secs_ - dayNumber() * 86400; }

int Date::year() const
{
    int y, m, d;
    civilFromDays(dayNumber() + kEpochOffset, y, m, d);
    return y;
}

int Date::month() const
{
    int y, m, d;
    civilFromDays(dayNumber() + kEpochOffset, y, m, d);
    return m;
}

int Date::day() const
{
    int y, m, d;
    civilFromDays(dayNumber() + kEpochOffset, y, m, d);
    return d;
}

int Date::weekday() const
{
    // 30.12.1899 was a Saturday (7).
    int64_t w = (dayNumber() % 7 + 7) % 7;  // 0 = Saturday
    // Day 0 gives (0 + 6) % 7 + 1 = 7, Saturday; day 1 gives 1, Sunday.
    return int((w + 6) % 7) + 1;
}

Date Date::addMonths(int n) const
{
    int y = year(), m = month(), d = day();
    int64_t m0 = int64_t(m - 1) + n;
    int ny = int(y + floorDiv(m0, 12));
    int nm = int(m0 - floorDiv(m0, 12) * 12) + 1;
    // 31.01.2024 plus one month becomes 29.02.2024. The clamped day is final: going back one month
    // gives 29.01.2024.
    int nd = std::min(d, daysInMonth(ny, nm));
    // Calls daysFromCivil directly, because serial would move a resulting year below 100 into the
    // 1900s or 2000s.
    int64_t days = daysFromCivil(ny, unsigned(nm), unsigned(nd)) - kEpochOffset;
    return fromSeconds(days * 86400 + timeSeconds());
}

// The time of day is dropped; the result is midnight of the last day.
Date Date::monthEnd() const
{
    int y = year(), m = month();
    return serial(y, m, daysInMonth(y, m));
}

QDate Date::toQDate() const { return QDate(year(), month(), day()); }

QDateTime Date::toQDateTime() const
{
    return QDateTime(toQDate(), QTime(hour(), minute(), second()));
}

namespace {

// `v` (0 <= v < 10^stellen) as `stellen` digits with leading zeros.
void ziffernSchreiben(QChar* p, int v, int stellen)
{
    // Fills from the right, since v % 10 yields the last digit first.
    for (int i = stellen - 1; i >= 0; --i) {
        p[i] = QChar(u'0' + v % 10);
        v /= 10;
    }
}

}  // namespace

QString Date::toIsoDate() const
{
    int y, m, d;
    civilFromDays(dayNumber() + kEpochOffset, y, m, d);
    // The fast path has exactly four places for the year; a negative or longer one takes the
    // general formatting.
    if (y < 0 || y > 9999)
        return QStringLiteral("%1-%2-%3").arg(y, 4, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
    // Every date a file holds: written digit by digit (this text is made for every date stored).
    QString s(10, Qt::Uninitialized);
    // The string starts uninitialised, so all ten positions must be written below.
    QChar* p = s.data();
    ziffernSchreiben(p, y, 4);
    p[4] = QChar(u'-');
    ziffernSchreiben(p + 5, m, 2);
    p[7] = QChar(u'-');
    ziffernSchreiben(p + 8, d, 2);
    return s;
}

QString Date::toIso() const
{
    const int64_t sekunden = timeSeconds();
    // Midnight is written as a plain date, so the text does not tell it from a date without time.
    if (sekunden == 0)
        return toIsoDate();
    QString s = toIsoDate();
    const qsizetype n = s.size();
    // Nine more characters hold " hh:mm:ss". The length comes from the text because a year beyond
    // 9999 makes it longer, and the pointer is taken after the resize, which may move the data.
    s.resize(n + 9);
    QChar* p = s.data() + n;
    p[0] = QChar(u' ');
    ziffernSchreiben(p + 1, int(sekunden / 3600), 2);
    p[3] = QChar(u':');
    ziffernSchreiben(p + 4, int(sekunden / 60 % 60), 2);
    p[6] = QChar(u':');
    ziffernSchreiben(p + 7, int(sekunden % 60), 2);
    return s;
}

QString Date::toGerman() const
{
    QString s = QStringLiteral("%1.%2.%3")
                    .arg(day(), 2, 10, QChar(u'0'))
                    .arg(month(), 2, 10, QChar(u'0'))
                    .arg(year(), 4, 10, QChar(u'0'));
    if (hasTime())
        s += QStringLiteral(" %1:%2:%3")
                 .arg(hour(), 2, 10, QChar(u'0'))
                 .arg(minute(), 2, 10, QChar(u'0'))
                 .arg(second(), 2, 10, QChar(u'0'));
    return s;
}

namespace {

std::optional<Date> build(int y, int m, int d, int hh, int mi, int ss)
{
    // Refuses 31.02. instead of rolling it into March. Years below 100 are refused too, so serial
    // never reinterprets the year of a parsed text.
    if (m < 1 || m > 12 || d < 1 || d > Date::daysInMonth(y, m) || hh < 0 || hh > 23 || mi < 0 || mi > 59
        || ss < 0 || ss > 59 || y < 100 || y > 9999)
        return std::nullopt;
    return Date::fromYmdHms(y, m, d, hh, mi, ss);
}

} // namespace

namespace {

bool isoLeer(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0d);
}

// "yyyy-mm-dd", optionally followed by " hh:mm" or " hh:mm:ss" (a 'T' may stand for the space),
// digits 0-9 only; `zeichen(i)` gives the i-th of `n` characters, already trimmed.
template <typename Zeichen>
std::optional<Date> isoLesen(qsizetype n, Zeichen zeichen)
{
    // The length alone decides which fields exist, and it keeps every position read below within
    // the text.
    if (n != 10 && n != 16 && n != 19)
        return std::nullopt;
    int wert[6] = {0, 0, 0, 0, 0, 0};
    // Position of each field's first digit and its length; separators between them.
    static constexpr int anfang[6] = {0, 5, 8, 11, 14, 17};
    static constexpr int länge[6] = {4, 2, 2, 2, 2, 2};
    // Fields that are absent keep the value 0, so "2024-03-31 12:30" gets 0 seconds.
    const int felder = n == 10 ? 3 : n == 16 ? 5 : 6;
    for (int f = 0; f < felder; ++f) {
        for (int i = 0; i < länge[f]; ++i) {
            const char16_t c = zeichen(anfang[f] + i);
            if (c < u'0' || c > u'9')
                return std::nullopt;
            wert[f] = wert[f] * 10 + int(c - u'0');
        }
    }
    if (zeichen(4) != u'-' || zeichen(7) != u'-')
        return std::nullopt;
    if (n > 10) {
        const char16_t t = zeichen(10);
        if ((t != u' ' && t != u'T') || zeichen(13) != u':')
            return std::nullopt;
        if (n == 19 && zeichen(16) != u':')
            return std::nullopt;
    }
    return build(wert[0], wert[1], wert[2], wert[3], wert[4], wert[5]);
}

} // namespace

std::optional<Date> Date::fromIso(const QString& text)
{
    const QStringView s = QStringView(text).trimmed();
    return isoLesen(s.size(), [&s](qsizetype i) { return s[i].unicode(); });
}

std::optional<Date> Date::fromIsoUtf8(QByteArrayView text)
{
    qsizetype von = 0, bis = text.size();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return fromIso(QString::fromUtf8(text));  // other spaces than ASCII ones may surround it
    // Trims by moving two indexes, without creating a QString; a text of blanks only ends with
    // length 0 and is refused by isoLesen.
    while (von < bis && isoLeer(char16_t(text[von])))
        ++von;
    while (bis > von && isoLeer(char16_t(text[bis - 1])))
        --bis;
    return isoLesen(bis - von, [&text, von](qsizetype i) { return char16_t(static_cast<unsigned char>(text[von + i])); });
}

std::optional<Date> Date::parseGerman(const QString& text)
{
    if (auto iso = fromIso(text))
        return iso;
    // Three-digit years do not match. Seconds may be left out, but minutes must follow an hour.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int y = m.captured(3).toInt();
    // The century is added here because build refuses years below 100: "29" becomes 2029, "30"
    // becomes 1930.
    if (m.captured(3).size() == 2)
        y += y < 30 ? 2000 : 1900;
    // Groups that did not take part in the match convert to 0, so a date without time means
    // midnight.
    return build(y, m.captured(2).toInt(), m.captured(1).toInt(), m.captured(4).toInt(), m.captured(5).toInt(),
                 m.captured(6).toInt());
}
