#pragma once
// Date: a calendar date with an optional time of day, counted in whole seconds from
// 30.12.1899 00:00:00 (day numbering of date values: 1.1.1900 is day 2).
#include <compare>
#include <cstdint>
#include <optional>
#include <QDate>
#include <QDateTime>
#include <QString>

class Date {
public:
    constexpr Date() = default;

    // Builds a date from year, month and day as DateSerial does: months and days outside their
    // range roll over (month 13 = January of the next year, day 0 = last day of the month before).
    static Date serial(int year, int month, int day);
    static Date fromYmd(int year, int month, int day) { return serial(year, month, day); }
    static Date fromYmdHms(int year, int month, int day, int hour, int minute, int second);
    static Date fromQDate(const QDate& d);
    static Date fromQDateTime(const QDateTime& dt);
    // Day number with fraction of a date value (0 = 30.12.1899). A value that is no
    // number or lies far beyond every date (more than 10^11 days) gives day 0.
    static Date fromSerial(double days);
    static constexpr Date fromSeconds(int64_t s) { Date d; d.secs_ = s; return d; }
    // "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" (also with "T"); nullopt for anything else.
    static std::optional<Date> fromIso(const QString& text);
    // The same from UTF-8 bytes (as a database returns them).
    static std::optional<Date> fromIsoUtf8(QByteArrayView text);
    // German input "31.3.24", "31.03.2024", "31.03.2024 12:30", also ISO; two-digit years
    // 00..29 are 2000..2029, 30..99 are 1930..1999. nullopt for an invalid date.
    static std::optional<Date> parseGerman(const QString& text);

    int year() const;
    int month() const;
    int day() const;
    int hour() const { return int(timeSeconds() / 3600); }
    int minute() const { return int(timeSeconds() / 60 % 60); }
    int second() const { return int(timeSeconds() % 60); }
    // 1 = Sunday … 7 = Saturday (Weekday numbering).
    int weekday() const;
    bool hasTime() const { return timeSeconds() != 0; }

    Date dateOnly() const { return fromSeconds(dayNumber() * 86400); }
    Date addDays(int64_t n) const { return fromSeconds(secs_ + n * 86400); }
    Date addSeconds(int64_t n) const { return fromSeconds(secs_ + n); }
    // Adds months and keeps the day, clamped to the last day of the target month.
    Date addMonths(int n) const;
    Date addYears(int n) const { return addMonths(12 * n); }
    Date monthEnd() const;
    Date monthStart() const { return serial(year(), month(), 1); }

    int64_t dayNumber() const;  // whole days since 30.12.1899 (floor)
    int64_t seconds() const { return secs_; }
    double toSerial() const { return double(secs_) / 86400.0; }
    int64_t daysTo(Date other) const { return other.dayNumber() - dayNumber(); }

    QDate toQDate() const;
    QDateTime toQDateTime() const;
    // "yyyy-mm-dd" for a date without time, "yyyy-mm-dd hh:mm:ss" with time.
    QString toIso() const;
    QString toIsoDate() const;
    // "dd.mm.yyyy" (with " hh:mm:ss" when a time is set).
    QString toGerman() const;

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

    friend constexpr auto operator<=>(Date a, Date b) = default;
    friend constexpr bool operator==(Date a, Date b) = default;

private:
    int64_t timeSeconds() const;
    int64_t secs_ = 0;
};
