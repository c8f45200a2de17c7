#pragma once
// Correction of a posted booking by a general reversal: a second booking that repeats the first
// with negated amounts, both flagged as correction bookings; and the edit guard that the booking
// windows ask before a posted booking is changed or corrected.
#include <cstdint>

#include <QString>

#include "base/Date.h"

namespace dao {
class Recordset;
}

// True when the booking of that document date may be changed. False, after telling the user why,
// when its fiscal month is closed in its own booking year, or when `opAngaben` (the booking's
// open-item data) is not empty.
bool BuchungAenderbarPruefen(Date belegdatum, const QString& opAngaben);

// Writes the reversal of the current row of `journal` (an updatable recordset on Journal): the
// source row gets Korrekturbuchung; a new row with the next LfdNr copies it with Korrekturbuchung,
// the given date, receipt number, ident number and text, negated amounts, and starts as a new
// booking (entry date today, not locked, in no closed batch, no history). Its split lines are
// copied from `splittzeilen` (the source's lines) with negated amounts. The copy is posted, and
// the current receipt circle, read as stored, advanced when the number comes after its value;
// when the number is this station's proposal (BelegnummerVorschlag) and another station has used
// the circle since, the copy gets the circle's next free number instead and the status line says
// so. All in one transaction:
// true when everything was committed, and `journal` stands on the source row again (the copy is
// its LastModified row); false when everything was rolled back. While another station holds the
// client's write lock beyond the waiting time, a message says that the client is busy.
bool GeneralumkehrBuchen(dao::Recordset& journal, Date belegdatum, const QString& belegnummer,
                         const QString& identnummer, const QString& buchungstext, dao::Recordset* splittzeilen);

// True when receipt number `neu` comes after `bisher` in the counting order of receipt circles:
// runs of digits compare by their value ("R0100" after "R0099", "10" after "9"), other characters
// by character code. Any number comes after an empty one.
bool BelegnummerFolgtAuf(const QString& neu, const QString& bisher);
