/*
 * Reads numbers written in German notation into an exact decimal mantissa and power of ten,
 * without passing through binary floating point. GetippteDezimalzahl does the parsing; the double
 * and Currency readers only convert its result. The readers for displayed numbers first strip a
 * euro sign, brackets or a trailing sign and then hand the rest to the same parser. Malformed text
 * gives nullopt.
 */
#include "base/Eingabezahl.h"

#include <algorithm>

#include "base/Zahltext.h"

namespace {

bool Ziffer(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// True for an empty text as well, so callers check for emptiness where it matters.
bool NurZiffern(QStringView t)
{
    return std::all_of(t.begin(), t.end(), Ziffer);
}

// Digits before the first point of a thousands grouping: one to three, not led by a 0.
bool Gruppenanfang(QStringView t)
{
    // Because of the leading 0, "0.123" is no grouping and is read as a decimal fraction.
    return !t.isEmpty() && t.size() <= 3 && t.front() != QLatin1Char('0') && NurZiffern(t);
}

// Whether the whole part groups its thousands by points: "1.234", "12.345.678".
bool Tausendergruppen(const QList<QStringView>& gruppen)
{
    if (gruppen.size() < 2 || !Gruppenanfang(gruppen.front()))
        return false;
    return std::all_of(gruppen.begin() + 1, gruppen.end(), [](QStringView g) { return g.size() == 3 && NurZiffern(g); });
}

// Beyond 35 digits a mantissa stops growing: further whole digits only scale it, further decimals
// cannot matter.
constexpr __int128 Mantissengrenze = __int128(1000000000000000000LL) * 100000000000000000LL;

}  // namespace

std::optional<Decimal> GetippteDezimalzahl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype anfang = 0;
    const bool negativ = t.front() == QLatin1Char('-');
    if (negativ || t.front() == QLatin1Char('+'))
        anfang = 1;

    // The exponent: "E" or "e", a sign, at least one digit, up to the end.
    qsizetype ende = t.size();
    int exponent = 0;
    for (qsizetype i = anfang; i < t.size(); ++i) {
        if (t.at(i) != QLatin1Char('e') && t.at(i) != QLatin1Char('E'))
            continue;
        qsizetype k = i + 1;
        bool expNegativ = false;
        if (k < t.size() && (t.at(k) == QLatin1Char('+') || t.at(k) == QLatin1Char('-')))
            expNegativ = t.at(k++) == QLatin1Char('-');
        // Refuses "1e", "1e+" and "1e5x": after the sign there must be digits only, up to the end.
        if (k >= t.size() || !NurZiffern(QStringView(t).mid(k)))
            return std::nullopt;
        // The cap keeps the int from overflowing however many digits follow.
        for (; k < t.size(); ++k)
            exponent = std::min(exponent * 10 + (t.at(k).unicode() - '0'), 100000);
        if (expNegativ)
            exponent = -exponent;
        ende = i;
        break;
    }

    const QStringView zahl = QStringView(t).mid(anfang, ende - anfang);
    if (zahl.count(QLatin1Char(',')) > 1)
        return std::nullopt;
    const qsizetype komma = zahl.indexOf(QLatin1Char(','));
    QStringView ganz = komma < 0 ? zahl : zahl.left(komma);
    QStringView bruch = komma < 0 ? QStringView() : zahl.mid(komma + 1);
    // Declared outside the block because ganz becomes a view into it and is still read further
    // down.
    QString ganzOhnePunkte;
    if (ganz.contains(QLatin1Char('.'))) {
        const QList<QStringView> gruppen = ganz.split(QLatin1Char('.'));
        if (Tausendergruppen(gruppen)) {
            for (QStringView g : gruppen)
                ganzOhnePunkte += g;
            ganz = ganzOhnePunkte;
        } else if (komma < 0 && gruppen.size() == 2) {
            // A single point that groups nothing is the decimal point.
            ganz = gruppen[0];
            bruch = gruppen[1];
        } else {
            return std::nullopt;
        }
    }
    // One side may be empty, as in ",5" or "5,", but not both. Inner blanks and a second sign are
    // refused here too.
    if (!NurZiffern(ganz) || !NurZiffern(bruch) || ganz.size() + bruch.size() == 0)
        return std::nullopt;

    __int128 mantisse = 0;
    int exp10 = exponent;
    for (QChar c : ganz) {
        // The mantissa is below 10^35 before the step and so below 10^36 after it, well within 128
        // bits. Later whole digits raise only the exponent.
        if (mantisse < Mantissengrenze)
            mantisse = mantisse * 10 + (c.unicode() - '0');
        else
            ++exp10;
    }
    for (QChar c : bruch) {
        if (mantisse >= Mantissengrenze)
            break;
        mantisse = mantisse * 10 + (c.unicode() - '0');
        // Each decimal taken lowers the exponent: "1.234,56" ends as mantissa 123456 with exponent
        // -2.
        --exp10;
    }
    Decimal d;
    d.mantissa = negativ ? -mantisse : mantisse;
    d.exp10 = exp10;
    return d;
}

std::optional<double> GetippteZahl(const QString& text)
{
    const auto d = GetippteDezimalzahl(text);
    return d ? DoubleAusDezimal(*d) : std::nullopt;
}

std::optional<Currency> GetippterBetrag(const QString& text)
{
    const auto d = GetippteDezimalzahl(text);
    return d ? BetragAusDezimal(*d) : std::nullopt;
}

std::optional<Decimal> GezeigteDezimalzahl(const QString& text)
{
    QString t = text.trimmed();
    // Removes one euro sign, in front or behind, and only outside brackets: "(5) €" is read, "(5
    // €)" is refused.
    if (t.startsWith(QChar(0x20AC)))
        t = t.mid(1).trimmed();
    else if (t.endsWith(QChar(0x20AC)))
        t = t.chopped(1).trimmed();
    bool negativ = false;
    // Brackets mean a negative number: "(12,50)" gives -12.50.
    if (t.size() > 2 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negativ = true;
        t = t.mid(1, t.size() - 2).trimmed();
    } else if (t.size() > 1 && (t.endsWith(QLatin1Char('-')) || t.endsWith(QLatin1Char('+'))) && Ziffer(t.front())) {
        negativ = t.endsWith(QLatin1Char('-'));
        t = t.chopped(1).trimmed();
    }
    // Without this check "(-5)" would be negated twice and come out as 5.
    if (negativ && (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))))
        return std::nullopt;
    auto d = GetippteDezimalzahl(t);
    if (d && negativ)
        d->mantissa = -d->mantissa;
    return d;
}

std::optional<double> GezeigteZahl(const QString& text)
{
    const auto d = GezeigteDezimalzahl(text);
    return d ? DoubleAusDezimal(*d) : std::nullopt;
}
