// Who has a database file open: every connection of this program to a file holds a shared lock on
// one byte of it, and an operation that needs the file for itself alone (compaction, repair) takes
// that byte exclusively. The byte lies beyond the bytes the engine locks for its transactions, so
// the two never meet. The locks belong to an open file description (not to the process), so that
// closing any other handle of the file never releases them, and they are seen between processes
// and between the connections of one process alike.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

#include <QFile>

#include "platform/dao/Alleinzugriff.h"
#include "platform/dao/DaoIntern.h"

namespace dao::detail {

namespace {

constexpr off_t AnwesenheitsByte = 0x40000000 + 0x1000;

struct Eintrag {
    int fd = -1;
    int anzahl = 0;
};

std::map<std::pair<uint64_t, uint64_t>, Eintrag>& register_()
{
    // Never destroyed: a database held in a static object closes after the statics of this file
    // are gone, and it must still find its entry then.
    static auto* r = new std::map<std::pair<uint64_t, uint64_t>, Eintrag>;
    return *r;
}

bool sperren(int fd, short art)
{
    struct flock fl {};
    fl.l_type = art;
    fl.l_whence = SEEK_SET;
    fl.l_start = AnwesenheitsByte;
    fl.l_len = 1;
    fl.l_pid = 0;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

std::pair<uint64_t, uint64_t> schluessel(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0) return {0, 0};
    return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

[[noreturn]] void inBenutzung(const QString& pfad, const QString& grund)
{
    throw Fehler(Fehlernummer::DateiInBenutzung, FehlerText(Fehlernummer::DateiInBenutzung) + QLatin1Char(' ') + grund
                                                     + QStringLiteral(" (") + pfad + QLatin1Char(')'));
}

// The first other process found that has the file open, through a handle or a mapping, whether or
// not it holds a lock: a program that opened the file and is idle locks nothing. Only what /proc
// shows this user is seen (the user's own processes on this machine); 0 when none is found.
pid_t andererProzessMitDatei(const struct stat& datei)
{
    DIR* proc = ::opendir("/proc");
    if (!proc) return 0;
    const pid_t selbst = ::getpid();
    pid_t gefunden = 0;
    while (gefunden == 0) {
        const dirent* e = ::readdir(proc);
        if (!e) break;
        char* ende = nullptr;
        const long pid = std::strtol(e->d_name, &ende, 10);
        if (!ende || *ende != '\0' || pid <= 0 || pid == selbst) continue;
        char pfad[64];
        std::snprintf(pfad, sizeof pfad, "/proc/%ld/fd", pid);
        if (DIR* handles = ::opendir(pfad)) {
            const int verzeichnis = ::dirfd(handles);
            while (const dirent* h = ::readdir(handles)) {
                if (h->d_name[0] == '.') continue;
                // Only handles on files of a file system: pipes, sockets and the like name no path.
                char ziel[8];
                const ssize_t n = ::readlinkat(verzeichnis, h->d_name, ziel, sizeof ziel);
                if (n <= 0 || ziel[0] != '/') continue;
                struct stat st {};
                if (::fstatat(verzeichnis, h->d_name, &st, 0) == 0 && st.st_dev == datei.st_dev && st.st_ino == datei.st_ino) {
                    gefunden = pid_t(pid);
                    break;
                }
            }
            ::closedir(handles);
        }
        if (gefunden != 0) break;
        // A mapping outlives the handle it was made through.
        std::snprintf(pfad, sizeof pfad, "/proc/%ld/maps", pid);
        if (std::FILE* karte = std::fopen(pfad, "re")) {
            char zeile[512];
            unsigned long long inode = 0;
            unsigned haupt = 0, neben = 0;
            while (std::fgets(zeile, sizeof zeile, karte)) {
                if (std::sscanf(zeile, "%*s %*s %*s %x:%x %llu", &haupt, &neben, &inode) == 3 && inode == datei.st_ino
                    && haupt == major(datei.st_dev) && neben == minor(datei.st_dev)) {
                    gefunden = pid_t(pid);
                    break;
                }
            }
            std::fclose(karte);
        }
    }
    ::closedir(proc);
    return gefunden;
}

// Waits a little and says whether to try the lock again. SQLite's own waiting sleeps up to 100 ms
// between tries: a reader then keeps missing the short gaps between another station's writes.
int kurzWarten(void* daten, int versuch)
{
    const auto grenze = std::chrono::milliseconds(reinterpret_cast<intptr_t>(daten));
    thread_local std::chrono::steady_clock::time_point anfang;
    thread_local unsigned zufall = unsigned(::getpid()) * 2654435761u;
    const auto jetzt = std::chrono::steady_clock::now();
    if (versuch == 0) anfang = jetzt;
    if (jetzt - anfang >= grenze) return 0;
    zufall = zufall * 1664525u + 1013904223u;
    // Spread, so that stations waiting for one another do not try in step.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + (zufall >> 22)));
    return 1;
}

}  // namespace

void wartezeitSetzen(sqlite3* db, int ms)
{
    if (ms <= 0) sqlite3_busy_handler(db, nullptr, nullptr);
    else sqlite3_busy_handler(db, kurzWarten, reinterpret_cast<void*>(intptr_t(ms)));
}

void anmelden(Verbindung& v)
{
    if (v.angemeldet) return;
    const int fd = ::open(QFile::encodeName(v.pfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;  // a file the engine can open but we cannot read: nothing to mark
    const auto k = schluessel(fd);
    auto& r = register_();
    if (auto it = r.find(k); it != r.end()) {
        ::close(fd);  // the lock of this process's first connection stands for every further one
        ++it->second.anzahl;
    } else {
        // Waits as a write does when the file is held alone by someone else for a moment.
        const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(v.sperrWartezeit);
        while (!sperren(fd, F_RDLCK)) {
            const bool belegt = errno == EAGAIN || errno == EACCES;
            if (!belegt || std::chrono::steady_clock::now() >= ende) {
                ::close(fd);
                if (!belegt) return;  // no locks on this file system
                inBenutzung(v.pfad, QStringLiteral("Sie wird an einem anderen Arbeitsplatz repariert oder komprimiert."));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        r[k] = Eintrag{fd, 1};
    }
    v.angemeldet = true;
    v.anwesenheit = k;
}

void abmelden(Verbindung& v)
{
    if (!v.angemeldet) return;
    v.angemeldet = false;
    auto& r = register_();
    auto it = r.find(v.anwesenheit);
    if (it == r.end()) return;
    if (--it->second.anzahl > 0) return;
    ::close(it->second.fd);
    r.erase(it);
}

QByteArray anwesenheitsKopf(const Verbindung& v)
{
    if (!v.angemeldet) return {};
    const auto it = register_().find(v.anwesenheit);
    if (it == register_().end()) return {};
    char kopf[8];
    // Bytes 24 to 31 of the header: the change counter and the page count.
    if (::pread(it->second.fd, kopf, sizeof kopf, 24) != ssize_t(sizeof kopf)) return {};
    return QByteArray(kopf, sizeof kopf);
}

AlleinigerZugriff::AlleinigerZugriff(const QString& pfad)
{
    // An exclusive lock needs a handle open for writing.
    fd_ = ::open(QFile::encodeName(pfad).constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return;  // missing or not writable: the caller's own checks report it
    const bool hierOffen = register_().count(schluessel(fd_)) > 0;
    if (hierOffen || !sperren(fd_, F_WRLCK)) {
        const int e = errno;
        if (!hierOffen && e != EAGAIN && e != EACCES) return;  // no locks on this file system
        ::close(fd_);
        fd_ = -1;
        inBenutzung(pfad, QStringLiteral("Sie ist noch an einem Arbeitsplatz geöffnet; dafür muss sie überall geschlossen sein."));
    }
    // Another program may have the file open without taking part in the locks above (a program of
    // the engine that is idle holds no lock at all): it would go on reading and writing a file that
    // is deleted or replaced under it.
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        if (const pid_t pid = andererProzessMitDatei(st)) {
            ::close(fd_);
            fd_ = -1;
            inBenutzung(pfad, QStringLiteral("Sie ist noch in einem anderen Programm geöffnet (Prozess %1); dafür muss sie "
                                             "überall geschlossen sein.")
                                  .arg(pid));
        }
    }
}

AlleinigerZugriff::~AlleinigerZugriff()
{
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace dao::detail

namespace dao {

void AlleinigerZugriffPruefen(const QString& path)
{
    detail::AlleinigerZugriff allein(path);
}

// An exclusive lock needs a handle open for writing, the presence handle is read-only: the hold
// takes a handle of its own. That handle first takes the byte shared beside this process's
// presence lock; then the presence lock is set aside and the handle's lock turns from shared to
// exclusive in one step. A refused turn keeps the shared lock, so that from the first step to the
// last this station is marked present and no other station can take the file for itself. At the
// end the exclusive lock turns back into a shared one, the presence lock is taken again beside
// it, and only then is the handle closed.
Alleingang::Alleingang(const QString& path)
{
    using namespace detail;
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return;  // missing or not writable: the operation's own writes report it
    const QString anderswo = QStringLiteral("Sie ist noch an einem anderen Arbeitsplatz geöffnet; dafür muss sie überall sonst "
                                            "geschlossen sein.");
    if (!sperren(fd_, F_RDLCK)) {
        const int e = errno;
        ::close(fd_);
        fd_ = -1;
        if (e != EAGAIN && e != EACCES) return;  // no locks on this file system
        inBenutzung(path, anderswo);  // held alone elsewhere
    }
    const auto eigen = register_().find(schluessel(fd_));
    if (eigen != register_().end()) sperren(eigen->second.fd, F_UNLCK);
    if (!sperren(fd_, F_WRLCK)) {
        freigeben();
        inBenutzung(path, anderswo);
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        if (const pid_t pid = andererProzessMitDatei(st)) {
            freigeben();
            inBenutzung(path, QStringLiteral("Sie ist noch in einem anderen Programm geöffnet (Prozess %1); dafür muss sie "
                                             "überall sonst geschlossen sein.")
                                  .arg(pid));
        }
    }
}

Alleingang::~Alleingang()
{
    freigeben();
}

void Alleingang::freigeben()
{
    using namespace detail;
    if (fd_ < 0) return;
    // From exclusive to shared in one step (a shared lock stays as it is): shared locks never
    // conflict, so the presence lock is then taken again beside it.
    sperren(fd_, F_RDLCK);
    const auto eigen = register_().find(schluessel(fd_));
    if (eigen != register_().end()) sperren(eigen->second.fd, F_RDLCK);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace dao
