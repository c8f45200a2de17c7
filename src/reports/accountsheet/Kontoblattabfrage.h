#pragma once
// The account sheet without its window: the bookings statement of one account and period (single
// bookings or month sums) with its bound values, the sort order and its stored form, the balance
// block, the dates of a period code, the account range of a print, the report name and the
// report variables of the print. The window (reports/accountsheet/fenster) holds the state and
// hands it here as plain values.
//
// Values from outside (the account number, filter-bar and search values, range ends) reach SQL as
// bound values. Where an expression must stay text (the computed columns, whose text the grid
// uses to sort and filter by) the account number is an SQL text literal with its quotes doubled.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"
#include "posting/Monatswerte.h"
#include "reports/Druckparameter.h"

// A condition with the values of its "?" in order.
struct Sqlbedingung {
    QString Text;
    std::vector<Variant> Werte;
    bool leer() const { return Text.trimmed().isEmpty(); }
};

inline const QString KontoblattStandardSortierung =
    QStringLiteral("Journal.Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");
inline const QString KontoblattMonatsSortierung = QStringLiteral("Year(Belegdatum) ASC, Month(Belegdatum) ASC");

// The computed columns for the account: debit, credit and counter accounts of a line on it.
QString KontoblattSollAusdruck(const QString& konto);
QString KontoblattHabenAusdruck(const QString& konto);
QString KontoblattGegenkontenAusdruck(const QString& konto);

// The lines of the account: split lines on it and unsplit bookings that name it; "(FALSE)" for an
// empty account. The account goes in twice as a bound value.
Sqlbedingung KontoBedingungBauen(const QString& konto);
// A condition with its values written in as literals (texts quoted with their quotes doubled,
// dates as #mm-dd-yyyy#), for callers that take a condition as text only. A "?" inside a quoted
// text stays as it is.
QString BedingungMitWerten(const Sqlbedingung& b);
// The same condition with the account as a text literal (for callers that take a text only).
QString KontoBedingungText(const QString& konto);

// "(Belegdatum >= #mm-dd-yyyy#)" for a from date, " AND (Belegdatum <= #…#)" for a to date; a
// value that is no date adds nothing.
QString DatumsBedingung(const Variant& von, const Variant& bis);

// What the window hands over for one run.
struct Kontoblattanfrage {
    QString Konto;
    bool Monatssummen = false;
    Variant Von, Bis;             // dates or empty
    Sqlbedingung Filter;          // the filter bar of the bookings grid
    Sqlbedingung Suche;           // the search condition
    QString Sortierung;           // ORDER BY list (checked by SortierungPrüfen)
};

// The statement with all its parts.
struct Kontoblattabfrage {
    QString Abfrage;              // SELECT … FROM
    Sqlbedingung Konto;           // the account condition
    Sqlbedingung Zeitraum;        // dates, then filter, then search
    QString SQL;                  // the whole statement
    std::vector<Variant> Werte;   // the values of its "?" in order
};
Kontoblattabfrage KontoblattAbfrageBauen(const Kontoblattanfrage& a);

// ----- sorting ------------------------------------------------------------------------------

struct Kontoblattsortierung {
    QString Feld;                 // column sort of the grid
    QString Richtung = QStringLiteral("ASC");
    QString ErweitertText;        // extended ORDER BY list
    bool ErweitertEin = false;
};

// Reads the stored extended sort ("1" on / anything else off, then the list); an empty value
// leaves the record unchanged.
void ErweiterteSortierungLesen(const QString& gespeichert, Kontoblattsortierung& s);
// The stored form: "1" or "0" followed by the list.
QString ErweiterteSortierungSpeichertext(const Kontoblattsortierung& s);
// Prepares the sort before a run: an empty list becomes the standard order, no column sort switches
// the extended sort on, month sums always sort by year and month.
void SortierungVorbereiten(Kontoblattsortierung& s, bool monatssummen);
// The ORDER BY list of the run.
QString SortierungErmitteln(const Kontoblattsortierung& s);
// A sort list reduced to the entries that name a column of `spalten` (plain or with its table
// prefix, in any letter case) or one of the statement's own expressions (the computed columns of
// the account, Year(Belegdatum), Month(Belegdatum)), each followed by nothing, ASC or DESC. Other
// parts are dropped; what is left is joined by ", ".
QString SortierungPrüfen(const QString& liste, const QStringList& spalten, const QString& konto = QString());

// ----- balances -----------------------------------------------------------------------------

struct Saldenblock {
    Currency ABSaldo, Vorsaldo, Umsatz, Neusaldo;
};
// From the six sums; `umsatzSoll`/`umsatzHaben` are the turnover of the listed lines.
Saldenblock SaldenblockBerechnen(const Kontosummen& s);
// "150,00 S", "150,00 H", "0,00 ±" in the client's debit/credit format.
QString SollHabenText(Currency saldo);

// The six sums for the window: opening balance and the year before the period as the posting
// computes them (filter and search do not apply there), the turnover of the listed lines with
// every condition of the run (its bound values included) unless `ohneUmsatz`.
Kontosummen KontoblattSummen(const Kontoblattanfrage& a, bool ohneUmsatz);

// ----- periods ------------------------------------------------------------------------------

// From and to date of a period code (0 year, 1..12 fiscal month, 13..16 quarter) in fiscal year
// `jahr` whose first calendar month is `beginn`. Other codes give nothing.
std::optional<std::pair<Date, Date>> KontoblattZeitraum(int16_t code, int16_t jahr, int16_t beginn);
// From and to date of the fiscal months `von`..`bis` of fiscal year `jahr`.
std::pair<Date, Date> KontoblattMonatsbereich(int16_t von, int16_t bis, int16_t jahr, int16_t beginn);

// ----- print --------------------------------------------------------------------------------

// "Kontenblatt", preceded by "G1" for month sums and by "Endlos" for continuous print.
QString KontoblattReportname(bool monatssummen, bool endlos);
// Entries 1..10 of the print's variable list (element 0 unused): the six sums as "0", begin,
// end, page and the voucher folder.
Variablenliste KontoblattVariablen(const QString& belegverzeichnis);
// Entries 1..6 with the window's sums, for the print of the shown account.
void KontoblattSummenEinsetzen(Variablenliste& liste, const Kontosummen& s);

// An account range as the print dialog takes it ("1000, 1200-1299, 1400 - 1499"). Parts are
// single accounts or from-to pairs; two numeric ends compare numerically (over account numbers
// that are all digits), other ends as text in the database's order.
struct Kontenbereichteil {
    QString Von, Bis;             // equal for a single account
};
struct Kontenbereich {
    std::vector<Kontenbereichteil> Teile;
    QString Fehler;               // the message when a part cannot be read; then no parts
};
Kontenbereich KontenbereichLesen(const QString& text);
bool KontoImBereich(const QString& konto, const Kontenbereich& b);
// The statement of the accounts of a range: "SELECT * FROM Konten WHERE Konten.KontoNr IN(?, …)
// ORDER BY Konten.KontoNr", the accounts read from Konten and matched here.
Sqlbedingung KontenbereichAbfrage(const Kontenbereich& b);
