/*
 * Turns a finished list into the chart's table, title and value choice. ListenDiagramm sets the
 * defaults, wraps the result array and the grid in a Quelle and passes both to the one builder
 * that fits the list. The builder picks rows as positions and columns as value series, collects
 * them in a Tabelle and finally writes them out with In. Defaults must be set before the builder
 * runs, because builders append to the value choice or switch it off.
 */
#include "reports/listen/Listendiagramm.h"

#include <QRegularExpression>

#include "core/Kalender.h"

namespace {

namespace A = Listenarten;

// Reads the list's rows and the grid's captions; every cell that is no number charts empty.
struct Quelle {
    // Both pointers are borrowed and may be null; the methods then answer with empty values, so
    // builders need no checks of their own.
    const ArrayObjekt* a = nullptr;
    const Listengitter* g = nullptr;

    // The row is the array's own index, while the column counts from 0 whatever the array's lower
    // bound is, so that it matches the index into the grid's columns.
    Variant Zelle(int zeile, int spalte) const
    {
        return a ? a->Value(zeile, a->LowerBound(2) + spalte) : Variant();
    }
    // The value as a single-precision number, scaled; empty when the cell is no number.
    Variant Zahl(int zeile, int spalte, double faktor = 1) const
    {
        const Variant v = Zelle(zeile, spalte);
        if (v.isNullOrEmpty())
            return {};
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? Variant(float(d * faktor)) : Variant();
    }
    QString Text(int zeile, int spalte) const
    {
        const Variant v = Zelle(zeile, spalte);
        return v.isNullOrEmpty() ? QString() : v.toString();
    }
    QString Caption(int spalte) const
    {
        return g && spalte >= 0 && spalte < int(g->Spalten.size()) ? g->Spalten[size_t(spalte)].Caption : QString();
    }
    bool Sichtbar(int spalte) const
    {
        return g && spalte >= 0 && spalte < int(g->Spalten.size()) && g->Spalten[size_t(spalte)].Visible;
    }
    // Without rows the bounds are 1 and 0, so a loop from first to last runs zero times.
    int ErsteZeile() const { return a && a->Count(1) > 0 ? a->LowerBound(1) : 1; }
    int LetzteZeile() const { return a && a->Count(1) > 0 ? a->UpperBound(1) : 0; }
    // Offset of the last column in the counting Zelle uses, not a count: 15 columns give 14, none
    // give -1.
    int LetzteSpalte() const { return a && a->Count(2) > 0 ? a->UpperBound(2) - a->LowerBound(2) : -1; }
};

// The caption on one line: each line break becomes one blank.
QString Flach(QString text)
{
    // The pair must go first; replaced singly, its two characters would leave two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Splits only at the pair CR LF. A caption without one comes back whole, here and in NachUmbruch.
QString VorUmbruch(const QString& text)
{
    const qsizetype i = text.indexOf(QStringLiteral("\r\n"));
    return i < 0 ? text : text.left(i);
}

QString NachUmbruch(const QString& text)
{
    const qsizetype i = text.indexOf(QStringLiteral("\r\n"));
    return i < 0 ? text : text.mid(i + 2);
}

// Builds the table: value rows (name, values per position) and position labels.
struct Tabelle {
    std::vector<QString> Namen;
    std::vector<std::vector<Variant>> Werte;   // [k][m], from 0
    std::vector<QString> Positionen;

    void Zeile(const QString& name, std::vector<Variant> werte)
    {
        Namen.push_back(name);
        Werte.push_back(std::move(werte));
    }
    // Row 0 takes the position labels and column 0 the series names, so each value moves by one in
    // both directions: Werte[0][0] lands in d.Werte[1][1]. The corner cell stays empty.
    void In(Diagrammdaten& d) const
    {
        const int k = int(Namen.size()), m = int(Positionen.size());
        d.Werte.assign(size_t(k + 1), std::vector<Variant>(size_t(m + 1)));
        for (int j = 1; j <= m; ++j)
            d.Werte[0][size_t(j)] = Variant(Positionen[size_t(j - 1)]);
        for (int i = 1; i <= k; ++i) {
            d.Werte[size_t(i)][0] = Variant(Namen[size_t(i - 1)]);
            // A series shorter than the positions leaves its remaining cells empty; values beyond
            // the last position are dropped.
            for (int j = 1; j <= m && size_t(j - 1) < Werte[size_t(i - 1)].size(); ++j)
                d.Werte[size_t(i)][size_t(j)] = Werte[size_t(i - 1)][size_t(j - 1)];
        }
    }
};

// Relies on the text already holding its first entry "Alle": two calls give "Alle;X;Y".
void Wahl(Diagrammdaten& d, const QString& name)
{
    d.WertAuswahlTexte += QLatin1Char(';') + name;
}

// Reads rows 1 to 12 by number as the months, so the array must hold them in that order. With
// column 4 current in the yearly revenue list a single percentage series is drawn, otherwise
// columns 1 to 3 as amounts.
void Zwölfmonate(const Listenzustand& z, const Listenangaben& a, const Quelle& q, Diagrammdaten& d)
{
    Tabelle t;
    for (int m = 1; m <= 12; ++m)
        t.Positionen.push_back(ZeitraumText(int16_t(m), true));
    d.DruckTitel = a.Gitter.Caption;
    if (z.Listenart == A::Jahresumsatz && a.Gitter.AktuelleSpalte == 4) {
        std::vector<Variant> w;
        // The cell holds a ratio: 0.25 is charted as 25.
        for (int m = 1; m <= 12; ++m)
            w.push_back(q.Zahl(m, 4, 100));
        t.Zeile(QStringLiteral("Änderung in %"), w);
        d.DruckTitel = QStringLiteral("Umsatzvergleich ") + QString::number(z.Jahr - 1) + QStringLiteral(" - ") + QString::number(z.Jahr)
                       + QStringLiteral(" in Prozent");
        // Takes the place of the list name, so the percentage chart has a settings key of its own.
        d.SpeicherTitelText = QStringLiteral("Jahresumsatzvergleich");
        d.MitWertAuswahlAnzeige = false;
    } else {
        for (int k = 1; k <= 3; ++k) {
            std::vector<Variant> w;
            for (int m = 1; m <= 12; ++m)
                w.push_back(q.Zahl(m, k));
            t.Zeile(q.Caption(k), w);
            Wahl(d, q.Caption(k));
        }
    }
    t.In(d);
}

// Columns 0 and 1 together label a position, and the value columns start at 2. Marked rows and a
// column selection each narrow the table independently of the other.
void Kreuztabelle(const Listenangaben& a, const Quelle& q, Diagrammdaten& d)
{
    const Listengitter& g = a.Gitter;
    // Marked rows keep the order of this vector, and the positions follow it; with none marked,
    // all rows from 1 are taken.
    std::vector<int> zeilen = g.MarkierteZeilen;
    if (zeilen.empty())
        for (int r = 1; r <= q.LetzteZeile(); ++r)
            zeilen.push_back(r);
    // A selection that starts in a label column, or whose end lies before its start, counts as
    // none.
    const bool spaltenwahl = g.AuswahlVon >= 2 && g.AuswahlBis >= g.AuswahlVon;
    std::vector<int> spalten;
    if (spaltenwahl)
        for (int c = g.AuswahlVon; c <= g.AuswahlBis; ++c)
            spalten.push_back(c);
    else
        for (int k = 1; k <= q.LetzteSpalte() - 2; ++k)
            spalten.push_back(k + 1);
    d.DruckTitel = QStringLiteral("Kostenstellen ") + a.DatumText[0] + QStringLiteral(" - ") + a.DatumText[1];
    // Only a single selected column is named in the title; the option tells whether the columns
    // stand for accounts, periods or cost centres.
    if (spaltenwahl && spalten.size() == 1) {
        const QString c = q.Caption(spalten.front());
        const bool summe = c == QStringLiteral("Summe");
        switch (a.Optionen.SSDBOptSet1[0]) {
        case 0:
            d.DruckTitel += QStringLiteral(" für ") + (summe ? QStringLiteral("alle Konten") : QStringLiteral("Konto: ") + c);
            break;
        case 1:
        case 2:
            d.DruckTitel += QStringLiteral(" für ") + (summe ? QStringLiteral("alle Zeiträume") : QStringLiteral("Zeitraum: ") + c);
            break;
        case 3:
            d.DruckTitel += QStringLiteral(" für ") + (summe ? QStringLiteral("alle Kostenstellen") : QStringLiteral("Kostenstelle: ") + c);
            break;
        default:
            break;
        }
    }
    Tabelle t;
    for (int r : zeilen)
        t.Positionen.push_back(q.Text(r, 0) + QLatin1Char(' ') + q.Text(r, 1));
    for (int c : spalten) {
        std::vector<Variant> w;
        for (int r : zeilen)
            w.push_back(q.Zahl(r, c));
        t.Zeile(q.Caption(c), w);
    }
    // A table the user has already narrowed gets no further choice of series.
    if (!g.MarkierteZeilen.empty() || spaltenwahl)
        d.MitWertAuswahlAnzeige = false;
    else
        for (const QString& n : t.Namen)
            Wahl(d, n);
    t.In(d);
}

// The last column carries a row mark, and only rows marked "K" or "V" become positions. Which
// columns are drawn depends on the percent option, the chosen view and the column the user stands
// in.
void BWAGliederung(const Listenzustand& z, const Listenangaben& a, const Quelle& q, Diagrammdaten& d)
{
    std::vector<int> zeilen;
    const int art = q.LetzteSpalte();
    for (int r = q.ErsteZeile(); r <= q.LetzteZeile(); ++r) {
        const QString k = q.Text(r, art);
        if (k == QStringLiteral("K") || k == QStringLiteral("V"))
            zeilen.push_back(r);
    }
    Tabelle t;
    for (int r : zeilen)
        t.Positionen.push_back(q.Text(r, 0));
    // Each series reads the same rows as the positions, so values and labels stay aligned.
    auto zeile = [&](const QString& name, int spalte, double faktor) {
        std::vector<Variant> w;
        for (int r : zeilen)
            w.push_back(q.Zahl(r, spalte, faktor));
        t.Zeile(name, w);
    };
    d.DruckTitel = QStringLiteral("BWA ") + QString::number(z.Jahr);
    const ListeOptionen& o = a.Optionen;
    if (o.SSDBOptSet1[1] == 1) {
        const int s = a.Gitter.AuswahlVon;
        if (s != 1 && s != 6) {
            // Amount columns 1 and 6 are each followed by four percentage columns. A selection
            // starting at 8 gives g = 7: the title names column 6, and the visible ones of columns
            // 7 to 10 are drawn.
            const int g = s > 6 ? 7 : 2;
            d.DruckTitel += QStringLiteral(" - Prozentwerte für ") + Flach(q.Caption(g - 1));
            for (int c = g; c <= g + 3; ++c)
                if (q.Sichtbar(c))
                    zeile(NachUmbruch(q.Caption(c)), c, 100);
        } else {
            // With an amount column selected, both amount columns are drawn for comparison.
            zeile(Flach(q.Caption(1)), 1, 1);
            zeile(Flach(q.Caption(6)), 6, 1);
        }
    } else {
        const int c = a.Gitter.AktuelleSpalte;
        const int16_t form = o.Combo1[2].ListIndex;
        if (form == 2)
            d.DruckTitel += QStringLiteral(" als Monatsentwicklung");
        else if (form == 3)
            d.DruckTitel += QStringLiteral(" als Soll-Ist-Vergleich");
        else
            d.DruckTitel += QStringLiteral(" im Vergleich zu ") + QString::number(z.Jahr - 1);
        // Columns 4 and 8 hold ratios only outside views 1 and 2, so those two views are excluded
        // here and go on to the branches below.
        if ((c == 4 || c == 8) && form != 1 && form != 2) {
            zeile(Flach(q.Caption(1) + QStringLiteral(" zu ") + q.Caption(2)), 4, 100);
            zeile(Flach(q.Caption(5) + QStringLiteral(" zu ") + q.Caption(6)), 8, 100);
        } else if (form == 2) {
            for (int k = 1; k <= 12; ++k)
                zeile(Flach(q.Caption(k)), k, 1);
        } else {
            // Columns come in groups of four, of which the first three are drawn. Only view 1 has
            // groups beyond column 8: there column 14 gives g = 13 and the series 13 to 15, while
            // in the other views it gives g = 5.
            int g = c < 5 ? 1 : 5;
            if (form == 1)
                g = c > 16 ? 17 : c > 12 ? 13 : c > 8 ? 9 : g;
            static const QRegularExpression absolut(QStringLiteral("Absolut"), QRegularExpression::CaseInsensitiveOption);
            for (int k = 1; k <= 3; ++k)
                zeile(Flach(q.Caption(g + k - 1)).remove(absolut), g + k - 1, 1);
            d.DruckTitel += QStringLiteral(" (") + VorUmbruch(q.Caption(g)) + QLatin1Char(')');
        }
    }
    for (const QString& n : t.Namen)
        Wahl(d, n);
    t.In(d);
}

// Labels come from columns 1 and 2, values from column 3 on. Percentages are drawn as a single
// series, amounts as three, or as four when the budget list compares two years.
void BWAPlainOderBudget(const Listenzustand& z, const Listenangaben& a, const Quelle& q, Diagrammdaten& d)
{
    const ListeOptionen& o = a.Optionen;
    const bool bwa = z.Listenart == A::BWA;
    const bool zwei = !bwa && o.Check1[1] == 1;
    // In the two-year budget column 6 is an ordinary value column, so standing in it must not
    // switch to percentages.
    const bool p = a.Gitter.AktuelleSpalte == 6 && !zwei;
    const bool anteil = bwa && o.SSDBOptSet1[1] == 1;
    const int anzahl = p || anteil ? 1 : zwei ? 4 : 3;
    if (p || anteil)
        d.MitWertAuswahlAnzeige = false;
    Tabelle t;
    const int letzte = q.LetzteZeile();
    for (int r = 1; r <= letzte; ++r)
        t.Positionen.push_back(q.Text(r, 1) + QLatin1Char(' ') + q.Text(r, 2));
    for (int k = 1; k <= anzahl; ++k) {
        QString name;
        int spalte = k + 2;
        double faktor = 1;
        // The current column goes before the share option: when both apply, column 6 is read, not
        // column 4, and the series stays unnamed.
        if (p) {
            name = anteil ? QString() : bwa ? QStringLiteral("Änderung in %") : QStringLiteral("Budget-Rest in %");
            spalte = 6;
            faktor = 100;
        } else if (anteil) {
            spalte = 4;
            faktor = 100;
        } else {
            if (bwa)
                name = k == 1 ? QStringLiteral("Jahr ") + QString::number(z.Jahr)
                       : k == 2 ? QStringLiteral("Vorjahr ") + QString::number(z.Jahr - 1)
                                : q.Caption(5);
            else
                name = q.Caption(k + 2);
            Wahl(d, name);
        }
        std::vector<Variant> w;
        for (int r = 1; r <= letzte; ++r)
            w.push_back(q.Zahl(r, spalte, faktor));
        t.Zeile(name, w);
    }
    const QString zeitraum = QStringLiteral(" (") + o.Combo1[0].Text + QLatin1Char('-') + o.Combo1[1].Text + QLatin1Char(')');
    const QString jahr = QString::number(z.Jahr), vorjahr = QString::number(z.Jahr - 1);
    if (bwa) {
        // The share titles are tested before the plain percentage title, since p can hold together
        // with anteil.
        if (anteil && !p)
            d.DruckTitel = QStringLiteral("BWA als %-Anteil am Gesamterlös für ") + jahr + zeitraum;
        else if (anteil)
            d.DruckTitel = QStringLiteral("BWA als %-Anteil am Gesamtaufwand für ") + jahr + zeitraum;
        else if (p)
            d.DruckTitel = QStringLiteral("BWA als prozentuale Entwicklung ") + vorjahr + QStringLiteral(" zu ") + jahr + zeitraum;
        else
            d.DruckTitel = QStringLiteral("BWA als Wertvergleich zum Vorjahr (") + jahr + QLatin1Char('-') + vorjahr + QStringLiteral(" / ")
                           + o.Combo1[0].Text + QLatin1Char('-') + o.Combo1[1].Text + QLatin1Char(')');
    } else {
        const QString x = o.Check1[2] == 1 ? a.Check1Beschriftung[2] : QString();
        if (p)
            d.DruckTitel = QStringLiteral("Budgetauswertung als prozentuale Entwicklung für ") + jahr + zeitraum + QLatin1Char(' ') + x;
        else
            d.DruckTitel = QStringLiteral("Budgetauswertung für ") + jahr + (zwei ? QStringLiteral(" zu ") + vorjahr : QString()) + zeitraum
                           + QLatin1Char(' ') + x;
    }
    t.In(d);
}

}  // namespace

// The chart data are built completely within the call; the Quelle only points into the arguments
// and is gone on return. For a list without a builder the settings key and the entry "Alle" are
// still filled.
Diagrammdaten ListenDiagramm(const Listenzustand& z, const Listenangaben& a)
{
    Diagrammdaten d;
    d.SpeicherTitelText = z.Listenname;
    d.MitWertAuswahlAnzeige = true;
    d.WertAuswahlTexte = QStringLiteral("Alle");
    const Quelle q{a.Auswertungsdaten, &a.Gitter};
    switch (z.Listenart) {
    case A::Einzelkennziffer:
    case A::Jahresumsatz:
    case A::Kostenstellen:
        Zwölfmonate(z, a, q, d);
        break;
    case A::Kostenkreuztabelle:
        Kreuztabelle(a, q, d);
        break;
    case A::BWA:
        // The outline has another column layout than the plain list, so it needs its own builder;
        // the budget list always takes the plain one.
        if (a.Optionen.Check1[2] == 1)
            BWAGliederung(z, a, q, d);
        else
            BWAPlainOderBudget(z, a, q, d);
        break;
    case A::Budget:
        BWAPlainOderBudget(z, a, q, d);
        break;
    default:
        break;
    }
    return d;
}
