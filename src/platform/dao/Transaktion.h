#pragma once
// One transaction of a workspace, held by an object: the constructor begins it, Commit() commits
// it, and the destructor rolls back whatever was not committed, on every path out of the scope
// (return, dao::Fehler, any other exception). Inside a transaction the caller already holds, the
// guard takes part in it as a savepoint: its rollback undoes only its own changes, and its commit
// passes them on to the caller's transaction, which still decides about them.
//
//     dao::Transaktion t(ws);
//     db.Execute(…);
//     t.Commit();
//
// The destructor never throws. A rollback it cannot do (its level was ended under it by a
// hand-written Rollback or by closing the workspace) is reported as a warning; the caller's
// own levels are never touched.
#include "platform/dao/Dao.h"

namespace dao {

class Transaktion {
public:
    // Begins a transaction (or a savepoint inside the caller's). Throws what BeginTrans throws
    // (3218 when another process holds the file); nothing is then open.
    explicit Transaktion(Workspace& ws);
    ~Transaktion();
    Transaktion(const Transaktion&) = delete;
    Transaktion& operator=(const Transaktion&) = delete;

    // Commits the changes (to the file, or to the caller's transaction when nested). When the
    // commit fails it throws and the transaction stays open, so the destructor rolls it back.
    // 3034 when the transaction was already committed or rolled back.
    void Commit();
    // Rolls the changes back now; the guard is then done. 3034 when it was already done.
    void Rollback();
    // True until Commit() or Rollback() succeeded.
    bool Offen() const { return offen_; }

private:
    Workspace& ws_;
    int ebene_ = 0;   // the workspace's level this guard opened
    bool offen_ = false;
};

} // namespace dao
