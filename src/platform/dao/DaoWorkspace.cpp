// Workspace: opening and creating database files, transactions over them, repair and compaction.
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <tuple>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "platform/dao/DaoIntern.h"
#include "platform/dao/JetFunctions.h"

namespace dao {

using namespace detail;
namespace N = Fehlernummer;

namespace {

uint32_t grossEndian(const unsigned char* p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

bool heissesJournal(const QString& pfad)
{
    QFileInfo j(pfad + QStringLiteral("-journal"));
    return j.exists() && j.size() > 0;
}

// Header checks that need no SQLite: the magic text, a sane page size and, where the header's
// page count is valid, a file at least that long (a truncated copy fails here). A file with a
// journal beside it may be between two states after a crash: then only its existence is checked
// here, and SQLite rolls the journal back before anything else reads the file.
void kopfPruefen(const QString& pfad, bool auchMitJournal = false)
{
    QFileInfo info(pfad);
    if (!info.exists() || !info.isFile()) wirf(N::DateiNichtGefunden, pfad);
    if (!auchMitJournal && heissesJournal(pfad)) return;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) throw Fehler(N::DateiNichtOeffenbar, FehlerText(N::DateiNichtOeffenbar) + QLatin1Char(' ') + pfad);
    const QByteArray kopf = f.read(100);
    const qint64 groesse = f.size();
    if (kopf.size() < 100 || !kopf.startsWith(QByteArray("SQLite format 3\0", 16))) wirf(N::Beschaedigt, pfad);
    const auto* p = reinterpret_cast<const unsigned char*>(kopf.constData());
    uint32_t seite = grossEndian(p + 16, 2);
    if (seite == 1) seite = 65536;
    if (seite < 512 || seite > 65536 || (seite & (seite - 1)) != 0) wirf(N::Beschaedigt, pfad);
    const uint32_t seiten = grossEndian(p + 28, 4);
    const bool anzahlGueltig = seiten > 0 && grossEndian(p + 24, 4) == grossEndian(p + 92, 4);
    if (anzahlGueltig && groesse < qint64(seiten) * seite) wirf(N::Beschaedigt, pfad);
    if (groesse % seite != 0) wirf(N::Beschaedigt, pfad);
}

// Reads the file through a read-only connection before anything can write to it.
void lesendPruefen(const QString& pfad, int wartezeit, bool vollstaendig)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(pfad).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        wirf(N::DateiNichtOeffenbar, pfad);
    }
    sqlite3_extended_result_codes(db, 1);
    wartezeitSetzen(db, wartezeit);
    JetFunktionenRegistrieren(db);
    const char* sql = vollstaendig ? "PRAGMA integrity_check(1)" : "SELECT count(*) FROM sqlite_master";
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    QString ergebnis;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            ergebnis = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            rc = SQLITE_OK;
        }
    }
    const int erweitert = sqlite3_extended_errcode(db);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    if (rc == SQLITE_OK) {
        if (vollstaendig && ergebnis != QLatin1String("ok"))
            wirf(N::Beschaedigt, pfad + QStringLiteral(" (") + ergebnis + QLatin1Char(')'));
        return;
    }
    // A journal left by a crash is rolled back by the writing connection that opens next.
    if (erweitert == SQLITE_READONLY_ROLLBACK || erweitert == SQLITE_READONLY_RECOVERY) return;
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) wirf(N::DateiInBenutzung, pfad);
    if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT) wirf(N::Beschaedigt, pfad);
    wirf(N::DateiNichtOeffenbar, pfad);
}

void aenderung(void* daten, int, const char* datenbank, const char* tabelle, sqlite3_int64 rowid)
{
    if (Verbindung::zeitenAufzeichnen.load(std::memory_order_relaxed))
        static_cast<Verbindung*>(daten)->tabelleNotieren(datenbank, tabelle);
    static_cast<Verbindung*>(daten)->zeileGeaendert(tabelle, rowid);
}

// Before SQLite's first use in the process (without effect when SQLite is already in use):
// - no count of the memory it holds (nothing asks for it), so that its allocations take no
//   process-wide lock;
// - the undo pages of nested transactions and statements are kept in one block of memory of up
//   to 128 KB less one byte per transaction (31 pages, SQLite's own default holds 16). Beyond
//   that they go to a temporary file, and stay there until the transaction ends. The block is
//   not made larger: when it overflows, SQLite copies it into the file in one write of its whole
//   length, and SQLite's file layer writes at most 128 KB less one byte at once; a longer write
//   comes back short and is reported as a full disk (error 3026), so that with a larger block
//   every nested transaction or statement whose undo pages outgrew it failed (a new index over a
//   large table inside a transaction, a change of a field of a client with many bookings).
void sqliteEinrichten()
{
    static const bool eingerichtet = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, (128 << 10) - 1);
        return true;
    }();
    (void)eingerichtet;
}

// anmelden: the connection marks itself as present on the file (false only for the connection of
// an operation that already holds the file alone).
std::shared_ptr<Verbindung> verbinden(const QString& pfad, int flags, bool exklusiv, int wartezeit, bool anmelden = true)
{
    sqliteEinrichten();
    auto v = std::make_shared<Verbindung>();
    v->pfad = QFileInfo(pfad).absoluteFilePath();
    v->nurLesen = !(flags & SQLITE_OPEN_READWRITE);
    v->exklusiv = exklusiv;
    v->sperrWartezeit = wartezeit;
    const int rc = sqlite3_open_v2(QFile::encodeName(v->pfad).constData(), &v->db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(v->db);
        v->db = nullptr;
        wirf(N::DateiNichtOeffenbar, pfad);
    }
    sqlite3_extended_result_codes(v->db, 1);
    wartezeitSetzen(v->db, wartezeit);
    JetFunktionenRegistrieren(v->db);
    sqlite3_update_hook(v->db, aenderung, v.get());
    if (anmelden) detail::anmelden(*v);
    try {
        if (exklusiv) v->ausfuehren(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        if (!v->nurLesen) {
            v->ausfuehren(QStringLiteral("PRAGMA journal_mode=DELETE"));
            v->ausfuehren(QStringLiteral("PRAGMA synchronous=FULL"));
            // Temporary storage stays SQLite's default: kept in memory up to its cache and spilled
            // to a temporary file beyond. Held in memory only, the undo pages of every nested
            // transaction (savepoint) are copied in many small allocations, about a tenth of the
            // instructions of a posting (see sqliteEinrichten for where they are kept instead).
        }
        v->ausfuehren(QStringLiteral("PRAGMA foreign_keys=ON"));
        // A client's journal is read whole by the account sheet, the lists and the evaluations:
        // 64 MB of pages stay in memory between statements instead of SQLite's 2 MB. The cache is
        // checked against the file at the start of every transaction, so another station's
        // changes are never read from it.
        v->ausfuehren(QStringLiteral("PRAGMA cache_size=-%1").arg(UeblicherSeitenspeicher));
        if (exklusiv) {
            // Takes the lock now and keeps it for as long as the connection is open.
            v->ausfuehren(v->nurLesen ? QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master; COMMIT")
                                      : QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
        } else {
            v->ganzzahl(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        }
    } catch (const Fehler& e) {
        if (e.Nummer == N::Gesperrt) throw Fehler(N::DateiInBenutzung, FehlerText(N::DateiInBenutzung) + QLatin1Char(' ') + pfad);
        throw;
    }
    return v;
}

// The mark of this program's files in the file header ("QZBU").
constexpr int64_t Anwendungskennung = 1364870229;

// A file of another program is refused before anything is written into it: ours carry our mark,
// or (made before the mark) the layer's catalogue tables; an empty file may become ours.
void eigeneDateiPruefen(Verbindung& v)
{
    const int64_t kennung = v.ganzzahl(QStringLiteral("PRAGMA application_id"));
    if (kennung == Anwendungskennung) return;
    const int64_t tabellen = v.ganzzahl(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
    const int64_t katalog = v.ganzzahl(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'QZSysFelder'"));
    if (kennung == 0 && (katalog > 0 || tabellen == 0)) return;
    throw Fehler(N::Beschaedigt, FehlerText(N::Beschaedigt) + QLatin1Char(' ') + v.pfad
                                     + QStringLiteral(" (Die Datei gehört zu einem anderen Programm.)"));
}

// Files that passed the page check, by device, inode and the header's change counter and page
// count: a file opened again unchanged is not read through a second time.
std::map<std::tuple<uint64_t, uint64_t, QByteArray>, bool>& geprüfteDateien()
{
    static std::map<std::tuple<uint64_t, uint64_t, QByteArray>, bool> m;
    return m;
}

// Reads every page of the file's tables and indexes once (quick_check) before the first write of
// an opening: a file with damaged pages behind an intact header is refused with 3049.
void seitenPruefen(Verbindung& v)
{
    const QByteArray kopf = anwesenheitsKopf(v);
    const auto schluessel = std::make_tuple(v.anwesenheit.first, v.anwesenheit.second, kopf);
    if (!kopf.isEmpty() && geprüfteDateien().count(schluessel)) return;
    QString ergebnis;
    {
        // The pages, not the rules of the fields' values: those were checked when each row was
        // written, and checking them again for every row would make the opening slow.
        v.ausfuehren(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        sqlite3_stmt* st = v.vorbereiten(QStringLiteral("PRAGMA quick_check(1)"));
        Zuruecksetzen z(st);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) ergebnis = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_reset(st);
        sqlite3_exec(v.db, "PRAGMA ignore_check_constraints = OFF", nullptr, nullptr, nullptr);
        if (rc != SQLITE_ROW) sqliteFehler(v.db, rc);
    }
    if (ergebnis != QLatin1String("ok")) wirf(N::Beschaedigt, v.pfad + QStringLiteral(" (") + ergebnis + QLatin1Char(')'));
    if (!kopf.isEmpty()) geprüfteDateien()[schluessel] = true;
}

// Undoes and ends a nested level; a failure leaves the level to the outer rollback.
void ebeneZuruecknehmen(Verbindung& v, int n)
{
    try {
        v.ebene(Verbindung::Ebene::Zuruecknehmen, n);
        v.ebene(Verbindung::Ebene::Freigeben, n);
    } catch (const Fehler&) {
    }
}

bool dateiSynchronisieren(const QString& pfad)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// ----- workspace ------------------------------------------------------------------------------

struct Workspace::Daten {
    std::vector<std::weak_ptr<Verbindung>> verbindungen;
    int tiefe = 0;
    int wartezeit = 5000;
    std::vector<std::weak_ptr<Ebenenbegleiter>> begleiter;

    // The followers still alive (a copy: a follower may register another while it is called).
    std::vector<std::shared_ptr<Ebenenbegleiter>> lebendeBegleiter()
    {
        std::vector<std::shared_ptr<Ebenenbegleiter>> liste;
        if (begleiter.empty()) return liste;
        std::erase_if(begleiter, [](const std::weak_ptr<Ebenenbegleiter>& b) { return b.expired(); });
        for (auto& b : begleiter)
            if (auto p = b.lock()) liste.push_back(std::move(p));
        return liste;
    }
    void beendet(int ebene, bool festgeschrieben)
    {
        for (auto& b : lebendeBegleiter()) b->NachEnde(ebene, festgeschrieben);
    }

    // A database opened while a transaction is open takes part in it from its outermost level on.
    void beitreten(Verbindung& v)
    {
        if (tiefe == 0 || v.nurLesen) return;
        v.leseTransaktionBeenden();
        // Without waiting: when the file is held by a connection of this same transaction (the
        // same file opened twice), the database stays outside, as before the transaction.
        wartezeitSetzen(v.db, 0);
        const int rc = sqlite3_exec(v.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        wartezeitSetzen(v.db, v.sperrWartezeit);
        if (rc != SQLITE_OK) return;
        v.transBasis = 1;
        for (int k = 2; k <= tiefe; ++k) v.ebene(Verbindung::Ebene::Beginnen, k);
        v.transTiefe = tiefe;
    }

    std::vector<std::shared_ptr<Verbindung>> offene()
    {
        std::vector<std::shared_ptr<Verbindung>> liste;
        liste.reserve(verbindungen.size());
        std::erase_if(verbindungen, [&liste](const std::weak_ptr<Verbindung>& w) {
            auto v = w.lock();
            if (!v || !v->offen()) return true;
            liste.push_back(std::move(v));
            return false;
        });
        return liste;
    }
};

Workspace::Workspace() : d_(std::make_shared<Daten>()) {}

Workspace::~Workspace() = default;

DatabasePtr Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly)
{
    const bool journal = heissesJournal(path);
    // Read without a lock: another station's commit may be changing the header and the length
    // at this very moment. A file that looks damaged is looked at again after such a commit.
    for (int versuch = 0;; ++versuch) {
        try {
            kopfPruefen(path);
            break;
        } catch (const Fehler& f) {
            if (f.Nummer != N::Beschaedigt || versuch == 3) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (!journal) lesendPruefen(path, d_->wartezeit, false);
    auto v = verbinden(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, exclusive, d_->wartezeit);
    try {
        // The journal has been rolled back by now; the file must be whole again. Read under a
        // shared lock: the journal seen may also have been another station's write under way,
        // and the file is only steady while no station can commit to it.
        if (journal) {
            sqlite3_exec(v->db, "BEGIN", nullptr, nullptr, nullptr);
            try {
                v->ganzzahl(QStringLiteral("SELECT count(*) FROM sqlite_master"));
                kopfPruefen(path, true);
            } catch (...) {
                sqlite3_exec(v->db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            sqlite3_exec(v->db, "COMMIT", nullptr, nullptr, nullptr);
        }
        // Nothing is written into a file before it is known to be ours and whole.
        eigeneDateiPruefen(*v);
        seitenPruefen(*v);
    } catch (...) {
        v->schliessen();
        throw;
    }
    if (!readOnly) {
        try {
            v->katalogTabellenAnlegen();
            // Files of earlier versions get the mark of this program at their first writable opening.
            if (v->ganzzahl(QStringLiteral("PRAGMA application_id")) != Anwendungskennung)
                v->ausfuehren(QStringLiteral("PRAGMA application_id = %1").arg(Anwendungskennung));
        } catch (const Fehler& e) {
            if (e.Nummer != N::NurLesen) throw;
        }
    }
    d_->beitreten(*v);
    d_->verbindungen.push_back(v);
    return DatabasePtr(new Database(v));
}

DatabasePtr Workspace::CreateDatabase(const QString& path, const QString& locale, int options)
{
    (void)locale;
    (void)options;
    QFileInfo info(path);
    if (info.exists()) wirf(N::DatenbankExistiert, path);
    if (!info.absoluteDir().exists()) throw Fehler(3044, QStringLiteral("Der Pfad ist ungültig: ") + info.absolutePath());
    auto v = verbinden(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false, d_->wartezeit);
    v->ausfuehren(QStringLiteral("PRAGMA application_id = %1").arg(Anwendungskennung));
    v->katalogTabellenAnlegen();
    d_->beitreten(*v);
    d_->verbindungen.push_back(v);
    return DatabasePtr(new Database(v));
}

void Workspace::BeginTrans()
{
    const int neu = d_->tiefe + 1;
    auto offene = d_->offene();
    std::vector<std::shared_ptr<Verbindung>> begonnen;
    try {
        for (auto& v : offene) {
            if (v->nurLesen) continue;
            if (v->transBasis == 0) {
                v->leseTransaktionBeenden();
                v->ausfuehren(QStringLiteral("BEGIN IMMEDIATE"));
                v->transBasis = neu;
            } else {
                v->ebene(Verbindung::Ebene::Beginnen, neu);
            }
            v->transTiefe = neu;
            begonnen.push_back(v);
        }
    } catch (...) {
        for (auto& v : begonnen) {
            if (v->transBasis == neu) {
                sqlite3_exec(v->db, "ROLLBACK", nullptr, nullptr, nullptr);
                v->transBasis = 0;
            } else {
                ebeneZuruecknehmen(*v, neu);
            }
            v->transTiefe = neu - 1;
        }
        throw;
    }
    d_->tiefe = neu;
}

void Workspace::CommitTrans()
{
    if (d_->tiefe == 0) throw Fehler(3034, QStringLiteral("Sie haben versucht, eine Transaktion zu bestätigen oder "
                                                          "zurückzusetzen, ohne sie zu beginnen."));
    for (auto& b : d_->lebendeBegleiter()) b->VorFestschreiben(d_->tiefe);
    const int t = d_->tiefe;
    for (auto& v : d_->offene()) {
        if (v->transBasis == 0 || v->transBasis > t) continue;
        if (v->transBasis == t) {
            v->vorlaeufeBeenden();
            v->aenderungenStempeln();
            const int rc = sqlite3_exec(v->db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) sqliteFehler(v->db, rc, QStringLiteral("COMMIT"));
            v->transBasis = 0;
        } else {
            v->ebene(Verbindung::Ebene::Freigeben, t);
        }
        v->transTiefe = t - 1;
    }
    d_->tiefe = t - 1;
    d_->beendet(t, true);
}

void Workspace::Rollback()
{
    if (d_->tiefe == 0) throw Fehler(3034, QStringLiteral("Sie haben versucht, eine Transaktion zu bestätigen oder "
                                                          "zurückzusetzen, ohne sie zu beginnen."));
    const int t = d_->tiefe;
    for (auto& v : d_->offene()) {
        if (v->transBasis == 0 || v->transBasis > t) continue;
        if (v->transBasis == t) {
            v->vorlaeufeBeenden();
            if (!sqlite3_get_autocommit(v->db)) sqlite3_exec(v->db, "ROLLBACK", nullptr, nullptr, nullptr);
            v->notizenVerwerfen();
            v->transBasis = 0;
        } else {
            ebeneZuruecknehmen(*v, t);
        }
        v->transTiefe = t - 1;
        // Rows undone here did not pass the update hook: every table view must read its rows again.
        for (auto it = v->generation.begin(); it != v->generation.end(); ++it) ++it.value();
        v->katalogVerwerfen();
    }
    d_->tiefe = t - 1;
    d_->beendet(t, false);
}

void Workspace::BegleiterAnmelden(std::weak_ptr<Ebenenbegleiter> begleiter)
{
    d_->begleiter.push_back(std::move(begleiter));
}

int Workspace::TransactionLevel() const
{
    return d_->tiefe;
}

void Workspace::SetLockTimeout(int milliseconds)
{
    d_->wartezeit = std::max(0, milliseconds);
    for (auto& v : d_->offene()) {
        v->sperrWartezeit = d_->wartezeit;
        wartezeitSetzen(v->db, d_->wartezeit);
    }
}

int Workspace::LockTimeout() const
{
    return d_->wartezeit;
}

void Workspace::Close()
{
    for (auto& v : d_->offene()) v->schliessen();
    d_->verbindungen.clear();
    const int t = d_->tiefe;
    d_->tiefe = 0;
    for (int ebene = t; ebene >= 1; --ebene) d_->beendet(ebene, false);
}

// ----- file operations ------------------------------------------------------------------------

bool IsDatabaseFile(const QString& path)
{
    try {
        kopfPruefen(path);
        return true;
    } catch (const Fehler&) {
        return false;
    }
}

void RepairDatabase(const QString& path)
{
    kopfPruefen(path);
    // The file must be this station's alone: a repair under another connection would pull the
    // file from under it.
    AlleinigerZugriff allein(path);
    // A crash journal is rolled back first; that is the engine's own repair of an interrupted write.
    auto pruefen = [](Verbindung& v) {
        sqlite3_stmt* st = v.vorbereiten(QStringLiteral("PRAGMA integrity_check(1)"));
        Zuruecksetzen z(st);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) sqliteFehler(v.db, rc);
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    };
    QString ergebnis;
    {
        auto v = verbinden(path, SQLITE_OPEN_READWRITE, false, 2000, false);
        v->ganzzahl(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        kopfPruefen(path, true);
        ergebnis = pruefen(*v);
        v->schliessen();
    }
    if (ergebnis == QLatin1String("ok")) return;

    // Damaged indexes are rebuilt from the table rows, in a copy beside the file; the copy takes
    // the file's place only when it checks clean, so a failed repair changes nothing.
    const QFileInfo info(path);
    QString kopie;
    {
        QTemporaryFile t(info.absolutePath() + QStringLiteral("/.qzrep-XXXXXX"));
        t.setAutoRemove(false);
        if (!t.open()) throw Fehler(N::DateiNichtOeffenbar, FehlerText(N::DateiNichtOeffenbar) + QLatin1Char(' ') + info.absolutePath());
        kopie = t.fileName();
    }
    QFile::remove(kopie);
    auto verwerfen = [&] { QFile::remove(kopie); QFile::remove(kopie + QStringLiteral("-journal")); };
    if (!QFile::copy(info.absoluteFilePath(), kopie)) {
        verwerfen();
        throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + kopie);
    }
    try {
        auto v = verbinden(kopie, SQLITE_OPEN_READWRITE, false, 2000, false);
        try {
            v->ausfuehren(QStringLiteral("REINDEX"));
            const QString danach = pruefen(*v);
            v->schliessen();
            if (danach != QLatin1String("ok")) wirf(N::Beschaedigt, path + QStringLiteral(" (") + ergebnis + QLatin1Char(')'));
        } catch (const Fehler& e) {
            v->schliessen();
            if (e.Nummer == N::Beschaedigt) throw;
            wirf(N::Beschaedigt, path + QStringLiteral(" (") + ergebnis + QLatin1Char(')'));
        }
        lesendPruefen(kopie, 2000, true);
        if (!dateiSynchronisieren(kopie)
            || ::rename(QFile::encodeName(kopie).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
            throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + path);
    } catch (...) {
        verwerfen();
        throw;
    }
    dateiSynchronisieren(info.absolutePath());
}

namespace {

// Compacts the file of the open connection into `target` and verifies the copy; on any failure
// `target` is removed and the source stays as it is.
void komprimierenNach(Verbindung& v, const QString& target)
{
    RohWert ziel;
    ziel.typ = SQLITE_TEXT;
    ziel.text = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    try {
        v.einzelnAusfuehren(QStringLiteral("VACUUM INTO ?"), {ziel});
        lesendPruefen(target, 2000, true);
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    if (!dateiSynchronisieren(target)) {
        QFile::remove(target);
        throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + target);
    }
}

// Opens the file to be compacted after the checks of OpenDatabase (a crash journal is rolled back).
// Exclusive: no other process can write to it until the connection is closed.
std::shared_ptr<Verbindung> quelleOeffnen(const QString& source, bool exklusiv)
{
    const bool journal = heissesJournal(source);
    kopfPruefen(source);
    if (!journal) lesendPruefen(source, 2000, false);
    auto v = verbinden(source, SQLITE_OPEN_READWRITE, false, 2000, !exklusiv);
    try {
        if (journal) kopfPruefen(source, true);
        if (exklusiv) {
            // First wait for a write of another process to end, then take the lock for good.
            v->ausfuehren(QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
            v->ausfuehren(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"));
        }
    } catch (const Fehler& e) {
        v->schliessen();
        if (e.Nummer == N::Gesperrt) throw Fehler(N::DateiInBenutzung, FehlerText(N::DateiInBenutzung) + QLatin1Char(' ') + source);
        throw;
    } catch (...) {
        v->schliessen();
        throw;
    }
    return v;
}

}  // namespace

void BackupDatabase(const QString& source, const QString& target, int wartezeit)
{
    if (QFileInfo::exists(target)) wirf(N::DatenbankExistiert, target);
    kopfPruefen(source);
    auto q = verbinden(source, SQLITE_OPEN_READONLY, false, wartezeit);
    sqlite3* ziel = nullptr;
    auto aufraeumen = [&] {
        if (ziel) sqlite3_close_v2(ziel);
        ziel = nullptr;
        q->schliessen();
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
    };
    try {
        if (sqlite3_open_v2(QFile::encodeName(QFileInfo(target).absoluteFilePath()).constData(), &ziel,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw Fehler(N::DateiNichtOeffenbar, FehlerText(N::DateiNichtOeffenbar) + QLatin1Char(' ') + target);
        JetStrengeNamen(ziel);
        // One step over all pages under one read lock: a state between two commits cannot get
        // into the copy. While another station commits, the step is tried again.
        sqlite3_backup* b = sqlite3_backup_init(ziel, "main", q->db, "main");
        if (!b) sqliteFehler(ziel, sqlite3_errcode(ziel), target);
        const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(wartezeit);
        int rc;
        while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (std::chrono::steady_clock::now() >= ende) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) sqliteFehler(ziel, rc, source);
        sqlite3_close_v2(ziel);
        ziel = nullptr;
        q->schliessen();
        lesendPruefen(target, wartezeit, true);
        if (!dateiSynchronisieren(target)) throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + target);
    } catch (...) {
        aufraeumen();
        throw;
    }
}

void CompactDatabase(const QString& source, const QString& target, const QString& locale)
{
    (void)locale;
    if (QFileInfo::exists(target)) wirf(N::DatenbankExistiert, target);
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) wirf(N::UngueltigesArgument, target);
    auto v = quelleOeffnen(source, false);
    try {
        komprimierenNach(*v, target);
    } catch (...) {
        v->schliessen();
        throw;
    }
    v->schliessen();
}

void CompactDatabaseInPlace(const QString& path, const QString& tempPath, bool altesTempEntfernen)
{
    const QFileInfo info(path);
    if (!tempPath.isEmpty()) {
        if (!altesTempEntfernen && QFileInfo::exists(tempPath)) wirf(N::DatenbankExistiert, tempPath);
        if (QFileInfo(tempPath).absolutePath() != info.absolutePath()) wirf(N::UngueltigesArgument, tempPath);
    }
    // The file must be this station's alone: another connection would keep the old file after
    // the rename and lose every later write. It also stays locked from before the copy is made
    // until the copy has taken its place.
    kopfPruefen(path);
    AlleinigerZugriff allein(path);
    // Only now, with no other station on the file, is a temporary file of that name a leftover
    // of a compaction that ended without finishing, never one that is being written.
    if (!tempPath.isEmpty() && QFileInfo::exists(tempPath)) {
        if (!altesTempEntfernen) wirf(N::DatenbankExistiert, tempPath);
        QFile::remove(tempPath);
        QFile::remove(tempPath + QStringLiteral("-journal"));
        if (QFileInfo::exists(tempPath)) wirf(N::DatenbankExistiert, tempPath);
    }
    auto v = quelleOeffnen(path, true);
    QString temp = tempPath.isEmpty() ? QString() : QFileInfo(tempPath).absoluteFilePath();
    if (temp.isEmpty()) {
        QTemporaryFile t(info.absolutePath() + QStringLiteral("/.qzkomp-XXXXXX"));
        t.setAutoRemove(false);
        if (!t.open()) {
            v->schliessen();
            throw Fehler(N::DateiNichtOeffenbar, FehlerText(N::DateiNichtOeffenbar) + QLatin1Char(' ') + info.absolutePath());
        }
        temp = t.fileName();
    }
    QFile::remove(temp);  // VACUUM INTO wants a file that does not exist yet
    try {
        komprimierenNach(*v, temp);
    } catch (...) {
        v->schliessen();
        throw;
    }
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        v->schliessen();
        QFile::remove(temp);
        throw Fehler(3043, FehlerText(3043) + QLatin1Char(' ') + path);
    }
    v->schliessen();
    dateiSynchronisieren(info.absolutePath());
}

}  // namespace dao
