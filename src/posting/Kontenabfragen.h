#pragma once
// The SQL texts through which lists, evaluations and checks read the ledger: bookings with their
// split lines, the per-account views and sums, the balance lists over Konten and Kontenwerte, and
// the names of the monthly columns of Kontenwerte. The builders return text only; callers append
// their own WHERE, GROUP BY and ORDER BY and open the statement on the client database.
//
// Month numbers are fiscal months, the numbering of the columns Monat01Soll … Monat12Haben.
// The statements name each table once in their FROM clause (the join alone), and no column alias
// is used again in the same SELECT list: an expression that builds on another repeats it.
// Account numbers passed in are quoted as SQL texts, so any character in them is just text.
#include <cstdint>

#include <QString>

// Kinds of JournalAbfrageSQL.
namespace Journalabfrage {
inline constexpr int16_t AlleBuchungen = 0;
inline constexpr int16_t MitSplittzeilen = 1;
inline constexpr int16_t Journalansicht = 2;
inline constexpr int16_t Kontoansicht = 3;
inline constexpr int16_t Kontosummen = 4;
inline constexpr int16_t Historienansicht = 7001;
}  // namespace Journalabfrage

// List kinds that change KontenSaldenSQL.
inline constexpr int16_t ListenartSummenSalden = 706;
inline constexpr int16_t ListenartBudget = 709;

// "Monat03Soll" / "Monat03Haben".
QString MonatSollFeld(int16_t monat);
QString MonatHabenFeld(int16_t monat);
// "(IIF(ISNULL(Monat03Soll), 0, Monat03Soll))": the column with Null read as 0.
QString MonatSollNullSQL(int16_t monat);
QString MonatHabenNullSQL(int16_t monat);

// The journal queries by kind (see Journalabfrage); any other kind gives the empty text.
//  0  every booking (all columns of Journal)
//  1  bookings with their split lines (one row per line, one row for a booking without lines)
//  2  journal view: Sollbetrag, Habenbetrag, SollKto, HabenKto, BuchungText, UmsatzsteuerKto,
//     UmsatzsteuerBetrag, then all columns of Journal and Splittbuchungen
//  3  account view for `konto`: Sollbetrag, Habenbetrag, BuchungText, Gegenkonten and all columns;
//     with `monatsgruppierung` the month sums Monat ("01"…"12"), Jahr, Sollbetrag, Habenbetrag
//     (the caller appends its WHERE and " GROUP BY Month(Belegdatum), Year(Belegdatum)")
//  4  account sums for `konto`: SUM Sollbetrag, SUM Habenbetrag
//  7001 the journal view over JournalHistorie and SplittbuchungenHistorie, Null amounts as 0
// The account kinds select every row; the caller's condition restricts them to the account.
QString JournalAbfrageSQL(int16_t art, const QString& konto = QString(), bool monatsgruppierung = false,
                          bool unbenutzt = false);
// The bookings with their split lines as in kind 1, with only the given columns (a list for
// SELECT of names of Journal and Splittbuchungen); `ansicht` puts the computed columns of the
// journal view (kind 2, Sollbetrag … UmsatzsteuerBetrag) first. For a pass that reads a few
// fields of every row.
QString JournalSpaltenSQL(const QString& spalten, bool ansicht);
// The account view (kind 3) for `konto` with only the given columns (a list for SELECT of names of
// Journal and Splittbuchungen) after Sollbetrag, Habenbetrag and BuchungText: for a window that
// reads many rows of one account and needs only some of their fields.
QString KontoansichtSQL(const QString& konto, const QString& spalten);
// The two amount columns of the journal view, Sollbetrag and Habenbetrag (a split line's own
// debit and credit), for a select list of JournalSpaltenSQL that needs no other column of the view.
QString JournalBetragsspalten();

// Balance list over Konten LEFT JOIN Kontenwerte for the fiscal months `von` … `bis`: all columns
// of Konten, [Konto-Nr], Kontenwerte.KontoNr, [USt-Kennziffer], with `mitVorsaldo` the column
// Vorsaldo (opening balance plus the months before `von`), for list kind 709 BudgetSumme, then Soll
// and Haben of the months, with `mitMonatswerten` MonatswertSoll/MonatswertHaben of month `bis`,
// with `mitVorsaldo` the final balance (Endsaldo for list kind 706, Saldo otherwise) and for list
// kind 709 the column Budget. No condition on Buchungsjahr: the caller appends it.
QString KontenSaldenSQL(int16_t von, int16_t bis, bool mitVorsaldo, int16_t listenart, bool mitMonatswerten);

// One expression of the balance list by field name ("Vorsaldo", "Soll", "Haben"; exact letter
// case); any other name gives the empty text.
QString SaldoFeldSQL(int16_t von, int16_t bis, bool unbenutzt, const QString& feldname);

// Accounts with their Kontenwerte rows (inner join): with `nurAlleSpalten` just all columns;
// otherwise also ABSaldo, Saldo (end of year, debit minus credit), KontoartText and
// KontoauswertungText. The caller adds the condition on Buchungsjahr.
QString KontenAbfrageSQL(bool nurAlleSpalten);
