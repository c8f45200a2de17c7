#pragma once
// Whether a database file is held by nobody else.
#include <QString>

namespace dao {

// Returns when no connection (of this or another process) has the file open; 3045 otherwise. An
// exclusive opening that must not take the file from under an idle connection asks this first.
void AlleinigerZugriffPruefen(const QString& path);

// Holds a file that this program has open for itself alone while the object lives, for an
// operation that must not meet another station's writes (the raise of the booking year). The
// connections of this process stay open and go on working. Refused with 3045 when another process
// or station has the file open; while it is held, another station's opening waits for its lock
// timeout and is then refused with 3045.
class Alleingang {
public:
    explicit Alleingang(const QString& path);
    ~Alleingang();
    Alleingang(const Alleingang&) = delete;
    Alleingang& operator=(const Alleingang&) = delete;

private:
    void freigeben();
    int fd_ = -1;
};

}  // namespace dao
