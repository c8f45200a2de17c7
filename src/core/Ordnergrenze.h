#pragma once
// The bounds of a folder the program reads or replaces files in (the documents folder, the
// archive and its export folders): a path in it that is a link leading out of it names nothing of
// the folder, so that nothing outside is read or overwritten in the folder's name.
#include <QString>

// True when `pfad` exists (or is a link) and, every link resolved, does not lie inside `ordner`
// (resolved as well); also for a link whose target cannot be resolved. False for a path that does
// not exist and for one that stays inside.
bool FührtAusDemOrdner(const QString& pfad, const QString& ordner);
