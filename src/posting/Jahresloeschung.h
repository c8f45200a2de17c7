#pragma once
// Deleting the current booking year of the open client.

// Asks, then deletes in one transaction every booking dated within the current fiscal year with
// its split lines (each booking recorded once in the booking history as deleted) and the year's
// monthly totals: a Kontenwerte row that holds an opening balance or a budget (of the year or of
// a month) stays with its months set to zero, the others go. Other years, plan figures and the
// client record stay. A failure is shown and undoes the whole deletion. The current period is
// the whole fiscal year afterwards.
void BuchungsjahrLoeschen();
