#include "base/Currency.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/Eingabezahl.h"
#include "base/Laufzeitfehler.h"

namespace {

// 10^n for 0 <= n <= 38 (the largest power of ten a signed 128-bit integer holds).
__int128 pow10i(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// a * 10^n, or nothing when it does not fit 128 bits.
std::optional<__int128> mulPow10(__int128 a, int n)
{
    if (n > 38)
        return a == 0 ? std::optional<__int128>(0) : std::nullopt;
    __int128 r = 0;
    if (__builtin_mul_overflow(a, pow10i(n), &r))
        return std::nullopt;
    return r;
}

// A 128-bit result as an amount; 0 when it lies beyond the amount type.
Currency fromWide(__int128 v)
{
    if (v > INT64_MAX || v < INT64_MIN)
        return {};
    return Currency::fromRaw(static_cast<int64_t>(v));
}

// Brings mantissa * 10^exp10 to ten-thousandths, rounding half away from zero.
std::optional<int64_t> toRaw(__int128 mantissa, int exp10)
{
    int shift = exp10 + 4;
    __int128 v;
    if (shift >= 0) {
        auto w = mulPow10(mantissa, shift);
        if (!w)
            return std::nullopt;
        v = *w;
    } else {
        if (-shift > 36)
            return int64_t(0);
        v = divRoundHalfAway(mantissa, pow10i(-shift));
    }
    if (v > INT64_MAX || v < INT64_MIN)
        return std::nullopt;
    return static_cast<int64_t>(v);
}

// Parses digits with an optional fraction and exponent. `point` is the decimal point.
std::optional<Currency> parseNumber(const QString& textIn, QChar point)
{
    QString text = textIn.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool neg = false;
    if (text[i] == u'+' || text[i] == u'-') {
        neg = text[i] == u'-';
        ++i;
    }
    __int128 mant = 0;
    int exp10 = 0;
    int digits = 0;
    bool inFrac = false;
    for (; i < text.size(); ++i) {
        QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            if (mant < (__int128(1) << 100)) {
                mant = mant * 10 + (c.unicode() - '0');
                if (inFrac)
                    --exp10;
            } else if (!inFrac) {
                ++exp10;
            }
            ++digits;
        } else if (c == point && !inFrac) {
            inFrac = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool eneg = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            eneg = text[i] == u'-';
            ++i;
        }
        int e = 0, ed = 0;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            e = std::min(e * 10 + (text[i].unicode() - '0'), 1000);
            ++i;
            ++ed;
        }
        if (ed == 0)
            return std::nullopt;
        exp10 += eneg ? -e : e;
    }
    if (i != text.size())
        return std::nullopt;
    auto raw = toRaw(neg ? -mant : mant, exp10);
    if (!raw)
        return std::nullopt;
    return Currency::fromRaw(*raw);
}

// A 128-bit result as an amount; overflow when it lies beyond the type.
Currency checked(__int128 v)
{
    if (v > INT64_MAX || v < INT64_MIN)
        UeberlaufAusloesen();
    return Currency::fromRaw(static_cast<int64_t>(v));
}

} // namespace

Currency Currency::fromUnits(int64_t units)
{
    return checked(__int128(units) * Scale);
}

Currency Currency::operator-() const
{
    return checked(-__int128(raw_));
}

Currency operator+(Currency a, Currency b)
{
    return checked(__int128(a.raw_) + b.raw_);
}

Currency operator-(Currency a, Currency b)
{
    return checked(__int128(a.raw_) - b.raw_);
}

Currency operator*(Currency a, int64_t n)
{
    return checked(__int128(a.raw_) * n);
}

__int128 divRoundHalfAway(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    bool neg = num < 0;
    __int128 a = neg ? -num : num;
    __int128 q = a / den;
    __int128 r = a % den;
    if (r * 2 >= den)
        ++q;
    return neg ? -q : q;
}

std::optional<Decimal> decimalFromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    *res.ptr = 0;
    // Shortest round-trip form, e.g. "0.19", "1e-05", "-123.25", "1.5e+20".
    Decimal d;
    const char* p = buf;
    bool neg = false;
    if (*p == '-') {
        neg = true;
        ++p;
    }
    bool frac = false;
    for (; *p && *p != 'e'; ++p) {
        if (*p == '.') {
            frac = true;
            continue;
        }
        d.mantissa = d.mantissa * 10 + (*p - '0');
        if (frac)
            --d.exp10;
    }
    if (*p == 'e')
        d.exp10 += std::atoi(p + 1);
    if (neg)
        d.mantissa = -d.mantissa;
    return d;
}

Currency Currency::fromDouble(double value)
{
    // A double that is the nearest one to a whole number of ten-thousandths has that number as
    // its shortest decimal form too, as long as doubles lie closer together than half a
    // ten-thousandth (below 10^11): the form need not be written out. False for NaN and infinity.
    if (std::abs(value) < 1e11) {
        const int64_t r = std::llround(value * double(Scale));
        if (static_cast<double>(r) / double(Scale) == value)
            return fromRaw(r);
    }
    auto d = decimalFromDouble(value);
    if (!d)
        return {};
    auto raw = toRaw(d->mantissa, d->exp10);
    return raw ? fromRaw(*raw) : Currency{};
}

std::optional<Currency> Currency::parseDot(const QString& text)
{
    return parseNumber(text, u'.');
}

std::optional<Currency> Currency::parseGerman(const QString& text)
{
    return GetippterBetrag(text);
}

QString Currency::toDotString() const
{
    // The magnitude as unsigned: the lowest amount has no positive counterpart in int64_t.
    const uint64_t a = raw_ < 0 ? 0 - static_cast<uint64_t>(raw_) : static_cast<uint64_t>(raw_);
    QString s = QString::number(a / uint64_t(Scale)) + u'.' +
                QStringLiteral("%1").arg(a % uint64_t(Scale), 4, 10, QChar(u'0'));
    return raw_ < 0 ? u'-' + s : s;
}

QString Currency::toPlainString() const
{
    QString s = toDotString();
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    __int128 unit = pow10i(4 - decimals);
    return checked(divRoundHalfAway(raw_, unit) * unit);
}

Currency Currency::mulRate(double rate) const
{
    auto d = decimalFromDouble(rate);
    if (!d)
        return {};
    __int128 m = d->mantissa;
    int e = d->exp10;
    // Keep the product in range: trim excess precision of the rate (more than 20 digits).
    while (e < -20) {
        m = divRoundHalfAway(m, 10);
        ++e;
    }
    __int128 prod = __int128(raw_) * m;
    if (e >= 0) {
        auto v = mulPow10(prod, e);
        return v ? fromWide(*v) : Currency{};
    }
    return fromWide(divRoundHalfAway(prod, pow10i(-e)));
}

Currency Currency::mul(Currency other) const
{
    return checked(divRoundHalfAway(__int128(raw_) * other.raw_, Scale));
}

Currency Currency::divBy(int64_t n) const
{
    if (n == 0)
        return {};
    return checked(divRoundHalfAway(raw_, n));
}

Currency Currency::divRate(double rate) const
{
    auto d = decimalFromDouble(rate);
    if (!d || d->mantissa == 0)
        return {};
    // raw / (m * 10^e) = raw * 10^-e / m
    __int128 num = raw_;
    __int128 den = d->mantissa;
    int e = d->exp10;
    if (e < 0) {
        auto n = mulPow10(num, -e);
        return n ? fromWide(divRoundHalfAway(*n, den)) : Currency{};
    }
    // A divisor beyond 128 bits leaves less than half a ten-thousandth of any amount.
    auto n = mulPow10(den, e);
    return n ? fromWide(divRoundHalfAway(num, *n)) : Currency{};
}

Currency Currency::div(Currency other) const
{
    if (other.raw_ == 0)
        return {};
    return checked(divRoundHalfAway(__int128(raw_) * Scale, other.raw_));
}
