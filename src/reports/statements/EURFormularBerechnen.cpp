// Computation of the EÜR form: hand-entered values, values of the assigned accounts and the total
// and transfer lines of the year.
#include <algorithm>
#include <vector>

#include "core/Einstellungen.h"
#include "posting/Monatswerte.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/EURZuweisung.h"

namespace {

// ----- the total and transfer rules ---------------------------------------------------------------

struct Zelle {
    int Zeile, Spalte;
};
struct Term {
    int Vorzeichen;  // +1 or -1
    Zelle Z;
};
// One step: in the years ab..bis, the target is set to (Neu) or increased by (!Neu) the terms.
struct Regel {
    // Both years are inclusive; equal years limit a step to a single form.
    int AbJahr, BisJahr;
    Zelle Ziel;
    // True starts the target from 0, false from the value already in the cell. An increasing step
    // therefore needs a setting step for the same target before it; without one, a second
    // computation would add its terms again.
    bool Neu;
    std::vector<Term> Terme;
};

constexpr int Immer = 0;
constexpr int Offen = 9999;

// Terms +von:spalte … +bis:spalte.
std::vector<Term> Zeilen(int von, int bis, int spalte = 2)
{
    std::vector<Term> t;
    for (int z = von; z <= bis; ++z)
        t.push_back({+1, {z, spalte}});
    return t;
}
// A negative number stands for a line to subtract: {26, -27} becomes +26 and -27, both in the
// given column.
std::vector<Term> Plus(std::initializer_list<int> zeilen, int spalte = 2)
{
    std::vector<Term> t;
    for (const int z : zeilen)
        t.push_back({z < 0 ? -1 : +1, {z < 0 ? -z : z, spalte}});
    return t;
}
std::vector<Term> Verbinden(std::vector<Term> a, const std::vector<Term>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The lines added to (or, negative, subtracted from) line 57 in the years 2014 to 2025.
struct Hinzurechnungen {
    // The entry holds for this year alone, so a line that counts in several years is repeated in
    // each of them, as 94 is for 2014 and 2015.
    int Jahr;
    std::initializer_list<int> Zeilen;
};
const Hinzurechnungen Schritt13[] = {
    {2014, {93, 94, 95}},
    {2015, {94, 95, 99}},
    {2016, {95, 99, 101}},
    {2017, {99, 101, 104}},
    {2018, {101, 104, 105}},
    {2019, {104, 105, 115, -116, -117, -118, 119, 120, 121}},
    {2020, {105, 115, 122, 123, -116, -117, -118, 119, 120, 121}},
    {2021, {115, 122, 123, 124, 125}},
    {2022, {122, 123, 124, 125, 126, 127}},
    {2023, {124, 126, 128, 125, 127, 129}},
    {2024, {127, 129, 130}},
    {2025, {129, 130, 132}},
};

const std::vector<Regel>& Regeln()
{
    static const std::vector<Regel> r = [] {
        std::vector<Regel> v = {
            // Sums of the reserves section; column 1 goes to line 52, column 2 to line 11.
            {Immer, Offen, {63, 2}, true, Zeilen(59, 61, 2)},
            {Immer, 2009, {63, 2}, false, Plus({62}, 2)},
            {Immer, Offen, {63, 1}, true, Zeilen(59, 61, 1)},
            {Immer, 2009, {63, 1}, false, Plus({62}, 1)},
            {2007, Offen, {63, 2}, false, Plus({70}, 2)},
            {2007, Offen, {63, 1}, false, Plus({70}, 1)},
            {Immer, Offen, {11, 2}, true, Plus({63}, 2)},
            {Immer, Offen, {52, 2}, true, Plus({63}, 1)},
            // Income, vehicle costs, expenses.
            {Immer, Offen, {12, 2}, true, Zeilen(1, 11)},
            {Immer, Offen, {28, 2}, true, Plus({26, -27}, 1)},
            {Immer, Offen, {34, 2}, true, Zeilen(14, 33)},
            {2019, Offen, {34, 2}, false, Plus({107, 108, 109})},
            {Immer, Offen, {35, 2}, true, Plus({34})},
            {Immer, Offen, {44, 2}, true, Zeilen(37, 43)},
            {2010, Offen, {44, 2}, false, Plus({74, 75, 76, 77})},
            {Immer, Offen, {53, 2}, true, Verbinden(Plus({35, 44}), Zeilen(45, 52))},
            {2008, Offen, {53, 2}, false, Plus({71, 72})},
            {2013, Offen, {53, 2}, false, Zeilen(85, 92)},
            {2016, Offen, {53, 2}, false, Plus({-103})},
            {2019, Offen, {53, 2}, false, Zeilen(110, 114)},
            {2024, Offen, {53, 2}, false, Plus({131})},
            // Profit.
            {Immer, Offen, {55, 2}, true, Plus({12})},
            {Immer, Offen, {56, 2}, true, Plus({53})},
            {Immer, Offen, {57, 2}, true, Plus({55, -56})},
            {2007, 2011, {57, 2}, false, Plus({-68})},
            {2007, Offen, {57, 2}, false, Plus({-69})},
            {2008, 2013, {57, 2}, false, Plus({73})},
        };
        for (const Hinzurechnungen& h : Schritt13)
            v.push_back({h.Jahr, h.Jahr, {57, 2}, false, Plus(h.Zeilen)});
        const std::vector<Regel> schluss = {
            {2010, Offen, {79, 2}, true, Plus({57, 78, 62})},
            {2012, Offen, {79, 2}, false, Plus({84})},
            {2010, Offen, {81, 2}, true, Plus({79, 80})},
            {2018, Offen, {81, 2}, false, Plus({106})},
            {2010, Offen, {83, 2}, true, Plus({81, 82})},
        };
        v.insert(v.end(), schluss.begin(), schluss.end());
        return v;
    }();
    return r;
}

int Wertspalte(int spalte) { return spalte == 1 ? EURSpalte::Wertspalte1 : EURSpalte::Wertspalte2; }

int16_t Art(const ArrayObjekt& t, int zeile, int spalte)
{
    // The kind columns of value columns 1 and 2 lie side by side, hence the offset; an empty kind
    // counts as 0, not in use.
    const Variant a = t.Value(zeile, EURSpalte::RechenartWert1 + spalte - 1);
    return a.isNullOrEmpty() ? int16_t(0) : int16_t(a.toDouble());
}

}  // namespace

Currency EURZellwert(const ArrayObjekt& t, int zeile, int spalte)
{
    const Variant v = t.Value(zeile, Wertspalte(spalte));
    if (v.isNullOrEmpty())
        return Currency();
    // A cell may hold an amount as text, so "350,5" goes through the same reading as a stored
    // record.
    if (v.isString())
        return EURBetragLesen(v.stringRef()).value_or(Currency());
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    return ok ? c : Currency();
}

void EURSummenzeilenBerechnen(ArrayObjekt& t, int jahr)
{
    for (const Regel& r : Regeln()) {
        if (jahr < r.AbJahr || jahr > r.BisJahr)
            continue;
        Currency summe = r.Neu ? Currency() : EURZellwert(t, r.Ziel.Zeile, r.Ziel.Spalte);
        for (const Term& term : r.Terme) {
            const Currency w = EURZellwert(t, term.Z.Zeile, term.Z.Spalte);
            summe = term.Vorzeichen < 0 ? summe - w : summe + w;
        }
        t.SetValue(r.Ziel.Zeile, Wertspalte(r.Ziel.Spalte), Variant(summe));
    }
}

int EURErgebniszeile(int jahr) { return jahr >= 2010 ? 83 : 57; }

// ----- hand-entered values ------------------------------------------------------------------------

QString EURManuellSchlüssel(int jahr) { return QStringLiteral("EÜR2005Manuell") + QString::number(jahr); }

QString EURBetragText(Currency betrag)
{
    QString t = betrag.toPlainString();
    t.replace(u'.', u',');
    return t;
}

// The comma alone decides the notation: "1.200,5" goes to parseGerman, "350.5" to parseDot. Empty
// text gives no amount, which callers can tell apart from a typed 0.
std::optional<Currency> EURBetragLesen(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The records are written without thousands separators: a text with a comma is German, one
    // with only a point has a decimal point.
    if (t.contains(u','))
        return Currency::parseGerman(t);
    // Rejects letters and inner blanks before parsing, so "12 EUR" gives no amount.
    for (const QChar c : t)
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+'))
            return std::nullopt;
    return Currency::parseDot(t);
}

QString EURManuellKodieren(const ArrayObjekt& t)
{
    QString text;
    for (int r = t.LowerBound(1); r <= t.UpperBound(1); ++r)
        for (int c = 1; c <= 2; ++c) {
            // Values of assigned accounts are left out because EURFormularBerechnen computes them
            // afresh; values of columns not in use are dropped as well.
            if (Art(t, r, c) <= 0 || !t.Value(r, EURSpalte::Kontenliste1 + c - 1).toString().isEmpty())
                continue;
            const Variant v = t.Value(r, Wertspalte(c));
            if (v.isNullOrEmpty() || (v.isString() && v.stringRef().trimmed().isEmpty()))
                continue;
            std::optional<Currency> betrag;
            if (v.isString())
                betrag = EURBetragLesen(v.stringRef());
            else {
                bool ok = false;
                const Currency b = v.toCurrency(&ok);
                if (ok)
                    betrag = b;
            }
            if (!betrag)
                continue;
            text += t.Value(r, EURSpalte::Zeile).toString() + u';' + QString::number(c) + u';' + EURBetragText(*betrag) + u'|';
        }
    return text;
}

void EURManuellAnwenden(ArrayObjekt& t, const QString& text)
{
    for (const QString& satz : text.split(u'|')) {
        const QStringList f = satz.split(u';');
        // Also drops the empty piece that split leaves after the final "|".
        if (f.size() < 3)
            continue;
        bool ok = false;
        const int zeile = f[0].trimmed().toInt(&ok);
        // The row is looked up by the number in its line column; a result below the lower bound
        // means the table has no such line.
        if (!ok || t.Find(t.LowerBound(1), EURSpalte::Zeile, Variant(int32_t(zeile))) < t.LowerBound(1))
            continue;
        const int r = t.Find(t.LowerBound(1), EURSpalte::Zeile, Variant(int32_t(zeile)));
        const QString spalte = f[1].trimmed();
        // Has to be checked before Wertspalte, which maps everything except 1 to column 2.
        if (spalte != u"1" && spalte != u"2")
            continue;
        const std::optional<Currency> betrag = EURBetragLesen(f[2]);
        if (!betrag)
            continue;
        t.SetValue(r, Wertspalte(spalte.toInt()), Variant(*betrag));
    }
}

QString EURManuellLesen(int jahr)
{
    // The year boundary has to match the one in EURManuellSpeichern, otherwise records would be
    // looked for where they were not stored.
    if (jahr >= 2010)
        return EinstellungLesen(EURManuellSchlüssel(jahr), Variant(), true);
    return EURLangerWertLesen(EURManuellSchlüssel(jahr));
}

bool EURManuellSpeichern(const ArrayObjekt& t, int jahr)
{
    const QString text = EURManuellKodieren(t);
    if (jahr >= 2010)
        return EinstellungSchreiben(EURManuellSchlüssel(jahr), text, true);
    return EURLangerWertSchreiben(EURManuellSchlüssel(jahr), text);
}

// ----- computation ----------------------------------------------------------------------------------

Currency EURKontenlisteWert(const QString& liste, int16_t art, const EURZeitraum& z)
{
    Currency summe;
    for (const EURZuweisungseintrag& e : EURListeTeilen(liste)) {
        // MonatswerteLaden has to succeed before MonatswerteSaldo, which is given no account and
        // works on the one loaded last.
        if (e.KontoNr.isEmpty() || !MonatswerteLaden(e.KontoNr, z.Jahr, false))
            continue;
        const Currency wert = MonatswerteSaldo(z.VonMonat, z.BisMonat, art == 1);
        // For "+4400|-4500" with balances of 500 and 120 the sum is 500 - 120 = 380.
        summe = e.Vorzeichen == u'-' ? summe - wert : summe + wert;
    }
    return summe;
}

// The order matters: the table is rebuilt first, which leaves the value columns empty, then the
// typed values go in, then the account values, which win over typed ones. The totals come last
// because they read both.
void EURFormularBerechnen(ArrayObjekt& t, const EURZeitraum& z)
{
    EURFormularTexte(t, z.Jahr);
    EURManuellAnwenden(t, EURManuellLesen(z.Jahr));
    for (int r = t.LowerBound(1); r <= t.UpperBound(1); ++r)
        for (int c = 1; c <= 2; ++c) {
            const QString liste = t.Value(r, EURSpalte::Kontenliste1 + c - 1).toString();
            const int16_t art = Art(t, r, c);
            // A column out of use is not computed, even when it still holds a list.
            if (liste.isEmpty() || art <= 0)
                continue;
            t.SetValue(r, Wertspalte(c), Variant(EURKontenlisteWert(liste, art, z)));
        }
    EURSummenzeilenBerechnen(t, z.Jahr);
}

bool EURZelleManuell(const ArrayObjekt& t, int zeile, int spalte)
{
    // The column check comes first so that Art and the list lookup stay within the columns for 1
    // and 2. Kind and empty list are the same conditions under which EURManuellKodieren saves a
    // cell.
    return (spalte == 1 || spalte == 2) && Art(t, zeile, spalte) > 0 &&
           t.Value(zeile, EURSpalte::Kontenliste1 + spalte - 1).toString().isEmpty();
}

bool EURSummenzeile(int zeile)
{
    // These are exactly the target lines of Regeln(), whatever the year; a step with a new target
    // line needs its number here too.
    static constexpr int zeilen[] = {11, 12, 28, 34, 35, 44, 52, 53, 55, 56, 57, 63, 79, 81, 83};
    return std::find(std::begin(zeilen), std::end(zeilen), zeile) != std::end(zeilen);
}
