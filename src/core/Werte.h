#pragma once
// Small stateless helpers that turn values into SQL text and read amounts out of field values
// and input texts. None of them shows a message or fails: a value they cannot handle gives the
// neutral result named at each one.
#include <cstdint>

#include <QString>

#include "base/Currency.h"
#include "base/Variant.h"

namespace dao {
class Recordset;
}

// Date literal of the database's SQL, "#mm-dd-yyyy#" (15 March 2024 → "#03-15-2024#"), whatever
// the locale; the time of day is dropped. Takes a date, a text that reads as a date or a day
// number; anything else (Null, Empty, other text, a date outside the years 100..9999) gives "".
QString SQLDatum(const Variant& wert);

// Appends "(" + bedingung + ")" to the list, joined by " AND " when the list is not empty.
// An empty condition leaves the list unchanged; the condition is not trimmed.
void SQLBedingungAnfügen(QString& liste, const QString& bedingung);

// Brackets a field name where SQL needs them: "Konten.KontoNr" → "Konten.[KontoNr]" (the name
// after the first "." is bracketed), "Konto Nr" → "[Konto Nr]", "Belegnummer" unchanged.
// A part that is already in brackets stays as it is; "]" inside a part is dropped so that the
// name cannot close the brackets early.
QString FeldnameKlammern(const QString& feldname);

// A value of text for SQL in single quotes, single quotes doubled: O'Brien → 'O''Brien'.
QString SQLText(const QString& text);

// 0 (a 16-bit integer) for Null, Empty and the empty text; otherwise the value unchanged.
Variant LeerZuNull(const Variant& wert);
// 0 (a 16-bit integer) for Null; otherwise the value unchanged (Empty and "" stay).
Variant NullZuNull(const Variant& wert);

// An amount typed in German notation ("1.234,56"); 0 for an empty or blank text and for a text
// that is no number.
Currency TextZuBetrag(const QString& text);

// The value rounded through the amount format of the main currency (entry 0 of the client's
// number formats, "###,###,##0.00" while none is set): formatted, then read back. Null and Empty
// count as 0; 0 when the value is no number or too large for an amount.
Currency BetragAusWert(const Variant& wert);

// The value rounded half away from zero to the given number of decimals through the pattern
// "###,###,###,##0" + "." + decimals × "0"; -1 means the system's standard number of decimals.
// An amount keeps at most four decimals (more are rounded once more); 0 when the value does not
// fit an amount.
Currency AufStellenRunden(double wert, int16_t stellen);

// The next number for a new record: the named field's value in the last record of the
// recordset's order plus 1 (Integer widens to Long, Long to Double; a date moves on a day; Null
// stays Null), or 1 (Integer) when the recordset is empty. Works on a clone, so the caller's
// current record stays. Empty when the recordset cannot be cloned, the field does not exist or
// its value is no number. The caller orders the recordset by the field, ascending.
Variant FeldWertPlusEins(dao::Recordset& recordset, const QString& feldname);
