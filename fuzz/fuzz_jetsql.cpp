// The dialect translator and the check of the user's own SQL. Any text is translated, prepared
// and (when it only reads) run; as a user statement it is checked and run, and no value of
// "Einstellungen" may ever come out of it. A malformed statement is a database error (dao::Fehler),
// never a crash or another exception.
#include <sqlite3.h>

#include <QRandomGenerator>

#include "FuzzHilfe.h"
#include "base/Date.h"
#include "base/Laufzeitfehler.h"
#include "platform/dao/Dao.h"
#include "platform/dao/JetSql.h"

namespace {

// Tables shaped like a client database's, with a few rows; "Einstellungen" holds a secret drawn
// at random per run, so that no input can name it.
const char* const Tabellen = R"(
CREATE TABLE Konten (KontoNr TEXT COLLATE JETTEXT PRIMARY KEY, Bezeichnung TEXT COLLATE JETTEXT,
  Kontoart TEXT COLLATE JETTEXT, Ausblenden INTEGER, ABSoll REAL, ABHaben REAL);
INSERT INTO Konten VALUES ('1800', 'Bank', 'B', 0, 100.1, 0.2);
INSERT INTO Konten VALUES ('8400', 'Erlöse 19 %', 'E', 0, 0, 50);
INSERT INTO Konten VALUES ('2100', 'Ärger', ' ', -1, NULL, 3.3);
CREATE TABLE Journal (LfdNr INTEGER PRIMARY KEY, Belegdatum TEXT, Buchungstext TEXT COLLATE JETTEXT,
  Ausgangskonto TEXT COLLATE JETTEXT, Gegenkonto TEXT COLLATE JETTEXT, Brutto REAL, Netto REAL,
  UStBetrag REAL, EA INTEGER, Splittbuchung INTEGER);
INSERT INTO Journal VALUES (1, '2024-03-05', 'Miete März', '1800', '4210', 119, 100, 19, -1, 0);
INSERT INTO Journal VALUES (2, '2023-12-31 10:30:00', 'Erlös', '1800', '8400', 238, 200, 38, 0, 0);
CREATE TABLE Splittbuchungen (LfdNr INTEGER, Zeile INTEGER, KontoNr TEXT COLLATE JETTEXT, Soll REAL,
  Haben REAL);
INSERT INTO Splittbuchungen VALUES (2, 1, '4210', 30, 0);
CREATE TABLE Einstellungen (Einstellung TEXT COLLATE JETTEXT, Wert TEXT COLLATE JETTEXT);
)";

struct Umgebung {
    dao::Workspace ws;
    dao::DatabasePtr db;
    QString geheim;
    Umgebung()
    {
        db = ws.CreateDatabase(fuzz::Arbeitsordner() + QStringLiteral("/FUZZ.MDB"));
        char* fehler = nullptr;
        if (sqlite3_exec(db->Handle(), Tabellen, nullptr, nullptr, &fehler) != SQLITE_OK) {
            std::fprintf(stderr, "Tabellen: %s\n", fehler ? fehler : "?");
            std::abort();
        }
        geheim = QStringLiteral("G%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'));
        db->Execute(QStringLiteral("INSERT INTO Einstellungen VALUES ('Kennwort', ?)"), 0, {Variant(geheim)});
    }
};

// Ends a statement after a bounded amount of work (a cross join of a fuzzed text is no hang).
int fortschritt(void* zähler)
{
    return ++*static_cast<int*>(zähler) > 2000;
}

// Nothing but reading: no ATTACH (it would create files), no PRAGMA, no writes.
int nurLesen(void*, int aktion, const char*, const char*, const char*, const char*)
{
    switch (aktion) {
    case SQLITE_SELECT: case SQLITE_READ: case SQLITE_FUNCTION: case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    static Umgebung u;
    sqlite3* h = u.db->Handle();
    const QString text = QString::fromUtf8(fuzz::Bytes(data, size));
    int zähler = 0;
    sqlite3_progress_handler(h, 1000, fortschritt, &zähler);

    // 1. Translation; the result is prepared and, when it only reads, stepped.
    try {
        const dao::JetUebersetzung t = dao::JetSqlUebersetzen(h, text);
        sqlite3_set_authorizer(h, nurLesen, nullptr);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = t.sql.toUtf8();
        if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK && st) {
            for (int zeile = 0; zeile < 200 && sqlite3_step(st) == SQLITE_ROW; ++zeile) {
            }
        }
        sqlite3_finalize(st);
        sqlite3_set_authorizer(h, nullptr, nullptr);
    } catch (const dao::Fehler&) {
        sqlite3_set_authorizer(h, nullptr, nullptr);
    }

    // 2. The same text as the user's own statement over Konten and Journal.
    zähler = 0;
    try {
        dao::RecordsetPtr rs = u.db->OpenUserRecordset(text, {QStringLiteral("Konten"), QStringLiteral("Journal")});
        for (int zeile = 0; zeile < 200 && !rs->Eof(); ++zeile) {
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const Variant v = rs->Value(i);
                if (v.isString())
                    FUZZ_PRUEFEN(!v.stringRef().contains(u.geheim, Qt::CaseInsensitive),
                                 QStringLiteral("Einstellungen gelesen mit: ") + text);
            }
            rs->MoveNext();
        }
    } catch (const dao::Fehler&) {
    } catch (const Laufzeitfehler& e) {
        FUZZ_PRUEFEN(e.Nummer == Laufzeitfehlernummer::Ueberlauf, QStringLiteral("Fehler ") + QString::number(e.Nummer) + QStringLiteral(": ") + text);
    }
    sqlite3_progress_handler(h, 0, nullptr, nullptr);

    // 3. Criteria expressions and date literals.
    try {
        dao::JetAusdruckUebersetzen(text);
    } catch (const dao::Fehler&) {
    }
    const QString datum = dao::JetDatumsLiteral(text);
    if (!datum.isEmpty())
        FUZZ_PRUEFEN(Date::fromIso(datum).has_value(), text + QStringLiteral(" → ") + datum);
    return 0;
}
