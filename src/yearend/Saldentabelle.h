#pragma once
// The carry-forward table of the closing assistant: per account the year-end balance of the year
// being closed (Y) and the opening balance the next year (Y + 1) will get ("AB neu"), with the
// account's flags Saldierung and MitNullSaldo and the mark of a manual opening balance of Y + 1.
//
// AB neu of a row is: the existing opening balance of Y + 1 when that row is marked
// ManuellerABWert; else the year-end balance when the account is carried (Saldierung) and either
// that balance is not zero, or the account has MitNullSaldo, or any value of Y is not zero; else
// the existing opening balance of Y + 1 when that row exists; else 0. A balance is debit minus
// credit; an opening balance is stored split by its sign (ABSoll for a debit, ABHaben for a credit).
#include <array>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"
#include "base/Variant.h"

namespace dao {
class Database;
class Recordset;
}

// The seven columns, 0 to 6.
namespace Saldenspalte {
inline constexpr int KontoNr = 0;
inline constexpr int Bezeichnung = 1;
inline constexpr int Saldierung = 2;
inline constexpr int MitNullSaldo = 3;
inline constexpr int Endsaldo = 4;
inline constexpr int ABManuell = 5;
inline constexpr int ABNeu = 6;
inline constexpr int Anzahl = 7;
}  // namespace Saldenspalte

// Which accounts the table lists (only those with a Kontenwerte row of Y).
enum class Kontenauswahl { NurSaldierungskonten, AlleBestandskonten };

// Empties the table to no rows and the seven columns with their value types.
void SaldentabelleLeeren(ArrayObjekt& t);

// The captions of the seven columns for the year Y.
QStringList SaldentabelleÜberschriften(int16_t jahr);

// The number format of the two amount columns: the Soll/Haben form or the signed form.
QString Saldenformat(bool sollHaben);

// Builds the table anew for the year Y from the open client, ordered by account number.
// A value that cannot be read counts as empty.
void SaldentabelleFüllen(ArrayObjekt& t, Kontenauswahl auswahl, int16_t jahr);

// One row of the table.
using Saldenzeile = std::array<Variant, Saldenspalte::Anzahl>;

// The edit rules: the row after the user changed column `spalte` of it.
Saldenzeile SaldenzeileBearbeitet(int spalte, Saldenzeile zeile);

// Sets the opening balances of Y + 1 of every account without Saldierung to zero (manual rows
// included). Throws dao::Fehler.
void AnfangsbeständeNullen(dao::Database& db, int16_t folgejahr);

// Writes every row into the Kontenwerte rows of Y + 1 (added when missing; months and budgets of
// an existing row stay) and, without the input lock, the two flags into Konten. The first error
// is thrown (the caller's transaction undoes the write).
void SaldenvortragSchreiben(const ArrayObjekt& t, int16_t folgejahr, bool eingabeSperre);
