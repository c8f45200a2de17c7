#pragma once
// Whether a database file is held by nobody else.
#include <QString>

namespace dao {

// Returns when no connection (of this or another process) has the file open; 3045 otherwise. An
// exclusive opening that must not take the file from under an idle connection asks this first.
void AlleinigerZugriffPruefen(const QString& path);

}  // namespace dao
