#include "platform/dao/JetFormat.h"

#include <cmath>

#include "base/Currency.h"
#include "base/Variant.h"

namespace dao::jet {

namespace {

const char* const MonatLang[] = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
                                 "August", "September", "Oktober", "November", "Dezember"};
const char* const MonatKurz[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                 "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const TagLang[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                               "Donnerstag", "Freitag", "Samstag"};
const char* const TagKurz[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

QString zwei(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Named formats and their patterns under a German locale.
QString benanntesMuster(const QString& muster, bool* datum)
{
    const QString m = muster.trimmed().toLower();
    *datum = false;
    if (m == u"short date") { *datum = true; return QStringLiteral("dd/mm/yyyy"); }
    if (m == u"medium date") { *datum = true; return QStringLiteral("dd. mmm yy"); }
    if (m == u"long date") { *datum = true; return QStringLiteral("dddd, d. mmmm yyyy"); }
    if (m == u"long time") { *datum = true; return QStringLiteral("hh:nn:ss"); }
    if (m == u"medium time" || m == u"short time") { *datum = true; return QStringLiteral("hh:nn"); }
    if (m == u"fixed") return QStringLiteral("0.00");
    if (m == u"standard") return QStringLiteral("#,##0.00");
    if (m == u"percent") return QStringLiteral("0.00%");
    if (m == u"currency") return QStringLiteral("#,##0.00 €");
    return {};
}

bool istDatumsZeichen(QChar c)
{
    switch (c.toLower().unicode()) {
    case 'd': case 'm': case 'y': case 'q': case 'h': case 'n': case 's': case 'w': case 'c':
        return true;
    default:
        return false;
    }
}

// True when the pattern holds date placeholders and no digit placeholders.
bool siehtNachDatumAus(const QString& muster)
{
    bool datum = false;
    for (qsizetype i = 0; i < muster.size(); ++i) {
        const QChar c = muster[i];
        if (c == u'\\') { ++i; continue; }
        if (c == u'"') { i = muster.indexOf(u'"', i + 1); if (i < 0) break; continue; }
        if (c == u'0' || c == u'#')
            return false;
        if (istDatumsZeichen(c))
            datum = true;
    }
    return datum;
}

QString datumFormatieren(const Date& d, const QString& muster)
{
    QString aus;
    bool letztesWarStunde = false;
    const qsizetype n = muster.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = muster[i];
        if (c == u'\\') {
            if (i + 1 < n) aus += muster[i + 1];
            i += 2;
            continue;
        }
        if (c == u'"') {
            qsizetype ende = muster.indexOf(u'"', i + 1);
            if (ende < 0) ende = n;
            aus += muster.mid(i + 1, ende - i - 1);
            i = ende + 1;
            continue;
        }
        const QChar k = c.toLower();
        qsizetype lauf = 1;
        while (i + lauf < n && muster[i + lauf].toLower() == k) ++lauf;
        switch (k.unicode()) {
        case 'd':
            if (lauf == 1) aus += QString::number(d.day());
            else if (lauf == 2) aus += zwei(d.day());
            else if (lauf == 3) aus += QString::fromUtf8(TagKurz[d.weekday() - 1]);
            else if (lauf == 4) aus += QString::fromUtf8(TagLang[d.weekday() - 1]);
            else if (lauf == 5) aus += datumFormatieren(d, QStringLiteral("dd/mm/yyyy"));
            else aus += datumFormatieren(d, QStringLiteral("dddd, d. mmmm yyyy"));
            letztesWarStunde = false;
            break;
        case 'm':
            if (letztesWarStunde && lauf <= 2) {
                aus += lauf == 1 ? QString::number(d.minute()) : zwei(d.minute());
            } else if (lauf == 1) aus += QString::number(d.month());
            else if (lauf == 2) aus += zwei(d.month());
            else if (lauf == 3) aus += QString::fromUtf8(MonatKurz[d.month() - 1]);
            else aus += QString::fromUtf8(MonatLang[d.month() - 1]);
            letztesWarStunde = false;
            break;
        case 'y':
            if (lauf == 1) aus += QString::number(d.toQDate().dayOfYear());
            else if (lauf == 2) aus += zwei(d.year() % 100);
            else aus += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            letztesWarStunde = false;
            break;
        case 'q':
            aus += QString::number((d.month() - 1) / 3 + 1);
            letztesWarStunde = false;
            break;
        case 'w':
            if (lauf == 1) aus += QString::number(d.weekday());
            else aus += QString::number(d.toQDate().weekNumber());
            letztesWarStunde = false;
            break;
        case 'h':
            aus += lauf == 1 ? QString::number(d.hour()) : zwei(d.hour());
            letztesWarStunde = true;
            break;
        case 'n':
            aus += lauf == 1 ? QString::number(d.minute()) : zwei(d.minute());
            letztesWarStunde = false;
            break;
        case 's':
            aus += lauf == 1 ? QString::number(d.second()) : zwei(d.second());
            letztesWarStunde = false;
            break;
        case 'c':
            aus += d.toGerman();
            letztesWarStunde = false;
            break;
        case '/':
            for (qsizetype j = 0; j < lauf; ++j) aus += u'.';
            break;
        default:
            aus += muster.mid(i, lauf);
            break;
        }
        i += lauf;
    }
    return aus;
}

// Formats the absolute value with one number section ("#,##0.00", "0%", "00").
QString zahlAbschnitt(double wert, const QString& muster)
{
    QString vorn, hinten, kern;
    qsizetype anfang = -1, ende = -1;
    bool prozent = false;
    // Literal text before the first and after the last placeholder; the core in between.
    QString literal;
    QString roh;  // pattern with literals resolved: placeholders kept, literal text marked
    for (qsizetype i = 0; i < muster.size(); ++i) {
        const QChar c = muster[i];
        if (c == u'\\' && i + 1 < muster.size()) { literal += muster[++i]; roh += QChar(0xE000); continue; }
        if (c == u'"') {
            qsizetype e = muster.indexOf(u'"', i + 1);
            if (e < 0) e = muster.size();
            literal += muster.mid(i + 1, e - i - 1);
            for (qsizetype j = i + 1; j < e; ++j) roh += QChar(0xE000);
            i = e;
            continue;
        }
        if (c == u'%') prozent = true;
        if (c == u'0' || c == u'#') {
            if (anfang < 0) anfang = roh.size();
            ende = roh.size();
        }
        roh += (c == u'0' || c == u'#' || c == u'.' || c == u',') ? c : QChar(0xE000);
        if (!(c == u'0' || c == u'#' || c == u'.' || c == u',')) literal += c;
        else literal += QChar(0xE001);
    }
    if (anfang < 0)
        return literal.remove(QChar(0xE001));
    // Literal characters in front of and behind the core.
    for (qsizetype i = 0; i < anfang; ++i)
        if (literal[i] != QChar(0xE001)) vorn += literal[i];
    for (qsizetype i = ende + 1; i < literal.size(); ++i)
        if (literal[i] != QChar(0xE001)) hinten += literal[i];
    kern = roh.mid(anfang, ende - anfang + 1);
    // A decimal point directly behind the last placeholder still belongs to the core.
    const qsizetype punkt = kern.indexOf(u'.');
    const QString ganzTeil = punkt < 0 ? kern : kern.left(punkt);
    const QString bruchTeil = punkt < 0 ? QString() : kern.mid(punkt + 1);
    const bool gruppieren = ganzTeil.contains(u',');
    const int mindestGanz = int(ganzTeil.count(u'0'));
    const int mindestBruch = int(bruchTeil.count(u'0'));
    const int hoechstBruch = int(bruchTeil.count(u'0') + bruchTeil.count(u'#'));

    if (prozent) wert *= 100;
    const auto dez = decimalFromDouble(wert);
    if (!dez) return QString();
    // Scaled integer of the value with hoechstBruch decimals, rounded half away from zero.
    __int128 m = dez->mantissa < 0 ? -dez->mantissa : dez->mantissa;
    int e = dez->exp10 + hoechstBruch;
    if (e >= 0) {
        for (int j = 0; j < e && m < (__int128(1) << 100); ++j) m *= 10;
    } else {
        __int128 teiler = 1;
        for (int j = 0; j < -e && teiler < (__int128(1) << 100); ++j) teiler *= 10;
        m = divRoundHalfAway(m, teiler);
    }
    QString ziffern;
    if (m == 0) ziffern = QStringLiteral("0");
    while (m > 0) { ziffern.prepend(QChar(u'0' + int(m % 10))); m /= 10; }
    while (ziffern.size() < hoechstBruch + 1) ziffern.prepend(u'0');
    QString ganz = ziffern.left(ziffern.size() - hoechstBruch);
    QString bruch = ziffern.right(hoechstBruch);
    while (bruch.size() > mindestBruch && bruch.endsWith(u'0')) bruch.chop(1);
    // Leading zeros only as many as the pattern asks for.
    while (ganz.size() > 1 && ganz.startsWith(u'0')) ganz.remove(0, 1);
    if (ganz == u"0" && mindestGanz == 0) ganz.clear();
    while (ganz.size() < mindestGanz) ganz.prepend(u'0');
    if (gruppieren) {
        for (qsizetype p = ganz.size() - 3; p > 0; p -= 3) ganz.insert(p, u'.');
    }
    QString text = ganz;
    if (punkt >= 0 && (!bruch.isEmpty() || hoechstBruch == 0))
        text += u',' + bruch;
    if (text.endsWith(u',') && bruch.isEmpty() && hoechstBruch > 0) text.chop(1);
    return vorn + text + hinten;
}

QString zahlFormatieren(double wert, const QString& muster)
{
    const QStringList abschnitte = muster.split(u';');
    if (wert < 0 && abschnitte.size() >= 2 && !abschnitte[1].isEmpty())
        return zahlAbschnitt(-wert, abschnitte[1]);
    if (wert == 0 && abschnitte.size() >= 3 && !abschnitte[2].isEmpty())
        return zahlAbschnitt(0, abschnitte[2]);
    QString text = zahlAbschnitt(std::fabs(wert), abschnitte[0]);
    // A value that rounds to zero keeps no sign.
    if (wert < 0) {
        bool nurNullen = true;
        for (QChar c : text)
            if (c.isDigit() && c != u'0') nurNullen = false;
        if (!nurNullen) text.prepend(u'-');
    }
    return text;
}

} // namespace

QString ZahlText(double d) { return DoubleText(d); }

std::optional<Date> DatumAusText(const QString& text)
{
    return Date::parseGerman(text);
}

QString Formatieren(const FormatWert& wert, const QString& musterEingabe)
{
    bool benanntDatum = false;
    QString muster = benanntesMuster(musterEingabe, &benanntDatum);
    const bool benannt = !muster.isEmpty();
    const QString klein = musterEingabe.trimmed().toLower();
    if (!benannt) muster = musterEingabe;

    FormatWert w = wert;
    if (w.art == FormatWert::Art::Text) {
        if (auto d = DatumAusText(w.text)) {
            w.art = FormatWert::Art::Datum;
            w.datum = *d;
        } else {
            bool ok = false;
            const double z = Variant(w.text).toDouble(&ok);
            if (!ok || w.text.trimmed().isEmpty())
                return w.text;
            w.art = FormatWert::Art::Zahl;
            w.zahl = z;
        }
    }
    if (klein.isEmpty() || klein == u"general number" || klein == u"general date") {
        if (w.art == FormatWert::Art::Datum) return w.datum.toGerman();
        return ZahlText(w.zahl);
    }
    if (klein == u"yes/no") return w.zahl != 0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
    if (klein == u"true/false") return w.zahl != 0 ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    if (klein == u"on/off") return w.zahl != 0 ? QStringLiteral("Ein") : QStringLiteral("Aus");

    const bool datumsMuster = benannt ? benanntDatum : siehtNachDatumAus(muster);
    if (w.art == FormatWert::Art::Datum) {
        if (datumsMuster) return datumFormatieren(w.datum, muster);
        return zahlFormatieren(w.datum.toSerial(), muster);
    }
    if (datumsMuster) return datumFormatieren(Date::fromSerial(w.zahl), muster);
    return zahlFormatieren(w.zahl, muster);
}

} // namespace dao::jet
