#pragma once
// The dated safety copy of a client database: before a client is opened, its file is packed
// into "<name>_yyyymmdd.BAK" (a ZIP archive holding the database) at most once a day, and copies
// older than the configured number of days are removed.
#include <QString>

#include "base/Date.h"

// Name of the copy of `datenbankpfad` for a day: "…/QZBU001.MDB" → "…/QZBU001_20241231.BAK".
QString SicherheitskopieName(const QString& datenbankpfad, Date tag);

// Makes the copy of the file `datenbankpfad` for `heute` unless it exists, then, when `tage` is
// above 0, deletes the copies of the same client older than `tage` days. A packing error is
// shown in a message; nothing else is reported. Returns the number of the packing error
// (0 when packed, already there, or nothing to pack).
int SicherheitskopieErstellen(const QString& datenbankpfad, int tage, Date heute);

// Safety copy of the client database about to be opened: Datenverzeichnis + MandantDateiname,
// today's date from the program's clock, days from the option SicherheitskopieTage.
void DatenbankSicherheitskopie();
