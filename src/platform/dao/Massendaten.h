#pragma once
// The bulk paths of the database layer, for runs that read or write whole tables in statements of
// their own (the year archive and its tax-audit export): a forward-only reader over one statement,
// rows as plain values, and a write statement prepared once and bound row by row.
//
// Both take SQL in the engine's own dialect (SQLite), not in Jet: the caller builds the statement
// itself and writes every name through NameSql. What goes wrong is a dao::Fehler with the layer's
// numbers, as everywhere else: 3078 an unknown table, 3061 an unknown column, 3075 a syntax error,
// 3218 a file another station holds locked, 3026 a full disk, 3043 a disk or network error, 3049
// a damaged file. A reader never ends early without saying so: it either reaches the last row or
// throws.
//
//     dao::Vorwaertsleser rs(db, QStringLiteral("SELECT KontoNr, Bezeichnung FROM ") + dao::NameSql(t));
//     dao::Masseneinfuegung ein(db, QStringLiteral("INSERT INTO Kopie VALUES (?1, ?2)"));
//     dao::Transaktion tr(ws);
//     while (rs.Weiter()) {
//         ein.Binden(1, rs.Wert(0));
//         ein.Binden(2, rs.Wert(1));
//         ein.Ausfuehren();
//     }
//     tr.Commit();
#include <cstdint>
#include <vector>

#include <QByteArrayView>
#include <QString>

#include "base/Currency.h"
#include "base/Variant.h"

struct sqlite3_stmt;

namespace dao {

class Database;

// A name of a table, view, index or column for a statement: in double quotes, every quote inside
// doubled ("Kontoblätter""X" for Kontoblätter"X).
QString NameSql(const QString& name);

// One value of a row as the file holds it: Null, a whole number, a floating-point number or a text.
struct Zellwert {
    enum class Art : uint8_t { Null, Ganzzahl, Gleitkomma, Text };
    Art art = Art::Null;
    int64_t ganzzahl = 0;
    double gleitkomma = 0;
    // UTF-8, followed by a zero byte; valid until the reader moves to its next row.
    QByteArrayView text;

    bool IstNull() const { return art == Art::Null; }
};

// Reads the rows of one SELECT forward, once. The statement is prepared at construction (its
// errors are thrown there); parameters are bound to "?" in order. The database outlives the reader.
class Vorwaertsleser {
public:
    Vorwaertsleser(Database& db, const QString& sql, const std::vector<Variant>& params = {});
    ~Vorwaertsleser();
    Vorwaertsleser(const Vorwaertsleser&) = delete;
    Vorwaertsleser& operator=(const Vorwaertsleser&) = delete;

    // Moves to the next row: true while there is one, false once the last has been read (and from
    // then on). An error midway throws its Fehler. 3420 once the database was closed.
    bool Weiter();
    int Spaltenzahl() const;
    // A value of the current row (0-based column); Null past the row's columns.
    Zellwert Wert(int spalte) const;
    // The same value as the engine writes it as text (a number in its shortest form), UTF-8 and
    // followed by a zero byte; empty for Null. Valid until the reader moves on.
    QByteArrayView AlsText(int spalte) const;

private:
    Database& db_;
    QString sql_;
    sqlite3_stmt* st_ = nullptr;
    bool zeile_ = false;
    bool ende_ = false;
};

// A statement that writes (INSERT, UPDATE, DELETE), prepared once and run once per row with the
// values bound since the last run. It writes only inside the workspace's transaction (a
// dao::Transaktion; 3034 outside one), which commits or rolls back the run as a whole; each row
// is all or nothing by itself and adds no level of its own, so a bulk run costs one step per row.
// Parameters are numbered from 1 ("?1" … or "?" in order). The database outlives the object.
class Masseneinfuegung {
public:
    Masseneinfuegung(Database& db, const QString& sql);
    ~Masseneinfuegung();
    Masseneinfuegung(const Masseneinfuegung&) = delete;
    Masseneinfuegung& operator=(const Masseneinfuegung&) = delete;

    // A value read by a Vorwaertsleser (its text is copied).
    void Binden(int parameter, const Zellwert& wert);
    // An amount as the layer stores amounts (3349 beyond ±900 000 000 000).
    void Binden(int parameter, Currency betrag);
    void Binden(int parameter, double zahl);
    void BindenText(int parameter, QByteArrayView utf8);
    void BindenNull(int parameter);

    // Runs the statement with the bound values, then clears them (an unbound parameter is Null).
    // Returns the number of rows written.
    long Ausfuehren();

private:
    // Before binding: the statement is open and has the parameter; after: the result of the binding.
    void pruefen(int parameter, int rc = 0);   // 0: SQLITE_OK
    Database& db_;
    QString sql_;
    sqlite3_stmt* st_ = nullptr;
};

// Runs one statement of the engine's own dialect that returns no rows (CREATE VIEW, CREATE INDEX,
// DROP VIEW, INSERT … SELECT), all or nothing, inside the workspace's transaction (3034 outside).
void AnweisungAusfuehren(Database& db, const QString& sql);

}  // namespace dao
