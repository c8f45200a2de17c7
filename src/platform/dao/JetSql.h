#pragma once
// Translation of the Jet SQL dialect into SQLite SQL.
//
// Builders must not rely on two constructs that have no clean translation and emit the equivalent
// statement instead (same rows, same column names):
//  - an alias of the SELECT list used again in the same SELECT list or in WHERE
//    ("SELECT a+b AS x, x*2 …"): repeat the expression;
//  - a FROM list that names two tables and joins them in WHERE is fine, but a table named twice
//    to mean a self join needs explicit aliases.
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

struct JetUebersetzung {
    QString sql;                      // the statement in SQLite's dialect
    QStringList angehaengteDateien;   // files of IN 'file' clauses; file i is schema "ext<i>"
    bool istAuswahl = false;          // true for a statement that returns rows (SELECT, TRANSFORM)
};

// Translates one Jet statement. The connection is needed for TRANSFORM … PIVOT (the distinct
// column values are read from the data) and may be null for every other statement. The caller
// attaches angehaengteDateien[i] as schema "ext<i>" before running the result.
// A malformed statement throws dao::Fehler (3075 syntax error in an expression, 3000-range numbers
// otherwise); its Beschreibung contains the statement text.
// Results are cached per statement text except for TRANSFORM, whose columns depend on the data.
JetUebersetzung JetSqlUebersetzen(sqlite3* db, const QString& jetSql);

// Translates a single Jet expression (a criteria text of FindFirst or a filter), e.g.
// "Konto = '1800' AND Datum >= #01-01-2024#" → "Konto = '1800' AND Datum >= '2024-01-01'".
// Throws dao::Fehler 3075 for a malformed expression.
QString JetAusdruckUebersetzen(const QString& jetAusdruck);

// Parses a Jet date literal body ("12-31-2024", "12/31/2024", "2024-12-31", with optional
// time "13:45:00") into the storage text "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"; empty on failure.
QString JetDatumsLiteral(const QString& inhalt);

// Where the user's own text is SQL by design (saved conditions, filter rows): prepares `sqliteSql`
// (already translated) as one read-only statement under an authorizer that allows reading only the
// tables in `erlaubteTabellen` (never "Einstellungen"), calling only registered and standard pure
// functions, and nothing else (no writes, PRAGMA, ATTACH, second statement). Returns the prepared
// statement, which the caller runs and finalizes; throws dao::Fehler on any violation.
sqlite3_stmt* JetBenutzerAbfrageVorbereiten(sqlite3* db, const QString& sqliteSql,
                                            const QStringList& erlaubteTabellen);

// The same check without keeping the statement: throws dao::Fehler when the statement would be
// refused.
void JetBenutzerBedingungPruefen(sqlite3* db, const QString& sqliteSql,
                                 const QStringList& erlaubteTabellen);

} // namespace dao
