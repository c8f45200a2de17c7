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

// No change times for the lifetime of the object (a file made from sources, which must come out
// the same byte for byte whenever it is made); the setting before comes back after.
class OhneAenderungszeiten {
public:
    OhneAenderungszeiten() : vorher_(AenderungszeitenWerdenAufgezeichnet()) { AenderungszeitenAufzeichnen(false); }
    ~OhneAenderungszeiten() { AenderungszeitenAufzeichnen(vorher_); }
    OhneAenderungszeiten(const OhneAenderungszeiten&) = delete;
    OhneAenderungszeiten& operator=(const OhneAenderungszeiten&) = delete;

private:
    bool vorher_;
};

}  // namespace dao
