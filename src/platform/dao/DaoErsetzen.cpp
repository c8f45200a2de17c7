// Checking a database file whole, and putting another file in its place (a restore): only while no
// connection anywhere has it open, and never together with the journal of the file it replaces.
#include <cstdio>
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
    sqlite3_busy_timeout(db, 2000);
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
    // Held until the new file has taken the old one's place: no station can open it in between.
    std::optional<AlleinigerZugriff> allein;
    if (alt.exists()) {
        if (!alt.isFile()) wirf(N::UngueltigesArgument, path);
        allein.emplace(path);
        const QString journal = path + QStringLiteral("-journal");
        if (!safetyCopy.isEmpty()) {
            // The copy holds the old file's last committed state: an interrupted write is rolled
            // back first, into the old file, which is about to go anyway.
            if (QFileInfo(journal).exists() && QFileInfo(journal).size() > 0 && IsDatabaseFile(path))
                einzelwert(path, SQLITE_OPEN_READWRITE, "SELECT count(*) FROM sqlite_master");
            kopieren(path, safetyCopy);
        }
        // A journal of the old file must never be played back into the new one.
        if (QFileInfo::exists(journal) && !QFile::remove(journal))
            throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + journal);
    }
    if (::rename(QFile::encodeName(neu.absoluteFilePath()).constData(), QFile::encodeName(alt.absoluteFilePath()).constData()) != 0)
        throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + path);
    synchronisieren(alt.absolutePath());
}

}  // namespace dao
