#pragma once
// Translation of the Jet SQL dialect into SQLite SQL.
//
// What the translation does: #mm-dd-yyyy# dates become 'yyyy-mm-dd'; "…" texts become '…';
// [names] and all other names are quoted; True/False become -1/0 and conditions used as values
// give -1/0; IIF and ISNULL become CASE and IS NULL; chains of "+" and "-" go through one flat
// JETKETTE call (texts joined with Null propagating, date arithmetic, exact four-decimal amounts;
// plain arithmetic when every operand is a whole number), "&" chains through JETVERKETTEN (Null
// as empty); "/" never divides integers; LIKE goes through JETLIKE; Sum/Avg
// become the exact JETSUM/JETAVG; DISTINCTROW is dropped, TOP n [PERCENT] becomes LIMIT; DELETE *
// and DELETE t.* become DELETE; UPDATE and DELETE over inner joins become UPDATE … FROM and
// DELETE … WHERE rowid IN (…); TRANSFORM … PIVOT becomes one conditional aggregate per column
// value; SELECT … INTO becomes CREATE TABLE … AS SELECT; IN 'file' names an attached schema.
// A text literal compared with a computed value gets the collation JETTEXT, as text columns
// have; ORDER BY on a computed value sorts with JETTEXT too. An unnamed computed result column is
// named "Expr1000", "Expr1001", … as the engine names it.
// A FROM list that names tables once more before their join ("FROM A, B, A LEFT JOIN B ON …")
// is read as the join alone, as the engine reads it.
// "/* … */" comments are skipped; "--" is minus minus ("2--1" is 3).
// Statements nested too deeply or too large for the engine are refused with 3072 ("too complex"),
// the number callers answer by splitting the statement.
//
// Not translated; builders emit the equivalent statement instead (same rows, same column names):
//  - an alias of the SELECT list used again in the same SELECT list or in WHERE
//    ("SELECT a+b AS x, x*2 …"): repeat the expression;
//  - a table joined with itself without aliases: give each occurrence an alias;
//  - UPDATE or DELETE over an outer join (refused with 3144/3128);
//  - TOP n keeps exactly n rows (a tie with the last row does not add rows);
//  - INSERT INTO t SELECT * … fills the columns by position, so source and target must have
//    their columns in the same order (as tables made by SELECT … INTO have).
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

struct JetUebersetzung {
    QString sql;                      // the statement in SQLite's dialect
    QStringList angehaengteDateien;   // files of IN 'file' clauses; file i is schema "ext<i>"
    bool istAuswahl = false;          // true for a statement that returns rows (SELECT, TRANSFORM)
    // SELECT … INTO: the new table and the index of its file in angehaengteDateien (-1: the
    // database itself). `sql` is CREATE TABLE … AS SELECT …, which gives the columns SQLite's
    // plain types and no collation. When the rows are those of one table (SELECT * or T.*),
    // zielQuelle names it: the caller may then create the new table with that table's
    // definition and run einfuegenSql (INSERT INTO new SELECT …) in place of `sql`.
    QString zielTabelle;
    int zielDatei = -1;
    QString zielQuelle;
    QString einfuegenSql;
};

// Translates one Jet statement. The connection is needed for TRANSFORM … PIVOT (the distinct
// column values are read from the data) and may be null for every other statement. The caller
// attaches angehaengteDateien[i] as schema "ext<i>" before running the result.
// A malformed statement throws dao::Fehler (3075 syntax error in an expression, 3000-range numbers
// otherwise); its Beschreibung contains the statement text.
// Results are cached per statement text except for TRANSFORM, whose columns depend on the data.
JetUebersetzung JetSqlUebersetzen(sqlite3* db, const QString& jetSql);

// Translates a single Jet expression (a criteria text of FindFirst or a filter), e.g.
// "Konto = '1800' AND Datum >= #01-01-2024#" → ("Konto" = '1800' AND "Datum" >= '2024-01-01').
// Throws dao::Fehler 3077 for a malformed expression.
QString JetAusdruckUebersetzen(const QString& jetAusdruck);

// Parses a Jet date literal body ("12-31-2024", "12/31/2024", "2024-12-31", with optional
// time "13:45:00") into the storage text "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"; empty on failure.
QString JetDatumsLiteral(const QString& inhalt);

// The tables a statement reads or writes (FROM, JOIN, UPDATE, INSERT INTO, subqueries), each
// once, as written. The tables of the query a user condition extends are the ones it may read:
// JetBenutzerBedingungPruefen(db, sql, JetTabellenDerAnweisung(db, grundabfrage)).
QStringList JetTabellenDerAnweisung(sqlite3* db, const QString& jetSql);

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
