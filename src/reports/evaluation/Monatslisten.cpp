// The lists over the twelve fiscal months: 701 (debit and credit of chosen accounts), 702 (revenue
// against the previous year) from the monthly account values, 703 (bookings with a cost centre)
// from the journal. All three share one month grid: rows 1 to 12 the fiscal months, 13 the sum,
// 14 the average; columns 1 and 2 the two values, 3 their difference, 4 the running balance or
// the change in percent.
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "posting/Kontenabfragen.h"
#include "reports/evaluation/AuswertungIntern.h"

namespace {

// Rows 1 to 12 are addressed directly by fiscal month, so the two result rows have to follow them.
constexpr int Summenzeile = 13;
constexpr int Durchschnittszeile = 14;

// The row titles and zero values; the array keeps its column types.
void MonatszeilenSchreiben(ArrayObjekt& a)
{
    std::vector<int16_t> typen;
    for (int c = 0; c <= 4; ++c)
        typen.push_back(c == 0 ? Arraytyp::String : Arraytyp::Currency);
    a.ReDim(1, Durchschnittszeile, 0, 4);
    a.SetColumnTypes(typen);
    for (int16_t n = 1; n <= 12; ++n)
        a.SetValue(n, 0, Variant(ZeitraumText(n, true)));
    a.SetValue(Summenzeile, 0, Variant(QStringLiteral("Summe")));
    a.SetValue(Durchschnittszeile, 0, Variant(QStringLiteral("Durchschnitt")));
    // The zeros cover the sum and average rows too. Records are added onto these cells, and a run
    // without records shows 0 in each month instead of blanks.
    for (int r = 1; r <= Durchschnittszeile; ++r)
        for (int c = 1; c <= 4; ++c)
            a.SetValue(r, c, Variant(int16_t(0)));
}

// The position of each named field in the recordset, looked up on the first record.
void FelderSuchen(Auswertungslauf& l, const QStringList& namen)
{
    // The positions are looked up once and then serve every further record. Whoever exchanges l.rs
    // must clear Feldindex first, as Vorjahr702 does, or the positions of the old recordset stay
    // in use.
    if (!l.Feldindex.empty())
        return;
    for (const QString& n : namen) {
        int gefunden = -1;
        for (int i = 0; i < l.rs->FieldCount() && gefunden < 0; ++i)
            if (l.rs->Fields(i).Name().compare(n, Qt::CaseInsensitive) == 0)
                gefunden = i;
        l.Feldindex.push_back(gefunden);
    }
}

Variant Feld(const Auswertungslauf& l, size_t i)
{
    // A name that FelderSuchen did not find has position -1 and reads as Null.
    const int k = l.Feldindex[i];
    return k < 0 ? Variant::null() : l.rs->Value(k);
}

// Debit and credit alternate, so month n has its debit at 2 * (n - 1) and its credit one further:
// month 3 uses positions 4 and 5. Datensatz701 and Umsatz compute their positions from this order.
QStringList Monatsfelder()
{
    QStringList namen;
    for (int16_t n = 1; n <= 12; ++n)
        namen << MonatSollFeld(n) << MonatHabenFeld(n);
    return namen;
}

// Vorjahr702 finds the year condition in the finished selection by building this same text again,
// so both uses must go through this function.
QString Jahresbedingung(int16_t jahr)
{
    return QStringLiteral("Kontenwerte.Buchungsjahr = ") + QString::number(jahr);
}

// Steps 1 to 4 and 6 of the account lists: accounts of the year, the user's conditions.
void Kontenselektion(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    z.GrundSQL = KontenAbfrageSQL(true);
    // The year condition opens the selection, ahead of the user's conditions; Vorjahr702 later
    // exchanges it there.
    z.Selektion = Jahresbedingung(z.Jahr);
    BenutzerbedingungenAnfügen(l, {QStringLiteral("Konten"), QStringLiteral("Kontenwerte")});
    // The records are only summed up, so their order does not matter.
    z.SortFeld.clear();
}

void Selektion701(Auswertungslauf& l)
{
    Kontenselektion(l);
    Listenzustand& z = l.z;
    // The list index chooses the filter: 1 and 2 a Kennziffer field, 3 to 8 a Kontoart, 9 to 12 a
    // pair of evaluation codes. Any other index leaves all accounts that meet the conditions so
    // far.
    const int16_t art = l.o.Combo1[0].ListIndex;
    if (art == 1 || art == 2) {
        if (l.o.Combo1[1].ListIndex >= 1) {
            z.Selektion += QStringLiteral(" AND Kennziffer") + (art == 2 ? QStringLiteral("USt") : QString())
                           + QStringLiteral(" = ?");
            bool ok = false;
            // A whole number is bound as a number, anything else as the text entered. The value is
            // pushed last because its placeholder also stands last in the selection.
            const int zahl = l.o.Combo1[1].Text.trimmed().toInt(&ok);
            z.SelektionsWerte.push_back(ok ? Variant(int32_t(zahl)) : Variant(l.o.Combo1[1].Text));
        }
    } else if (art >= 3 && art <= 8) {
        // One letter per index: 3 gives B, 5 gives E, 8 gives S.
        z.Selektion += QStringLiteral(" AND Kontoart = '") + QStringLiteral("BAEVMS").at(art - 3) + QLatin1Char('\'');
    } else if (art >= 9 && art <= 12) {
        // Two letters per index: 9 starts at 0 and gives BA, 11 starts at 4 and gives GA, 12
        // starts at 6 and gives GE.
        z.Selektion += QStringLiteral(" AND (Auswertungsart + Auswertungsseite) = '")
                       + QStringLiteral("BABPGAGE").mid(2 * art - 18, 2) + QLatin1Char('\'');
    }
    // The record step adds to the cells, so without this reset a second run would count on top of
    // the first.
    MonatsgitterZurücksetzen(l);
}

void Selektion702(Auswertungslauf& l)
{
    Kontenselektion(l);
    const int16_t art = l.o.Combo1[0].ListIndex;
    if (art == 0)
        l.z.Selektion += QStringLiteral(" AND Kontoart = 'E'");
    else if (art == 1)
        l.z.Selektion += QStringLiteral(" AND (Auswertungsart + Auswertungsseite) = 'GE'");
    MonatsgitterZurücksetzen(l);
}

// Each record is one account with all its months, so the grid collects the sum over the chosen
// accounts.
void Datensatz701(Auswertungslauf& l)
{
    FelderSuchen(l, Monatsfelder());
    ArrayObjekt& a = l.e.Auswertungsdaten;
    for (int16_t n = 1; n <= 12; ++n) {
        ZelleAddieren(a, n, 1, WertAlsBetrag(Feld(l, size_t(2 * (n - 1)))));
        ZelleAddieren(a, n, 2, WertAlsBetrag(Feld(l, size_t(2 * (n - 1) + 1))));
    }
}

// Revenue of each month (credit minus debit) into column `spalte`.
void Umsatz(Auswertungslauf& l, int spalte)
{
    FelderSuchen(l, Monatsfelder());
    ArrayObjekt& a = l.e.Auswertungsdaten;
    for (int16_t n = 1; n <= 12; ++n)
        ZelleAddieren(a, n, spalte, WertAlsBetrag(Feld(l, size_t(2 * (n - 1) + 1))) - WertAlsBetrag(Feld(l, size_t(2 * (n - 1)))));
}

// 702: the same accounts in the previous year into column 2. A failing statement leaves the
// column at 0 and shows nothing.
void Vorjahr702(Auswertungslauf& l)
{
    // Runs the statement of the current year again with just the year exchanged. The other
    // conditions and their bound values stay as they are, so both columns cover the same
    // selection. The exchange is made in z.Selektion itself, which keeps the previous year until
    // Selektion702 builds it anew.
    Listenzustand& z = l.z;
    TextErsetzen(z.Selektion, Jahresbedingung(z.Jahr), Jahresbedingung(int16_t(z.Jahr - 1)), 1);
    const QString sql = z.GrundSQL + QStringLiteral(" WHERE (") + z.Selektion + QLatin1Char(')');
    try {
        l.rs->Close();
        l.rs = AuswertungÖffnen(l, sql, z.SelektionsWerte);
        l.Feldindex.clear();
        while (!l.rs->Eof()) {
            Umsatz(l, 2);
            l.rs->MoveNext();
        }
    } catch (const dao::Fehler&) {
        // The later steps of 702 work on the grid and the list state alone, so they can go on
        // without a recordset.
        l.rs.reset();
    }
}

// A split booking carries its cost centres on the split lines, any other booking on the journal
// record; the expression picks the right one for each joined row.
QString Kostenstellenausdruck()
{
    return QStringLiteral("IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)");
}

void Selektion703(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    Mandantstatus& m = OffenerMandant();
    // The date condition below reads the period through m, so the period is first switched to the
    // year of the list and, once the condition is built, back to the current booking year. Keep
    // the condition between the two calls.
    GeschäftsjahrZeitraumSetzen(z.Jahr);
    // The bookings and split lines summed by calendar month, kind and side in the statement: the
    // record loop then adds a few sums instead of every booking, with the same result.
    z.GrundSQL = QStringLiteral("SELECT Month(Belegdatum) AS Kalendermonat, Journal.Splittbuchung AS Splitt, Journal.EA AS Ausgabe,"
                                " SUM(Journal.Netto) AS Nettosumme, SUM(Splittbuchungen.Soll) AS Sollsumme,"
                                " SUM(Splittbuchungen.Haben) AS Habensumme"
                                " FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr");
    // The month alone is enough as a key because the date condition keeps the bookings within one
    // fiscal year.
    z.GruppierungSQL = QStringLiteral(" GROUP BY Month(Belegdatum), Journal.Splittbuchung, Journal.EA");
    z.Selektion = QLatin1Char('(') + Kostenstellenausdruck() + QStringLiteral(" <> ")
                  + (m.KostenstelleAlsText ? QStringLiteral("''") : QStringLiteral("0")) + QStringLiteral(") AND ")
                  + TageBedingung(QStringLiteral("Belegdatum"), m.ZeitraumVon, m.ZeitraumBis);
    GeschäftsjahrZeitraumSetzen(m.AktuellesBuchungsjahr);
    BenutzerbedingungenAnfügen(l, {QStringLiteral("Journal"), QStringLiteral("Splittbuchungen")});
    // The range condition is built from these two fields, so they must be set before the call;
    // text keys need the quotes, numbers none.
    z.NrVonBisFeld = QLatin1Char('(') + Kostenstellenausdruck() + QLatin1Char(')');
    z.NrBegrenzer = m.KostenstelleAlsText ? QStringLiteral("'") : QString();
    NummernbereichBedingungAnfügen(z, l.o);
    // The single cost centre is a key compared as the field holds it: as text or as a number.
    const Variant& einzeln = l.o.TDBCombo1;
    // The single cost centre counts only while its box is enabled and holds more than blanks.
    if (l.o.TDBCombo1Enabled && !einzeln.isNullOrEmpty() && !einzeln.toString().trimmed().isEmpty()) {
        Variant wert;
        if (m.KostenstelleAlsText) {
            wert = Variant(einzeln.toString());
        } else {
            bool ok = false;
            const double d = einzeln.toDouble(&ok);
            if (ok) {
                wert = Variant(d);
            } else {
                // The error is noted in the state instead of thrown. The condition and the still
                // empty value are appended all the same, so placeholders and values stay equal in
                // number.
                z.SelektionsfehlerNr = 3464;
                z.SelektionsfehlerText = dao::FehlerText(3464) + QStringLiteral(" (") + einzeln.toString() + QLatin1Char(')');
            }
        }
        z.Selektion += QStringLiteral(" AND (") + Kostenstellenausdruck() + QStringLiteral(" = ?)");
        z.SelektionsWerte.push_back(wert);
    }
    z.SortFeld.clear();
    MonatsgitterZurücksetzen(l);
}

void Datensatz703(Auswertungslauf& l)
{
    // The order of the names fixes the positions 0 to 5 used below.
    FelderSuchen(l, {QStringLiteral("Kalendermonat"), QStringLiteral("Splitt"), QStringLiteral("Ausgabe"), QStringLiteral("Nettosumme"),
                     QStringLiteral("Sollsumme"), QStringLiteral("Habensumme")});
    bool ok = false;
    const int16_t kalendermonat = Feld(l, 0).toInt16(&ok);
    if (!ok || kalendermonat < 1 || kalendermonat > 12)
        return;
    const int16_t m = GeschäftsmonatErmitteln(kalendermonat);
    // A month beyond 12 would be added into the sum or average row, so such a record is left out.
    if (m < 1 || m > 12)
        return;
    ArrayObjekt& a = l.e.Auswertungsdaten;
    const Variant splitt = Feld(l, 1), ea = Feld(l, 2);
    // The join repeats Netto for each split line: a booking of 300 with three lines would count
    // 900. Split groups therefore use the debit and credit sums of their lines, and the net sum
    // serves unsplit bookings only, as debit if EA is set and otherwise as credit.
    if (!splitt.isNullOrEmpty() && splitt.toBool()) {
        ZelleAddieren(a, m, 1, WertAlsBetrag(Feld(l, 4)));
        ZelleAddieren(a, m, 2, WertAlsBetrag(Feld(l, 5)));
    } else if (!ea.isNullOrEmpty() && ea.toBool()) {
        ZelleAddieren(a, m, 1, WertAlsBetrag(Feld(l, 3)));
    } else {
        ZelleAddieren(a, m, 2, WertAlsBetrag(Feld(l, 3)));
    }
}

void Anzeige(Auswertungslauf& l)
{
    l.e.GridCaption = l.z.Listenname + QStringLiteral("  Auswertungsjahr ") + QString::number(l.z.Jahr);
}

}  // namespace

// Columns are appended, so Spalten must be empty on entry. The flag selects titles and formats and
// has to match the one given to MonatsgitterRechnen, which decides what column 4 holds.
void MonatsgitterEinrichten(Auswertungslauf& l, bool jahresumsatz)
{
    Listenergebnis& e = l.e;
    MonatszeilenSchreiben(e.Auswertungsdaten);
    const int16_t jahr = l.z.Jahr;
    const QStringList titel =
        jahresumsatz ? QStringList{QStringLiteral("Monat"), QStringLiteral("Jahr ") + QString::number(jahr),
                                   QStringLiteral("Vorjahr ") + QString::number(jahr - 1), QStringLiteral("Änderung"),
                                   QStringLiteral("in %")}
                     : QStringList{QStringLiteral("Monat"), QStringLiteral("Soll"), QStringLiteral("Haben"),
                                   QStringLiteral("Monats-Saldo"), QStringLiteral("Saldo kumuliert")};
    // One format code per column; -1 leaves the month names without a number format.
    const int formate[5] = {-1, 0, 0, jahresumsatz ? 0 : 1, jahresumsatz ? 3 : 1};
    for (int c = 0; c <= 4; ++c) {
        Listenspalte s;
        s.Caption = titel[c];
        s.DataField = c == 0 ? QStringLiteral("Auswertung.Monatsname") : QStringLiteral("Auswertung.Wert%1Monat").arg(c);
        // The first four columns take a fifth of the grid each; the cumulated balance (the
        // percentage) takes a hundredth and grows to its heading.
        s.Breite = c == 4 ? 0.01 : 0.2;
        s.Schmal = c == 4;
        s.Alignment = c == 0 ? Ausrichtung::Links : Ausrichtung::Rechts;
        if (formate[c] >= 0)
            s.NumberFormat = Zahlenformat(formate[c]);
        s.MinusRot = c > 0;
        if (c >= 3)
            s.BackColor = Listenfarbe::Gelb;
        e.Spalten.push_back(s);
    }
}

void MonatsgitterZurücksetzen(Auswertungslauf& l)
{
    MonatszeilenSchreiben(l.e.Auswertungsdaten);
}

// Expects columns 1 and 2 filled and the sum row at 0. It adds into the sum row, so a second call
// on the same grid would double the totals.
void MonatsgitterRechnen(Auswertungslauf& l, bool jahresumsatz)
{
    ArrayObjekt& a = l.e.Auswertungsdaten;
    // Stores the change as a fraction of the previous year: 120 after 100 gives 20 / 100 = 0.2.
    // Without a previous value any change counts as 1, and where both are 0 the cell keeps its 0.
    auto prozent = [&a](int n) {
        const Currency basis = Zelle(a, n, 2), änderung = Zelle(a, n, 3);
        if (!basis.isZero())
            a.SetValue(n, 4, Variant(änderung.div(basis)));
        else if (!änderung.isZero())
            a.SetValue(n, 4, Variant(int16_t(1)));
    };
    // The months must run upwards, since the running balance builds on the row before: monthly
    // balances of 100 and -30 give 100 and 70. Column 3 comes first because the sum and column 4
    // both read it.
    for (int n = 1; n <= 12; ++n) {
        a.SetValue(n, 3, Variant(Zelle(a, n, 1) - Zelle(a, n, 2)));
        for (int c = 1; c <= 3; ++c)
            ZelleAddieren(a, Summenzeile, c, Zelle(a, n, c));
        if (jahresumsatz)
            prozent(n);
        else
            a.SetValue(n, 4, Variant(n == 1 ? Zelle(a, 1, 3) : Zelle(a, n - 1, 4) + Zelle(a, n, 3)));
    }
    // The divisor is 12 even if some months have no values: a sum of 600 gives 50.
    for (int c = 1; c <= 3; ++c)
        a.SetValue(Durchschnittszeile, c, Variant(Zelle(a, Summenzeile, c).divBy(12)));
    if (jahresumsatz) {
        // The yearly change is worked out from the two totals, as monthly percentages cannot be
        // added.
        prozent(Summenzeile);
    } else {
        // A running balance has no sum or average, so both cells are emptied of their initial 0.
        a.SetValue(Summenzeile, 4, Variant());
        a.SetValue(Durchschnittszeile, 4, Variant());
    }
}

Listeneinheit Einheit701()
{
    Listeneinheit e;
    e.GridEinrichten = [](Auswertungslauf& l) { MonatsgitterEinrichten(l, false); };
    e.Selektion = Selektion701;
    e.Datensatz = Datensatz701;
    e.NachSchleife = [](Auswertungslauf& l) { MonatsgitterRechnen(l, false); };
    e.Anzeige = Anzeige;
    return e;
}

Listeneinheit Einheit702()
{
    Listeneinheit e;
    e.GridEinrichten = [](Auswertungslauf& l) { MonatsgitterEinrichten(l, true); };
    e.Selektion = Selektion702;
    e.Datensatz = [](Auswertungslauf& l) { Umsatz(l, 1); };
    // Column 2 must be complete before MonatsgitterRechnen forms differences and percentages, so
    // the previous year is read between the record loop and that step.
    e.NachDatensätzen = Vorjahr702;
    e.NachSchleife = [](Auswertungslauf& l) { MonatsgitterRechnen(l, true); };
    e.Anzeige = Anzeige;
    return e;
}

Listeneinheit Einheit703()
{
    Listeneinheit e;
    e.GridEinrichten = [](Auswertungslauf& l) { MonatsgitterEinrichten(l, false); };
    e.Selektion = Selektion703;
    e.Datensatz = Datensatz703;
    e.NachSchleife = [](Auswertungslauf& l) { MonatsgitterRechnen(l, false); };
    e.Anzeige = Anzeige;
    return e;
}
