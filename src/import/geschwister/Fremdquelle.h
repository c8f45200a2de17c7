#pragma once
// A database of another program as a source of an import: its tables, their fields with Jet type
// codes, their rows, and, where the source allows it, writing a row's import flag.
//
// Two kinds: an SQLite file opened through the database layer in the program's workspace (so the
// run's transaction covers its flags too), and a Jet/Access file read through libmdb, which cannot
// be written: the import keeps the marks of such a source in the client (Importmarken.h).
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Variant.h"

struct Fremdfeld {
    QString Name;
    int16_t Typ = 0;   // Jet type code (1 Boolean, 3 Integer, 4 Long, 5 Currency, 7 Double, 8 Date, 10 Text, 12 Memo)
};

class Fremdquelle {
public:
    virtual ~Fremdquelle() = default;
    // The file, as opened.
    virtual QString Pfad() const = 0;
    virtual QStringList Tabellen() = 0;
    // The fields of a table in their order; empty for a table the source does not have.
    virtual std::vector<Fremdfeld> Felder(const QString& tabelle) = 0;
    // Every row of the table in its stored order, values in field order. Throws dao::Fehler when
    // the table cannot be read.
    virtual std::vector<std::vector<Variant>> Zeilen(const QString& tabelle) = 0;
    // True when the source takes the import flag itself.
    virtual bool Beschreibbar() const = 0;
    // Sets the Boolean field `feld` of the rows whose `schlüsselfeld` equals `schlüssel`. The key
    // and the value are bound; names are the fixed names of the sibling tables. Throws dao::Fehler
    // (3027 for a source that cannot be written).
    virtual void FlagSetzen(const QString& tabelle, const QString& schlüsselfeld, const Variant& schlüssel,
                            const QString& feld, bool wert) = 0;
};

// Opens the file as the source it is: an SQLite database through the database layer (shared,
// writable), anything else as a Jet/Access file read-only. Throws dao::Fehler: 3024 for a missing
// file, 3049 for a file that is neither.
std::unique_ptr<Fremdquelle> FremdquelleÖffnen(const QString& pfad);
std::unique_ptr<Fremdquelle> SqliteQuelleÖffnen(const QString& pfad);
std::unique_ptr<Fremdquelle> AccessQuelleÖffnen(const QString& pfad);

// The position of a field by name (letter case ignored), -1 when missing.
int Feldposition(const std::vector<Fremdfeld>& felder, const QString& name);
