// 411: the overview of revenue and expense. Every revenue and expense account with a value per
// fiscal month, quarter or year of one year or of several years up to it, grouped into "I. Erlös"
// and "II. Aufwand" with subtotals and the result "III. Ergebnis". The values come from the
// monthly account values, never from the journal.
#include <map>

#include "base/Format.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "posting/Monatswerte.h"
#include "reports/evaluation/AuswertungIntern.h"

namespace {

// One value column: the fiscal months of one year it sums, and its title.
struct Wertspalte {
    int16_t Jahr = 0;
    // Both ends are included, and the defaults cover a whole fiscal year.
    int16_t Von = 1, Bis = 12;
    QString Titel;
};

int16_t Darstellung(const Auswertungslauf& l)
{
    const int16_t i = l.o.Combo1[0].ListIndex;
    // A missing selection or one outside 0 to 20 falls back to display 0, the twelve months of one
    // year.
    return i >= 0 && i <= 20 ? i : 0;
}

// Number of years of a display and whether it shows a sum column.
int Jahre(int16_t d)
{
    // The display numbers form blocks: 0 to 2 cover one year, 3 to 11 yearly values of 2 to 10
    // years, 12 to 16 quarters of 2 to 6 years, and 17 to 20 months of 2 to 5 years. Wertspalten
    // branches at the same limits, so both must be changed together.
    if (d <= 2)
        return 1;
    if (d <= 11)
        return d - 1;
    if (d <= 16)
        return d - 10;
    return d - 15;
}

QString Zeilenumbruch()
{
    return QStringLiteral("\r\n");
}

// The calendar year in which fiscal month m of fiscal year `jahr` falls.
int KalenderjahrDesMonats(int16_t jahr, int16_t m)
{
    const Geschäftsjahresbeginn& g = OffenerMandant().Geschäftsjahrbeginn;
    const int s = g.Abweichend ? g.Monat : 1;
    // With a year starting in October, fiscal month 3 gives 10 + 3 - 1 = 12 and stays in the same
    // year, while month 4 gives 13 and falls in the next.
    return s + m - 1 <= 12 ? jahr : jahr + 1;
}

QString Monatstitel(int16_t jahr, int16_t m)
{
    return ZeitraumText(m, false) + Zeilenumbruch() + QString::number(KalenderjahrDesMonats(jahr, m));
}

QString Quartalstitel(int q, int jahr)
{
    // The year is printed as passed in, which is the fiscal year. Month titles carry the calendar
    // year of their month instead.
    return QStringLiteral("%1. Quartal").arg(q) + Zeilenumbruch() + QString::number(jahr);
}

// The value columns of a display for year y, in the order of the grid.
std::vector<Wertspalte> Wertspalten(int16_t d, int16_t y)
{
    std::vector<Wertspalte> w;
    const int n = Jahre(d);
    if (d == 0) {
        for (int16_t f = 1; f <= 12; ++f)
            w.push_back({y, f, f, Monatstitel(y, f)});
    } else if (d == 1) {
        // Quarter q covers fiscal months 3q - 2 to 3q, so quarter 2 sums months 4 to 6.
        for (int q = 1; q <= 4; ++q)
            w.push_back({y, int16_t(3 * q - 2), int16_t(3 * q), Quartalstitel(q, y)});
    } else if (d <= 11) {
        // The years run upwards and end with y: display 4 has three years and gives 2022, 2023 and
        // 2024 for y = 2024. Display 2 also comes through here, with y as its only year.
        for (int j = 1; j <= n; ++j) {
            const int16_t jahr = int16_t(y - n + j);
            w.push_back({jahr, 1, 12, QStringLiteral("Jahreswert") + Zeilenumbruch() + QString::number(jahr)});
        }
    } else if (d <= 16) {
        // The quarter is the outer loop, so the same quarter of successive years stands side by
        // side. For display 12 and 2024 the order is quarter 1 of 2023, quarter 1 of 2024, quarter
        // 2 of 2023 and so on.
        for (int q = 1; q <= 4; ++q)
            for (int j = 1; j <= n; ++j) {
                const int16_t jahr = int16_t(y - n + j);
                w.push_back({jahr, int16_t(3 * q - 2), int16_t(3 * q), Quartalstitel(q, jahr)});
            }
    } else {
        for (int16_t m = 1; m <= 12; ++m)
            for (int j = 1; j <= n; ++j) {
                const int16_t jahr = int16_t(y - n + j);
                w.push_back({jahr, m, m, Monatstitel(jahr, m)});
            }
    }
    return w;
}

const QString& Erlös()
{
    // NachSchleife recognises the revenue block by the word "Erlös" in this text and the expense
    // block by "Aufwand" in the other. Rewording either without those words would lose its
    // subtotal and its share of the result.
    static const QString t = QStringLiteral("I. Erlös");
    return t;
}
const QString& Aufwand()
{
    static const QString t = QStringLiteral("II. Aufwand");
    return t;
}

void Selektion(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    z.GrundSQL = QStringLiteral("SELECT * FROM Konten");
    // When set, account kinds M and V are left out. Otherwise M counts with revenue and V with
    // expense.
    const bool ohneUSt = l.o.Check1[0] == 1;
    QString arten;
    switch (l.o.SSDBOptSet1[0]) {
    case 0:
        arten = ohneUSt ? QStringLiteral("'A', 'E'") : QStringLiteral("'A', 'E', 'M', 'V'");
        break;
    case 1:
        arten = ohneUSt ? QStringLiteral("'E'") : QStringLiteral("'E', 'M'");
        break;
    case 2:
        arten = ohneUSt ? QStringLiteral("'A'") : QStringLiteral("'A', 'V'");
        break;
    default:
        break;
    }
    z.Selektion = arten.isEmpty() ? QString() : QStringLiteral("(Kontoart IN(") + arten + QStringLiteral("))");
    // Sorts the kinds as E, M, A, V and by account number within each. All revenue rows thus come
    // before the expense rows, which NachSchleife relies on to find two unbroken blocks.
    z.SortFeld = QStringLiteral("IIF(Kontoart='E', 'A', IIF(Kontoart='M', 'B', IIF(Kontoart='A', 'C', IIF(Kontoart='V', 'D')))) + KontoNr");
}

void ArrayDimensionieren(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    // The array takes its width from the grid columns, so GuVSpaltenEinrichten must have run
    // before.
    const int spalten = int(e.Spalten.size());
    e.Auswertungsdaten.ReDim(1, 0, 0, spalten - 1);
    for (int i = 0; i < spalten; ++i) {
        e.Auswertungsdaten.SetDefaultColumnType(i, i < 3 ? Arraytyp::String : Arraytyp::Currency);
        // Names count from one and are padded to three digits, so column 0 becomes
        // "Spalteninhalt001".
        e.Spalten[size_t(i)].DataField = QStringLiteral("Spalteninhalt%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    }
}

void Datensatz(Auswertungslauf& l)
{
    dao::Recordset& rs = *l.rs;
    const QString art = rs.Value(QStringLiteral("Kontoart")).toString();
    const bool erlös = art == QStringLiteral("E") || art == QStringLiteral("M");
    const QString konto = rs.Value(QStringLiteral("KontoNr")).toString();
    const int16_t d = Darstellung(l);
    const std::vector<Wertspalte> spalten = Wertspalten(d, l.z.Jahr);

    // The month array of each year, loaded once.
    std::map<int16_t, std::optional<Monatswertetabelle>> jahre;
    for (const Wertspalte& w : spalten) {
        // Displays with quarters or months name the same year in several columns; this check loads
        // it once per account.
        if (jahre.count(w.Jahr))
            continue;
        if (MonatswerteLaden(konto, w.Jahr, false))
            jahre[w.Jahr] = Monatswerte;
        else
            jahre[w.Jahr] = std::nullopt;
    }
    // Displays 0 to 2 read only the chosen year, so without its values there is no row. In a
    // display of several years a missing year counts as zero.
    if (d <= 2 && !jahre[l.z.Jahr])
        return;

    std::vector<Currency> werte;
    Currency summe;
    bool wert = false;
    for (const Wertspalte& w : spalten) {
        Currency v;
        if (const auto& t = jahre[w.Jahr]) {
            // MonatswerteSaldo is given no table, so the one for this column's year has to be put
            // back into the global before each call.
            Monatswerte = *t;
            v = MonatswerteSaldo(w.Von, w.Bis, !erlös);
        }
        werte.push_back(v);
        summe += v;
        // Each value is tested rather than the sum: an account with 50 in one month and -50 in
        // another adds up to zero but still gets its row.
        wert = wert || !v.isZero();
    }
    if (!wert)
        return;
    ArrayObjekt& a = l.e.Auswertungsdaten;
    const int r = a.AppendRow();
    a.SetValue(r, 0, Variant(erlös ? Erlös() : Aufwand()));
    a.SetValue(r, 1, Variant(konto));
    a.SetValue(r, 2, rs.Value(QStringLiteral("Bezeichnung")));
    int c = 3;
    for (const Currency& v : werte)
        a.SetValue(r, c++, Variant(v));
    // After the loop c stands on the "Summe" column. Display 2 has no such column, so writing
    // there would go past the last one.
    if (d != 2)
        a.SetValue(r, c, Variant(summe));
}

// Column sums of the amount columns over rows von..bis whose group text is `gruppe`.
std::vector<Currency> Gruppensummen(const ArrayObjekt& a, int von, int bis, const QString& gruppe)
{
    // The sums are indexed by grid column, so entries 0 to 2 exist but stay zero. ZeileSchreiben
    // reads them by the same index.
    std::vector<Currency> s(size_t(std::max(0, a.UpperBound(2) + 1)));
    for (int r = von; r <= bis; ++r) {
        if (a.Value(r, 0).toString() != gruppe)
            continue;
        for (int c = 3; c <= a.UpperBound(2); ++c)
            s[size_t(c)] += Zelle(a, r, c);
    }
    return s;
}

void ZeileSchreiben(ArrayObjekt& a, int r, const QString& art, const QString& text, const std::vector<Currency>& werte)
{
    a.SetValue(r, 0, Variant(art));
    a.SetValue(r, 1, Variant(QString()));
    a.SetValue(r, 2, Variant(text));
    for (int c = 3; c <= a.UpperBound(2); ++c)
        a.SetValue(r, c, Variant(werte[size_t(c)]));
}

void NachSchleife(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    ArrayObjekt& a = e.Auswertungsdaten;
    for (Listenspalte& s : e.Spalten) {
        s.FooterText.clear();
        s.FooterWert.reset();
    }
    const int16_t auswahl = l.o.SSDBOptSet1[0];
    // With only one of the two groups selected, the total goes into the footer and no subtotal or
    // result rows are added.
    if (auswahl == 1 || auswahl == 2) {
        GridArraySpaltenSummen(e, false);
        if (!e.Spalten.empty())
            e.Spalten[0].FooterText = auswahl == 1 ? QStringLiteral("Summe Erlös") : QStringLiteral("Summe Aufwand");
        return;
    }
    if (auswahl != 0 || a.Count(1) == 0)
        return;
    const size_t breite = size_t(a.UpperBound(2) + 1);
    std::vector<Currency> erlöse(breite), aufwände(breite);
    int pos = a.LowerBound(1);
    QString s = a.Value(pos, 0).toString();
    if (s.contains(QStringLiteral("Erlös"), Qt::CaseInsensitive)) {
        int ende = pos;
        // Finds the last row of the revenue block. With revenue in rows 1 to 3, ende is 3, the
        // subtotal goes into row 4 and pos moves on to 5, the first expense row if there is one.
        while (ende + 1 <= a.UpperBound(1) && a.Value(ende + 1, 0).toString() == s)
            ++ende;
        // The subtotal row will carry the same group text as the accounts, so the sums have to be
        // taken before it is written; otherwise it would be added to itself.
        erlöse = Gruppensummen(a, pos, ende, s);
        a.InsertRows(ende + 1);
        ZeileSchreiben(a, ende + 1, s, QStringLiteral("Summe ") + s, erlöse);
        pos = ende + 2;
    }
    if (pos <= a.UpperBound(1)) {
        s = a.Value(pos, 0).toString();
        if (s.contains(QStringLiteral("Aufwand"), Qt::CaseInsensitive)) {
            aufwände = Gruppensummen(a, pos, a.UpperBound(1), s);
            ZeileSchreiben(a, a.AppendRow(), s, QStringLiteral("Summe ") + s, aufwände);
        }
    }
    // A group without rows has kept its zeros, so revenue of 500 without expense gives 500, and
    // with 300 of expense 200. The "Summe" column is worked out the same way as the value columns.
    std::vector<Currency> ergebnis(breite);
    for (size_t c = 3; c < breite; ++c)
        ergebnis[c] = erlöse[c] - aufwände[c];
    ZeileSchreiben(a, a.AppendRow(), QStringLiteral("III. Ergebnis"), QStringLiteral("Erlös - Aufwand"), ergebnis);
    for (size_t c = 0; c < e.Spalten.size() && c < breite; ++c) {
        Listenspalte& sp = e.Spalten[c];
        if (c == 0)
            sp.FooterText = QStringLiteral("III. Ergebnis");
        else if (c == 2)
            sp.FooterText = QStringLiteral("Erlös - Aufwand");
        else if (c >= 3) {
            // The footer repeats the result row, formatted like its own column, and keeps the
            // unformatted amount beside the text.
            sp.FooterText = Format(Variant(ergebnis[c]), sp.NumberFormat);
            sp.FooterWert = ergebnis[c];
        }
    }
}

void Anzeige(Auswertungslauf& l)
{
    const int16_t d = Darstellung(l);
    const int16_t y = l.z.Jahr;
    const QString text = l.o.Combo1[0].Text;
    // The first year is counted back from y: three years up to 2024 give 2024 - 3 + 1 = 2022.
    const QString zeitraum = d <= 2 ? QStringLiteral(" für das Jahr ") + QString::number(y)
                                    : QStringLiteral(" für die Jahre ") + QString::number(y - Jahre(d) + 1)
                                          + QStringLiteral(" bis ") + QString::number(y);
    Listenergebnis& e = l.e;
    e.GridCaption = QStringLiteral("Gesamtübersicht Einnahmen und Ausgaben (") + text + zeitraum + QLatin1Char(')');
    e.Caption = QStringLiteral("GuV ") + text + QStringLiteral(" - ") + QString::number(y);
    e.Symbolleisteaktualisieren = true;
    Gitterbindung& b = e.Bindung;
    b = Gitterbindung{};
    b.Binden = true;
    b.INISuchspalteSektion = QStringLiteral("GuV");
    b.DruckTitel = e.Caption;
    b.HilfsText = QStringLiteral("Ermittelte Werte");
    b.SortVorgabe = true;
    b.SortSperre = true;
}

Listenspalte Textspalte(const QString& titel, double breite)
{
    Listenspalte s;
    s.Caption = titel;
    s.Breite = breite;
    s.Alignment = Ausrichtung::Links;
    s.Locked = true;
    return s;
}

}  // namespace

// The columns of the overview: "Art", "KontoNr", "Bezeichnung", the value columns of the display
// chosen in Combo1(0) and, except for the single year value, "Summe".
void GuVSpaltenEinrichten(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    e.HeadLines = 2;
    e.ColumnFooters = true;
    e.FooterBackColor = Listenfarbe::Gelb;
    // The three text columns must stay first and in this order, because Datensatz, Gruppensummen
    // and NachSchleife address them as 0 to 2 and start the amounts at 3.
    Listenspalte art = Textspalte(QStringLiteral("Art"), 0.14);
    art.Merge = true;
    art.ForeColor = Listenfarbe::Blau;
    e.Spalten.push_back(art);
    e.Spalten.push_back(Textspalte(QStringLiteral("KontoNr"), 0.1));
    e.Spalten.push_back(Textspalte(QStringLiteral("Bezeichnung"), 0.2));
    const int16_t d = Darstellung(l);
    // Datensatz calls Wertspalten with the same display and year and writes its values by
    // position, so these columns must be added in exactly the order returned.
    for (const Wertspalte& w : Wertspalten(d, l.z.Jahr)) {
        Listenspalte s;
        s.Caption = w.Titel;
        s.Breite = 0.1;
        s.Alignment = Ausrichtung::Rechts;
        s.NumberFormat = Zahlenformat(2);
        s.MinusRot = true;
        e.Spalten.push_back(s);
    }
    // Datensatz tests the same condition before writing the row sum; the two must stay alike.
    if (d != 2) {
        Listenspalte s;
        s.Caption = QStringLiteral("Summe");
        s.Breite = 0.12;
        s.Alignment = Ausrichtung::Rechts;
        s.NumberFormat = Zahlenformat(0);
        s.BackColor = Listenfarbe::Hellgrün;
        s.MinusRot = true;
        e.Spalten.push_back(s);
    }
}

Listeneinheit Einheit411()
{
    Listeneinheit e;
    e.GridEinrichten = GuVSpaltenEinrichten;
    e.Selektion = Selektion;
    e.ArrayDimensionieren = ArrayDimensionieren;
    e.Datensatz = Datensatz;
    e.NachSchleife = NachSchleife;
    e.Anzeige = Anzeige;
    return e;
}
