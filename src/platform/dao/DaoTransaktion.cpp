#include "platform/dao/Transaktion.h"

#include <QtGlobal>

namespace dao {

namespace {

// The transaction is no longer open (3034), or a level begun inside it is still open (3219).
[[noreturn]] void nichtOffen(int ebene, int aktuell)
{
    throw Fehler(aktuell > ebene ? Fehlernummer::UngueltigeOperation : Fehlernummer::KeineTransaktion);
}

} // namespace

Transaktion::Transaktion(Workspace& ws) : ws_(ws)
{
    ws_.BeginTrans();
    ebene_ = ws_.TransactionLevel();
    offen_ = true;
}

Transaktion::~Transaktion()
{
    if (!offen_)
        return;
    offen_ = false;
    if (ws_.TransactionLevel() < ebene_) {
        qWarning("Transaktion der Ebene %d war beim Zurücksetzen schon beendet.", ebene_);
        return;
    }
    try {
        // Levels a callee began inside this one and left open go with it.
        while (ws_.TransactionLevel() >= ebene_)
            ws_.Rollback();
    } catch (const std::exception& e) {
        qWarning("Transaktion der Ebene %d konnte nicht zurückgesetzt werden: %s", ebene_, e.what());
    } catch (...) {
        qWarning("Transaktion der Ebene %d konnte nicht zurückgesetzt werden.", ebene_);
    }
}

void Transaktion::Commit()
{
    if (!offen_ || ws_.TransactionLevel() != ebene_)
        nichtOffen(offen_ ? ebene_ : ws_.TransactionLevel(), ws_.TransactionLevel());
    ws_.CommitTrans();
    offen_ = false;
}

void Transaktion::Rollback()
{
    if (!offen_ || ws_.TransactionLevel() < ebene_)
        nichtOffen(ebene_, 0);
    while (ws_.TransactionLevel() >= ebene_)
        ws_.Rollback();
    offen_ = false;
}

} // namespace dao
