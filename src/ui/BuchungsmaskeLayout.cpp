#include "ui/BuchungsmaskeLayout.h"

#include <algorithm>

#include <QStringList>

#include "core/Einstellungsdatei.h"
#include "ui/Fensterhilfen.h"

namespace {

const QString Sektion = QStringLiteral("BuchungsmaskeV13");

constexpr int32_t Fenstertext = -2147483640;
constexpr int32_t Fensterhintergrund = -2147483643;
constexpr int32_t Schaltfläche = -2147483633;
constexpr int32_t Titeltext = -2147483639;
constexpr int32_t Blau = 16711680;

// Elements a mask does not use: hidden, window text on window background or on button face.
const QString Füller1 = QStringLiteral("0; 0; 0; 0;True;-2147483640;-2147483643;;");
const QString Füller2 = QStringLiteral("0; 0; 0; 0;True;-2147483640;-2147483633;;");

struct Lage {
    const char* links;
    const char* oben;
    const char* breite;
    const char* höhe;
};

// Position and size of elements 1 to 39 in the standard masks (percent of the main panel).
constexpr Lage Lagen[40] = {
    {"0", "0", "0", "0"},
    {"8.745247", " 1.057402", " 16.92015", " 5.438066"},    // 1 voucher date
    {"27.18631", " 1.057402", " 15.20913", " 5.438066"},    // 2 voucher number
    {"44.10646", " 1.057402", " 15.20913", " 5.438066"},    // 3 ident number
    {"61.02662", " 1.057402", " 15.20913", " 5.438066"},    // 4 cost centre
    {"8.745247", " 8.459215", " 26.61597", " 5.438066"},    // 5 income / expense
    {"8.745247", " 38.06647", " 10.26616", " 5.438066"},    // 6 template number
    {"20.1521", " 38.06647", " 42.30038", " 5.438066"},     // 7 booking text
    {"8.745247", " 15.86103", " 53.70723", " 5.438066"},    // 8 outgoing account
    {"8.745247", " 23.26284", " 53.70723", " 5.438066"},    // 9 contra account
    {"8.745247", " 30.66465", " 53.70723", " 5.438066"},    // 10 VAT account
    {"8.745247", " 45.46828", " 14.44867", " 5.438066"},    // 11 gross
    {"24.52471", " 45.46828", " 7.604563", " 5.438066"},    // 12 VAT percent
    {"33.46008", " 45.46828", " 13.30798", " 5.438066"},    // 13 VAT amount
    {"48.00381", " 45.46828", " 14.44867", " 5.438066"},    // 14 net
    {"8.745247", " 52.8701", " 14.44867", " 5.438066"},     // 15 currency amount
    {"64.82889", " 1.057402", " 33.84030", " 12.08459"},    // 16 currency / batch panel
    {"36.50190", " 8.459215", " 25.66540", " 5.438066"},    // 17 computation kind
    {"64.82889", " 52.8701", " 20.15209", " 5.438066"},     // 18 free booking
    {"64.82889", " 14.35045", " 33.84030", " 7.552870"},    // 19 count-up panel
    {"64.82889", " 23.26284", " 33.84030", " 9.969788"},    // 20 period panel
    {"64.82889", " 34.44109", " 10.64639", " 4.531722"},    // 21 debit outgoing
    {"76.04563", " 34.44109", " 10.64639", " 4.531722"},    // 22 debit contra
    {"87.26236", " 34.44109", " 10.64639", " 4.531722"},    // 23 debit VAT
    {"64.82889", " 39.57704", " 10.64639", " 4.531722"},    // 24 credit outgoing
    {"76.04563", " 39.57704", " 10.64639", " 4.531722"},    // 25 credit contra
    {"87.26236", " 39.57704", " 10.64639", " 4.531722"},    // 26 credit VAT
    {"64.82889", " 44.71299", " 10.64639", " 4.531722"},    // 27 balance outgoing
    {"76.04563", " 44.71299", " 10.64639", " 4.531722"},    // 28 balance contra
    {"87.26236", " 44.71299", " 10.64639", " 4.531722"},    // 29 balance VAT
    {".6653993", " 90.46283", " 98.57414", " 7.854137"},    // 30 record navigator
    {"64.82889", " 60.42296", " 33.84030", " 14.19940"},    // 31 account grid 1
    {"64.82889", " 75.22659", " 33.84030", " 14.19940"},    // 32 account grid 2
    {".6653993", " 1.057402", " 98.57414", " 29.90936"},    // 33 booking list
    {"8.745247", " 60.42296", " 24.62562", " 5.335157"},    // 34 VAT ID
    {"34.22053", " 60.42296", " 28.13688", " 5.335157"},    // 35 remark
    {"8.745247", " 67.52266", " 24.62562", " 5.335157"},    // 36 additional info
    {"34.22053", " 67.52266", " 28.13688", " 5.335157"},    // 37 free field 1
    {"8.745247", " 74.62236", " 24.62562", " 5.335157"},    // 38 free field 2
    {"71.38103", " 35.56771", " 24.62562", " 5.335157"},    // 39 document
};

bool anzeige(int i)
{
    return i == 12 || i == 16 || i == 19 || i == 20 || (i >= 21 && i <= 29) || i == 31 || i == 32;
}

// The hidden elements of the standard masks.
bool verborgen(int16_t maske, int i)
{
    const auto von = [i](int a, int b) { return i >= a && i <= b; };
    switch (maske) {
    case 0: return i == 3 || i == 4 || i == 15 || von(21, 29) || von(34, 41);
    case 1: return i == 4 || von(21, 29) || i == 32 || von(34, 41);
    case 2: return von(21, 26) || i == 31 || i == 32 || von(34, 41);
    case 3:
    case 5: return i == 3 || i == 4 || i == 15 || i == 17 || von(21, 26) || i == 28 || i == 29 || i == 31 || i == 32 || von(34, 41);
    case 4: return i == 15 || von(21, 29) || i == 32 || i == 35 || i == 38 || i == 40 || i == 41;
    default: return true;
    }
}

QString elementText(const Lage& l, bool aus, int32_t vorn, int32_t hinten, const QString& tag = {})
{
    return QString::fromUtf8(l.links) + QLatin1Char(';') + QString::fromUtf8(l.oben) + QLatin1Char(';') + QString::fromUtf8(l.breite)
           + QLatin1Char(';') + QString::fromUtf8(l.höhe) + QLatin1Char(';') + (aus ? QStringLiteral("True") : QStringLiteral("False"))
           + QLatin1Char(';') + QString::number(vorn) + QLatin1Char(';') + QString::number(hinten) + QLatin1Char(';') + tag
           + QLatin1Char(';');
}

// Reads a number with a decimal point (leading blanks allowed); nothing when it is none.
std::optional<float> zahl(const QString& text)
{
    bool ok = false;
    const float f = text.trimmed().toFloat(&ok);
    return ok ? std::optional<float>(f) : std::nullopt;
}

std::optional<int32_t> ganz(const QString& text)
{
    bool ok = false;
    const int32_t n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int32_t>(n) : std::nullopt;
}

void setzen(float& feld, const QString& text)
{
    if (const auto f = zahl(text))
        feld = *f;
}

void setzen(int32_t& feld, const QString& text)
{
    if (const auto n = ganz(text))
        feld = *n;
}

void setzen(int16_t& feld, const QString& text)
{
    if (const auto n = ganz(text); n && *n >= INT16_MIN && *n <= INT16_MAX)
        feld = int16_t(*n);
}

QStringList teile(const QString& text, int anzahl)
{
    QStringList t = text.split(QLatin1Char(';'));
    while (t.size() < anzahl)
        t << QString();
    return t;
}

void elementLesen(Maskenelement& e, const QString& text)
{
    const QStringList t = teile(text, 9);
    if (!t[2].isEmpty()) {
        setzen(e.Links, t[0]);
        setzen(e.Oben, t[1]);
        setzen(e.Breite, t[2]);
        setzen(e.Höhe, t[3]);
    }
    const QString aus = t[4].trimmed();
    if (aus.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        e.Verborgen = true;
    else if (aus.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        e.Verborgen = false;
    setzen(e.ForeColor, t[5]);
    setzen(e.BackColor, t[6]);
    e.Tag = t[7];
    e.Hilfetext = t[8];
}

}  // namespace

std::array<Maskenelement, MaskenelementAnzahl + 1>& Maskenelemente()
{
    static std::array<Maskenelement, MaskenelementAnzahl + 1> elemente;
    return elemente;
}

Maskenallgemeinsatz& Maskenallgemein()
{
    static Maskenallgemeinsatz satz;
    return satz;
}

bool& MaskenlayoutGeändert()
{
    static bool geändert = false;
    return geändert;
}

QString StandardmaskeElement(int16_t maske, int i)
{
    if (maske < 0 || maske > 5 || i < 1 || i > MaskenelementAnzahl)
        return {};
    if (i >= 34 && !(maske == 4 && i <= 39 && i != 38))
        return i <= 39 ? Füller1 : Füller2;
    // Standard mask 6 lays the booking list out at the left and the input fields beside it.
    if (maske == 5 && i == 33)
        return elementText({".6999125", " 1.12202", " 33.50831", " 88.2188"}, false, Fenstertext, Fensterhintergrund);
    if (maske == 5 && i == 30)
        return elementText({".8748906", " 90.46283", " 98.60017", " 7.854137"}, false, Titeltext, Blau);
    const Lage& l = Lagen[i];
    if (i == 30)
        return elementText(l, verborgen(maske, i), Titeltext, Blau);
    return elementText(l, verborgen(maske, i), Fenstertext, anzeige(i) ? Schaltfläche : Fensterhintergrund,
                       maske == 4 && i == 39 ? QStringLiteral("Dokument") : QString());
}

QString StandardmaskeAllgemein(int16_t maske)
{
    switch (maske) {
    case 0:
    case 1:
        return QStringLiteral("0;7;-2147483640;-2147483633;1,2,3,4,5,6,7,8,9,10,11,12,13,;-2147483643;0.6653993;43.20242;98.47909;55.74018");
    case 2:
        return QStringLiteral("0;7;-2147483640;-2147483633;1,2,3,5,6,7,8,9,4,10,11,12,13,;-2147483643; .6617647; 43.20728; 98.48039; 55.7423");
    case 3:
        return QStringLiteral("1;2;-2147483640;-2147483633;1,6,7,2,3,5,8,9,4,10,11,12,13,;-2147483643; .7168459; 44.3734; 98.4767; 54.60358");
    case 4:
        return QStringLiteral("0;7;-2147483640;-2147483633;1,2,3,5,6,7,8,9,4,10,14,11,12,13,15,19,17,16,18,;-2147483643; .6655574; "
                              "43.20225; 98.48031; 55.7397");
    case 5:
        return QStringLiteral("1;2;-2147483640;-2147483633;1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,;-2147483643; 35.78303; "
                              "13.88499; 63.51706; 75.45582");
    default:
        return {};
    }
}

void BuchungsmaskeStandardlayout(int16_t& maskenform)
{
    auto& elemente = Maskenelemente();
    bool neu = true;
    while (neu) {
        neu = false;
        elemente.fill(Maskenelement{});
        for (int i = 34; i <= MaskenelementAnzahl; ++i)
            elementLesen(elemente[size_t(i)], i <= 39 ? Füller1 : Füller2);
        for (int i = 1; i <= MaskenelementAnzahl; ++i) {
            QString text;
            if (maskenform == -1) {
                text = IniLesen(QString(), Sektion, QStringLiteral("Element%1").arg(i, 2, 10, QLatin1Char('0')), QString());
                if (text.isEmpty() && i >= 34)
                    text = i <= 39 ? Füller1 : Füller2;
            } else {
                text = StandardmaskeElement(maskenform, i);
            }
            if (!text.isEmpty()) {
                elementLesen(elemente[size_t(i)], text);
            } else if (maskenform == -1) {
                // An incomplete user mask: standard mask 1 everywhere, and the caller learns it.
                maskenform = 0;
                neu = true;
                break;
            } else {
                break;
            }
        }
    }

    Maskenallgemeinsatz& a = Maskenallgemein();
    a.ForeColor = Fenstertext;
    a.BackColor = Schaltfläche;
    a.Fokusfarbe = Fensterhintergrund;
    a.Stil1 = 0;
    a.Stil2 = 7;
    const QString text = maskenform == -1 ? IniLesen(QString(), Sektion, QStringLiteral("Allgemein"), QString())
                                          : StandardmaskeAllgemein(maskenform);
    if (text.isEmpty())
        return;
    const QStringList t = teile(text, 10);
    setzen(a.Stil1, t[0]);
    setzen(a.Stil2, t[1]);
    setzen(a.ForeColor, t[2]);
    setzen(a.BackColor, t[3]);
    a.Tabfolge = t[4];
    setzen(a.Fokusfarbe, t[5]);
    if (!t[8].isEmpty()) {
        setzen(a.TabLinks, t[6]);
        setzen(a.TabOben, t[7]);
        setzen(a.TabBreite, t[8]);
        setzen(a.TabHöhe, t[9]);
    }
}

QString MaskenZahlText(float wert)
{
    QString t = QString::number(double(wert), 'g', 7).toUpper();
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QStringLiteral("-0.")))
        t.remove(1, 1);
    return wert < 0 ? t : QLatin1Char(' ') + t;
}

QString MaskenelementText(const Maskenelement& e)
{
    const QStringList t = {MaskenZahlText(e.Links),
                           MaskenZahlText(e.Oben),
                           MaskenZahlText(e.Breite),
                           MaskenZahlText(e.Höhe),
                           e.Verborgen ? QStringLiteral("True") : QStringLiteral("False"),
                           QString::number(e.ForeColor),
                           QString::number(e.BackColor),
                           e.Tag,
                           e.Hilfetext};
    return t.join(QLatin1Char(';'));
}

QString MaskenallgemeinText(const Maskenallgemeinsatz& a)
{
    const QStringList t = {QString::number(a.Stil1),         QString::number(a.Stil2),    QString::number(a.ForeColor),
                           QString::number(a.BackColor),     a.Tabfolge,                  QString::number(a.Fokusfarbe),
                           MaskenZahlText(a.TabLinks),       MaskenZahlText(a.TabOben),   MaskenZahlText(a.TabBreite),
                           MaskenZahlText(a.TabHöhe)};
    return t.join(QLatin1Char(';'));
}

bool BenutzermaskeSchreiben()
{
    bool alle = true;
    const auto& elemente = Maskenelemente();
    for (int i = 1; i <= MaskenelementAnzahl; ++i)
        alle = IniSchreiben(QString(), Sektion, QStringLiteral("Element%1").arg(i, 2, 10, QLatin1Char('0')),
                            Variant(MaskenelementText(elemente[size_t(i)])))
               && alle;
    return IniSchreiben(QString(), Sektion, QStringLiteral("Allgemein"), Variant(MaskenallgemeinText(Maskenallgemein()))) && alle;
}

QColor MaskenFarbe(int32_t ole)
{
    const int32_t rgb = FarbeUmsetzen(ole);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
