// 705 and 709: the BWA list (every revenue and expense account in period comparison with the
// previous year or in percent distribution; or the BWA along the active outline) and the budget
// list (budget against balance per account, per cost centre, or over two years). Both share one
// seven-column layout: the row group or account kind (hidden), number, name and four values.
#include "base/Format.h"
#include "core/Programmstatus.h"
#include "posting/Kontenabfragen.h"
#include "posting/Monatswerte.h"
#include "reports/evaluation/AuswertungIntern.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Journalsummen.h"
#include "reports/Reportnamen.h"

namespace {

// Separates heading and year in the two-line column heads of the two-year budget.
const QString& Umbruch()
{
    static const QString t = QStringLiteral("\r\n");
    return t;
}

// The change rule of the lists: d / |b| (the BWA list divides by the signed b); 1 or -1 by the
// sign of d when b is 0; Empty when both are 0.
Variant Prozent(Currency d, Currency b, bool mitVorzeichen = false)
{
    // The result is a fraction, not multiplied by 100. The sign of b matters: d = 50 and b = -100
    // give 0.5 with the absolute divisor, but -0.5 with mitVorzeichen.
    if (!b.isZero())
        return Variant(d.div(mitVorzeichen ? b : b.abs()));
    if (d.isZero())
        return Variant();
    return Variant(Currency::fromUnits(d > Currency() ? 1 : -1));
}

// An empty kind is not matched here; the record steps add that case themselves and count it as
// revenue.
bool Erlösseite(const QString& art)
{
    return art == QStringLiteral("E") || art == QStringLiteral("M");
}

// ----- the shared layout ------------------------------------------------------------------

void SpaltenEinrichten(Auswertungslauf& l, bool kostenstellen)
{
    Listenergebnis& e = l.e;
    // With NeuAufbau set, the BWA gets wider name and value columns (0.295 and 0.15 instead of
    // 0.28 and 0.14). The flag is still readable here because the driver clears it only at the end
    // of the run.
    const bool bwaNeu = l.z.Listenart == Listenarten::BWA && l.z.NeuAufbau;
    e.ColumnFooters = true;
    e.FooterBackColor = Listenfarbe::Gelb;
    e.ZeileMarkieren = true;
    e.Spalten.assign(7, Listenspalte());
    e.Spalten[0].Caption = QStringLiteral("Kontoart");
    // Hidden but needed: the percent distribution later reads from this column whether a row's
    // amount stands in the revenue or the expense column.
    e.Spalten[0].Visible = false;
    e.Spalten[1].Caption = kostenstellen ? QStringLiteral("Kostenstelle") : QStringLiteral("KontoNr");
    e.Spalten[1].DataField = kostenstellen ? QStringLiteral("Kostenstelle") : QStringLiteral("Konto-Nr");
    e.Spalten[1].Breite = 0.1;
    e.Spalten[1].Alignment = Ausrichtung::Links;
    e.Spalten[2].Caption = QStringLiteral("Bezeichnung");
    e.Spalten[2].Breite = bwaNeu ? 0.295 : 0.28;
    e.Spalten[2].Alignment = Ausrichtung::Links;
    for (int c = 3; c <= 6; ++c) {
        Listenspalte& s = e.Spalten[size_t(c)];
        s.Breite = c == 6 ? 0.01 : (bwaNeu ? 0.15 : 0.14);
        s.Alignment = Ausrichtung::Rechts;
        s.MinusRot = true;
    }
}

// Headings, formats, report field names, filter fields and column types (every computation).
void SpaltenBeschriften(Auswertungslauf& l, const std::array<QString, 4>& titel, const std::array<QString, 4>& felder,
                        const std::array<bool, 4>& prozent, const QString& filter1, const QString& filter2)
{
    Listenergebnis& e = l.e;
    // In a run without grid set-up the columns come from an earlier run. If there are fewer than
    // seven, the layout is made here so that the indexes used below exist.
    if (e.Spalten.size() < 7)
        SpaltenEinrichten(l, l.KostenstellenBudget);
    // The key column follows the basis on every computation: the budget switched to cost centres
    // shows and prints their keys, not the account column it was laid out with.
    e.Spalten[1].Caption = l.KostenstellenBudget ? QStringLiteral("Kostenstelle") : QStringLiteral("KontoNr");
    e.Spalten[1].DataField = l.KostenstellenBudget ? QStringLiteral("Kostenstelle") : QStringLiteral("Konto-Nr");
    e.Spalten[1].Filterausdruck = filter1;
    e.Spalten[2].Filterausdruck = filter2;
    for (int c = 3; c <= 6; ++c) {
        Listenspalte& s = e.Spalten[size_t(c)];
        s.Caption = titel[size_t(c - 3)];
        s.DataField = felder[size_t(c - 3)];
        // Entry 3 of the client's number formats serves the ratio columns, entry 2 the amounts.
        s.NumberFormat = Zahlenformat(prozent[size_t(c - 3)] ? 3 : 2);
        // Columns outlive a run that does not lay out the grid, so old totals would otherwise
        // remain where the step after the loop writes none.
        s.FooterText.clear();
        s.FooterWert.reset();
        s.FooterBackColor = Listenfarbe::Keine;
    }
    // The type steers the footers: GridArraySpaltenSummen totals Currency columns and blanks the
    // others. Ratio columns are Currency as well, so the steps after the loop have to replace or
    // clear the sums it writes for them.
    for (int c = 0; c <= 6; ++c)
        e.Auswertungsdaten.SetDefaultColumnType(c, c < 3 ? Arraytyp::String : Arraytyp::Currency);
}

void Binden(Auswertungslauf& l, const QString& sektion, const QString& wert, bool marqueesperre)
{
    Gitterbindung& b = l.e.Bindung;
    b.Binden = true;
    b.INISuchspalteSektion = sektion;
    b.INISuchspalteWert = wert;
    // Copies the caption, so callers must set l.e.Caption before calling.
    b.DruckTitel = l.e.Caption;
    b.HilfsText = QStringLiteral("Ermittelte Werte");
    b.SortVorgabe = true;
    b.SortSperre = true;
    b.Marqueesperre = marqueesperre;
    l.e.Symbolleisteaktualisieren = true;
}

// Puts " AND " in front unconditionally, so the selection must already hold a condition.
// BWASelektion guarantees this by starting with the account kinds.
void GrenzeAnfügen(Listenzustand& z, const QString& text)
{
    if (!text.isEmpty())
        z.Selektion += QStringLiteral(" AND (") + text + QLatin1Char(')');
}

// ----- 705 ------------------------------------------------------------------------------------

QString Kontoarten(const Auswertungslauf& l)
{
    // Check1[1] adds 'M' to the revenue side and 'V' to the expense side; the option picks one
    // side or both. Option 2 with the check set gives 'A', 'V'. The quotes are part of the text
    // because it is placed directly inside IN(...).
    const bool ust = l.o.Check1[1] == 1;
    switch (l.o.SSDBOptSet1[0]) {
    case 1:
        return ust ? QStringLiteral("'E', 'M'") : QStringLiteral("'E'");
    case 2:
        return ust ? QStringLiteral("'A', 'V'") : QStringLiteral("'A'");
    default:
        return ust ? QStringLiteral("'A', 'E', 'V', 'M'") : QStringLiteral("'A', 'E'");
    }
}

bool BWAStart(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    Listenergebnis& e = l.e;
    l.Zeitraumvergleich = l.o.SSDBOptSet1[1] == 0;
    // The outline is computed only in a window that is already loaded; on the first load the
    // account view appears even when the option is set.
    const bool gliederung = l.o.Check1[2] == 1 && z.Geladen;
    z.Reportname = BWAReportname(gliederung, l.Zeitraumvergleich, gliederung && l.Zeitraumvergleich ? l.o.Combo1[2].ListIndex : 0);
    // The driver empties Steuerelemente before this phase, so both views have to state the
    // condition of these controls on each run.
    e.Steuerelemente[QStringLiteral("Suchen")].Enabled = !gliederung;
    e.Steuerelemente[QStringLiteral("NrSuchvorlage")].Visible = !gliederung;
    e.Steuerelemente[QStringLiteral("Command1")].Visible = gliederung;
    e.Steuerelemente[QStringLiteral("Command2")].Visible = gliederung;
    e.Steuerelemente[QStringLiteral("Combo1(1)")].Enabled = !gliederung;
    e.Steuerelemente[QStringLiteral("Combo1(2)")].Enabled = gliederung && l.Zeitraumvergleich;
    e.FixierteSpalten = 0;
    e.ZeileMarkieren = !gliederung;
    if (!gliederung) {
        // Coming from the outline view, whose columns are its own: the account view is laid out anew.
        if (!e.Spalten.empty() && e.Spalten.size() != 7)
            z.NeuAufbau = true;
        return true;
    }

    bool quartale = false, monate = false, plan = false;
    int16_t jahre = 0;
    if (l.Zeitraumvergleich) {
        const int16_t i = l.o.Combo1[2].ListIndex;
        quartale = i == 1;
        monate = i == 2;
        plan = i == 3;
        // Indexes 4 to 9 become 3 to 8 years: index 4 gives 3, index 9 gives 8. Any other index
        // leaves 0, and at most one of the four settings is active.
        jahre = i >= 4 && i <= 9 ? int16_t(i - 1) : 0;
    }
    const QString jahr = QString::number(z.Jahr);
    if (monate)
        e.GridCaption = QStringLiteral("BWA als Monatsentwicklung Jahr ") + jahr;
    else if (plan)
        e.GridCaption = QStringLiteral("BWA als Soll-Ist-Vergleich Jahr ") + jahr;
    else
        e.GridCaption = QStringLiteral("BWA mit ")
                        + (l.Zeitraumvergleich ? QStringLiteral("Zeitraumvergleich") : QStringLiteral("Prozentaufteilung"))
                        + QStringLiteral(" Jahr ") + jahr;
    // The outline evaluation receives the result directly. When it returns false, this phase
    // returns true, the driver goes on with the account phases, and BWAAnzeige replaces the
    // caption set above.
    if (!BWAAuswerten(!l.Zeitraumvergleich, z.BWAGliederungsname, e, z.Jahr, z.MonatVon, false, false, quartale, monate, plan,
                      jahre)) {
        // The account view of the same options, laid out anew.
        z.NeuAufbau = true;
        e.ZeileMarkieren = true;
        return true;
    }
    // Returning false below ends the run before the display phase, so fixed column, caption and
    // binding have to be set here.
    e.FixierteSpalten = 1;
    e.Caption = e.GridCaption;
    Binden(l, QStringLiteral("BWA"), QStringLiteral("Gruppierung%1").arg(l.o.SSDBOptSet1[1]), true);
    e.BWAPlanwerte = e.BWAZeilenliste;
    return false;
}

void BWASelektion(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    // Assigned rather than appended: this is the first condition, on which the later " AND "
    // pieces build.
    z.Selektion = QStringLiteral("(Kontoart IN(") + Kontoarten(l) + QStringLiteral("))");
    QStringList tabellen{QStringLiteral("Konten")};
    // The comparison reads just the accounts and fetches their amounts one account at a time in
    // the record loop. The distribution gets Soll and Haben from the statement itself.
    if (l.Zeitraumvergleich) {
        z.GrundSQL = QStringLiteral("SELECT Konten.* FROM Konten");
    } else {
        z.GrundSQL = KontenSaldenSQL(z.MonatVon, z.MonatBis, false, Listenarten::BWA, false);
        z.Selektion += QStringLiteral(" AND (Buchungsjahr = ?)");
        // The year's question mark comes first in the selection, so its value is pushed before
        // those of the search and the grid filter.
        z.SelektionsWerte.push_back(Variant(z.Jahr));
        // In this mode the check for accounts without amounts is part of the statement and tests
        // Soll and Haben separately, so an account with 100 in each stays listed although its
        // balance is 0. The comparison tests balances in BWADatensatz instead.
        if (l.o.Check1[0] == 1)
            z.Selektion += QStringLiteral(" AND (") + SaldoFeldSQL(z.MonatVon, z.MonatBis, false, QStringLiteral("Soll"))
                           + QStringLiteral(" <> 0 OR ") + SaldoFeldSQL(z.MonatVon, z.MonatBis, false, QStringLiteral("Haben"))
                           + QStringLiteral(" <> 0)");
        tabellen << QStringLiteral("Kontenwerte");
    }
    if (!l.o.NrSuchvorlage.trimmed().isEmpty()) {
        GrenzeAnfügen(z, Benutzerbedingung(z, l.o.NrSuchvorlage));
        l.Benutzerbedingung = true;
        l.Benutzertabellen = tabellen;
    }
    SucheAnfügen(l, tabellen, [&](const QString& b) { GrenzeAnfügen(z, b); });
    // Folds the kinds into two groups and puts revenue first, as 'E' precedes 'A' in descending
    // order. The direction set below applies to the account number alone.
    z.SortFeld = QStringLiteral("IIF(Kontoart IN('A', 'V'), 'A', 'E') DESC, Konten.KontoNr");
    z.SortRichtung = QStringLiteral("ASC");
    // Last in the text, so its values also go to the end. Both are empty unless this run is a
    // filter refresh, because the driver clears them otherwise.
    if (!z.GridFilterText.isEmpty()) {
        z.Selektion += QStringLiteral(" AND ") + z.GridFilterText;
        z.SelektionsWerte.insert(z.SelektionsWerte.end(), z.GridFilterWerte.begin(), z.GridFilterWerte.end());
    }
}

void BWADimensionieren(Auswertungslauf& l)
{
    ArrayObjekt& a = l.e.Auswertungsdaten;
    // The comparison may drop accounts while reading, so it starts with no rows (1 to 0) and grows
    // by AppendRow. The distribution writes a row for each record and sizes the array at once,
    // relying on RecordCount being the full count.
    if (l.Zeitraumvergleich)
        a.ReDim(1, 0, 0, 6);
    else
        a.ReDim(1, int(l.rs->RecordCount()), 0, 6);
    l.Zeile = 0;
    l.BWASummen = {};
    if (l.Zeitraumvergleich)
        SpaltenBeschriften(l, {QStringLiteral("Zeitraum"), QStringLiteral("Vorjahr"), QStringLiteral("Änderung"), QStringLiteral("in Prozent")},
                           {}, {false, false, false, true}, QStringLiteral("Konten.KontoNr"), QStringLiteral("Bezeichnung"));
    else
        SpaltenBeschriften(l, {QStringLiteral("Erlös"), QStringLiteral("Erlösanteil"), QStringLiteral("Aufwand"), QStringLiteral("Aufwandanteil")},
                           {}, {false, true, false, true}, QStringLiteral("Konten.KontoNr"), QStringLiteral("Bezeichnung"));
}

void BWADatensatz(Auswertungslauf& l)
{
    dao::Recordset& rs = *l.rs;
    ArrayObjekt& a = l.e.Auswertungsdaten;
    const QString art = rs.Value(QStringLiteral("Kontoart")).toString();
    // An empty kind counts as revenue, in line with column 0 below, which gets "E" for anything
    // but "A" and "V".
    const bool erlös = art.isEmpty() || Erlösseite(art);
    const QString konto = rs.Value(QStringLiteral("Konten.KontoNr")).toString();
    Currency aktuell, vorjahr;
    if (l.Zeitraumvergleich) {
        if (MonatswerteLaden(konto, l.z.Jahr, false)) {
            // The balance is taken from the month values loaded last. It must be read before the
            // previous year is loaded, which replaces them.
            aktuell = MonatswerteSaldo(l.z.MonatVon, l.z.MonatBis, !erlös);
            if (MonatswerteLaden(konto, int16_t(l.z.Jahr - 1), false))
                vorjahr = MonatswerteSaldo(l.z.MonatVon, l.z.MonatBis, !erlös);
        }
        // Tested before the row is appended, so a dropped account leaves no gap and does not enter
        // the side totals.
        if (l.o.Check1[0] == 1 && aktuell.isZero() && vorjahr.isZero())
            return;
        a.AppendRow();
    }
    // Must stay in step with the array: in the comparison it equals the number of rows appended so
    // far, in the distribution it walks through the rows sized beforehand, starting at 1.
    const int r = int(++l.Zeile);
    a.SetValue(r, 0, Variant(art == QStringLiteral("A") || art == QStringLiteral("V") ? QStringLiteral("A") : QStringLiteral("E")));
    a.SetValue(r, 1, Variant(konto));
    a.SetValue(r, 2, rs.Value(QStringLiteral("Bezeichnung")));
    if (l.Zeitraumvergleich) {
        a.SetValue(r, 3, Variant(aktuell));
        a.SetValue(r, 4, Variant(vorjahr));
        a.SetValue(r, 5, Variant(aktuell - vorjahr));
        a.SetValue(r, 6, Prozent(aktuell - vorjahr, vorjahr, true));
        // Slots 0 and 1 hold expense for the current and the previous year, slots 2 and 3 revenue.
        const size_t s = erlös ? 2 : 0;
        l.BWASummen[s] += aktuell;
        l.BWASummen[s + 1] += vorjahr;
    } else {
        const Currency soll = WertAlsBetrag(rs.Value(QStringLiteral("Soll")));
        const Currency haben = WertAlsBetrag(rs.Value(QStringLiteral("Haben")));
        // Each side is signed so that its usual balance is positive: a revenue account with 500 in
        // Haben and 20 in Soll shows 480 in column 3. The amount column of the other side stays
        // empty.
        if (erlös)
            a.SetValue(r, 3, Variant(haben - soll));
        else
            a.SetValue(r, 5, Variant(soll - haben));
    }
}

void BWANachSchleife(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    ArrayObjekt& a = e.Auswertungsdaten;
    // With both sides in the list, plain column sums would add expense to revenue, so the footer
    // shows the result instead. Revenue 1000 and expense 700 this year, 900 and 650 last year,
    // give 300, 250, a change of 50 and a ratio of 50 / 250 = 0.2.
    if (l.Zeitraumvergleich && l.o.SSDBOptSet1[0] == 0) {
        const Currency r = l.BWASummen[2] - l.BWASummen[0];
        const Currency p = l.BWASummen[3] - l.BWASummen[1];
        e.Spalten[2].FooterText = QStringLiteral("Ergebnis (Erlös - Aufwand)");
        e.Spalten[3].FooterText = Format(Variant(r), e.Spalten[3].NumberFormat);
        e.Spalten[4].FooterText = Format(Variant(p), e.Spalten[4].NumberFormat);
        e.Spalten[5].FooterText = Format(Variant(r - p), e.Spalten[5].NumberFormat);
        e.Spalten[3].FooterWert = r;
        e.Spalten[4].FooterWert = p;
        e.Spalten[5].FooterWert = r - p;
        const Variant pr = Prozent(r - p, p, true);
        e.Spalten[6].FooterText = pr.isNullOrEmpty() ? QString() : Format(pr, e.Spalten[6].NumberFormat);
        if (!pr.isNullOrEmpty())
            e.Spalten[6].FooterWert = WertAlsBetrag(pr);
        // An Empty ratio counts as 0 here and therefore gets the green background.
        e.Spalten[6].FooterBackColor = WertAlsBetrag(pr) < Currency() ? Listenfarbe::Hellrot : Listenfarbe::Hellgrün;
        return;
    }
    // Reached by a comparison of one side and by the distribution. The sum it writes under a ratio
    // column is no valid ratio and is replaced or cleared below.
    GridArraySpaltenSummen(e, false);
    if (l.Zeitraumvergleich) {
        // From the column totals, not from the footer texts.
        Currency c, p;
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
            c += Zelle(a, r, 5);
            p += Zelle(a, r, 4);
        }
        // A total change of 30 on a previous-year total of 200 gives 0.15, which adding up the
        // ratios of the rows would not.
        const Variant pr = Prozent(c, p, true);
        e.Spalten[6].FooterText = pr.isNullOrEmpty() ? QString() : Format(pr, e.Spalten[6].NumberFormat);
        if (!pr.isNullOrEmpty())
            e.Spalten[6].FooterWert = WertAlsBetrag(pr);
        e.Spalten[6].FooterBackColor = Listenfarbe::Hellgrün;
        return;
    }
    // Shares get no footer. Their columns are still empty at this point and are filled only at the
    // end of this function.
    e.Spalten[4].FooterText.clear();
    e.Spalten[6].FooterText.clear();
    e.Spalten[4].FooterWert.reset();
    e.Spalten[6].FooterWert.reset();
    e.Spalten[6].FooterBackColor = Listenfarbe::Gelb;
    Currency erlös, aufwand;
    // The totals of both sides must be complete before the first share can be computed, hence two
    // passes over the rows.
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
        erlös += Zelle(a, r, 3);
        aufwand += Zelle(a, r, 5);
    }
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
        // Each row's amount is set against both totals. With revenue 1000 and expense 800, an
        // expense row of 200 gets 0.2 in column 4 and 0.25 in column 6. When a total is 0, its
        // share column stays empty rather than being divided by zero.
        const Currency w = a.Value(r, 0).toString() == QStringLiteral("E") ? Zelle(a, r, 3) : Zelle(a, r, 5);
        if (!erlös.isZero())
            a.SetValue(r, 4, Variant(w.div(erlös)));
        if (!aufwand.isZero())
            a.SetValue(r, 6, Variant(w.div(aufwand)));
    }
}

void BWAAnzeige(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    // This phase also runs after a failed open, so it touches captions and binding but neither
    // rows nor recordset.
    e.GridCaption = QStringLiteral("BWA mit ")
                    + (l.Zeitraumvergleich ? QStringLiteral("Zeitraumvergleich") : QStringLiteral("Prozentaufteilung"))
                    + QStringLiteral(" Jahr ") + QString::number(l.z.Jahr);
    e.Caption = e.GridCaption;
    Binden(l, QStringLiteral("BWA"), QStringLiteral("Gruppierung%1").arg(l.o.SSDBOptSet1[1]), false);
}

// ----- 709 ------------------------------------------------------------------------------------

bool BudgetStart(Auswertungslauf& l)
{
    l.Jahresbudgetwert = l.o.Check1[3] == 1;
    // The annual value implies the cost-centre basis, and that basis rules out the two-year
    // comparison: with Check1[3] and Check1[1] both set, the list shows cost centres for one year.
    l.KostenstellenBudget = l.o.Check1[2] == 1 || l.Jahresbudgetwert;
    l.ZweiJahre = l.o.Check1[1] == 1 && !l.KostenstellenBudget;
    l.z.Reportname = l.KostenstellenBudget ? Reportname::KostenstellenBudget
                                           : (l.ZweiJahre ? Reportname::ZweiJahresBudget : Reportname::Budget);
    l.e.HeadLines = l.ZweiJahre ? 2 : 1;
    // On the cost-centre basis the selection and record steps return before they would use these
    // options, so the controls are disabled.
    for (const char* name : {"Check1(1)", "Check1(0)", "SSDBOptSet1(0)", "NrSuchvorlage"})
        l.e.Steuerelemente[QString::fromLatin1(name)].Enabled = !l.KostenstellenBudget;
    return true;
}

void BudgetSelektion(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    if (l.KostenstellenBudget) {
        if (l.Jahresbudgetwert) {
            z.GrundSQL = QStringLiteral("SELECT * FROM Kostenstellen, KostenstellenPlanzahlen");
            // The first condition joins the two tables; without it each cost centre would be
            // paired with every plan row.
            z.Selektion = QStringLiteral("Kostenstellen.Kostenstelle = KostenstellenPlanzahlen.Kostenstelle and "
                                         "KostenstellenPlanzahlen.Budget <> 0 and KostenstellenPlanzahlen.Jahr = ?");
            z.SelektionsWerte.push_back(Variant(z.Jahr));
        } else {
            z.GrundSQL = QStringLiteral("SELECT * FROM Kostenstellen");
            z.Selektion = QStringLiteral("Budget <> 0");
        }
        if (!z.GridFilterText.isEmpty()) {
            z.Selektion += QStringLiteral(" AND (") + z.GridFilterText + QLatin1Char(')');
            z.SelektionsWerte.insert(z.SelektionsWerte.end(), z.GridFilterWerte.begin(), z.GridFilterWerte.end());
        }
        z.SortFeld = QStringLiteral("Kostenstellen.Kostenstelle");
        z.SortRichtung = QStringLiteral("ASC");
        // Leaves before the search template and the data search, so a cost-centre run is never
        // marked as holding user SQL.
        return;
    }
    z.GrundSQL = QStringLiteral("SELECT * FROM Konten");
    switch (l.o.SSDBOptSet1[0]) {
    case 1:
        z.Selektion = QStringLiteral("(Kontoart IN('E'))");
        break;
    case 2:
        z.Selektion = QStringLiteral("(Kontoart IN('A'))");
        break;
    default:
        break;
    }
    // Without a choice of account kind the selection is still empty, so the first condition must
    // not start with AND: "x" and then "y" give "(x) AND (y)".
    auto anfügen = [&](const QString& b) {
        if (b.trimmed().isEmpty())
            return;
        z.Selektion += (z.Selektion.isEmpty() ? QStringLiteral("(") : QStringLiteral(" AND (")) + b + QLatin1Char(')');
    };
    if (!l.o.NrSuchvorlage.trimmed().isEmpty()) {
        anfügen(Benutzerbedingung(l.z, l.o.NrSuchvorlage));
        l.Benutzerbedingung = true;
    }
    // Here the grid filter stands before the data search, the reverse of the BWA list; the bound
    // values follow the same order.
    if (!z.GridFilterText.isEmpty()) {
        anfügen(z.GridFilterText);
        z.SelektionsWerte.insert(z.SelektionsWerte.end(), z.GridFilterWerte.begin(), z.GridFilterWerte.end());
    }
    l.Benutzertabellen = {QStringLiteral("Konten")};
    SucheAnfügen(l, l.Benutzertabellen, anfügen);
    // Kinds sort ascending, so 'A' comes before 'E', unlike in the BWA list.
    z.SortFeld = QStringLiteral("Konten.Kontoart ASC, Konten.KontoNr");
    z.SortRichtung = QStringLiteral("ASC");
}

void BudgetDimensionieren(Auswertungslauf& l)
{
    // The journal's debit minus credit of every cost centre in the period, in one statement.
    l.Kostenstellensummen.clear();
    if (l.KostenstellenBudget)
        for (const auto& [k, monate] : JournalKostenstellenMonate(l.z.Jahr))
            l.Kostenstellensummen[k] = monate.Summe(l.z.MonatVon, l.z.MonatBis, true);
    // Set a second time because the driver's grid set-up, which runs after the start phase, resets
    // HeadLines to 1, while the two-year headings contain a line break.
    l.e.HeadLines = l.ZweiJahre ? 2 : 1;
    l.e.Auswertungsdaten.ReDim(1, 0, 0, 6);
    l.Zeile = 0;
    const QString y = QString::number(l.z.Jahr), y1 = QString::number(l.z.Jahr - 1);
    // For the annual value both joined tables have a column Kostenstelle, so the filter field must
    // carry its table name.
    const QString f1 = l.KostenstellenBudget
                           ? (l.Jahresbudgetwert ? QStringLiteral("Kostenstellen.Kostenstelle") : QStringLiteral("Kostenstelle"))
                           : QStringLiteral("Konten.KontoNr");
    const QString f2 = l.KostenstellenBudget ? QStringLiteral("Text") : QStringLiteral("Bezeichnung");
    if (l.ZweiJahre)
        SpaltenBeschriften(l,
                           {QStringLiteral("Budget") + Umbruch() + y, QStringLiteral("Saldo") + Umbruch() + y,
                            QStringLiteral("Budget") + Umbruch() + y1, QStringLiteral("Saldo") + Umbruch() + y1},
                           {QStringLiteral("Budget_Jahr"), QStringLiteral("Saldo_Jahr"), QStringLiteral("Budget_Vorjahr"),
                            QStringLiteral("Saldo_Vorjahr")},
                           {false, false, false, false}, f1, f2);
    else
        SpaltenBeschriften(l, {QStringLiteral("Budget"), QStringLiteral("Saldo"), QStringLiteral("Rest"), QStringLiteral("Rest-Prozent")},
                           {}, {false, false, false, true}, f1, f2);
}

int16_t Monatsanzahl(const Listenzustand& z)
{
    // Months 3 to 5 give 3. The absolute difference makes the order of the limits irrelevant and
    // keeps the count at 1 or more.
    return int16_t(std::abs(z.MonatBis - z.MonatVon) + 1);
}

// Budget of the period: the annual budget for twelve months, else the months' budgets, else a
// share of the annual budget.
Currency Periodenbudget(const Listenzustand& z, Currency jahresbudget)
{
    const int16_t m = Monatsanzahl(z);
    if (m == 12)
        return jahresbudget;
    // Works on the month values loaded last, so the account and year must have been loaded before
    // the call. A sum of 0 is taken as having no monthly budgets.
    const Currency monate = MonatswerteBudget(z.MonatVon, z.MonatBis);
    if (!monate.isZero())
        return monate;
    // Multiplies before dividing so that rounding comes last: an annual budget of 1200 over three
    // months gives 3600 / 12 = 300.
    return (jahresbudget * m).divBy(12);
}

// Needs columns 3 and 4 filled first. A budget of 1000 and a balance of 1200 leave -200 and -0.2;
// a budget of 0 with a balance of 50 leaves -50 and -1.
void Rest(ArrayObjekt& a, int r)
{
    const Currency budget = Zelle(a, r, 3);
    const Currency rest = budget - Zelle(a, r, 4);
    a.SetValue(r, 5, Variant(rest));
    a.SetValue(r, 6, Prozent(rest, budget));
}

void BudgetDatensatz(Auswertungslauf& l)
{
    dao::Recordset& rs = *l.rs;
    ArrayObjekt& a = l.e.Auswertungsdaten;
    const Listenzustand& z = l.z;
    if (l.KostenstellenBudget) {
        const int r = a.AppendRow();
        ++l.Zeile;
        const Variant schlüssel =
            rs.Value(l.Jahresbudgetwert ? QStringLiteral("Kostenstellen.Kostenstelle") : QStringLiteral("Kostenstelle"));
        a.SetValue(r, 0, Variant(QString()));
        a.SetValue(r, 1, Variant(schlüssel.toString()));
        a.SetValue(r, 2, rs.Value(QStringLiteral("Text")));
        Currency budget = WertAlsBetrag(
            rs.Value(l.Jahresbudgetwert ? QStringLiteral("KostenstellenPlanzahlen.Budget") : QStringLiteral("Budget")));
        // Cost centres get a plain share by months, with no look at monthly budgets: 1200 for
        // three months becomes 300.
        if (Monatsanzahl(z) != 12)
            budget = (budget * Monatsanzahl(z)).divBy(12);
        a.SetValue(r, 3, Variant(budget));
        // A cost centre with no journal sum in the period shows a balance of 0 instead of being
        // dropped.
        const auto k = l.Kostenstellensummen.find(KostenstellenSchlüsseltext(schlüssel));
        a.SetValue(r, 4, Variant(k == l.Kostenstellensummen.end() ? Currency() : k->second));
        Rest(a, r);
        return;
    }
    const QString art = rs.Value(QStringLiteral("Kontoart")).toString();
    const bool erlös = art.isEmpty() || Erlösseite(art);
    const QString konto = rs.Value(QStringLiteral("KontoNr")).toString();
    std::array<Currency, 3> jetzt{}, vor{};   // balance, period budget, annual budget
    if (MonatswerteLaden(konto, z.Jahr, true)) {
        // All three values are taken before the next load, because loading the previous year
        // replaces the shared month values.
        jetzt = {MonatswerteSaldo(z.MonatVon, z.MonatBis, !erlös), Periodenbudget(z, Monatswerte[0][2]), Monatswerte[0][2]};
        if (l.ZweiJahre && MonatswerteLaden(konto, int16_t(z.Jahr - 1), true))
            vor = {MonatswerteSaldo(z.MonatVon, z.MonatBis, !erlös), Periodenbudget(z, Monatswerte[0][2]), Monatswerte[0][2]};
    }
    // Tests the annual budget, not that of the period, so an account whose period budget is 0
    // still appears. Outside the two-year comparison the previous year is 0 and the current year
    // alone decides.
    if (jetzt[2].isZero() && vor[2].isZero())
        return;
    if (l.o.Check1[0] == 1 && jetzt[0].isZero() && vor[0].isZero())
        return;
    const int r = a.AppendRow();
    ++l.Zeile;
    a.SetValue(r, 0, Variant(art));
    a.SetValue(r, 1, Variant(konto));
    a.SetValue(r, 2, rs.Value(QStringLiteral("Bezeichnung")));
    // The columns show budget before balance, whereas the arrays hold the balance first.
    a.SetValue(r, 3, Variant(jetzt[1]));
    a.SetValue(r, 4, Variant(jetzt[0]));
    if (l.ZweiJahre) {
        a.SetValue(r, 5, Variant(vor[1]));
        a.SetValue(r, 6, Variant(vor[0]));
    } else {
        Rest(a, r);
    }
}

void BudgetNachSchleife(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    GridArraySpaltenSummen(e, false);
    // All four columns are amounts in this mode, so their plain totals are already right.
    if (l.ZweiJahre)
        return;
    // From the column totals, not from the footer texts.
    Currency b, r;
    const ArrayObjekt& a = e.Auswertungsdaten;
    for (int z = a.LowerBound(1); z <= a.UpperBound(1); ++z) {
        b += Zelle(a, z, 3);
        r += Zelle(a, z, 5);
    }
    // Budgets of 1000 and 600 with rests of 300 and -60 give 240 / 1600 = 0.15, while the rows'
    // own ratios, 0.3 and -0.1, would add up to 0.2.
    const Variant p = Prozent(r, b);
    e.Spalten[6].FooterText = p.isNullOrEmpty() ? QString() : Format(p, e.Spalten[6].NumberFormat);
    // The footer's value is the percentage it shows, not the sum of the rows' percentages.
    if (p.isNullOrEmpty())
        e.Spalten[6].FooterWert.reset();
    else
        e.Spalten[6].FooterWert = WertAlsBetrag(p);
    e.Spalten[6].FooterBackColor = r < Currency() ? Listenfarbe::Hellrot : Listenfarbe::Hellgrün;
}

void BudgetAnzeige(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    e.GridCaption = QStringLiteral("Budgetauswertung ") + (l.KostenstellenBudget ? QStringLiteral("Kostenstellen") : QString())
                    + QStringLiteral(" Jahr ") + QString::number(l.z.Jahr);
    // Must precede Binden, which takes the print title from it.
    e.Caption = e.GridCaption;
    Binden(l, QStringLiteral("Budget"), QString(), false);
}

}  // namespace

Listeneinheit Einheit705()
{
    Listeneinheit e;
    e.Start = BWAStart;
    e.GridEinrichten = [](Auswertungslauf& l) { SpaltenEinrichten(l, false); };
    e.Selektion = BWASelektion;
    e.ArrayDimensionieren = BWADimensionieren;
    e.Datensatz = BWADatensatz;
    e.NachSchleife = BWANachSchleife;
    e.Anzeige = BWAAnzeige;
    return e;
}

Listeneinheit Einheit709()
{
    Listeneinheit e;
    e.Start = BudgetStart;
    // The basis is read when the phase runs, after BudgetStart has set it for this run; the unit
    // itself is built once and knows no run.
    e.GridEinrichten = [](Auswertungslauf& l) { SpaltenEinrichten(l, l.KostenstellenBudget); };
    e.Selektion = BudgetSelektion;
    e.ArrayDimensionieren = BudgetDimensionieren;
    e.Datensatz = BudgetDatensatz;
    e.NachSchleife = BudgetNachSchleife;
    e.Anzeige = BudgetAnzeige;
    return e;
}
