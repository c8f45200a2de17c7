/*
 * Reads a typed German number into a whole mantissa and a power of ten, then turns these into a
 * double or an amount. DezimalAusText does all the parsing; DoubleAusDezimal and BetragAusDezimal
 * each work from its result, so an amount never passes through a double. Unreadable text and a
 * result too large for its type both come back as nullopt.
 */
#include "base/Zahltext.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0xA0);
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Digits are added only below 1e35, so the mantissa stays under 1e36, within the __int128 limit of
// about 1.7e38.
constexpr __int128 kMantissaLimit = __int128(1000000000000000000LL) * 100000000000000000LL;  // 1e35

// Valid up to n = 38, as 10^39 no longer fits; the caller checks this.
__int128 pow10i(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

} // namespace

std::optional<Decimal> DezimalAusText(const QString& text)
{
    const QChar* p = text.constData();
    int i = 0;
    int end = int(text.size());
    auto trim = [&] {
        while (i < end && isBlank(p[i]))
            ++i;
        while (end > i && isBlank(p[end - 1]))
            --end;
    };
    trim();
    if (i >= end)
        return std::nullopt;

    bool neg = false;
    bool signSeen = false;
    bool euroSeen = false;
    // Brackets mean negative and count as the sign: "(12,50)" gives -12,50, and "(-5)" is refused.
    if (p[i] == u'(') {
        if (p[end - 1] != u')')
            return std::nullopt;
        neg = signSeen = true;
        ++i;
        --end;
        trim();
    }
    // Sign and currency symbol in front, in either order.
    for (int k = 0; k < 2 && i < end; ++k) {
        if (!euroSeen && p[i] == QChar(0x20AC)) {
            euroSeen = true;
            ++i;
            trim();
        } else if (!signSeen && (p[i] == u'+' || p[i] == u'-')) {
            signSeen = true;
            neg = p[i] == u'-';
            ++i;
            trim();
        }
    }
    // The same behind the number.
    for (int k = 0; k < 2 && i < end; ++k) {
        if (!euroSeen && p[end - 1] == QChar(0x20AC)) {
            euroSeen = true;
            --end;
            trim();
        } else if (!signSeen && (p[end - 1] == u'+' || p[end - 1] == u'-')) {
            signSeen = true;
            neg = p[end - 1] == u'-';
            --end;
            trim();
        }
    }

    __int128 mant = 0;
    int exp10 = 0;
    int digits = 0;
    bool inFrac = false;
    // "1.234,5" gives mantissa 12345 and exp10 -1.
    for (; i < end; ++i) {
        QChar c = p[i];
        if (isAsciiDigit(c)) {
            if (mant < kMantissaLimit) {
                mant = mant * 10 + (c.unicode() - '0');
                if (inFrac)
                    --exp10;
            } else if (!inFrac) {
                ++exp10;  // further whole digits only scale; further decimals cannot matter
            }
            ++digits;
        } else if (c == u'.' && !inFrac && digits > 0) {
            // Group lengths are not checked, so "1.5" reads as 15.
            continue;  // thousands separator
        } else if (c == u',' && !inFrac) {
            inFrac = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < end && (p[i] == u'e' || p[i] == u'E')) {
        ++i;
        bool eneg = false;
        if (i < end && (p[i] == u'+' || p[i] == u'-')) {
            eneg = p[i] == u'-';
            ++i;
        }
        int e = 0;
        int ed = 0;
        while (i < end && isAsciiDigit(p[i])) {
            // The cap keeps e within int however many digits follow.
            e = std::min(e * 10 + (p[i].unicode() - '0'), 100000);
            ++i;
            ++ed;
        }
        if (ed == 0)
            return std::nullopt;
        exp10 += eneg ? -e : e;
    }
    // Anything left over refuses the whole text: "12 Stk" is no number here, while Val reads 12.
    if (i != end)
        return std::nullopt;
    Decimal d;
    d.mantissa = neg ? -mant : mant;
    d.exp10 = exp10;
    return d;
}

std::optional<double> ZahlAusText(const QString& text)
{
    auto d = DezimalAusText(text);
    if (!d)
        return std::nullopt;
    return DoubleAusDezimal(*d);
}

std::optional<double> DoubleAusDezimal(const Decimal& dezimal)
{
    const Decimal* d = &dezimal;
    if (d->mantissa == 0)
        return 0.0;
    // Mantissa and power of ten both exact as doubles: one IEEE operation rounds correctly.
    static constexpr double kZehner[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Whole numbers up to 2^53 and powers of ten up to 1e22 are exact. 12345 with exp10 -1 is
    // divided by 10, since a factor of 0.1 would itself be inexact.
    constexpr __int128 kExakt = __int128(1) << 53;
    if (d->mantissa <= kExakt && d->mantissa >= -kExakt && d->exp10 >= -22 && d->exp10 <= 22) {
        double m = double(static_cast<int64_t>(d->mantissa));
        return d->exp10 < 0 ? m / kZehner[-d->exp10] : m * kZehner[d->exp10];
    }
    // Digits of the mantissa, then the exponent: read by from_chars, correctly rounded.
    char buf[80];
    char* q = buf + sizeof buf;
    __int128 m = d->mantissa < 0 ? -d->mantissa : d->mantissa;
    int len = 0;
    // Digits come out lowest first, so the buffer fills from its end.
    while (m > 0) {
        *--q = char('0' + int(m % 10));
        m /= 10;
        ++len;
    }
    std::string s;
    s.reserve(len + 16);
    if (d->mantissa < 0)
        s += '-';
    s.append(q, buf + sizeof buf);
    s += 'e';
    s += std::to_string(d->exp10);
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // The error code covers both directions. The mantissa has at most 39 digits, so a negative
    // exponent can only mean underflow.
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow is no number of ours.
        if (d->exp10 < 0)
            return 0.0;
        return std::nullopt;
    }
    if (res.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<Currency> BetragAusDezimal(const Decimal& d)
{
    constexpr __int128 kMax = std::numeric_limits<int64_t>::max();
    constexpr __int128 kMin = std::numeric_limits<int64_t>::min();
    if (d.mantissa == 0)
        return Currency{};
    // Amounts count ten-thousandths, hence + 4: 12345 with exp10 -1 gives shift 3 and the count
    // 12345000. 1,23456 gives shift -1, and 123456 / 10 rounds to 12346, that is 1,2346.
    int shift = d.exp10 + 4;
    __int128 v = d.mantissa;
    if (shift >= 0) {
        for (int k = 0; k < shift; ++k) {
            // Checking after each step ends the loop early for huge exponents, before v can
            // outgrow __int128.
            v *= 10;
            if (v > kMax || v < kMin)
                return std::nullopt;
        }
    } else {
        // Divided by 1e39 or more, even the largest __int128 stays below one half and rounds to 0.
        if (-shift > 38)
            return Currency{};
        v = divRoundHalfAway(v, pow10i(-shift));
    }
    if (v > kMax || v < kMin)
        return std::nullopt;
    return Currency::fromRaw(static_cast<int64_t>(v));
}

std::optional<Currency> BetragAusText(const QString& text)
{
    auto d = DezimalAusText(text);
    if (!d)
        return std::nullopt;
    return BetragAusDezimal(*d);
}
