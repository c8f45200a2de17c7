#pragma once
// The booking reorganisation: rebuilds the monthly account values from the journal.

// Sets the monthly totals of Kontenwerte to zero (of the current booking year, or of every year
// with `alleJahre`), cleans and checks the journal, posts every booking of that range afresh,
// creates a Konten record "<Fehl-Konto Reorg-Lauf>" for every account number that the account
// values use but Konten lacks, and with `alleJahre` offers to carry the closing balances of the
// balance-carried-forward accounts into the opening balances of the following years.
// `mitRückfragen` asks first whether to run and whether bookings that cannot be posted are to
// be removed; without it such bookings are only counted. Locked bookings are never removed:
// they are named in the closing message and the protocol instead.
// True when the run was carried out and committed; false when it was declined, when no client is
// open, or when it failed (the failure has been shown and the account values are as before).
bool BuchungsReorganisation(bool mitRückfragen, bool alleJahre);
