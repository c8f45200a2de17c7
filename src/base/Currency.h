#pragma once
// Currency: a fixed-point amount with four decimals, held as a 64-bit count of ten-thousandths.
// All arithmetic is exact; rounding is half away from zero. Nothing goes through binary floating
// point except where a caller hands in a double, which is first read as its shortest decimal text.
// A result beyond the type (about ±922 337 203 685 477,5807) throws error 6, "Überlauf"
// (Laufzeitfehler); it never wraps around.
#include <compare>
#include <cstdint>
#include <optional>
#include <QString>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t tenThousandths) { Currency c; c.raw_ = tenThousandths; return c; }
    // Whole units (no rounding needed); beyond the type → overflow.
    static Currency fromUnits(int64_t units);
    // A double read through its shortest decimal representation, rounded half away from zero
    // to four decimals (0.1 + 0.2 as double 0.30000000000000004 gives 0.3000).
    static Currency fromDouble(double value);
    // Text in "." notation: "-1234.5678", "12", ".5", "1e3". Blanks around are ignored.
    // More than four decimals are rounded half away from zero. Empty or malformed → nullopt.
    static std::optional<Currency> parseDot(const QString& text);
    // Text in German notation: "1.234,56", "-12,5", "1234", read as a typed number is
    // (GetippterBetrag, base/Eingabezahl.h): a "." groups thousands only in groups of three
    // ("1.234"), otherwise a single one is the decimal point ("150.75").
    static std::optional<Currency> parseGerman(const QString& text);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / Scale; }
    // "." notation with exactly four decimals: "-1234.5000".
    QString toDotString() const;
    // Shortest "." notation: "1234.5", "-0.0001", "12".
    QString toPlainString() const;

    // Rounds half away from zero to n decimals (0..4); n > 4 leaves the value unchanged. The
    // highest amounts rounded up to a whole unit leave the type: overflow.
    Currency rounded(int decimals) const;
    // Truncated whole part and the sign.
    int64_t wholeUnits() const { return raw_ / Scale; }
    bool isZero() const { return raw_ == 0; }
    Currency abs() const { return raw_ < 0 ? -*this : *this; }

    // Sums, differences, products and the negation of the lowest amount that leave the type
    // throw error 6 (Laufzeitfehler).
    Currency operator-() const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator*(Currency a, int64_t n);
    friend Currency operator*(int64_t n, Currency a) { return a * n; }
    // Exact product with a rate given as double (read as its shortest decimal text), rounded half
    // away from zero to four decimals: 119.00 * 0.19 = 22.61. A product beyond the amount type,
    // and a rate that is no finite number, give 0.
    Currency mulRate(double rate) const;
    // Exact product with another amount (four decimals × four decimals), rounded to four decimals;
    // beyond the type → overflow.
    Currency mul(Currency other) const;
    // Quotient by an integer, rounded half away from zero to four decimals. Division by 0 gives 0;
    // the lowest amount divided by -1 overflows.
    Currency divBy(int64_t n) const;
    // Quotient by a rate given as double, rounded half away from zero. Division by 0, a rate that
    // is no finite number and a quotient beyond the amount type give 0.
    Currency divRate(double rate) const;
    // Quotient by another amount as double-free ratio (a / b) with four decimals. b = 0 gives 0; a
    // quotient beyond the type overflows.
    Currency div(Currency other) const;

    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

private:
    int64_t raw_ = 0;
};

// A decimal number given as an integer mantissa and a power of ten: value = mantissa * 10^exp10.
struct Decimal {
    __int128 mantissa = 0;
    int exp10 = 0;
};
// Shortest decimal form of a double (0.19 → {19, -2}); nullopt for NaN and infinities.
std::optional<Decimal> decimalFromDouble(double value);
// Rounds num/den half away from zero to an integer (den != 0).
__int128 divRoundHalfAway(__int128 num, __int128 den);
