/*
 * Evaluates an arithmetic expression with + - * /, signs, parentheses and decimal points and gives
 * an amount rounded to ten-thousandths, or nullopt. A recursive-descent reader takes its
 * arithmetic as a template parameter: it first runs with exact reduced fractions, so that rounding
 * happens just once, at the end. If a step outgrows 128 bits, the whole text is read again in long
 * double. Two exception types steer this: Überlauf in the exact pass leads to the second pass,
 * while Ungültig, or an overflow in the second pass, ends without a result.
 */
#include "core/Rechnerausdruck.h"

#include <cmath>

namespace {

using i128 = __int128;

// A fraction z/n with n > 0, kept reduced.
struct Bruch {
    i128 z = 0;
    i128 n = 1;
};

i128 ggT(i128 a, i128 b)
{
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const i128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

struct Überlauf {};
struct Ungültig {};

// The lowest value has no negative counterpart; results stay above it so that every value can
// be negated.
constexpr i128 kleinster = -(((i128(1) << 126) - 1) * 2 + 1);

i128 mal(i128 a, i128 b)
{
    i128 r;
    if (__builtin_mul_overflow(a, b, &r) || r < kleinster)
        throw Überlauf{};
    return r;
}

i128 plus(i128 a, i128 b)
{
    i128 r;
    if (__builtin_add_overflow(a, b, &r) || r < kleinster)
        throw Überlauf{};
    return r;
}

Bruch kürzen(i128 z, i128 n)
{
    if (n == 0)
        throw Ungültig{};
    if (n < 0) {
        z = mal(z, -1);
        n = mal(n, -1);
    }
    // With n > 0, g is at least 1; a zero numerator gives g = n, so 0/100 becomes 0/1.
    const i128 g = ggT(z, n);
    if (g > 1) {
        z /= g;
        n /= g;
    }
    return {z, n};
}

// Exact arithmetic on fractions; a step beyond 128 bits throws Überlauf.
struct Exakt {
    using Wert = Bruch;
    static Wert zahl(i128 mantisse, int nachkomma)
    {
        i128 n = 1;
        for (int i = 0; i < nachkomma; ++i)
            n = mal(n, 10);
        return kürzen(mantisse, n);
    }
    static Wert summe(Wert a, Wert b)
    {
        // Extending by the reduced denominators keeps the steps small: 1/6 + 1/4 has g = 2 and
        // gives (1*2 + 1*3)/(3*4) = 5/12.
        const i128 g = ggT(a.n, b.n);
        return kürzen(plus(mal(a.z, b.n / g), mal(b.z, a.n / g)), mal(a.n / g, b.n));
    }
    static Wert negiert(Wert a) { return {mal(a.z, -1), a.n}; }
    static Wert produkt(Wert a, Wert b)
    {
        // Cancelling crosswise before multiplying avoids overflows that a later reduction could
        // not undo: 2/3 * 3/4 has g1 = 2 and g2 = 3 and becomes 1/1 * 1/2.
        const i128 g1 = ggT(a.z, b.n), g2 = ggT(b.z, a.n);
        const i128 z1 = g1 > 1 ? a.z / g1 : a.z, n2 = g1 > 1 ? b.n / g1 : b.n;
        const i128 z2 = g2 > 1 ? b.z / g2 : b.z, n1 = g2 > 1 ? a.n / g2 : a.n;
        return kürzen(mal(z1, z2), mal(n1, n2));
    }
    static Wert quotient(Wert a, Wert b)
    {
        if (b.z == 0)
            throw Ungültig{};
        // The sign moves to the numerator so that n stays positive: the reciprocal of -2/3 is
        // -3/2.
        const Bruch kehrwert = b.z < 0 ? Bruch{mal(b.n, -1), mal(b.z, -1)} : Bruch{b.n, b.z};
        return produkt(a, kehrwert);
    }
};

// The same in long double, for expressions whose exact fractions outgrow 128 bits.
struct Näherung {
    using Wert = long double;
    static Wert zahl(i128 mantisse, int nachkomma) { return static_cast<long double>(mantisse) / std::pow(10.0L, nachkomma); }
    static Wert summe(Wert a, Wert b) { return a + b; }
    static Wert negiert(Wert a) { return -a; }
    static Wert produkt(Wert a, Wert b) { return a * b; }
    static Wert quotient(Wert a, Wert b)
    {
        // Without this check 1/(1/0) would pass through infinity and come out as a plausible 0.
        if (b == 0)
            throw Ungültig{};
        return a / b;
    }
};

template <class A>
class Leser {
public:
    explicit Leser(const QString& text) : t_(text) {}

    typename A::Wert ganz()
    {
        auto w = summe();
        leerÜberspringen();
        // Text left after a complete sum, such as the second number in "1 2" or a stray ")", makes
        // the whole expression invalid.
        if (p_ < t_.size())
            throw Ungültig{};
        return w;
    }

private:
    void leerÜberspringen()
    {
        // An equals sign counts as a blank, so "12+3=" gives 15.
        while (p_ < t_.size() && (t_[p_].isSpace() || t_[p_] == u'='))
            ++p_;
    }
    QChar nächstes()
    {
        leerÜberspringen();
        return p_ < t_.size() ? t_[p_] : QChar();
    }

    typename A::Wert summe()
    {
        auto w = produkt();
        // Folds from the left, so 10-4-3 gives 3.
        for (QChar c = nächstes(); c == u'+' || c == u'-'; c = nächstes()) {
            ++p_;
            const auto r = produkt();
            w = A::summe(w, c == u'+' ? r : A::negiert(r));
        }
        return w;
    }

    typename A::Wert produkt()
    {
        auto w = faktor();
        for (QChar c = nächstes(); c == u'*' || c == u'/'; c = nächstes()) {
            ++p_;
            const auto r = faktor();
            w = c == u'*' ? A::produkt(w, r) : A::quotient(w, r);
        }
        return w;
    }

    typename A::Wert faktor()
    {
        const QChar c = nächstes();
        // A sign applies to the next factor alone and may repeat: 2*-3 gives -6, --3 gives 3.
        if (c == u'+' || c == u'-') {
            ++p_;
            const auto w = faktor();
            return c == u'-' ? A::negiert(w) : w;
        }
        if (c == u'(') {
            ++p_;
            const auto w = summe();
            if (nächstes() != u')')
                throw Ungültig{};
            ++p_;
            return w;
        }
        return zahl();
    }

    typename A::Wert zahl()
    {
        i128 mantisse = 0;
        int ziffern = 0, nachkomma = 0;
        bool punkt = false;
        for (; p_ < t_.size(); ++p_) {
            const QChar c = t_[p_];
            if (c == u'.' && !punkt) {
                punkt = true;
            } else if (c.isDigit() && c.unicode() < 128) {
                // 1.25 ends as mantissa 125 with two decimals. This step is checked integer
                // arithmetic in both passes, so a number with too many digits yields no result at
                // all.
                mantisse = plus(mal(mantisse, 10), c.unicode() - u'0');
                ++ziffern;
                if (punkt)
                    ++nachkomma;
            } else {
                break;
            }
        }
        if (ziffern == 0)
            throw Ungültig{};
        return A::zahl(mantisse, nachkomma);
    }

    const QString& t_;
    qsizetype p_ = 0;
};

// The amount of ten-thousandths, rounded half away from zero, within the amount range.
std::optional<Currency> betrag(i128 zehntausendstel)
{
    // Keeps the scaled value within 64 bits for the cast below.
    constexpr i128 grenze = i128(900000000000000LL) * Currency::Scale;
    if (zehntausendstel > grenze || zehntausendstel < -grenze)
        return std::nullopt;
    return Currency::fromRaw(int64_t(zehntausendstel));
}

} // namespace

std::optional<Currency> RechnerAuswerten(const QString& ausdruck)
{
    try {
        try {
            const Bruch b = Leser<Exakt>(ausdruck).ganz();
            // 2/3 becomes 20000/3 and rounds to 6667, which is 0.6667. An overflow while scaling
            // also leads to the second pass.
            return betrag(divRoundHalfAway(mal(b.z, Currency::Scale), b.n));
        } catch (const Überlauf&) {
            const long double w = Leser<Näherung>(ausdruck).ganz();
            // Must precede the conversion to i128, which is undefined for infinity, NaN and values
            // out of range.
            if (!std::isfinite(w) || std::fabs(w) > 9.0e14L)
                return std::nullopt;
            const long double z = std::round(w * Currency::Scale);   // half away from zero
            return betrag(i128(z));
        }
    } catch (const Ungültig&) {
        return std::nullopt;
    } catch (const Überlauf&) {
        return std::nullopt;
    }
}
