#pragma once
// The EÜR form (cash-basis profit statement) of one year as a line table: its lines with their
// texts of the year, the kind of each of the two value columns, the accounts assigned to them,
// the values typed by hand, the values of the assigned accounts and the total and transfer lines.
//
// A line keeps its number in every year: lines 1 to 67 are the form of 2005, later forms added
// lines 68 to 132; a line a later form drops stays in the table, its text says so and its kinds
// become 0. Amounts are exact (Currency); nothing is rounded.
#include <cstdint>
#include <optional>

#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "reports/Reportnamen.h"

// Columns of the line table (rows 1 to N, one per form line).
namespace EURSpalte {
inline constexpr int Zeile = 0;           // the line number (= the row)
inline constexpr int Text = 1;            // the text of the year; two lines: column 2 CR LF column 1
inline constexpr int Wertspalte1 = 2;     // value of column 1 (Currency or empty)
inline constexpr int Wertspalte2 = 3;     // value of column 2
inline constexpr int RechenartWert1 = 4;  // kind of column 1: 0 not in use, 1 Soll − Haben, 2 Haben − Soll
inline constexpr int RechenartWert2 = 5;
inline constexpr int Kontenliste1 = 6;    // accounts of column 1: "+4400|-4500", "" for none
inline constexpr int Kontenliste2 = 7;
}  // namespace EURSpalte

// The form years with a layout of their own: EURErstesFormularjahr … EURLetztesFormularjahr
// (reports/Reportnamen.h); a year outside takes the nearest.

// Number of form lines of the year: 67 up to 2006 … 132 from 2025.
int EURZeilenanzahl(int jahr);

// The kind of a value column (1 or 2) of a line in the year as the form has it: 0, 1 or 2; 0 for
// a line the year does not have, for headings and totals and for retired lines.
int16_t EURRechenart(int zeile, int spalte, int jahr);

// The text of a line in the year; a line with two value columns gives the text of column 2, CR LF
// and the text of column 1. The texts come from "Formulare/EUR_Zeilentexte.txt" in the folder of
// the delivered files (code page 1252; per line: line number TAB first year TAB text [TAB text of
// column 1]); the lines of the investment-deduction family are built by their rule.
QString EURZeilentext(int zeile, int jahr);

// Empties the table and fills it for the year: rows 1 to N with number, text and kinds; the
// assignment list of a column is read where its kind is above 0 when it is read (lines retired
// later in the year's rules keep theirs). The value columns stay empty. Shows nothing.
void EURFormularTexte(ArrayObjekt& tabelle, int16_t jahr);

// ----- hand-entered values ("EÜR2005Manuell" + year) -----------------------------------------

// "EÜR2005Manuell2024".
QString EURManuellSchlüssel(int jahr);
// The records "line;column;amount|" of every manual cell (kind above 0, no accounts, a value),
// in line order, column 1 before column 2; amounts in German notation without thousands
// separators and trailing zeros ("350,5", "1200", "-3,25"). A cell whose text is no amount is left out.
QString EURManuellKodieren(const ArrayObjekt& tabelle);
// Applies the records of `text` to the value columns: a record with fewer than three fields, of a
// line the table lacks, of a column other than 1 or 2 or with no amount is skipped; a later record
// replaces an earlier one. Amounts in German notation, or with a decimal point.
void EURManuellAnwenden(ArrayObjekt& tabelle, const QString& text);
// An amount as the records write it: "350,5".
QString EURBetragText(Currency betrag);
// An amount of a record: German notation ("1.200,5") or with a decimal point ("350.5").
std::optional<Currency> EURBetragLesen(const QString& text);
// The stored records of the year (from 2010 `Memowert`; before, `Memowert` when it holds a text
// that was too long for `Wert`, else `Wert`).
QString EURManuellLesen(int jahr);
// Stores the records of the table for the year (see EURManuellLesen); up to 2009 a text longer
// than `Wert` holds goes to `Memowert` with `Wert` emptied. False when it could not be stored.
bool EURManuellSpeichern(const ArrayObjekt& tabelle, int jahr);

// ----- computation ----------------------------------------------------------------------------

// The year and month range of a computation (month 0 the opening balance).
struct EURZeitraum {
    int16_t Jahr = 0;
    int16_t VonMonat = 1;
    int16_t BisMonat = 12;
};

// Value of an assignment list: per entry "+konto" or "-konto" the account's balance over the
// range, Soll − Haben for kind 1, Haben − Soll otherwise, added or ("-") subtracted. An account
// without values of the year and an entry without account number add nothing.
Currency EURKontenlisteWert(const QString& liste, int16_t art, const EURZeitraum& zeitraum);

// Rebuilds the table for the year and computes it: hand-entered values, then the value of every
// column of kind above 0 that has accounts (stored also when 0; it replaces a typed value), then
// the totals. A column of kind 0 is not computed, even with a list.
void EURFormularBerechnen(ArrayObjekt& tabelle, const EURZeitraum& zeitraum);

// Computes the total and transfer lines of the year from the table's values (an empty cell counts
// 0); touches nothing else.
void EURSummenzeilenBerechnen(ArrayObjekt& tabelle, int jahr);

// The line whose column 2 is the result of the form: 57 up to 2009, 83 from 2010.
int EURErgebniszeile(int jahr);

// A cell value as amount: empty, or a text that is no amount, counts 0.
Currency EURZellwert(const ArrayObjekt& tabelle, int zeile, int spalte);

// A cell the user may type into: kind above 0 and no accounts assigned.
bool EURZelleManuell(const ArrayObjekt& tabelle, int zeile, int spalte);
// The lines the totals compute (shown grey where their kind is below 1).
bool EURSummenzeile(int zeile);
