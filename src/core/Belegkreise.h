#pragma once
// Receipt-number circles of the booking year and the mandatory fields of the booking mask.
//
// A circle is an independent running receipt number: its current value (the receipt number last
// used in it) is held in OffenerMandant().LetzteBelegnummern, its action in BelegkreisKopieren
// (true = "Kopieren": the next booking takes the value unchanged; false = "Hochzählen"). The
// circles of a booking year are kept in the client settings "BelegKreislauf" + year (current
// values, each followed by ";") and "BelegKreisKopierAktion" + year ("1" or "0", each followed
// by ";").
//
// How many circles there are follows from the defined size L of Journal.Belegnummer: all current
// values with their separators must fit the 255 characters of a setting value.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "base/Variant.h"

// Size of a receipt number when the client database cannot tell it (the schema's size).
inline constexpr int32_t BelegnummerStandardlänge = 5;
// At most this many circles.
inline constexpr int BelegkreiseHöchstzahl = 30;

// The current circle: Belegkreislauf while counting is on (Beleghochzählen), -1 when no circle is
// chosen (counting off, or a negative index). Without a current circle no number is proposed and
// no circle changes.
int16_t AktuellerBelegkreis();

// The highest circle index for receipt numbers of `länge` characters: (255 div (L + 1)) - 1, at
// most 29. A field of 255 characters (or more), for which the formula leaves no circle, still
// gets one circle (index 0).
int16_t BelegkreisHöchsterIndex(int32_t länge);

// The defined size of Journal.Belegnummer in the open client database; the standard length when
// there is no open client or the field cannot be read.
int32_t BelegnummerLänge();

// Why a current value cannot be stored for circle `index` (0-based) with receipt numbers of
// `länge` characters: a value that holds the separator ";" or is longer than the field. The empty
// text when the value is fine; the message names the circle by its index, as the tables show it.
// The booking options use it to refuse an entry at once.
QString BelegkreisWertFehler(int index, const QString& wert, int32_t länge);

// speichern false: loads the circles of the current booking year (AktuellesBuchungsjahr) into
// LetzteBelegnummern and BelegkreisKopieren, sized to the circle count; a missing or empty value
// gives L times "0", a value longer than L (the field was shortened) keeps its first L characters.
// speichern true: sizes both arrays to the circle count (circles beyond it are dropped, new ones
// are empty and count up) and stores them. A current value that holds ";" or is longer than L
// would corrupt or lose circles: then nothing is stored, a message names the circle, and the
// result is false. Returns whether the circles were loaded or stored.
bool Belegkreisläufe(bool speichern);

// The mandatory-field table of the booking entry mask: 9 rows, 3 columns. Column 0 holds the
// field label, column 1 the mandatory flag (a Boolean, or Empty when nothing is stored for the
// row), column 2 the error text (a text, or Empty).
inline constexpr int PflichtfeldZeilen = 9;
inline constexpr int PflichtfeldSpalten = 3;
using Pflichtfeldtabelle = std::vector<std::array<Variant, PflichtfeldSpalten>>;

// Empties the table, gives it 9 rows by 3 columns and fills it from the client setting
// "PflichtfelderBuchmaske" (memo value: one entry per row, joined by "~"; an entry is the flag,
// "-1" or "0", then "|" and the error text).
void PflichtfelderEinlesen(Pflichtfeldtabelle& tabelle);
