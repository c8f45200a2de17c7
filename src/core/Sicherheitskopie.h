#pragma once
// The dated safety copy of a client database: before a client is opened, its file is copied as
// one consistent state (while other stations may write to it), checked whole, and packed into
// "<name>_yyyymmdd.BAK" (a ZIP archive holding the database) at most once a day; copies older
// than the configured number of days are removed.
#include <QString>

#include "base/Date.h"

// Name of the copy of `datenbankpfad` for a day: "…/QZBU001.MDB" → "…/QZBU001_20241231.BAK".
QString SicherheitskopieName(const QString& datenbankpfad, Date tag);

// Makes the copy of the file `datenbankpfad` for `heute` unless it exists, then, when `tage` is
// above 0, deletes the copies of the same client older than `tage` days. A copy that cannot be
// made whole (the file is damaged, another station holds it longer than the lock timeout) or
// packed is not made, and the error is shown in a message; nothing else is reported. Returns the number of the packing error
// (0 when packed, already there, or nothing to pack).
int SicherheitskopieErstellen(const QString& datenbankpfad, int tage, Date heute);

// Safety copy of the client database about to be opened: Datenverzeichnis + MandantDateiname,
// today's date from the program's clock, days from the option SicherheitskopieTage.
void DatenbankSicherheitskopie();
