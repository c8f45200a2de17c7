#pragma once
// The monthly plan figures of the account lines of a BWA outline, one row per line and year in
// the client's PlanzahlenBWAGliederung. The work array has one row per line: column 0 the line's
// LfdNr, 1 its text, 2 … 13 the fiscal months 1 … 12, 14 the yearly sum. A row is stored exactly
// for the lines with at least one month different from 0; saving and deleting are one
// transaction each, so a refused write changes nothing.
#include <cstdint>

#include <QString>

#include "base/ArrayObjekt.h"

namespace BWAPlanspalte {
inline constexpr int LfdNr = 0;
inline constexpr int Text = 1;
constexpr int Monat(int m) { return 1 + m; }   // fiscal month 1 … 12
inline constexpr int Summe = 14;
}  // namespace BWAPlanspalte

// Fills months and sums of every row for the year (0 for a line without a row). Reads the year
// in one statement. False and `meldung` when it failed (the months then show 0).
bool BWAPlanzahlenLaden(ArrayObjekt& zeilen, int16_t jahr, QString& meldung);

// Column 14 of a row: the sum of its twelve months (empty counts 0).
void BWAPlanzeileSummieren(ArrayObjekt& zeilen, int zeile);

// Writes every row for the year: a line with figures gets its row (made or changed, empty months
// as 0), a line without any has none afterwards. Refused before anything is written (false and
// `meldung` naming the line) when a line has no number or two lines share one.
bool BWAPlanzahlenSpeichern(const ArrayObjekt& zeilen, int16_t jahr, QString& meldung);

// Deletes the rows of the lines shown: of the year, or of every year. Rows of other lines stay.
bool BWAPlanzahlenLöschen(const ArrayObjekt& zeilen, int16_t jahr, bool alleJahre, QString& meldung);
