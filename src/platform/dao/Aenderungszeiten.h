#pragma once
// The time of each table's last committed change. Every outermost commit stamps the tables its
// transaction wrote with the program clock (base/Uhr.h), in the catalogue table QZSysAenderungen
// of the file; a rollback leaves the stamps as they were.
#include <QHash>
#include <QString>

#include "base/Date.h"
#include "platform/dao/Dao.h"

namespace dao {

// Per table (the name in lower case) the date and time of its last committed change, by the
// clock of the station that made it. A table never written since the file records the times has
// no entry.
QHash<QString, Date> Aenderungszeiten(Database& db);

// Whether commits record the times; on unless turned off for the process (a benchmark compares
// the cost).
void AenderungszeitenAufzeichnen(bool an);
bool AenderungszeitenWerdenAufgezeichnet();

}  // namespace dao
