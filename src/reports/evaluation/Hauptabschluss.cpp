// 804: the main closing overview. One row per account of the year: opening balance, debit and
// credit turnover of the fiscal year, closing balance, and that balance once more in the columns
// of its kind: balance-sheet accounts ("Vermögen"), profit-and-loss accounts ("Erfolg") and the
// others ("Sonstige Konten"). The summary panel shows both sides' totals and their profit or loss.
#include "base/Format.h"
#include "posting/Kontenabfragen.h"
#include "reports/evaluation/AuswertungIntern.h"

namespace {

// The index is also the column number in the result array: Datensatz writes and Anzeige reads by
// these numbers. Columns 8 to 13 form three debit and credit pairs, so a title that moves must
// take the numbers there and the type and format ranges with it.
const char* const Titel[17] = {"KontoNr",          "Bezeichnung",      "Anfangsbestand S", "Anfangsbestand H",
                               "Umsatzbilanz S",   "Umsatzbilanz H",   "Saldenbilanz S",   "Saldenbilanz H",
                               "Vermögen Aktiva",  "Vermögen Passiva", "Erfolg Aufwand",   "Erfolg Erlös",
                               "Sonstige Konten S", "Sonstige Konten H", "Kontoart",       "Auswertungsart",
                               "Auswertungsseite"};

// The months are fixed at 1 to 12, so the list covers the whole fiscal year whatever period the
// state held before.
void Selektion(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    z.MonatVon = 1;
    z.MonatBis = 12;
    z.GrundSQL = KontenSaldenSQL(1, 12, true, Listenarten::HAB, false);
    z.Selektion = QStringLiteral("(Buchungsjahr = ") + QString::number(z.Jahr) + QLatin1Char(')');
    // The three tests are joined by OR, so an account drops out just when opening balance, debit
    // and credit are all 0. One with 50 debit and 50 credit stays, although its turnover cancels
    // out. The outer brackets keep the OR from loosening the year condition.
    if (l.o.Check1[0] == 1)
        z.Selektion += QStringLiteral(" AND (") + SaldoFeldSQL(1, 12, false, QStringLiteral("Vorsaldo")) + QStringLiteral(" <> 0 OR ")
                       + SaldoFeldSQL(1, 12, false, QStringLiteral("Soll")) + QStringLiteral(" <> 0 OR ")
                       + SaldoFeldSQL(1, 12, false, QStringLiteral("Haben")) + QStringLiteral(" <> 0)");
    z.SortFeld = QStringLiteral("Konten.KontoNr");
}

void ArrayDimensionieren(Auswertungslauf& l)
{
    dao::Recordset& rs = *l.rs;
    // DAO knows the full RecordCount only after the last record was visited; MoveFirst then
    // returns to the start for the record loop. An empty recordset has no record to move to, hence
    // the test.
    if (!rs.Eof()) {
        rs.MoveLast();
        rs.MoveFirst();
    }
    ArrayObjekt& a = l.e.Auswertungsdaten;
    a.ReDim(1, int(rs.RecordCount()), 0, 16);
    for (int c = 0; c <= 16; ++c)
        a.SetDefaultColumnType(c, c >= 2 && c <= 13 ? Arraytyp::Currency : Arraytyp::String);
    l.Zeile = 1;
    // The order of these names is what Feld relies on: Datensatz asks by position, from 0 for the
    // account number to 7 for Haben. A name that is not found is kept as -1, so that the positions
    // after it do not shift.
    l.Feldindex.clear();
    for (const char* n : {"Konten.KontoNr", "Bezeichnung", "Kontoart", "Auswertungsart", "Auswertungsseite", "Vorsaldo", "Soll", "Haben"}) {
        dao::Field* f = rs.FindField(QString::fromUtf8(n));
        int index = -1;
        for (int i = 0; f && i < rs.FieldCount(); ++i)
            if (&rs.Fields(i) == f)
                index = i;
        l.Feldindex.push_back(index);
    }
}

Variant Feld(const Auswertungslauf& l, size_t i)
{
    const int k = l.Feldindex[i];
    return k < 0 ? Variant::null() : l.rs->Value(k);
}

// Fills row l.Zeile and moves it on, so it must run once per record. With Vorsaldo -100, Soll 30
// and Haben 50, column 3 gets 100, d is 30 - (100 + 50) = -120, and columns 6 and 7 get 0 and 120;
// for kind B that pair is repeated in columns 8 and 9.
void Datensatz(Auswertungslauf& l)
{
    ArrayObjekt& a = l.e.Auswertungsdaten;
    const int r = int(l.Zeile);
    a.SetValue(r, 0, Feld(l, 0));
    a.SetValue(r, 1, Feld(l, 1));
    a.SetValue(r, 14, Feld(l, 2));
    a.SetValue(r, 15, Feld(l, 3));
    a.SetValue(r, 16, Feld(l, 4));
    // The sign picks the side and the amount is stored without it; an opening balance of 0 is
    // written on the credit side.
    const Currency vorsaldo = WertAlsBetrag(Feld(l, 5));
    if (vorsaldo > Currency())
        a.SetValue(r, 2, Variant(vorsaldo));
    else
        a.SetValue(r, 3, Variant(vorsaldo.abs()));
    const Currency soll = WertAlsBetrag(Feld(l, 6)), haben = WertAlsBetrag(Feld(l, 7));
    a.SetValue(r, 4, Variant(soll));
    a.SetValue(r, 5, Variant(haben));
    const Currency d = Zelle(a, r, 2) + soll - (Zelle(a, r, 3) + haben);
    const Currency s = d > Currency() ? d : Currency(), h = d < Currency() ? d.abs() : Currency();
    a.SetValue(r, 6, Variant(s));
    a.SetValue(r, 7, Variant(h));
    const QString art = Feld(l, 2).toString();
    // Kinds V and M depend on Auswertungsart: G sends them to profit and loss, anything else to
    // the balance sheet. A kind not named here leaves ziel at -1, so the row keeps its balance in
    // columns 6 and 7 but enters none of the three pairs.
    int ziel = -1;
    if (art == QStringLiteral("B"))
        ziel = 8;
    else if (art == QStringLiteral("V") || art == QStringLiteral("M"))
        ziel = Feld(l, 3).toString() == QStringLiteral("G") ? 10 : 8;
    else if (art == QStringLiteral("A") || art == QStringLiteral("E"))
        ziel = 10;
    else if (art == QStringLiteral("S"))
        ziel = 12;
    if (ziel > 0) {
        a.SetValue(r, ziel, Variant(s));
        a.SetValue(r, ziel + 1, Variant(h));
    }
    ++l.Zeile;
}

// The total of a column as its footer shows it (an empty footer counts 0).
Currency Fußsumme(const Listenergebnis& e, int spalte)
{
    if (size_t(spalte) >= e.Spalten.size())
        return {};
    const QString t = e.Spalten[size_t(spalte)].FooterText.trimmed();
    if (t.isEmpty())
        return {};
    // Parsing the displayed text keeps the panel in step with the footer, rounding included; a
    // text that is no amount counts 0.
    return Currency::parseGerman(t).value_or(Currency());
}

void Anzeige(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    e.GridCaption = QStringLiteral("Hauptabschlussübersicht ") + QString::number(l.z.Jahr);
    e.Caption = e.GridCaption;
    e.Symbolleisteaktualisieren = true;
    // Cleared ahead of the early return below, so that figures of an earlier run cannot remain
    // after a failed open.
    e.C1Summen.fill(QString());
    e.C1SummenErgebnisFarbe = Listenfarbe::Keine;
    Gitterbindung& b = e.Bindung;
    b = Gitterbindung{};
    b.Binden = true;
    b.INISuchspalteSektion = QStringLiteral("HAB");
    b.DruckTitel = QStringLiteral("HAB");
    b.HilfsText = QStringLiteral("Ermittelte Konten");
    // After a failed open the panel stays empty: it would show the figures of no list.
    if (e.Fehlgeschlagen)
        return;
    const QString format = Zahlenformat(2);
    auto text = [&format](Currency c) { return Format(Variant(c), format); };
    // Fills six cells from basis: +0 and +3 the two totals, +1 or +4 the difference on the smaller
    // side, +2 and +5 the larger total, so that both sides balance. Aktiva 500 and Passiva 400
    // give s[4] = 100 and s[2] = s[5] = 500.
    auto seite = [&](int links, int rechts, int basis) {
        const Currency x = Fußsumme(e, links), y = Fußsumme(e, rechts);
        auto& s = e.C1Summen;
        s[size_t(basis)] = text(x);
        if (x > y) {
            s[size_t(basis + 4)] = text(x - y);
            s[size_t(basis + 2)] = text(x);
        } else if (y > x) {
            s[size_t(basis + 1)] = text(y - x);
            s[size_t(basis + 2)] = text(y);
        } else {
            s[size_t(basis + 2)] = text(x);
        }
        s[size_t(basis + 3)] = text(y);
        s[size_t(basis + 5)] = s[size_t(basis + 2)];
    };
    seite(8, 9, 0);
    seite(10, 11, 6);
    const auto& s = e.C1Summen;
    // A profit appears as surplus of assets in s[4] and of revenue in s[7], a loss in s[1] and
    // s[10]. Cells not filled are empty on both sides and so compare equal.
    const bool gleich = s[4] == s[7] && s[1] == s[10];
    e.C1Summen[12] = gleich ? QStringLiteral("Ergebnis") : QStringLiteral("<< Differenz >>");
    e.C1SummenErgebnisFarbe = gleich ? Listenfarbe::Hellgrün : Listenfarbe::Hellrot;
}

}  // namespace

// The 17 columns of the overview: account number and name in a left split that stays, the
// amounts to the right, kind and evaluation codes hidden.
void HABSpaltenEinrichten(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    e.ColumnFooters = true;
    e.FooterBackColor = Listenfarbe::Gelb;
    e.ZeileMarkieren = true;
    // Columns are appended in array order, so Spalten must be empty on entry; Fußsumme relies on
    // the position being the array column.
    for (int c = 0; c <= 16; ++c) {
        Listenspalte s;
        s.Caption = QString::fromUtf8(Titel[c]);
        if (c == 0)
            s.DataField = QStringLiteral("Konto-Nr");
        s.Visible = c < 14;
        s.Alignment = c <= 1 ? Ausrichtung::Links : Ausrichtung::Rechts;
        if (c >= 2 && c <= 13) {
            s.NumberFormat = Zahlenformat(2);
            s.MinusRot = true;
        }
        e.Spalten.push_back(s);
    }
    e.FixierteSpalten = 2;
}

Listeneinheit Einheit804()
{
    Listeneinheit e;
    e.GridEinrichten = HABSpaltenEinrichten;
    e.Selektion = Selektion;
    e.ArrayDimensionieren = ArrayDimensionieren;
    e.Datensatz = Datensatz;
    // Anzeige takes its totals from the footers, so the column sums must be in place before it
    // runs.
    e.NachSchleife = [](Auswertungslauf& l) { GridArraySpaltenSummen(l.e, false); };
    e.Anzeige = Anzeige;
    return e;
}
