#pragma once
// The rights lists: for each calling program, the ordered display texts ("menu / action") of its
// protected functions. Entry n names the function whose flag stands at position n of a user's
// flag string (right number n - 1 of the program). The texts are constants of the library and
// are never stored with the records: only appending keeps the meaning of stored flags.
#include <cstdint>

#include <QString>

#include "users/BenutzerExport.h"

// Program numbers.
inline constexpr int16_t ProgrammBuchhaltung = 1;   // this bookkeeping program
inline constexpr int16_t ProgrammFaktura = 2;       // the invoicing program
inline constexpr int16_t ProgrammKasse = 3;         // the cash-book program (also number 4)

// Length of the list selected by the program number: 136, 76, 99 and 99 for the numbers 1 to 4,
// 0 for any other number.
QZBENUTZER_EXPORT int RechtelistenLänge(int16_t programmNr);
// Text of entry `position` (from 1) of the selected list; the empty text when the number selects
// no list, when the position lies beyond its end, or for the lists 2 to 4, whose texts are not
// carried here (only their lengths are known).
QZBENUTZER_EXPORT QString Rechtename(int16_t programmNr, int position);
