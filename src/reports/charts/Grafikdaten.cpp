/*
 * Prepares the data behind the charts: it turns a caller's table into cells, converts the
 * semicolon-separated settings texts both ways and computes the income and expense figures. For
 * the figures, EAGrafikBerechnen fixes the month range and has SeiteLesen go through the accounts
 * of each side; EAGrafiktabellen then lays the result out as four tables. SeiteLesen works on the
 * global Monatswerte, which MonatswerteLaden fills for one account and year, so the balance and
 * the monthly amounts must be taken before the next load.
 */
#include "reports/charts/Grafikdaten.h"

#include <algorithm>

#include "base/Zahltext.h"
#include "core/Einstellungsdatei.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Monatswerte.h"

Diagrammdaten Diagrammdaten::Leer(int zeilen, int spalten)
{
    Diagrammdaten d;
    // One row and one column more than asked for, to hold the labels: Leer(2, 3) gives 3 rows of 4
    // cells. Negative counts are treated as 0, which leaves just the corner cell.
    d.Werte.assign(size_t(std::max(zeilen, 0) + 1), std::vector<Variant>(size_t(std::max(spalten, 0) + 1)));
    return d;
}

std::optional<double> Diagrammdaten::Zahl(int zeile, int spalte) const
{
    // The column is checked against the length of its own row, so a short row gives nothing
    // instead of reading past its end.
    if (zeile < 0 || zeile >= int(Werte.size()) || spalte < 0 || spalte >= int(Werte[size_t(zeile)].size()))
        return std::nullopt;
    const Variant& v = Werte[size_t(zeile)][size_t(spalte)];
    switch (v.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Long:
    case Variant::Type::Single:
    case Variant::Type::Double:
    case Variant::Type::Currency:
    case Variant::Type::Boolean:
        return v.toDouble();
    case Variant::Type::String:
        if (auto d = ZahlAusText(v.toString()))
            return *d;
        return std::nullopt;
    // Other contents, such as an Empty cell, are no number; the chart drawing puts 0 in their
    // place.
    default:
        return std::nullopt;
    }
}

QString Diagrammdaten::Beschriftung(int zeile, int spalte) const
{
    if (zeile < 0 || zeile >= int(Werte.size()) || spalte < 0 || spalte >= int(Werte[size_t(zeile)].size()))
        return {};
    const Variant& v = Werte[size_t(zeile)][size_t(spalte)];
    return v.isNullOrEmpty() ? QString() : v.toString();
}

Diagrammdaten DiagrammdatenAusAufruf(const QVariant& daten)
{
    // canConvert alone would also accept a type that merely converts to a table, so the exact type
    // is compared as well.
    if (daten.canConvert<Diagrammdaten>() && daten.metaType() == QMetaType::fromType<Diagrammdaten>())
        return daten.value<Diagrammdaten>();
    Diagrammdaten d;
    if (daten.typeId() != QMetaType::QVariantMap)
        return d;
    const QVariantMap m = daten.toMap();
    size_t breite = 0;
    for (const QVariant& zeile : m.value(QStringLiteral("Werte")).toList()) {
        std::vector<Variant> z;
        for (const QVariant& zelle : zeile.toList()) {
            switch (zelle.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float:
                z.push_back(Variant(zelle.toDouble()));
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
                // Whole numbers are held as Double too; beyond 2^53 a LongLong loses its lowest
                // digits.
                z.push_back(Variant(zelle.toDouble()));
                break;
            default:
                // Other types are kept as text, which Zahl() can still read if it looks like a
                // number; a null cell becomes Empty.
                z.push_back(zelle.isNull() ? Variant() : Variant(zelle.toString()));
            }
        }
        breite = std::max(breite, z.size());
        d.Werte.push_back(std::move(z));
    }
    // Rows are padded with Empty cells to the longest one: lengths 3 and 5 both become 5.
    // Spalten() looks at the first row only, so a short first row would otherwise hide columns.
    for (auto& z : d.Werte)
        z.resize(breite);
    d.SpeicherTitelText = m.value(QStringLiteral("SpeicherTitelText")).toString();
    d.MitWertAuswahlAnzeige = m.value(QStringLiteral("MitWertAuswahlAnzeige")).toBool();
    d.WertAuswahlTexte = m.value(QStringLiteral("WertAuswahlTexte")).toString();
    d.DruckTitel = m.value(QStringLiteral("DruckTitel")).toString();
    return d;
}

// ----- defaults and switches ----------------------------------------------------------------

namespace {
QString Zahl(float f)
{
    // Up to seven significant digits with a decimal point whatever the system locale, so 30 is
    // written as "30" and 12.5 as "12.5".
    return QString::number(double(f), 'g', 7);
}

std::optional<double> TeilZahl(const QStringList& teile, int i)
{
    if (i >= teile.size())
        return std::nullopt;
    QString t = teile.at(i).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Both "12,5" and "12.5" are read as 12.5. A text with both signs, such as "1.234,5", turns
    // into "1.234.5" and gives nothing.
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The number a part begins with ("3abc" → 3); nothing when it begins with none.
std::optional<double> TeilAnfangszahl(const QStringList& teile, int i)
{
    if (i >= teile.size())
        return std::nullopt;
    const QString t = teile.at(i).trimmed();
    int n = 0;
    if (n < t.size() && (t.at(n) == u'-' || t.at(n) == u'+'))
        ++n;
    // Separators are collected without counting them, so "1.2.3" is taken whole and then fails to
    // convert, rather than being cut to 1.2. A sign alone fails in the same way.
    while (n < t.size() && (t.at(n).isDigit() || t.at(n) == u'.' || t.at(n) == u','))
        ++n;
    QString z = t.left(n);
    z.replace(u',', u'.');
    bool ok = false;
    const double d = z.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

int32_t Ganz(double d)
{
    // Rounds halves away from zero, as the cast itself only cuts off decimals: 2.5 gives 3 and
    // -2.5 gives -3.
    return int32_t(d < 0 ? d - 0.5 : d + 0.5);
}

bool Schalter(double d)
{
    // Rounding comes first, so 0.4 is off while 0.5 and -1 are on.
    return Ganz(d) != 0;
}
}  // namespace

QString GrafikvorgabenText(const Grafikvorgaben& v)
{
    // GrafikvorgabenLesen finds the parts by their position, so the order here and the indexes
    // there must change together.
    return QStringList{QString::number(v.Hintergrundfarbe), Zahl(v.Blickwinkel), Zahl(v.Rotationswinkel),
                       v.Farbverlauf ? QStringLiteral("True") : QStringLiteral("False"), QString::number(v.Verlaufsfarbe),
                       QString::number(v.MaxWertreihen)}
        .join(u';');
}

Grafikvorgaben GrafikvorgabenLesen(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    // Starts from zeros instead of the struct's defaults, because a text that exists but is too
    // short must read as 0 in its missing parts. "255;20" gives background 255, Blickwinkel 20,
    // Rotationswinkel 0 and, through the last check, 30 for MaxWertreihen.
    Grafikvorgaben v{0, 0, 0, false, 0, 0};
    const QStringList teile = text.split(u';');
    if (auto d = TeilZahl(teile, 0))
        v.Hintergrundfarbe = Ganz(*d);
    if (auto d = TeilZahl(teile, 1))
        v.Blickwinkel = float(*d);
    if (auto d = TeilZahl(teile, 2))
        v.Rotationswinkel = float(*d);
    if (teile.size() > 3)
        if (auto b = IniTextAlsBoolean(teile.at(3).trimmed()))
            v.Farbverlauf = *b;
    if (auto d = TeilZahl(teile, 4))
        v.Verlaufsfarbe = Ganz(*d);
    if (auto d = TeilZahl(teile, 5))
        v.MaxWertreihen = Ganz(*d);
    if (v.MaxWertreihen == 0)
        v.MaxWertreihen = 30;
    return v;
}

Grafikvorgaben GrafikvorgabenLaden()
{
    return GrafikvorgabenLesen(IniLesen(QString(), GrafikSektion, QStringLiteral("Vorgaben"), QString()));
}

void GrafikvorgabenSpeichern(const Grafikvorgaben& v)
{
    IniSchreiben(QString(), GrafikSektion, QStringLiteral("Vorgaben"), Variant(GrafikvorgabenText(v)));
}

QString GrafikschalterText(const Grafikschalter& s)
{
    return QStringLiteral("%1;%2;%3;%4").arg(s.Stil).arg(int(s.Werte)).arg(int(s.Label)).arg(int(s.Legende));
}

// The incoming s supplies the values for parts that cannot be read: "3;0" sets style 3 and turns
// Werte off, while Label and Legende stay as passed in.
Grafikschalter GrafikschalterLesen(const QString& text, Grafikschalter s)
{
    if (text.trimmed().isEmpty())
        return s;
    const QStringList teile = text.split(u';');
    if (auto d = TeilZahl(teile, 0)) {
        const int32_t stil = Ganz(*d);
        // A number outside the range, such as 27, resets the style to 0, whereas a part that is no
        // number keeps the previous style.
        s.Stil = stil >= 0 && stil < Diagrammtypanzahl ? int16_t(stil) : int16_t(0);
    }
    if (auto d = TeilZahl(teile, 1))
        s.Werte = Schalter(*d);
    if (auto d = TeilZahl(teile, 2))
        s.Label = Schalter(*d);
    if (auto d = TeilZahl(teile, 3))
        s.Legende = Schalter(*d);
    return s;
}

QString GesamtübersichtText(const Gesamtübersicht& g)
{
    return QStringLiteral("%1;%2;%3;%4;%5")
        .arg(g.Stil)
        .arg(int(g.Werte))
        .arg(int(g.Label))
        .arg(int(g.Vorjahr))
        .arg(int(g.USt));
}

Gesamtübersicht GesamtübersichtLesen(const QString& text)
{
    Gesamtübersicht g;
    if (text.trimmed().isEmpty())
        return g;
    const QStringList teile = text.split(u';');
    // Unlike in GrafikschalterLesen, a missing part counts as 0: "5;1" gives style 5 with Werte on
    // and Label off, although Label is on by default. A leading number is enough, so "1x" also
    // switches on.
    auto teil = [&](int i) { return TeilAnfangszahl(teile, i).value_or(0); };
    const int32_t stil = Ganz(teil(0));
    g.Stil = stil >= 0 && stil < Diagrammtypanzahl ? int16_t(stil) : int16_t(0);
    g.Werte = Schalter(teil(1));
    g.Label = Schalter(teil(2));
    g.Vorjahr = Schalter(teil(3));
    g.USt = Schalter(teil(4));
    return g;
}

// ----- income/expense figures ---------------------------------------------------------------

namespace {
// The calendar year of fiscal month `f` of fiscal year `jahr`.
int Kalenderjahr(int f, int jahr)
{
    const int beginn = OffenerMandant().Geschäftsjahrbeginn.Monat;
    // With a fiscal year starting in July, month 6 gives 7 + 6 - 1 = 12 and stays in jahr; month 7
    // gives 13 and belongs to the next calendar year.
    return beginn + f - 1 > 12 ? jahr + 1 : jahr;
}

// The period name with the calendar year of its months: "März 2024", "2. Quartal 2024", a quarter
// over the turn of a year "4. Quartal 2024/2025"; the year entry as named.
QString Periodentext(const QString& name, int16_t periode, int16_t von, int16_t bis, int jahr)
{
    if (periode == 0)
        return QStringLiteral("Jahr ") + QString::number(jahr);
    // With a fiscal year from February 2024, the fourth quarter is fiscal months 10 to 12,
    // November to January, so the two years differ and the text ends in "2024/2025".
    const int a = Kalenderjahr(von, jahr), b = Kalenderjahr(bis, jahr);
    return name + u' ' + (a == b ? QString::number(a) : QString::number(a) + u'/' + QString::number(b));
}

// Adds one side to w: the accounts that match bedingung and have a balance in the period, their
// monthly amounts and the totals. The condition becomes part of the SQL text as it stands; the
// calls below pass fixed literals. Without a database, or when the query fails, the side stays
// empty and its totals zero.
void SeiteLesen(EAGrafikwerte& w, bool aufwand, const QString& bedingung)
{
    auto& liste = aufwand ? w.Aufwände : w.Erlöse;
    auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return;
    dao::RecordsetPtr rs;
    try {
        rs = db->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten WHERE ") + bedingung
                                   + QStringLiteral(" ORDER BY KontoNr"),
                               dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    } catch (const dao::Fehler&) {
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString nr = rs->Fields(0).Value().toString();
        const Variant bez = rs->Fields(1).Value();
        const QString bezeichnung = bez.isNullOrEmpty() ? QString() : bez.toString();
        auto monate = [&](int spalte) {
            for (int m = 1; m <= 12; ++m) {
                const Currency soll = Monatswerte[size_t(m)][0], haben = Monatswerte[size_t(m)][1];
                // Expenses grow on the debit side and income on the credit side, so the
                // subtraction is turned round to make the usual balance of both positive. The
                // amounts add up over the accounts of the side.
                w.Monatsergebnisse[size_t(m - 1)][size_t(spalte)] += aufwand ? soll - haben : haben - soll;
            }
        };
        if (MonatswerteLaden(nr, w.Jahr, false)) {
            const Currency betrag = MonatswerteSaldo(w.VonMonat, w.BisMonat, aufwand);
            if (!betrag.isZero())
                liste.push_back({nr, bezeichnung, betrag, Currency()});
            // Done even when the balance of the period is zero: an account with postings in May
            // alone is missing from the list for March but still counts in the monthly results.
            monate(aufwand ? 0 : 1);
        }
        if (w.MitVorjahr && MonatswerteLaden(nr, int16_t(w.Jahr - 1), false)) {
            const Currency betrag = MonatswerteSaldo(w.VonMonat, w.BisMonat, aufwand);
            if (!betrag.isZero()) {
                // The account is in the list only if it had a balance this year. Otherwise it is
                // added with a current value of zero; the query's sort order keeps the list
                // ascending, as a new entry is always the latest account.
                auto it = std::find_if(liste.begin(), liste.end(), [&](const GrafikKonto& k) { return k.KontoNr == nr; });
                if (it == liste.end()) {
                    liste.push_back({nr, bezeichnung, Currency(), Currency()});
                    // push_back may move the elements, so the iterator is taken afresh.
                    it = liste.end() - 1;
                }
                it->Vorjahreswert = betrag;
            }
            monate(aufwand ? 2 : 3);
        }
    }
    // Summed after the loop, when both years are entered; accounts left out had zero balances and
    // would not change the totals.
    for (const GrafikKonto& k : liste) {
        (aufwand ? w.AufwandJahr : w.ErlösJahr) += k.Wert;
        (aufwand ? w.AufwandVorjahr : w.ErlösVorjahr) += k.Vorjahreswert;
    }
}
}  // namespace

EAGrafikwerte EAGrafikBerechnen(int16_t jahr, int16_t periode, const QString& periodenname, bool mitUSt,
                                bool mitVorjahr)
{
    EAGrafikwerte w;
    w.Jahr = jahr;
    w.MitVorjahr = mitVorjahr;
    if (periode >= 1 && periode <= 12) {
        w.VonMonat = w.BisMonat = periode;
    } else if (periode >= 13 && periode <= 16) {
        // Quarter 13 gives 39 - 38 = 1 to 39 - 36 = 3, quarter 16 gives 10 to 12. A period outside
        // 1 to 16, such as 0 for the year, keeps the initial range of 1 to 12.
        w.VonMonat = int16_t(3 * periode - 38);
        w.BisMonat = int16_t(3 * periode - 36);
    }
    w.Zeitraumtext = Periodentext(periodenname, periode, w.VonMonat, w.BisMonat, jahr);
    w.Vorjahrestext = Periodentext(periodenname, periode, w.VonMonat, w.BisMonat, jahr - 1);
    // Must be read before the waiting text replaces it, so that it can be put back after both
    // sides are read.
    const QString alterText = LetzterStatustext();
    Statustext(QStringLiteral("Werte werden ermittelt. Bitte warten ..."));
    SeiteLesen(w, false, mitUSt ? QStringLiteral("Kontoart IN('E','M')") : QStringLiteral("Kontoart IN('E')"));
    SeiteLesen(w, true, mitUSt ? QStringLiteral("Kontoart IN('A','V')") : QStringLiteral("Kontoart IN('A')"));
    Statustext(alterText);
    return w;
}

std::array<Diagrammdaten, 4> EAGrafiktabellen(const EAGrafikwerte& w, bool mitLabel)
{
    const int zeilen = w.MitVorjahr ? 2 : 1;
    auto label = [&](const QString& t) { return mitLabel ? Variant(t) : Variant(QString()); };
    auto zeilenLabels = [&](Diagrammdaten& d, const QString& a, const QString& b) {
        d.Werte[1][0] = label(a);
        if (zeilen == 2)
            d.Werte[2][0] = label(b);
    };
    std::array<Diagrammdaten, 4> t;
    for (int seite = 0; seite < 2; ++seite) {
        const auto& liste = seite == 0 ? w.Erlöse : w.Aufwände;
        Diagrammdaten& d = t[size_t(seite)];
        // The number of rows depends on the comparison with the year before alone, so a side
        // without accounts still has its row labels but no columns.
        d = Diagrammdaten::Leer(zeilen, int(liste.size()));
        d.DruckTitel = (seite == 0 ? QStringLiteral("Erlös ") : QStringLiteral("Aufwand ")) + w.Zeitraumtext;
        zeilenLabels(d, w.Zeitraumtext, w.Vorjahrestext);
        for (size_t c = 0; c < liste.size(); ++c) {
            d.Werte[0][c + 1] = label(liste[c].Bezeichnung);
            d.Werte[1][c + 1] = Variant(liste[c].Wert);
            if (zeilen == 2)
                d.Werte[2][c + 1] = Variant(liste[c].Vorjahreswert);
        }
    }
    Diagrammdaten& ü = t[2];
    ü = Diagrammdaten::Leer(zeilen, 3);
    ü.DruckTitel = QStringLiteral("Ergebnis ") + w.Zeitraumtext;
    zeilenLabels(ü, w.Zeitraumtext, w.Vorjahrestext);
    const QString namen[] = {QStringLiteral("Erlös"), QStringLiteral("Aufwand"), QStringLiteral("Ergebnis")};
    for (int c = 0; c < 3; ++c)
        ü.Werte[0][size_t(c + 1)] = label(namen[c]);
    ü.Werte[1][1] = Variant(w.ErlösJahr);
    ü.Werte[1][2] = Variant(w.AufwandJahr);
    // A loss comes out negative: income 100 and expense 130 give -30.
    ü.Werte[1][3] = Variant(w.ErlösJahr - w.AufwandJahr);
    if (zeilen == 2) {
        ü.Werte[2][1] = Variant(w.ErlösVorjahr);
        ü.Werte[2][2] = Variant(w.AufwandVorjahr);
        ü.Werte[2][3] = Variant(w.ErlösVorjahr - w.AufwandVorjahr);
    }
    Diagrammdaten& m = t[3];
    m = Diagrammdaten::Leer(zeilen, 12);
    m.DruckTitel = QStringLiteral("Jahresaufteilung ") + QString::number(w.Jahr);
    // The months cover the whole fiscal year whatever period was chosen, so these rows carry the
    // year and not the period text.
    zeilenLabels(m, QString::number(w.Jahr), QString::number(w.Jahr - 1));
    for (int c = 1; c <= 12; ++c) {
        const auto& e = w.Monatsergebnisse[size_t(c - 1)];
        m.Werte[0][size_t(c)] = label(ZeitraumText(int16_t(c), false));
        // Index 1 is income and 0 expense; 3 and 2 are the same pair for the year before.
        m.Werte[1][size_t(c)] = Variant(e[1] - e[0]);
        if (zeilen == 2)
            m.Werte[2][size_t(c)] = Variant(e[3] - e[2]);
    }
    return t;
}
