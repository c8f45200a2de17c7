#pragma once
// Copying the open client into a new client file.

// Asks for the new client number (0 … 9999, not yet in use), creates the new client with the
// current schema, copies every table of the open client into it table by table (fields that only
// the old file has are added first; a table that fails is listed in the closing message), gives
// the copied client record the new number, and then opens the new client afresh, so that its
// copied settings are the ones in force. The old client's file is not changed.
void MandantUmkopieren();
