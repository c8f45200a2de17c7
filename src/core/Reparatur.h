#pragma once
// Repair and compaction of one database file that is not open.
#include <QString>

// Repairs (with `reparieren`) and compacts the file `dateiname` of the data directory (of the
// global directory with `imGlobalenVerzeichnis`). The file is compacted into "Temp" + name beside
// it, and only the complete, verified copy replaces the file in one step; every failure
// leaves the file as it was and is shown in a message. With `mitMeldung` the old and the new
// size are reported.
void DatenbankReparieren(const QString& dateiname, bool reparieren, bool imGlobalenVerzeichnis, bool mitMeldung);

// Compacts the outline database "GliederungQZBuch.MDB" of the global directory (any letter case)
// through DatenbankReparieren; nothing when there is no such file.
void GliederungsDatenbankReparieren();

// "5.242.880": a byte count with "." between groups of three digits.
QString GrößeText(qint64 bytes);
