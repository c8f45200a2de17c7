// Backup and restore of a client with 200 000 bookings through the backup engine: the client's
// database is packed into a new archive, then unpacked into an emptied folder and compared byte
// for byte with the source files. Target: each step under 5 seconds.
// Run: build/bench/bench_sicherung [anzahl]
#include <chrono>
#include <cstdio>
#include <random>

#include <sqlite3.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "comdlg/ZipEngine.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/dao/JetFunctions.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

// Streams the file through SHA-256 and returns the 32 raw bytes, not hex text. A file that cannot
// be opened gives an empty array, and the caller has to tell that apart from a real checksum.
QByteArray Pruefsumme(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// Fills the journal over a SQLite handle of its own instead of the dao layer, with LfdNr running
// from 1 to anzahl. True comes back only once the COMMIT has succeeded; a row that fails is
// reported with its number and ends the run.
bool BuchungenSchreiben(const QString& datei, int anzahl)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(datei.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // SQLite ties application-defined functions to one connection, so a handle opened here starts
    // without them.
    dao::JetFunktionenRegistrieren(db);
    // One transaction spans all inserts; in autocommit mode SQLite would commit after every row.
    // IMMEDIATE takes the write lock now rather than at the first insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    // Thirteen columns are fed by ten parameters: ?2 fills both Belegdatum and Erfassungsdatum,
    // and the VAT account and rate are constants.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Ausgangskonto, Gegenkonto, USTKonto, Buchungstext, "
                       "Brutto, Netto, USTBetrag, USTProzent, EA, Erfassungsdatum) VALUES (?1, ?2, ?3, ?4, ?5, '1776', ?6, ?7, ?8, ?9, 19, ?10, ?2)",
                       -1, &s, nullptr);
    // The fixed seed makes the generator deliver the same sequence on each run, so timings are
    // taken over comparable data.
    std::mt19937 gen(4711);
    // Days stop at 28 so that any month drawn, February included, gives a valid date.
    std::uniform_int_distribution<int> konto(0, 299), monat(1, 12), tag(1, 28), betrag(1, 10'000'000), text(0, 7);
    const char* texte[] = {"Wareneinkauf", "Miete Büro", "Erlöse 19 %", "Telefon", "Porto", "Bewirtung", "Kfz-Kosten", "Bürobedarf"};
    for (int i = 1; i <= anzahl; ++i) {
        // Amounts are drawn in cents: 1 becomes 0.01 and 10 000 000 becomes 100 000.00.
        const double netto = betrag(gen) / 100.0;
        char datum[16];
        std::snprintf(datum, sizeof datum, "2024-%02d-%02d", monat(gen), tag(gen));
        // Numbers repeat after 100 000 bookings: booking 100 000 gets "0" and booking 100 001 gets
        // "1" again.
        const std::string beleg = std::to_string(i % 100000);
        // The two ranges, 1000 to 1299 and 4000 to 4299, do not overlap, so no booking has the
        // same account on both sides.
        const std::string aus = std::to_string(1000 + konto(gen)), gegen = std::to_string(4000 + konto(gen));
        const std::string buchungstext = std::string(texte[text(gen)]) + " " + std::to_string(i);
        sqlite3_bind_int(s, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text. The buffers end with the loop body while
        // bindings survive sqlite3_reset, so an uncopied pointer would be left dangling.
        sqlite3_bind_text(s, 2, datum, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, beleg.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, aus.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 5, gegen.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 6, buchungstext.c_str(), -1, SQLITE_TRANSIENT);
        // Gross and tax both derive from the net amount: 100.00 net gives 119.00 and 19.00.
        sqlite3_bind_double(s, 7, netto * 1.19);
        sqlite3_bind_double(s, 8, netto);
        sqlite3_bind_double(s, 9, netto * 0.19);
        // Every third booking gets -1, the value Access uses for True.
        sqlite3_bind_int(s, 10, i % 3 == 0 ? -1 : 0);
        if (sqlite3_step(s) != SQLITE_DONE) {
            std::fprintf(stderr, "Buchung %d: %s\n", i, sqlite3_errmsg(db));
            return false;
        }
        sqlite3_reset(s);
    }
    // The statement has to go before the connection: sqlite3_close refuses with SQLITE_BUSY while
    // a prepared statement is still open.
    sqlite3_finalize(s);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin in the QApplication constructor, so the variable must be set
    // before it. A value already present in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir dir;
    Programmstatus& p = Programm();
    p.Arbeitsbereich = std::make_shared<dao::Workspace>();
    // The trailing slash is needed because the database path below is built by plain
    // concatenation.
    p.Datenverzeichnis = dir.path() + QLatin1Char('/');
    p.GlobalesVerzeichnis = p.Datenverzeichnis;
    bool erfolg = false;
    MandantAnlegen(1, 2024, QStringLiteral("EUR"), 2, erfolg);
    if (!erfolg) {
        std::fprintf(stderr, "Mandant konnte nicht angelegt werden\n");
        return 1;
    }
    const QString mdb = p.Datenverzeichnis + QStringLiteral("QZBU001.MDB");
    if (!BuchungenSchreiben(mdb, anzahl))
        return 1;
    // Taken after the writer has closed its connection and before the file is removed for the
    // restore.
    const qint64 größe = QFileInfo(mdb).size();

    const QString sich = dir.path() + QStringLiteral("/sich/");
    QDir().mkpath(sich);
    comdlg::ZipEngine zip;
    // One engine object serves both jobs, so each starts with a reset and fills in its own fields
    // afterwards.
    zip.Zurücksetzen(p.Datenverzeichnis);
    zip.Quellordner = p.Datenverzeichnis;
    zip.Archivdatei = sich + QStringLiteral("QZBuchSicherungAlles.ZIP");
    zip.ZuBearbeiten = QStringLiteral("\"QZBU001.MDB\"");
    auto start = Uhrzeit::now();
    const int fehlerPacken = zip.Packen();
    const double sichern = Sekunden(start);
    // The archive holds one committed state of the database copied through the engine (its bytes
    // may differ from the file's own), so the restore must give back exactly what was packed.
    const QByteArray gepackt = zip.Gepackte().size() == 1 ? zip.Gepackte().front().Prüfsumme : QByteArray();

    // With the source gone, the later checksum can only come from the unpacked file. The packed
    // checksum was copied out above, before the engine is reset for its second job.
    QFile::remove(mdb);
    zip.Zurücksetzen(p.Datenverzeichnis);
    zip.Aktion = comdlg::ZipEngine::AktionEntpacken;
    zip.Archivdatei = sich + QStringLiteral("QZBuchSicherungAlles.ZIP");
    zip.Zielordner = p.Datenverzeichnis;
    zip.ZuBearbeiten = QStringLiteral("\"QZBU001.MDB\"");
    start = Uhrzeit::now();
    const int fehlerEntpacken = zip.Ausführen();
    const double rücksichern = Sekunden(start);
    // The test for empty matters: if packing and unpacking both failed, two empty values would
    // compare equal. The engine's checksum is compared as lower-case hex text, which is what toHex
    // produces.
    const bool gleich = !gepackt.isEmpty() && Pruefsumme(mdb).toHex() == gepackt;

    std::printf("Mandant mit %d Buchungen: %.1f MB, Archiv %.1f MB\n", anzahl, double(größe) / 1e6,
                double(QFileInfo(sich + QStringLiteral("QZBuchSicherungAlles.ZIP")).size()) / 1e6);
    std::printf("Sicherung:     %.2f s (Ziel: unter 5 s) Fehler %d\n", sichern, fehlerPacken);
    std::printf("Rücksicherung: %.2f s (Ziel: unter 5 s) Fehler %d, Datei wie gepackt: %s\n", rücksichern, fehlerEntpacken, gleich ? "ja" : "NEIN");
    // The times are printed but do not affect the exit code; errors and differing bytes do.
    return (fehlerPacken == 0 && fehlerEntpacken == 0 && gleich) ? 0 : 1;
}
