#pragma once
// The fixed line texts of the official UStVA form: 173 numbered slots, filled by the form year and,
// for the changes in the middle of a year, the month in which the period begins.
#include <cstdint>

#include <QStringList>

// Fills `zeilentexte` with the slots 0 to 173 (slot 0 and the spacer slots stay empty) for the form
// of calendar year `jahr` and a period beginning in calendar month `monat`. The texts come from
// "Formulare/UStVA_Zeilentexte.txt" in the folder of the delivered files (code page 1252, lines
// ending in CR LF, fields separated by a tab: slot, year and month from which the text holds, text);
// a slot takes the text of its latest change at or before year and month, the earliest change when
// the year lies before all of them. Slots 129, 133 and 135 carry the year, slot 146 from 2023 the
// text of slot 57. A slot without a text in the file stays empty.
void UStVAFormularTexte(int16_t jahr, QStringList& zeilentexte, int16_t monat);

// The number of the last slot.
inline constexpr int UStVAZeilentextAnzahl = 173;
