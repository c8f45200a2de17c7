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

// Places of the elements in the standard masks, in percent of the main panel (page elements in the
// page's own coordinates). Every standard mask gives a clean window: the elements it shows and
// their labels overlap neither each other nor the edges of their panel at any window size from
// about 1000 × 660 pixels up; an element a mask hides may share its place with one it shows.
//
// Masks 1 to 5 put the booking list at the top, the navigator under it at the left and the period,
// count-up and currency panels beside the navigator, above the tab control. Mask 6 puts the list at
// the left and the navigator under everything across the whole width, so the tab control ends
// above the navigator. On the page of masks 1, 2, 3 and 5 the labels stand left of their controls:
// seven rows of inputs fill the left two thirds, the T-accounts, balances and further texts the
// right third (the T-accounts one above the other). Masks 4 and 6 put the labels above the
// controls and use fewer, taller rows.
constexpr Lage Lagen[MaskenelementAnzahl + 1] = {
    {"0", " 0", " 0", " 0"},
    {"8.745247", " 1.057402", " 16.92015", " 5.438066"},    // 1 voucher date
    {"33.5", " 1.057402", " 12.5", " 5.438066"},            // 2 voucher number
    {"53.2", " 1.057402", " 9.25", " 5.438066"},            // 3 ident number
    {"45", " 29.74", " 17.45", " 5.438066"},                // 4 cost centre
    {"8.745247", " 7.4", " 21", " 7.4"},                    // 5 income / expense
    {"8.745247", " 36.68", " 10", " 5.438066"},             // 6 template number
    {"24.2", " 36.68", " 38.25", " 5.438066"},              // 7 booking text
    {"8.745247", " 15.86103", " 53.70723", " 5.438066"},    // 8 outgoing account
    {"8.745247", " 22.8", " 53.70723", " 5.438066"},        // 9 contra account
    {"8.745247", " 29.74", " 28.5", " 5.438066"},           // 10 VAT account
    {"8.745247", " 43.62", " 11.2", " 5.438066"},           // 11 gross
    {"26", " 43.62", " 6", " 5.438066"},                    // 12 VAT percent
    {"35.6", " 43.62", " 11", " 5.438066"},                 // 13 VAT amount
    {"51.25", " 43.62", " 11.2", " 5.438066"},              // 14 net
    {"85.5", " 43.62", " 11.8", " 5.438066"},               // 15 currency amount
    {"74.6", " 31.7", " 24.6", " 10.9"},                    // 16 currency / batch panel
    {"31", " 7.4", " 31.45", " 7.4"},                       // 17 computation kind
    {"64.82889", " 43.62", " 12.5", " 5.438066"},           // 18 free booking
    {"53.8", " 31.7", " 20", " 10.9"},                      // 19 count-up panel
    {"34.5", " 31.7", " 18.5", " 10.9"},                    // 20 period panel
    {"82.8", " 15.86103", " 7.8", " 5.438066"},             // 21 debit outgoing
    {"82.8", " 22.8", " 7.8", " 5.438066"},                 // 22 debit contra
    {"82.8", " 29.74", " 7.8", " 5.438066"},                // 23 debit VAT
    {"90.9", " 15.86103", " 6.4", " 5.438066"},             // 24 credit outgoing
    {"90.9", " 22.8", " 6.4", " 5.438066"},                 // 25 credit contra
    {"90.9", " 29.74", " 6.4", " 5.438066"},                // 26 credit VAT
    {"71.3", " 15.86103", " 11", " 5.438066"},              // 27 balance outgoing
    {"71.3", " 22.8", " 11", " 5.438066"},                  // 28 balance contra
    {"71.3", " 29.74", " 11", " 5.438066"},                 // 29 balance VAT
    {".6653993", " 32", " 33", " 4.8"},                     // 30 record navigator
    {"64.82889", " 1.057402", " 32.47", " 18.2"},           // 31 account grid 1
    {"64.82889", " 19.9", " 32.47", " 18.2"},               // 32 account grid 2
    {".6653993", " 1.057402", " 98.57414", " 29.90936"},    // 33 booking list
    {"71.38103", " 22.8", " 24.62562", " 5.335157"},        // 34 VAT ID
    {"71.38103", " 15.86103", " 24.62562", " 5.335157"},    // 35 remark
    {"71.38103", " 29.74", " 24.62562", " 5.335157"},       // 36 additional info
    {"85.5", " 43.62", " 11.8", " 5.335157"},               // 37 free field 1
    {"0", " 0", " 0", " 0"},                                // 38 free field 2: no standard mask has it
    {"71.38103", " 35.56771", " 24.62562", " 5.335157"},    // 39 document
    {"0", " 0", " 0", " 0"},                                // 40 cost-centre text: no standard mask has it
    {"0", " 0", " 0", " 0"},                                // 41 cost-centre name: no standard mask has it
};

struct Abweichung {
    int element;
    Lage lage;
};

// Standard mask 4: the labels above their controls, five rows on the page.
constexpr Abweichung Maske4[] = {
    {1, {"1", " 4", " 13", " 5"}},          {6, {"15.5", " 4", " 9", " 5"}},
    {7, {"26", " 4", " 36.45", " 5"}},      {2, {"64.82889", " 4", " 14", " 5"}},
    {5, {"80.3", " 1.5", " 17", " 7.5"}},     {8, {"1", " 13.2", " 61.45", " 5"}},
    {27, {"64.82889", " 13.2", " 16", " 5"}}, {9, {"1", " 22.4", " 61.45", " 5"}},
    {10, {"1", " 31.6", " 40", " 5"}},      {18, {"64.82889", " 31.6", " 15", " 5"}},
    {11, {"1", " 40.8", " 14", " 5"}},      {12, {"16.5", " 40.8", " 8", " 5"}},
    {13, {"26", " 40.8", " 14", " 5"}},     {14, {"41.5", " 40.8", " 14", " 5"}},
};

// Standard mask 6: the list at the left, the panels above the tab control at the right, the page
// narrow and tall with the labels above the controls.
constexpr Abweichung Maske6[] = {
    {33, {".6999125", " 1.12202", " 33.50831", " 88.2188"}},
    {30, {".8748906", " 90.46283", " 98.60017", " 7.854137"}},
    {20, {"35.78303", " 1.12202", " 19", " 11.8"}},
    {19, {"55.5", " 1.12202", " 20.5", " 11.8"}},
    {16, {"76.7", " 1.12202", " 22.6", " 11.8"}},
    {1, {"1", " 4", " 14", " 5"}},          {2, {"16.5", " 4", " 14", " 5"}},
    {5, {"32", " 1.5", " 30.3", " 7.5"}},       {6, {"1", " 13.2", " 10", " 5"}},
    {7, {"12.5", " 13.2", " 49.8", " 5"}},  {8, {"1", " 22.4", " 61.3", " 5"}},
    {9, {"1", " 31.6", " 61.3", " 5"}},     {10, {"1", " 40.8", " 40", " 5"}},
    {18, {"43", " 40.8", " 19.3", " 5"}},   {11, {"1", " 50", " 14", " 5"}},
    {12, {"16.5", " 50", " 8", " 5"}},      {13, {"26", " 50", " 14", " 5"}},
    {14, {"41.5", " 50", " 14", " 5"}},     {27, {"1", " 59.2", " 18", " 5"}},
};

// The place of element i in a standard mask.
const Lage& LageIn(int16_t maske, int i)
{
    const auto suchen = [i](const auto& tabelle) -> const Lage* {
        for (const Abweichung& a : tabelle)
            if (a.element == i)
                return &a.lage;
        return nullptr;
    };
    const Lage* l = maske == 3 ? suchen(Maske4) : maske == 5 ? suchen(Maske6) : nullptr;
    return l ? *l : Lagen[i];
}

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
    const Lage& l = LageIn(maske, i);
    if (i == 30)
        return elementText(l, verborgen(maske, i), Titeltext, Blau);
    return elementText(l, verborgen(maske, i), Fenstertext, anzeige(i) ? Schaltfläche : Fensterhintergrund,
                       maske == 4 && i == 39 ? QStringLiteral("Dokument") : QString());
}

namespace {

// The designed places: every one of the 41 elements shown at once without overlapping, in ten
// rows on a page that takes two thirds of the height, for a window whose layout gives no place.
constexpr float Zeile(int k)
{
    return 1.0f + 6.1f * float(k);
}
constexpr float H = 5.0f;
constexpr QRectF Grundplätze[MaskenelementAnzahl + 1] = {
    {},
    {8.745247, Zeile(0), 16.92015, H},       // 1 voucher date
    {33.5, Zeile(0), 12.5, H},               // 2 voucher number
    {53.2, Zeile(0), 9.25, H},               // 3 ident number
    {34.5, Zeile(4), 10, H},                 // 4 cost centre
    {8.745247, 6.5, 21, 6.2},                // 5 income / expense
    {8.745247, Zeile(5), 10, H},             // 6 template number
    {24.2, Zeile(5), 38.25, H},              // 7 booking text
    {8.745247, Zeile(2), 53.70723, H},       // 8 outgoing account
    {8.745247, Zeile(3), 53.70723, H},       // 9 contra account
    {8.745247, Zeile(4), 20, H},             // 10 VAT account
    {8.745247, Zeile(6), 11.2, H},           // 11 gross
    {26, Zeile(6), 6, H},                    // 12 VAT percent
    {35.6, Zeile(6), 11, H},                 // 13 VAT amount
    {51.25, Zeile(6), 11.2, H},              // 14 net
    {85.5, Zeile(6), 11.8, H},               // 15 currency amount
    {74.6, 22.3, 24.6, 9.2},                 // 16 currency / batch panel
    {31, 6.5, 31.45, 6.2},                   // 17 computation kind
    {64.82889, Zeile(6), 12.5, H},           // 18 free booking
    {53.8, 22.3, 20, 9.2},                   // 19 count-up panel
    {34.5, 22.3, 18.5, 9.2},                 // 20 period panel
    {68.3, Zeile(7), 6.8, H},                // 21 debit outgoing
    {68.3, Zeile(8), 6.8, H},                // 22 debit contra
    {68.3, Zeile(9), 6.8, H},                // 23 debit VAT
    {79.9, Zeile(7), 6.8, H},                // 24 credit outgoing
    {79.9, Zeile(8), 6.8, H},                // 25 credit contra
    {79.9, Zeile(9), 6.8, H},                // 26 credit VAT
    {90.9, Zeile(7), 6.4, H},                // 27 balance outgoing
    {90.9, Zeile(8), 6.4, H},                // 28 balance contra
    {90.9, Zeile(9), 6.4, H},                // 29 balance VAT
    {.6653993, 22.6, 33, 4.8},               // 30 record navigator
    {64.82889, Zeile(0), 32.47, 17.9},       // 31 account grid 1
    {64.82889, 19.2, 32.47, 17.9},           // 32 account grid 2
    {.6653993, 1.057402, 98.57414, 20.5},    // 33 booking list
    {8.745247, Zeile(7), 20, H},             // 34 VAT ID
    {36.5, Zeile(7), 25.95, H},              // 35 remark
    {8.745247, Zeile(8), 20, H},             // 36 additional info
    {36.5, Zeile(8), 25.95, H},              // 37 free field 1
    {8.745247, Zeile(9), 17, H},             // 38 free field 2
    {37, Zeile(9), 25.45, H},                // 39 document
    {45, Zeile(4), 8.5, H},                  // 40 cost-centre text
    {54, Zeile(4), 8.45, H},                 // 41 cost-centre name
};

}  // namespace

QRectF Grundplatz(int i)
{
    if (i < 1 || i > MaskenelementAnzahl)
        return {};
    return Grundplätze[i];
}

QRectF GrundplatzKartei()
{
    return {.6653993, 32.2, 98.48, 67.0};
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

namespace {

void allgemeinLesen(Maskenallgemeinsatz& a, const QString& text)
{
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

}  // namespace

Maskenelement MaskenelementAusText(const QString& text)
{
    Maskenelement e;
    elementLesen(e, text);
    return e;
}

Maskenallgemeinsatz MaskenallgemeinAusText(const QString& text)
{
    Maskenallgemeinsatz a;
    allgemeinLesen(a, text);
    return a;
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
    allgemeinLesen(a, text);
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
