#pragma once
// Helpers shared by the booking checks and the repair routines.
#include <cstdint>

#include <QString>

#include "base/Currency.h"
#include "base/Variant.h"

namespace dao {
class Database;
class Field;
class Fehler;
class Recordset;
}

namespace pruefung {

// The value as an amount: 0 for Null, Empty and a value that is no number.
Currency Betrag(const Variant& v);
// The field's value in the current record; Empty for a missing field or one that cannot be read.
Variant Lesen(dao::Field* f);
// The column of that name, nullptr when the recordset has none.
dao::Field* Feld(dao::Recordset& rs, const QString& name);

// Records the booking in the history as deleted (as the client's protocol mode asks), then
// deletes its split lines and the booking. Runs in the caller's transaction; throws on failure.
void BuchungLöschenMitHistorie(dao::Database& db, int32_t lfdNr);

}  // namespace pruefung
