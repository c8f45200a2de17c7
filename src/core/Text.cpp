#include "core/Text.h"

#include <limits>

#include "base/Randblanks.h"

namespace {

// Walks the text from the start, cutting at each occurrence of `trenner`; the next part starts
// `breite` characters after the found position. Calls `teil` for each part in order.
template <typename F>
void Zerlegen(const QString& text, const QString& trenner, Qt::CaseSensitivity cs, qsizetype breite, F teil)
{
    if (trenner.isEmpty()) {
        teil(text);
        return;
    }
    qsizetype start = 0;
    for (;;) {
        qsizetype p = text.indexOf(trenner, start, cs);
        if (p < 0) {
            teil(text.mid(start));
            return;
        }
        teil(text.mid(start, p - start));
        start = p + breite;
    }
}

template <typename T>
void TeileSetzen(QList<T>& teile, QList<T>&& neu)
{
    // Index 0 keeps what the caller had there.
    neu[0] = teile.isEmpty() ? T{} : teile[0];
    teile = std::move(neu);
}

void TeileSplitten(const QString& text, const QString& trenner, QStringList& teile, Qt::CaseSensitivity cs,
                   qsizetype breite)
{
    QStringList neu{QString()};
    Zerlegen(text, trenner, cs, breite, [&](const QString& t) { neu.append(OhneRandblanks(t)); });
    TeileSetzen(teile, std::move(neu));
}

Qt::CaseSensitivity Vergleichsart(int16_t vergleich)
{
    return vergleich == TextvergleichText ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// The replacing loop on a text. With `vonAnfang` the search after a replacement starts again
// from the front; an occurrence can then only begin where it overlaps the replacement or after
// it, so the search resumes there and finds the same leftmost occurrence.
bool ErsetzenSchleife(QString& s, const QString& suchtext, const QString& ersatz, Qt::CaseSensitivity cs,
                      bool vonAnfang)
{
    if (suchtext.isEmpty())
        return false;
    if (vonAnfang && ersatz.contains(suchtext, cs))
        vonAnfang = false;  // would never end
    // Rewriting from the front need not end even when the replacement does not contain the search
    // text (it may build new occurrences across its borders, "ab" → "bbaa"); such a run is cut off
    // after a million replacements or when the text has grown far beyond its length.
    const qsizetype längstens = 65536 + 16 * s.size();
    bool geändert = false;
    qsizetype start = 0;
    for (int n = 0; !vonAnfang || (n < 1'000'000 && s.size() <= längstens); ++n) {
        qsizetype p = s.indexOf(suchtext, start, cs);
        if (p < 0)
            break;
        s.replace(p, suchtext.size(), ersatz);
        geändert = true;
        start = vonAnfang ? std::max<qsizetype>(0, p - suchtext.size() + 1) : p + ersatz.size();
    }
    return geändert;
}

bool IstZiffer(char16_t c) { return c >= u'0' && c <= u'9'; }

// One odometer step on a text, upwards or downwards; the length stays.
QString TextZählen(const QString& text, bool hoch)
{
    QString s = text;
    for (qsizetype pos = s.size() - 1; pos >= 0; --pos) {
        char16_t c = s[pos].unicode();
        if (!ZählTrennzeichen.contains(QChar(c))) {
            if (hoch) {
                char16_t grenze = IstZiffer(c) ? u'9' : u'z';
                s[pos] = c < grenze ? QChar(char16_t(c + 1)) : QChar(u'0');
            } else {
                if (c > u'0')
                    s[pos] = QChar(char16_t(c - 1));
                else
                    s[pos] = c == u'0' ? QChar(u'9') : QChar(u'z');
            }
        }
        int v = QString::compare(s, text, Qt::CaseSensitive);
        if (hoch ? v > 0 : v < 0)
            break;
    }
    return s;
}

template <typename T>
bool Schritt(T a, int d, T& ergebnis)
{
    if constexpr (std::numeric_limits<T>::is_integer) {
        int64_t r = int64_t(a) + d;
        if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
            return false;
        ergebnis = T(r);
    } else {
        ergebnis = T(a + d);
    }
    return true;
}

Variant Zählen(Variant& wert, bool hoch)
{
    const int d = hoch ? 1 : -1;
    bool ok = true;
    Variant neu = wert;
    switch (wert.type()) {
    case Variant::Type::Integer: {
        int16_t r = 0;
        ok = Schritt(wert.toInt16(), d, r);
        if (ok)
            neu = Variant(r);
        break;
    }
    case Variant::Type::Long: {
        int32_t r = 0;
        ok = Schritt(wert.toLong(), d, r);
        if (ok)
            neu = Variant(r);
        break;
    }
    case Variant::Type::Single:
        neu = Variant(float(wert.toDouble()) + float(d));
        break;
    case Variant::Type::Double:
        neu = Variant(wert.toDouble() + d);
        break;
    case Variant::Type::Currency:
        neu = Variant(wert.toCurrency() + Currency::fromUnits(d));
        break;
    case Variant::Type::Date: {
        Date t = wert.toDate();
        const Date n = Date::serial(t.year(), t.month(), t.day() + d);
        // Dates end with the years 100 and 9999: beyond them the value stays, like any overflow.
        ok = n.year() >= 100 && n.year() <= 9999;
        if (ok)
            neu = Variant(n);
        break;
    }
    case Variant::Type::String:
        neu = Variant(TextZählen(wert.stringRef(), hoch));
        break;
    default:  // Empty, Null, Boolean: unchanged
        break;
    }
    if (ok)
        wert = neu;
    return wert;
}

} // namespace

void TextTeilen(const QString& text, const QString& trenner, QStringList& teile, bool mitGroßKlein)
{
    TeileSplitten(text, trenner, teile, mitGroßKlein ? Qt::CaseSensitive : Qt::CaseInsensitive, trenner.size());
}

void TextTeilenZeichen(const QString& text, const QString& trenner, QStringList& teile)
{
    TeileSplitten(text, trenner, teile, Qt::CaseInsensitive, 1);
}

void TextTeilenZahlen(const QString& text, const QString& trenner, QList<int16_t>& teile)
{
    QList<int16_t> neu{0};
    Zerlegen(text, trenner, Qt::CaseSensitive, 1, [&](const QString& t) {
        bool ok = false;
        int16_t z = Variant(t).toInt16(&ok);
        neu.append(ok ? z : int16_t(0));
    });
    TeileSetzen(teile, std::move(neu));
}

void TextErsetzen(Variant& wert, const QString& suchtext, const QString& ersatz, int16_t vergleich)
{
    TextErsetzenAlle(suchtext, ersatz, wert, vergleich, false);
}

void TextErsetzenAlle(const QString& suchtext, const QString& ersatz, Variant& wert, int16_t vergleich,
                      bool vonAnfang)
{
    if (wert.isNullOrEmpty())
        return;
    QString s = wert.toString();
    if (ErsetzenSchleife(s, suchtext, ersatz, Vergleichsart(vergleich), vonAnfang))
        wert = Variant(s);
}

void TextErsetzen(QString& wert, const QString& suchtext, const QString& ersatz, int16_t vergleich)
{
    ErsetzenSchleife(wert, suchtext, ersatz, Vergleichsart(vergleich), false);
}

void TextErsetzenAlle(const QString& suchtext, const QString& ersatz, QString& wert, int16_t vergleich,
                      bool vonAnfang)
{
    ErsetzenSchleife(wert, suchtext, ersatz, Vergleichsart(vergleich), vonAnfang);
}

Variant TextErsetzenAlsVariant(const Variant& wert, const QString& suchtext, const QString& ersatz)
{
    Variant kopie = wert;
    TextErsetzen(kopie, suchtext, ersatz, TextvergleichText);
    return kopie;
}

QString TextErsetzenTextvergleich(const Variant& wert, const QString& suchtext, const QString& ersatz)
{
    if (wert.isNull())
        return {};
    QString s = wert.toString();
    ErsetzenSchleife(s, suchtext, ersatz, Qt::CaseInsensitive, false);
    return s;
}

Variant WertHochzählen(Variant& wert) { return Zählen(wert, true); }

Variant WertHerunterzählen(Variant& wert) { return Zählen(wert, false); }

QString WertHochzählen(QString& wert)
{
    wert = TextZählen(wert, true);
    return wert;
}

QString WertHerunterzählen(QString& wert)
{
    wert = TextZählen(wert, false);
    return wert;
}
