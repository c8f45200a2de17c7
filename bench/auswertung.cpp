// The computed lists over 100 000 bookings with 50 cost centres: the cost-centre month list (703)
// and cross table (704), the revenue and expense overview by months over five years (411, display
// 20), the main closing overview (804), the BWA along an outline of 20 account lines (five of them
// by cost centres) by months and by quarters, and the budget list of the 50 cost centres (709). Each list is checked against one GROUP BY over the same
// rows (the baseline, timed as well); the figure is printed beside its target.
// Run: build/bench/bench_auswertung [anzahl]
#include <chrono>
#include <cstdio>
#include <map>

#include <QApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Reorganisation.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederung.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/outlines/Gliederungseditor.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

// A cell or SUM that is Null or empty counts as zero, so an unfilled cell of a list equals a group
// whose sum came back Null.
Currency Betrag(const Variant& v)
{
    return v.isNullOrEmpty() ? Currency() : v.toCurrency();
}

// Runs a baseline query on the open client as a read-only snapshot. Callers start their clock
// before this call and stop it after the last row is read, so the baseline time covers the query
// and the fetching.
dao::RecordsetPtr Basis(const QString& sql)
{
    return OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
}

// SQL expression for the cost centre of a joined row. The generator writes a split booking with
// cost centre 0 in Journal and the real ones in its lines, so the line's value has to be taken
// there. It needs the LEFT JOIN of Splittbuchungen and is repeated in SELECT, WHERE and GROUP BY
// wherever a query filters or groups by it.
QString Kostenstelle()
{
    return QStringLiteral("IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)");
}

// SQL expression adding the twelve month columns of one side, "Soll" or "Haben". Each column is
// guarded against Null, because one Null operand would make the whole sum Null. For m = 3 and
// "Soll" the term is IIF(ISNULL(Monat03Soll), 0, Monat03Soll).
QString Monatssumme(const char* seite)
{
    QStringList t;
    for (int m = 1; m <= 12; ++m)
        t << QStringLiteral("IIF(ISNULL(Monat%1%2), 0, Monat%1%2)").arg(m, 2, 10, QLatin1Char('0')).arg(QLatin1String(seite));
    return t.join(QStringLiteral(" + "));
}

// Result of one comparison: seconds for the list, seconds for the baseline, and whether the
// figures agree. Gleich starts as false, so a measurement counts as failed until its check has set
// it.
struct Messung {
    double Liste = 0, Basis = 0;
    bool Gleich = false;
};

// Collects the verdict of the whole run and decides the exit code. It goes from true to false and
// is never set back.
bool alleOk = true;

// Prints one result line and adds it to the verdict. A list fails when its figures differ or when
// it takes as long as its target or longer; the baseline time is printed for comparison and has no
// limit.
void Zeigen(const char* name, const Messung& m, double ziel)
{
    std::printf("%-40s %6.3f s  (Ziel: unter %.1f s)   Basis GROUP BY: %6.3f s   Summen wie die Basis: %s\n", name, m.Liste, ziel,
                m.Basis, m.Gleich ? "ja" : "NEIN");
    alleOk = alleOk && m.Gleich && m.Liste < ziel;
}

// Computes list `art` for 2024 into `e` and times that call alone. Basis and Gleich stay at their
// defaults for the caller to fill in. BWA() doesn't go through here because it needs more fields
// of the Listenzustand.
Messung Berechnen(int16_t art, const ListeOptionen& o, Listenergebnis& e)
{
    Listenzustand z;
    z.Listenart = art;
    z.Jahr = 2024;
    Messung m;
    const auto start = Uhrzeit::now();
    AuswertungBerechnen(z, o, e);
    m.Liste = Sekunden(start);
    return m;
}

// 703: debit and credit of each month against the sums of the month.
Messung Kostenstellen()
{
    Listenergebnis e;
    Messung m = Berechnen(703, ListeOptionen{}, e);
    const auto start = Uhrzeit::now();
    // A split line brings its own debit or credit. An ordinary booking brings its net amount
    // without VAT, in debit when EA is set (an expense) and otherwise in credit: an expense of net
    // 100 and VAT 19 adds 100 to S and 0 to H.
    dao::RecordsetPtr rs = Basis(
        QStringLiteral("SELECT Month(Belegdatum) AS M, SUM(IIF(Splittbuchung, IIF(ISNULL(Soll), 0, Soll), IIF(EA, Netto, 0))) AS S,"
                       " SUM(IIF(Splittbuchung, IIF(ISNULL(Haben), 0, Haben), IIF(EA, 0, Netto))) AS H"
                       " FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr WHERE ")
        + Kostenstelle() + QStringLiteral(" <> 0 AND Belegdatum >= #01-01-2024# AND Belegdatum < #01-01-2025# GROUP BY Month(Belegdatum)"));
    std::map<int, std::pair<Currency, Currency>> basis;
    for (; !rs->Eof(); rs->MoveNext())
        basis[rs->Value(0).toInt16()] = {Betrag(rs->Value(1)), Betrag(rs->Value(2))};
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // Rows 1 to 12 are the months; the two rows after them are required but not compared. Each
    // month needs at least one row in the baseline, so a run with so few bookings that a month of
    // 2024 stays empty reports a difference.
    m.Gleich = basis.size() == 12 && a.UpperBound(1) == 14;
    for (int n = 1; n <= 12 && m.Gleich; ++n)
        m.Gleich = Betrag(a.Value(n, 1)) == basis[n].first && Betrag(a.Value(n, 2)) == basis[n].second;
    return m;
}

// 704: the total of each cost centre's row against the sum of the cost centre.
Messung Kreuztabelle()
{
    ListeOptionen o;
    // The end date is inclusive here, while the baseline uses "before 1 January 2025"; both cover
    // the same days.
    o.VonBisDatum = {Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))};
    Listenergebnis e;
    Messung m = Berechnen(704, o, e);
    const auto start = Uhrzeit::now();
    // "Soll <> 0" also catches Null, since a comparison with Null isn't true and IIF then takes
    // the 0. Without it the subtraction would be Null for a split line, which fills just one of
    // its two sides.
    dao::RecordsetPtr rs = Basis(
        QStringLiteral("SELECT ") + Kostenstelle()
        + QStringLiteral(" AS K, SUM(IIF(Splittbuchung, IIF(Soll <> 0, Soll, 0), IIF(EA, Netto, 0))"
                         " - IIF(Splittbuchung, IIF(Haben <> 0, Haben, 0), IIF(EA, 0, Netto))) AS W"
                         " FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr WHERE ")
        + Kostenstelle() + QStringLiteral(" <> 0 AND Belegdatum >= #01-01-2024# AND Belegdatum < #01-01-2025# GROUP BY ") + Kostenstelle());
    // Keyed by the text of the cost centre, because column 0 of the list is looked up as text too.
    std::map<QString, Currency> basis;
    for (; !rs->Eof(); rs->MoveNext())
        basis[rs->Value(0).toString()] = Betrag(rs->Value(1));
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // The 50 is the number of cost centres main() sets in the generator; change both together. As
    // the two counts must agree, a cost centre missing on either side is noticed before the rows
    // are compared.
    m.Gleich = int(basis.size()) == a.Count(1) && a.Count(1) == 50;
    // The last column holds the row's total, so it is addressed through the upper bound, not by a
    // fixed number.
    for (int r = 1; r <= a.UpperBound(1) && m.Gleich; ++r)
        m.Gleich = Betrag(a.Value(r, a.UpperBound(2))) == basis[a.Value(r, 0).toString()];
    return m;
}

// 411, months of five years: each account's sum and the result against the sums of the accounts.
Messung GuV()
{
    ListeOptionen o;
    // Index 20 selects the display by months over five years, 2020 to 2024 for the year 2024. The
    // generator books in 2023 and 2024, so the earlier years contribute nothing.
    o.Combo1[0] = {20, QStringLiteral("Monatswerte 5 Jahre")};
    Listenergebnis e;
    Messung m = Berechnen(411, o, e);
    const auto start = Uhrzeit::now();
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT Konten.KontoNr, Kontoart, SUM(") + Monatssumme("Soll") + QStringLiteral(") AS S, SUM(")
                                 + Monatssumme("Haben")
                                 + QStringLiteral(") AS H FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr"
                                                  " WHERE Buchungsjahr >= 2020 AND Buchungsjahr <= 2024 AND Kontoart IN ('A', 'E', 'M', 'V')"
                                                  " GROUP BY Konten.KontoNr, Kontoart"));
    std::map<QString, Currency> basis;
    Currency ergebnis;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString art = rs->Value(1).toString();
        // Kinds E and M are counted as credit minus debit, A and V as debit minus credit, so that
        // the usual balance of either group comes out positive.
        const bool erlös = art == QLatin1String("E") || art == QLatin1String("M");
        const Currency s = Betrag(rs->Value(2)), h = Betrag(rs->Value(3));
        const Currency w = erlös ? h - s : s - h;
        // Accounts that come to zero are kept out of the baseline, and the count at the end then
        // requires that the list doesn't show them either.
        if (!w.isZero())
            basis[rs->Value(0).toString()] = w;
        // Either way this adds credit minus debit. Revenue of 500 in credit gives w = 500 and adds
        // 500; an expense of 200 in debit gives w = 200 and subtracts 200, leaving a result of
        // 300.
        ergebnis += erlös ? w : -w;
    }
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    const int summe = a.UpperBound(2);
    int konten = 0;
    // The result must stand in the last row under exactly this caption, with the total in the last
    // column.
    m.Gleich = a.Count(1) > 0 && a.Value(a.UpperBound(1), 0).toString() == QStringLiteral("III. Ergebnis")
               && Betrag(a.Value(a.UpperBound(1), summe)) == ergebnis;
    for (int r = 1; r <= a.UpperBound(1) && m.Gleich; ++r) {
        const QString konto = a.Value(r, 1).toString();
        // Rows without an account number in column 1 have no counterpart in the baseline.
        if (konto.isEmpty())
            continue;
        ++konten;
        // count() comes first because operator[] would insert a missing account with zero, which
        // would hide the difference and change the size compared below.
        m.Gleich = basis.count(konto) && Betrag(a.Value(r, summe)) == basis[konto];
    }
    // The loop sees just the accounts the list shows; comparing the counts also finds an account
    // the list has left out.
    m.Gleich = m.Gleich && konten == int(basis.size());
    return m;
}

// 804: opening balances and turnover of all accounts against their sums.
Messung HAB()
{
    Listenergebnis e;
    Messung m = Berechnen(804, ListeOptionen{}, e);
    const auto start = Uhrzeit::now();
    // An aggregate without GROUP BY returns exactly one row, so the values are read without
    // testing for the end.
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT COUNT(*), SUM(IIF(ISNULL(ABSoll), 0, ABSoll) - IIF(ISNULL(ABHaben), 0, ABHaben)), SUM(")
                                 + Monatssumme("Soll") + QStringLiteral("), SUM(") + Monatssumme("Haben")
                                 + QStringLiteral(") FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr"
                                                  " WHERE Buchungsjahr = 2024"));
    const long anzahl = rs->Value(0).toLong();
    const Currency vorsaldo = Betrag(rs->Value(1)), soll = Betrag(rs->Value(2)), haben = Betrag(rs->Value(3));
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // Indexed by the list's column number, so that the check reads like the columns; 0 and 1 stay
    // unused.
    Currency s[14];
    for (int r = 1; r <= a.UpperBound(1); ++r)
        for (int c = 2; c <= 13; ++c)
            s[c] += Betrag(a.Value(r, c));
    // Columns come in debit and credit pairs: opening balance (2, 3), turnover (4, 5), resulting
    // balance (6, 7), and three pairs (8 to 13) that together must add up to the resulting
    // balance. With an opening balance of 100, debits of 50 and credits of 30, columns 6 and 7
    // must differ by 120.
    m.Gleich = a.Count(1) == anzahl && s[2] - s[3] == vorsaldo && s[4] == soll && s[5] == haben && s[6] - s[7] == vorsaldo + soll - haben
               && s[8] + s[10] + s[12] == s[6] && s[9] + s[11] + s[13] == s[7];
    return m;
}

// The BWA outline of the benchmark: 15 lines of ten accounts each (ten expense, five revenue
// lines), five lines of two cost centres each, the result.
const QString BWAName = QStringLiteral("Bench");

// A line selects either by accounts or by cost centres, the other field staying empty. Erlös
// decides the side it is counted on (H or S) and the variable it feeds (Umsatz or Kosten).
struct BWAZeileBench {
    QStringList Konten;
    QString Kostenstellen;
    bool Erlös = false;
};

// Writes the outline and returns its 20 selecting lines, from which BWABasis() works out the
// expected values; the result line is written but not returned. Call it once per client: a second
// call would add the same lines again under the same name.
std::vector<BWAZeileBench> BWAGliederungAnlegen()
{
    std::vector<BWAZeileBench> zeilen;
    for (int i = 0; i < 15; ++i) {
        BWAZeileBench z;
        z.Erlös = i >= 10;
        for (int k = 0; k < 10; ++k)
            z.Konten << GeneratorKonto(z.Erlös ? 200 + (i - 10) * 10 + k : i * 10 + k);
        zeilen.push_back(z);
    }
    // Gives "10; 20" up to "90; 100". These lines count as revenue; a booking may be in an account
    // line as well as here, and the baseline adds it twice in the same way.
    for (int j = 0; j < 5; ++j)
        zeilen.push_back({{}, QStringLiteral("%1; %2").arg((2 * j + 1) * 10).arg((2 * j + 2) * 10), true});
    dao::DatabasePtr g;
    GliederungsDatenbankOeffnen(g);
    int32_t nr = 0;
    // A braced list is evaluated from left to right, so ++nr has taken effect when the line's text
    // is formed.
    for (const BWAZeileBench& z : zeilen)
        g->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, KontoSelektion, Variablen, Zeilenart, Rechenart,"
                                  " Gliederungsname, KostenstellenSelektion) VALUES (?, ?, ?, ?, 'K', ?, ?, ?)"),
                   dao::dbFailOnError,
                   {Variant(++nr), Variant(QStringLiteral("Zeile %1").arg(nr)), Variant(z.Konten.join(QLatin1Char(','))),
                    Variant(z.Erlös ? QStringLiteral("Umsatz") : QStringLiteral("Kosten")), Variant(z.Erlös ? QStringLiteral("H") : QStringLiteral("S")),
                    Variant(BWAName), Variant(z.Kostenstellen)});
    // The result line selects nothing itself; its formula works on the two variables the lines
    // above have fed. It is numbered last, which is where BWABasis() puts its value.
    g->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, Variablen, Zeilenart, Gliederungsname)"
                              " VALUES (?, 'Ergebnis', 'Umsatz-Kosten', 'V', ?)"),
               dao::dbFailOnError, {Variant(++nr), Variant(BWAName)});
    g->Close();
    return zeilen;
}

// The year's value of each line from the account values and one GROUP BY over the journal.
std::vector<Currency> BWABasis(const std::vector<BWAZeileBench>& zeilen)
{
    std::map<QString, Currency> konten;   // credit minus debit of the year
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT KontoNr, SUM(") + Monatssumme("Haben") + QStringLiteral(") - SUM(") + Monatssumme("Soll")
                                 + QStringLiteral(") FROM Kontenwerte WHERE Buchungsjahr = 2024 GROUP BY KontoNr"));
    for (; !rs->Eof(); rs->MoveNext())
        konten[rs->Value(0).toString()] = Betrag(rs->Value(1));
    std::map<long, Currency> kostenstellen;   // credit minus debit of the year
    // Here an income's net amount goes to credit and an expense's to debit. The empty side of a
    // split line is Null, which SUM skips.
    rs = Basis(QStringLiteral("SELECT ") + Kostenstelle()
               + QStringLiteral(", SUM(IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben)) - SUM(IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll))"
                                " FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr"
                                " WHERE Belegdatum >= #01-01-2024# AND Belegdatum < #01-01-2025# GROUP BY ")
               + Kostenstelle());
    for (; !rs->Eof(); rs->MoveNext())
        kostenstellen[rs->Value(0).toLong()] = Betrag(rs->Value(1));
    std::vector<Currency> werte;
    Currency umsatz, kosten;
    for (const BWAZeileBench& z : zeilen) {
        Currency w;
        for (const QString& k : z.Konten)
            w += z.Erlös ? konten[k] : -konten[k];
        // Splitting "10; 20" leaves a blank before the second number, hence the trimming before it
        // becomes a key.
        for (const QString& k : z.Kostenstellen.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            w += kostenstellen[k.trimmed().toLong()];
        werte.push_back(w);
        (z.Erlös ? umsatz : kosten) += w;
    }
    // Appended last so that entry r - 1 belongs to row r of the list, including the result.
    werte.push_back(umsatz - kosten);
    return werte;
}

// 705 along the outline: months (year column 13) or quarters of month 12 (sum column 17).
Messung BWA(const std::vector<BWAZeileBench>& zeilen, int16_t darstellung)
{
    Listenzustand z;
    z.Listenart = 705;
    z.Jahr = 2024;
    z.MonatVon = 12;
    z.Geladen = true;
    z.BWAGliederungsname = BWAName;
    ListeOptionen o;
    o.Check1[2] = 1;
    o.Combo1[2].ListIndex = darstellung;
    Listenergebnis e;
    Messung m;
    // The list is timed first and the baseline afterwards, with the clock restarted, so neither
    // time includes the other.
    auto start = Uhrzeit::now();
    AuswertungBerechnen(z, o, e);
    m.Liste = Sekunden(start);
    start = Uhrzeit::now();
    const std::vector<Currency> basis = BWABasis(zeilen);
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // Both displays are checked against the same yearly values, since four quarters ending in
    // month 12 make up the whole year.
    const int spalte = darstellung == 2 ? 13 : 17;
    // With the outline above that is 15 account lines, 5 cost-centre lines and the result, 21
    // rows.
    m.Gleich = a.Count(1) == int(basis.size());
    for (int r = 1; r <= a.UpperBound(1) && m.Gleich; ++r)
        m.Gleich = Betrag(a.Value(r, spalte)) == basis[size_t(r - 1)];
    return m;
}

// 709 on cost-centre basis: each cost centre's balance against one GROUP BY of the journal.
Messung Budget()
{
    // Every cost centre gets a budget before the list is timed. The check reads the balance in
    // column 4 and doesn't look at the budget.
    OffenerMandant().MandantDatenbank->Execute(QStringLiteral("UPDATE Kostenstellen SET Budget = 1000"), dao::dbFailOnError);
    ListeOptionen o;
    o.Check1[2] = 1;
    Listenergebnis e;
    Messung m = Berechnen(709, o, e);
    const auto start = Uhrzeit::now();
    // Debit minus credit, the opposite sign to the cost-centre sums in BWABasis(), because this
    // list shows spending as positive.
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT ") + Kostenstelle()
                                 + QStringLiteral(", SUM(IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll)) - SUM(IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben))"
                                                  " FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr"
                                                  " WHERE Belegdatum >= #01-01-2024# AND Belegdatum < #01-01-2025# GROUP BY ")
                                 + Kostenstelle());
    std::map<QString, Currency> basis;
    for (; !rs->Eof(); rs->MoveNext())
        basis[QString::number(rs->Value(0).toLong())] = Betrag(rs->Value(1));
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    m.Gleich = a.Count(1) == 50;
    for (int r = 1; r <= a.UpperBound(1) && m.Gleich; ++r)
        m.Gleich = Betrag(a.Value(r, 4)) == basis[a.Value(r, 1).toString()];
    return m;
}

// The outline tab of a GuV outline of 26 lines: 23 lines each of one Kennziffer (the 300 accounts
// carry the Kennziffern 1 to 23 in turn, both years), three result formulas; each line's value
// against one GROUP BY of the account values by Kennziffer.
Messung GuVGliederung()
{
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    // Account "1000" gives 100 MOD 23 = 8 and so Kennziffer 9, "1010" gives 10. The value is
    // stored and the baseline groups by the stored column, so both sides use the same assignment.
    // BilanzMitAufteilung() relies on it too.
    db.Execute(QStringLiteral("UPDATE Konten SET Kennziffer = (Val(KontoNr) / 10) MOD 23 + 1"), dao::dbFailOnError);
    dao::DatabasePtr g;
    GliederungsDatenbankOeffnen(g);
    for (int i = 1; i <= 26; ++i) {
        const bool formel = i > 23;
        g->Execute(QStringLiteral("INSERT INTO Gliederungstexte (SortierNr, Text, Selektion, Selektionsart, VariablenZuweisung, Rechenart,"
                                  " Positionsart, Gliederungsebene, AutoNummerierung, Name, Gliederungsart) VALUES (?, ?, ?, ?, ?, ?, True, 1, True, 'GuV', True)"),
                   dao::dbFailOnError,
                   {Variant(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))), Variant(QStringLiteral("Zeile %1").arg(i)),
                    Variant(formel ? QStringLiteral("ERLÖS - AUFWAND") : QString::number(i)), Variant(formel ? QStringLiteral("V") : QStringLiteral("K")),
                    Variant(formel ? QString() : (i % 2 ? QStringLiteral("ERLÖS") : QStringLiteral("AUFWAND"))), Variant(i % 2 == 0)});
    }
    Listenergebnis e;
    Messung m;
    auto start = Uhrzeit::now();
    // The outline database is handed over as a plain pointer, so `g` must stay open until the call
    // has returned.
    GliederungAnzeigeBerechnen({QStringLiteral("GuV"), g.get(), 2024, 1, 12, 1, 2, true, true, true}, e);
    m.Liste = Sekunden(start);
    g->Close();
    start = Uhrzeit::now();
    std::map<std::pair<int, int>, Currency> basis;   // (Kennziffer, year) → credit minus debit
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT Kennziffer, Buchungsjahr, SUM(") + Monatssumme("Haben") + QStringLiteral(") - SUM(")
                                 + Monatssumme("Soll")
                                 + QStringLiteral(") FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr"
                                                  " WHERE Buchungsjahr IN (2023, 2024) GROUP BY Kennziffer, Buchungsjahr"));
    for (; !rs->Eof(); rs->MoveNext())
        basis[{int(rs->Value(0).toLong()), int(rs->Value(1).toLong())}] = Betrag(rs->Value(2));
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    m.Gleich = a.Count(1) == 26;
    // Index 0 is 2024 and index 1 is 2023, in the order of the list's columns 2 and 3.
    Currency erlös[2], aufwand[2];
    for (int i = 1; i <= 23 && m.Gleich; ++i) {
        const int vz = i % 2 ? 1 : -1;   // odd lines credit minus debit, even lines debit minus credit
        const Currency j = vz == 1 ? basis[{i, 2024}] : -basis[{i, 2024}], v = vz == 1 ? basis[{i, 2023}] : -basis[{i, 2023}];
        m.Gleich = Betrag(a.Value(i, 2)) == j && Betrag(a.Value(i, 3)) == v;
        (vz == 1 ? erlös : aufwand)[0] += j;
        (vz == 1 ? erlös : aufwand)[1] += v;
    }
    // Of the three formula lines the last is compared, for both years.
    m.Gleich = m.Gleich && Betrag(a.Value(26, 2)) == erlös[0] - aufwand[0] && Betrag(a.Value(26, 3)) == erlös[1] - aufwand[1];
    return m;
}

// The outline tab of a Bilanz outline of 65 lines, each of one Kennziffer (1 to 23 in turn) with
// the breakdown by account; each line's value against the GROUP BY of the account values by
// Kennziffer, and one breakdown row per account of the line's Kennziffer with values.
Messung BilanzMitAufteilung()
{
    dao::DatabasePtr g;
    GliederungsDatenbankOeffnen(g);
    for (int i = 1; i <= 65; ++i)
        g->Execute(QStringLiteral("INSERT INTO Gliederungstexte (SortierNr, Text, Selektion, Selektionsart, Rechenart, Positionsart,"
                                  " Gliederungsebene, Kontenaufteilung, Name, Gliederungsart) VALUES (?, ?, ?, 'K', True, True, 1, True, 'Bilanz', False)"),
                   dao::dbFailOnError,
                   {Variant(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))), Variant(QStringLiteral("Zeile %1").arg(i)),
                    Variant(QString::number((i - 1) % 23 + 1))});
    Listenergebnis e;
    Messung m;
    auto start = Uhrzeit::now();
    GliederungAnzeigeBerechnen({QStringLiteral("Bilanz"), g.get(), 2024, 1, 12, 1, 2, true, false, false}, e);
    m.Liste = Sekunden(start);
    g->Close();
    start = Uhrzeit::now();
    std::map<int, Currency> basis;   // Kennziffer → debit minus credit of 2024
    std::map<int, int> konten;       // Kennziffer → accounts with values in 2024
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT Kennziffer, SUM(") + Monatssumme("Soll") + QStringLiteral(") - SUM(") + Monatssumme("Haben")
                                 + QStringLiteral("), Count(*) FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr"
                                                  " WHERE Buchungsjahr = 2024 GROUP BY Kennziffer"));
    for (; !rs->Eof(); rs->MoveNext()) {
        basis[int(rs->Value(0).toLong())] = Betrag(rs->Value(1));
        konten[int(rs->Value(0).toLong())] = int(rs->Value(2).toLong());
    }
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    int zeile = 0, aufteilung = 0, erwartet = 0;
    m.Gleich = true;
    for (int r = a.LowerBound(1); r <= a.UpperBound(1) && m.Gleich; ++r) {
        // A 4 in column 0 marks a breakdown row. These are counted apart and don't advance
        // `zeile`, so the Kennziffer expected next stays in step with the outline lines.
        if (a.Value(r, 0).toLong() == 4) {
            ++aufteilung;
            continue;
        }
        const int kz = zeile++ % 23 + 1;
        // Added per line, not per Kennziffer: an account whose Kennziffer is used by three lines
        // may appear in three breakdowns.
        erwartet += konten[kz];
        m.Gleich = Betrag(a.Value(r, 2)) == basis[kz];
    }
    // The breakdown is checked by its number of rows, which must be at least one and at most the
    // number expected; the outline lines must be exactly 65.
    m.Gleich = m.Gleich && zeile == 65 && aufteilung > 0 && aufteilung <= erwartet;
    return m;
}

// Loading an outline of 500 lines in the editor: renumbering in display order and reading the
// lines, against one read of the lines in that order; the numbers are checked afterwards.
Messung GliederungLadenNummerieren()
{
    dao::DatabasePtr g;
    GliederungsDatenbankOeffnen(g);
    {
        // One transaction for the 500 inserts. The block ends it before the clock starts, so
        // preparing the outline isn't part of the measurement.
        dao::Transaktion t(ArbeitsbereichHolen());
        for (int i = 1; i <= 500; ++i)
            g->Execute(QStringLiteral("INSERT INTO Gliederungstexte (SortierNr, Text, Selektionsart, Positionsart, Name, Gliederungsart)"
                                      " VALUES (?, ?, 'K', ?, 'Lang', True)"),
                       dao::dbFailOnError,
                       {Variant(QStringLiteral("%1").arg((i * 7919) % 1000, 5, 10, QLatin1Char('0'))), Variant(QStringLiteral("Zeile %1").arg(i)),
                        Variant(i % 10 != 0)});
        t.Commit();
    }
    Messung m;
    auto start = Uhrzeit::now();
    const bool nummeriert = GliederungNeuNummerieren(*g, QStringLiteral("Lang"), true);
    const std::vector<Gliederungszeilenwerte> zeilen = GliederungszeilenLesen(*g, {QStringLiteral("Lang"), true});
    m.Liste = Sekunden(start);
    start = Uhrzeit::now();
    dao::RecordsetPtr rs = g->OpenRecordset(
        QStringLiteral("SELECT * FROM Gliederungstexte WHERE Name = 'Lang' AND Gliederungsart ORDER BY Positionsart DESC, SortierNr ASC"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    int n = 0;
    for (; !rs->Eof(); rs->MoveNext())
        ++n;
    m.Basis = Sekunden(start);
    m.Gleich = nummeriert && zeilen.size() == 500 && n == 500;
    // The 50 lines with Positionsart False must come first as 00001 to 00050, followed by the
    // other 450 from 00051, without gaps.
    for (size_t i = 0; i < zeilen.size() && m.Gleich; ++i)
        m.Gleich = zeilen[i].SortierNr == QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')) && zeilen[i].Positionsart == (i >= 50);
    g->Close();
    return m;
}

}  // namespace

// Writes and posts the books, then runs the lists one after the other on the same client. Returns
// 0 when every list agreed, met its target and no message appeared, otherwise 1.
int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, because Qt chooses its platform plugin
    // there; the benchmark then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Buchungsgenerator g;
    // An argument that isn't a number becomes 0 bookings, and the checks that need a row for each
    // month or cost centre then fail.
    g.Anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;
    // Both values are tied to the checks: Kreuztabelle() and Budget() expect 50 cost centres, and
    // the BWA outline treats the first 100 accounts as expenses.
    g.Kostenstellen = 50;
    g.Aufwandskonten = 100;

    // Declared in main() so that the folder lasts as long as the client; its destructor removes
    // it.
    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    auto start = Uhrzeit::now();
    Buchungserwartung erwartet;
    BuchungenErzeugen(*OffenerMandant().MandantDatenbank, *Programm().Arbeitsbereich, g, erwartet);
    {
        // Posting of all bookings: No to the renumbering and to the re-balancing of opening balances.
        Meldungsskript skript({vbNo, vbNo});
        // The generator fills Journal and Splittbuchungen but not Kontenwerte, which the account
        // lists and their baselines read. Without this step they would have no account values to
        // compare.
        BuchungsReorganisation(false, true);
    }
    std::printf("%d Buchungen mit %d Kostenstellen geschrieben und verbucht: %.2f s\n", g.Anzahl, g.Kostenstellen, Sekunden(start));

    // Scripted without answers and placed after the posting, so the texts it holds at the end come
    // from the lists; even one of them fails the run.
    Meldungsskript still;
    Zeigen("Kostenstellen (703), Monatsliste:", Kostenstellen(), 1.0);
    Zeigen("Kostenstelle-Kreuztabelle (704):", Kreuztabelle(), 1.0);
    Zeigen("GuV Monatswerte 5 Jahre (411, Index 20):", GuV(), 0.5);
    Zeigen("Hauptabschlussübersicht (804):", HAB(), 0.5);
    // Written once and used by both BWA runs, so they are compared along the same lines.
    const std::vector<BWAZeileBench> zeilen = BWAGliederungAnlegen();
    Zeigen("BWA-Gliederung Monatsentwicklung (705):", BWA(zeilen, 2), 1.0);
    Zeigen("BWA-Gliederung Quartale (705):", BWA(zeilen, 1), 1.0);
    Zeigen("Budget 50 Kostenstellen (709):", Budget(), 1.0);
    Zeigen("GuV-Gliederung 26 Zeilen, zwei Jahre:", GuVGliederung(), 0.3);
    Zeigen("Bilanz-Gliederung 65 Zeilen, Aufteilung:", BilanzMitAufteilung(), 0.5);
    Zeigen("Gliederung 500 Zeilen laden/nummerieren:", GliederungLadenNummerieren(), 0.3);
    if (!still.texte().isEmpty()) {
        std::printf("Meldungen: %s\n", still.texte().join(QStringLiteral(" / ")).toUtf8().constData());
        alleOk = false;
    }
    MandantSchließen();
    return alleOk ? 0 : 1;
}
