// Checking a database file whole, and putting another file in its place (a restore): only while no
// connection anywhere has it open, and never together with the journal of the file it replaces.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include "platform/dao/DaoIntern.h"
#include "platform/dao/JetFunctions.h"

namespace dao {

using namespace detail;
namespace N = Fehlernummer;

namespace {

bool synchronisieren(const QString& pfad)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Runs one statement on a connection of its own that is not marked present (the caller holds the
// file alone) and returns the first column of its first row.
QString einzelwert(const QString& pfad, int flags, const char* sql)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(pfad).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        wirf(N::DateiNichtOeffenbar, pfad);
    }
    wartezeitSetzen(db, 2000);
    JetFunktionenRegistrieren(db);
    sqlite3_stmt* st = nullptr;
    QString ergebnis;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            ergebnis = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    if (rc == SQLITE_OK) return ergebnis;
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) wirf(N::DateiInBenutzung, pfad);
    if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT) wirf(N::Beschaedigt, pfad);
    wirf(N::DateiNichtOeffenbar, pfad);
}

void kopfLesbar(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (!info.exists() || !info.isFile()) wirf(N::DateiNichtGefunden, pfad);
    if (!IsDatabaseFile(pfad)) wirf(N::Beschaedigt, pfad);
}

// Copies the file into a new file beside `ziel` and puts it in place of `ziel` in one step: a link
// at `ziel` is replaced, never followed, and an older file of that name stays until the copy is
// complete.
void kopieren(const QString& quelle, const QString& ziel)
{
    const QFileInfo zi(ziel);
    QTemporaryFile t(zi.absolutePath() + QStringLiteral("/.qzkopie-XXXXXX"));
    t.setAutoRemove(true);
    QFile q(quelle);
    if (!t.open() || !q.open(QIODevice::ReadOnly))
        throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + ziel);
    char puffer[1 << 16];
    for (;;) {
        const qint64 n = q.read(puffer, sizeof puffer);
        if (n < 0 || (n > 0 && t.write(puffer, n) != n)) throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + ziel);
        if (n == 0) break;
    }
    if (!t.flush() || ::fsync(t.handle()) != 0) throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + ziel);
    t.close();
    if (::rename(QFile::encodeName(t.fileName()).constData(), QFile::encodeName(zi.absoluteFilePath()).constData()) != 0)
        throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + ziel);
    t.setAutoRemove(false);
    synchronisieren(zi.absolutePath());
}

// The engine's own write lock of a database file, held by an open file description of this
// object: the bytes every connection locks for reading and writing (from the pending byte on),
// taken for writing. No connection of any process can then read or write the file, and none can
// hold a transaction on it; a connection that holds one keeps this lock from being taken.
class Datenbanksperre {
public:
    // True once the lock is held; false when another connection still holds a lock after `ms`
    // milliseconds (or the file cannot be opened). Locks that the file system does not support
    // count as held: nothing else can be done there.
    bool nehmen(const QString& pfad, int ms)
    {
        fd_ = ::open(QFile::encodeName(pfad).constData(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) return false;
        const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = 0x40000000;   // pending byte, reserved byte, shared range
            fl.l_len = 2 + 510;
            if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
            if (errno != EAGAIN && errno != EACCES) return true;
            if (std::chrono::steady_clock::now() >= ende) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        freigeben();
        return false;
    }
    void freigeben()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    ~Datenbanksperre() { freigeben(); }

private:
    int fd_ = -1;
};

bool journalVorhanden(const QString& pfad)
{
    const QFileInfo j(pfad + QStringLiteral("-journal"));
    return j.exists() && j.size() > 0;
}

}  // namespace

void CheckDatabase(const QString& path)
{
    kopfLesbar(path);
    const QString ergebnis = einzelwert(path, SQLITE_OPEN_READONLY, "PRAGMA integrity_check(1)");
    if (ergebnis != QLatin1String("ok")) wirf(N::Beschaedigt, path + QStringLiteral(" (") + ergebnis + QLatin1Char(')'));
}

void ReplaceDatabase(const QString& path, const QString& replacement, const QString& safetyCopy)
{
    const QFileInfo neu(replacement);
    const QFileInfo alt(path);
    if (!neu.isFile()) wirf(N::DateiNichtGefunden, replacement);
    // Held until the new file has taken the old one's place: no station of this program can open
    // it in between, and no connection of any program can read or write it.
    std::optional<AlleinigerZugriff> allein;
    Datenbanksperre sperre;
    if (alt.exists()) {
        if (!alt.isFile()) wirf(N::UngueltigesArgument, path);
        allein.emplace(path);
        const QString journal = path + QStringLiteral("-journal");
        // The copy holds the old file's last committed state: an interrupted write is rolled
        // back first, into the old file, which is about to go anyway.
        if (!safetyCopy.isEmpty() && journalVorhanden(path) && IsDatabaseFile(path))
            einzelwert(path, SQLITE_OPEN_READWRITE, "SELECT count(*) FROM sqlite_master");
        // Another program in the middle of a write holds the engine's lock (and its journal lies
        // beside the file): then nothing is replaced, so that its journal can never be played
        // back into the new file.
        if (!sperre.nehmen(path, 2000))
            throw Fehler(N::DateiInBenutzung, FehlerText(N::DateiInBenutzung)
                                                  + QStringLiteral(" Sie wird gerade von einem anderen Programm oder Arbeitsplatz geschrieben. (")
                                                  + path + QLatin1Char(')'));
        if (!safetyCopy.isEmpty()) kopieren(path, safetyCopy);
        // A journal of the old file must never be played back into the new one.
        if (QFileInfo::exists(journal) && !QFile::remove(journal))
            throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + journal);
    }
    if (::rename(QFile::encodeName(neu.absoluteFilePath()).constData(), QFile::encodeName(alt.absoluteFilePath()).constData()) != 0)
        throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + path);
    synchronisieren(alt.absolutePath());
}

}  // namespace dao
