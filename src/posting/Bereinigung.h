#pragma once
// Upkeep of the open client's database: compaction on the user's command, the clean-up of rows
// that no longer belong to anything, the check of the split lines, and the checks and repairs of
// the journal's currency fields, account numbers and running numbers.
//
// A locked booking (Festschreibungsdatum set, or in the closed batch -1) is never deleted or
// renumbered by these routines; a booking they delete is first recorded in the booking history.
#include <cstdint>
#include <vector>

#include <QString>

// SQL condition that holds for a booking row that is not locked.
QString NichtFestgeschriebenSQL();

// Asks, closes the client, compacts the outline database and the client database (with the
// size message), opens the client again and cleans it.
void MandantDatenbankKomprimieren();

// Asks, closes the client, repairs and compacts every client database of the data directory in
// turn (a file that fails is reported and left as it was; the others are still treated), opens
// the client again and marks the client list as outdated.
void MandantenDatenbankenReparieren();

// Deletes, each step in a transaction of its own: bookings left by unfinished new entries
// (Neubuchung; locked ones stay), Kontenwerte rows of accounts missing from Konten, and cost-centre
// budgets of missing cost centres. A failed step is reported and undone; the next still runs.
// Returns the running numbers of locked unfinished bookings that were kept.
std::vector<int32_t> DatenbankBereinigen();

// Deletes split lines whose booking is missing or is no split booking (lines of locked bookings
// stay), numbers the lines of each booking 1, 2, 3 … in their order (locked bookings keep theirs)
// and gives the currency amounts of the lines the sign of their main-currency amounts.
void SplittbuchungenPruefen();

// Checks and mends the journal: currency amounts of split lines, currency fields of bookings
// without currency, currency amounts of main-currency bookings and bookings without an exchange
// rate (both on the user's answer), blanks around account numbers, and on request a renumbering
// of the bookings 1, 2, 3 … that carries split lines and booking history along.
void JournalDatenPruefen();
