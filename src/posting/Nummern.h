#pragma once
// The next free key of a new record and the check whether a key is still free.
#include <cstdint>

#include "base/Variant.h"

// Kinds of record.
namespace Nummernart {
inline constexpr int16_t Konto = 1;            // Konten.KontoNr, text up to "9999999999", first "0001"
inline constexpr int16_t Buchung = 2;          // Journal.LfdNr up to 2000000000, first 1
inline constexpr int16_t Buchungsvorlage = 3;  // Buchungsvorlagen.Nr up to 32000, first 1
inline constexpr int16_t Anlage = 4;           // Anlagen.Nr up to 32000, first 1
inline constexpr int16_t Kostenstelle = 5;     // Kostenstellen.Kostenstelle (text or number key)
inline constexpr int16_t GWG = 108;            // GWG.Nr up to 2000000000, first 1
}  // namespace Nummernart

// The key after the highest key of the kind's table that is not above the kind's highest counting
// key (text keys counted up at their end, "8400A" → "8400B"; numbers plus one); the first number
// of the kind for a table without such a key. With `erweitern` a text key that would run over
// ("9999" → "0000") gets one more digit when the field allows it ("99991").
// Empty for an unknown kind, and when the range is full: a key that would run over, or that is
// already taken, is never offered. The number is not reserved: write the record before asking again.
Variant NächsteNummer(int16_t art, bool erweitern = false);

// True when the number is neither Null nor the empty text and no record of the kind has it.
// False for kinds other than 1..5 and when the table cannot be searched.
bool NummerVorhanden(int16_t art, const Variant& nummer);
