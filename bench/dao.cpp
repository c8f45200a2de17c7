// The database layer against raw prepared SQLite statements on the same work:
//  1. 100 000 Journal-like rows added through a recordset in one transaction,
//  2. 100 000 Seek + Edit + Update on a two-field index,
//  3. a SUM … GROUP BY over the rows.
// Prints the times and the ratio layer / raw for each. Not run by CI.
#include <chrono>
#include <cstdio>
#include <functional>

#include <QTemporaryDir>
#include <sqlite3.h>

#include "platform/dao/Dao.h"
#include "platform/dao/JetFunctions.h"

namespace {

using Uhr = std::chrono::steady_clock;
// With 500 accounts each account gets 200 of the 100 000 rows.
constexpr int Zeilen = 100000;
constexpr int Konten = 500;

// Runs f once and returns its wall time in milliseconds. Whatever is to stay out of a figure has
// to be done outside the function passed in.
double messen(const std::function<void()>& f)
{
    const auto start = Uhr::now();
    f();
    return std::chrono::duration<double, std::milli>(Uhr::now() - start).count();
}

// Account numbers cycle through 1000 to 1499: row 1 gets 1001, row 500 gets 1000. Insert and
// search both derive the number from i here, so every searched key exists.
QString konto(int i) { return QStringLiteral("%1").arg(1000 + i % Konten); }

// Milliseconds for the three tasks of one side; main divides the two sides field by field.
struct Ergebnis {
    double anlegen = 0, seek = 0, summe = 0;
};

// Does the three tasks through the dao layer on a new database. Table, keys, values and
// transaction limits have to stay equal to those in roh, or the ratio compares different work.
Ergebnis schicht(const QString& pfad)
{
    Ergebnis e;
    dao::Workspace ws;
    auto db = ws.CreateDatabase(pfad);
    auto td = db->CreateTableDef(QStringLiteral("Journal"));
    auto text = [](const QString& n, int g) {
        dao::Field f(n, dao::dbText, g);
        f.SetAllowZeroLength(true);
        return f;
    };
    // The order of the fields matters: the loops below address them by position, so 5 is Brutto
    // and 8 is LfdNr.
    td->AppendField(dao::Field(QStringLiteral("Belegdatum"), dao::dbDate));
    td->AppendField(text(QStringLiteral("Belegnummer"), 5));
    td->AppendField(text(QStringLiteral("Ausgangskonto"), 10));
    td->AppendField(text(QStringLiteral("Gegenkonto"), 10));
    td->AppendField(text(QStringLiteral("Buchungstext"), 50));
    td->AppendField(dao::Field(QStringLiteral("Brutto"), dao::dbCurrency));
    td->AppendField(dao::Field(QStringLiteral("Netto"), dao::dbCurrency));
    td->AppendField(dao::Field(QStringLiteral("USTBetrag"), dao::dbCurrency));
    td->AppendField(dao::Field(QStringLiteral("LfdNr"), dao::dbLong));
    td->AppendField(dao::Field(QStringLiteral("EA"), dao::dbBoolean));
    td->AppendField(dao::Field(QStringLiteral("StapelNr"), dao::dbInteger));
    dao::Index pk(QStringLiteral("PrimaryKey"));
    pk.SetFields(QStringLiteral("+LfdNr"));
    pk.Unique = pk.Primary = true;
    td->AppendIndex(pk);
    dao::Index kl(QStringLiteral("KontoLfd"));
    // Account first, then LfdNr, the same order in which the key values are handed to Seek.
    kl.SetFields(QStringLiteral("+Ausgangskonto;+LfdNr"));
    kl.Unique = true;
    td->AppendIndex(kl);
    db->AppendTableDef(td);

    // Opened by the table's name rather than by a query, as SetIndex and Seek need a recordset on
    // the table itself.
    auto rs = db->OpenRecordset(QStringLiteral("Journal"));
    const Date tag = Date::fromYmd(2024, 3, 31);
    e.anlegen = messen([&] {
        // Begin and commit lie inside the timed part, on both sides, so the cost of getting the
        // rows to disk is included.
        ws.BeginTrans();
        for (int i = 1; i <= Zeilen; ++i) {
            rs->AddNew();
            rs->Fields(0).SetValue(tag.addDays(i % 365));
            // Wraps at 99 999 to fit the field of five characters; row 100 000 gets 1.
            rs->Fields(1).SetValue(QString::number(i % 99999));
            rs->Fields(2).SetValue(konto(i));
            rs->Fields(3).SetValue(QStringLiteral("8400"));
            rs->Fields(4).SetValue(QStringLiteral("Wareneingang Rechnung"));
            // Gross, net and tax agree in every row, since 1000 + 190 = 1190. The unit is a
            // ten-thousandth, so row 1 holds 0.1190 gross.
            rs->Fields(5).SetValue(Currency::fromRaw(int64_t(i) * 1190));
            rs->Fields(6).SetValue(Currency::fromRaw(int64_t(i) * 1000));
            rs->Fields(7).SetValue(Currency::fromRaw(int64_t(i) * 190));
            rs->Fields(8).SetValue(int32_t(i));
            rs->Fields(9).SetValue(i % 2 == 0);
            rs->Fields(10).SetValue(int16_t(1));
            rs->Update();
        }
        ws.CommitTrans();
    });
    // Seek works on the current index, so this has to come before the loop.
    rs->SetIndex(QStringLiteral("KontoLfd"));
    e.seek = messen([&] {
        ws.BeginTrans();
        for (int i = 1; i <= Zeilen; ++i) {
            // The key is complete and the index unique, so the search ends on exactly one row,
            // which Edit then opens for change.
            rs->Seek(QStringLiteral("="), {konto(i), int32_t(i)});
            rs->Edit();
            // Adds the smallest unit, 0.0001. Brutto is in neither index, so the update changes
            // the row without moving any key.
            rs->Fields(5).SetValue(Currency::fromRaw(rs->Fields(5).Value().toCurrency().raw() + 1));
            rs->Update();
        }
        ws.CommitTrans();
    });
    Currency gesamt;
    // Opening the query and fetching all groups are timed together, because the engine may do its
    // work in either step.
    e.summe = messen([&] {
        auto s = db->OpenRecordset(
            QStringLiteral("SELECT Ausgangskonto, Sum(Brutto) AS Summe FROM Journal GROUP BY Ausgangskonto"), dao::RecordsetTyp::Snapshot);
        while (!s->Eof()) {
            gesamt += s->Fields(1).Value().toCurrency();
            s->MoveNext();
        }
    });
    // The rows add up to 595 005 950 and the 100 000 updates add 10, so the sum should be 595 005
    // 960. Nothing compares it with the other side's line; that is left to the reader.
    std::printf("Schicht: Summe %s\n", qPrintable(gesamt.toPlainString()));
    return e;
}

// Lets through the three codes of normal work: OK from open, exec and prepare, DONE from a
// finished write, ROW from a query with a row. Anything else prints SQLite's message and ends the
// program.
void pruefe(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "SQLite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

Ergebnis roh(const QString& pfad)
{
    Ergebnis e;
    sqlite3* db = nullptr;
    pruefe(sqlite3_open(pfad.toUtf8().constData(), &db), db);
    // Has to come before the tables are made, since the text columns and the index on the account
    // compare with JETTEXT, which SQLite does not know by itself.
    dao::JetFunktionenRegistrieren(db);
    // With synchronous FULL the commit waits for the disk, and that wait is part of the timed
    // loops.
    pruefe(sqlite3_exec(db,
                        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                        "CREATE TABLE Journal (Belegdatum TEXT, Belegnummer TEXT COLLATE JETTEXT, Ausgangskonto TEXT COLLATE JETTEXT,"
                        " Gegenkonto TEXT COLLATE JETTEXT, Buchungstext TEXT COLLATE JETTEXT, Brutto REAL, Netto REAL, USTBetrag REAL,"
                        " LfdNr INTEGER, EA INTEGER, StapelNr INTEGER);"
                        "CREATE UNIQUE INDEX pk ON Journal(LfdNr); CREATE UNIQUE INDEX kl ON Journal(Ausgangskonto, LfdNr);",
                        nullptr, nullptr, nullptr),
           db);
    sqlite3_stmt* ins = nullptr;
    pruefe(sqlite3_prepare_v2(db, "INSERT INTO Journal VALUES (?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr), db);
    const Date tag = Date::fromYmd(2024, 3, 31);
    e.anlegen = messen([&] {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 1; i <= Zeilen; ++i) {
            const QByteArray datum = tag.addDays(i % 365).toIso().toUtf8(), beleg = QString::number(i % 99999).toUtf8(),
                             k = konto(i).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as these buffers end with each pass of
            // the loop. The literals below live as long as the program and can be bound as
            // SQLITE_STATIC.
            sqlite3_bind_text(ins, 1, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, beleg.constData(), int(beleg.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 4, "8400", 4, SQLITE_STATIC);
            sqlite3_bind_text(ins, 5, "Wareneingang Rechnung", -1, SQLITE_STATIC);
            sqlite3_bind_double(ins, 6, double(int64_t(i) * 1190) / 10000.0);
            sqlite3_bind_double(ins, 7, double(int64_t(i) * 1000) / 10000.0);
            sqlite3_bind_double(ins, 8, double(int64_t(i) * 190) / 10000.0);
            sqlite3_bind_int(ins, 9, i);
            sqlite3_bind_int(ins, 10, i % 2 == 0 ? -1 : 0);
            sqlite3_bind_int(ins, 11, 1);
            pruefe(sqlite3_step(ins), db);
            // A statement that has been stepped must be reset before it takes new values;
            // otherwise the next bind is refused.
            sqlite3_reset(ins);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_stmt* such = nullptr;
    sqlite3_stmt* upd = nullptr;
    // The rowid in front shifts the table's columns by one, so Brutto, the sixth column, is read
    // at index 6.
    pruefe(sqlite3_prepare_v2(db, "SELECT rowid, * FROM Journal WHERE Ausgangskonto = ? AND LfdNr = ?", -1, &such, nullptr), db);
    pruefe(sqlite3_prepare_v2(db, "UPDATE Journal SET Brutto = ? WHERE rowid = ?", -1, &upd, nullptr), db);
    e.seek = messen([&] {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 1; i <= Zeilen; ++i) {
            const QByteArray k = konto(i).toUtf8();
            sqlite3_bind_text(such, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(such, 2, i);
            pruefe(sqlite3_step(such), db);
            const int64_t rowid = sqlite3_column_int64(such, 0);
            // Back to whole ten-thousandths before adding one, so no rounding error of the REAL
            // value builds up: 0.119 becomes 1190, then 1191, and is written as 0.1191. The
            // columns must be read before the reset.
            const Currency b = Currency::fromDouble(sqlite3_column_double(such, 6));
            sqlite3_reset(such);
            sqlite3_bind_double(upd, 1, double(b.raw() + 1) / 10000.0);
            sqlite3_bind_int64(upd, 2, rowid);
            pruefe(sqlite3_step(upd), db);
            sqlite3_reset(upd);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    Currency gesamt;
    e.summe = messen([&] {
        sqlite3_stmt* s = nullptr;
        // Prepared inside the timed part, as the layer's side also opens its query there.
        pruefe(sqlite3_prepare_v2(db, "SELECT Ausgangskonto, SUM(Brutto) FROM Journal GROUP BY Ausgangskonto", -1, &s, nullptr), db);
        while (sqlite3_step(s) == SQLITE_ROW) gesamt += Currency::fromDouble(sqlite3_column_double(s, 1));
        sqlite3_finalize(s);
    });
    std::printf("Roh:     Summe %s\n", qPrintable(gesamt.toPlainString()));
    // All statements are finalized before the close, because sqlite3_close refuses a connection
    // that still has open ones.
    sqlite3_finalize(ins);
    sqlite3_finalize(such);
    sqlite3_finalize(upd);
    sqlite3_close(db);
    return e;
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    const Ergebnis s = schicht(dir.filePath(QStringLiteral("schicht.mdb")));
    const Ergebnis r = roh(dir.filePath(QStringLiteral("roh.mdb")));
    std::printf("%-40s %10s %10s %8s\n", "", "Schicht ms", "Roh ms", "Faktor");
    // The factor is layer divided by raw: 300 ms against 200 ms prints 1.50, and values above 1
    // mean the layer is slower.
    auto zeile = [](const char* name, double a, double b) { std::printf("%-40s %10.1f %10.1f %8.2f\n", name, a, b, a / b); };
    zeile("100 000 Zeilen per AddNew/Update", s.anlegen, r.anlegen);
    zeile("100 000 Seek + Edit + Update", s.seek, r.seek);
    zeile("SUM ... GROUP BY", s.summe, r.summe);
    return 0;
}
