#pragma once
// Upkeep of the account values: every account of Konten has a Kontenwerte row per booking year.
#include <cstdint>

// Adds the missing Kontenwerte rows of the booking year, one per account without one, with only
// KontoNr and Buchungsjahr set. A year whose rows were all added is remembered in
// AbgeglicheneJahre and not checked again until that set is cleared; a year in which a row could
// not be added is not remembered. A query that fails is shown in a message.
void KontenwerteAbgleichen(int16_t buchungsjahr);
