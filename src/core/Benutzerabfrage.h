#pragma once
// The user's own statements (saved search conditions, filter rows, outline selections): run
// through the database layer's checks and limits, with the Esc key ending them.
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Variant.h"
#include "platform/dao/Dao.h"

class QEvent;

// Whether a key-press event is the Esc key. Key events belong to the window layer, which
// installs this check; without it no key ends a statement.
void EscPrüfungSetzen(std::function<bool(const QEvent*)> prüfung);

// Opens the user's statement as a read-only recordset. While it runs, Esc ends it (other input
// waits until it is done). A statement that is refused, runs longer than the time limit, grows a
// text beyond the size limit or is ended by Esc shows its message and gives nullptr.
dao::RecordsetPtr BenutzerabfrageÖffnen(dao::Database& db, const QString& sql, const QStringList& tabellen,
                                       const std::vector<Variant>& params = {});
