#pragma once
// The detail rows of a master record while it is in input: recurring days and split lines of a
// template, the depreciation plan and value changes of an asset, the account budgets of a cost
// centre. The rows are read into a table of values that the window's grid edits; nothing reaches
// the database until the record is saved, when the rows go in with the record in its transaction
// (rows removed, changed and added, each by its own row id). Cancelling the input drops them.
//
// The checks of a typed cell and of a row before it is taken are plain functions over values, so
// that the window only shows what they answer.
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"
#include "base/Satzwerte.h"
#include "base/Variant.h"
#include "platform/dao/Dao.h"

// The table behind a detail grid of the master-data window (grids 1 … 5).
struct Detailtabelle {
    int16_t Art = 0;            // the kind of master data the grid belongs to
    int Grid = 0;
    QString Tabelle;
    QString Schlüsselfeld;      // the column that names the record
    QString Reihenfolge;        // ORDER BY of the rows
};

// The table of a grid; nullptr for the year grid (0) and unknown grids.
const Detailtabelle* DetailtabelleVonGrid(int grid);

// The rows of one record as the grid edits them: one column per field of `Felder`, then one
// column with the row's id (Null for a row added in this input). `Original` keeps the rows as read.
struct Detailzeilen {
    const Detailtabelle* Tabelle = nullptr;
    Variant Schlüssel;                  // the record's key the rows were read for
    QStringList Felder;                 // the grid's columns by data field (empty: none)
    std::vector<int16_t> Typen;         // field type of each column (0: not a field of the table)
    ArrayObjekt Zeilen;                 // rows from 0, columns from 0
    ArrayObjekt Original;
    int IdSpalte() const { return int(Felder.size()); }
    int Spalte(const QString& feld) const;   // -1 when the grid has no such column
    // A row by data field and writing one back (fields the grid lacks are passed over).
    Satzwerte Zeile(int zeile) const;
    Variant Wert(int zeile, const QString& feld) const;
    void Setzen(int zeile, const QString& feld, const Variant& wert);
    // Whether any row differs from what was read.
    bool Geändert() const;
};

// Reads the rows of a record (an empty key reads none). Throws dao::Fehler.
Detailzeilen DetailzeilenLesen(dao::Database& db, const Detailtabelle& tabelle, const Variant& schlüssel, const QStringList& felder);

// Rows of the database that are not among those read (another command wrote them meanwhile) are
// appended, as read; returns how many.
int DetailzeilenErgänzen(dao::Database& db, Detailzeilen& zeilen);

// Writes the rows under `schlüssel` (the key the record has in the database when this runs):
// removed rows are deleted, changed rows updated column by column, new rows inserted. In the
// caller's transaction; throws dao::Fehler.
void DetailzeilenSchreiben(dao::Database& db, const Detailzeilen& zeilen, const Variant& schlüssel);

// The value a typed text gives for a field type; nothing when the text does not read as one.
std::optional<Variant> DetailwertAusText(const QString& text, int16_t typ);

// ----- checks -------------------------------------------------------------------------------------

struct Zellangaben {
    int Grid = 0;
    QString Feld;                       // data field of the edited column
    QString Text;                       // what was typed
    int16_t Typ = 0;                    // the field's type
    bool KostenstelleAlsText = false;
    int16_t KostenstellenLänge = 10;
    // Depreciation grid: the row before the current one and the current row's year.
    Variant VorigerRestwert, VorigesJahr, Jahr;
};

struct Zellprüfung {
    bool Abbrechen = false;             // the cell keeps its old value (the user stays in it)
    Variant Wert;                       // the value the cell takes
    QStringList Leeren;                 // further cells of the row that become empty
    QString Meldung;                    // shown before the refusal (empty: none)
};

// The check of a typed cell in input mode. Reads the accounts table for an account number.
Zellprüfung DetailzellePrüfen(dao::Database& db, const Zellangaben& a);

struct Zeilenprüfung {
    bool Abbrechen = false;             // the row is not taken
    QString Meldung;
    QString Fokusspalte;                // the column to correct
    Satzwerte Setzen;                   // cells the row takes before it is written
};

// The check of a row before the grid takes it: key columns from the record in edit, running
// numbers, corrections and missing columns. `nächsteLfdZeile` is the number a new split line gets.
Zeilenprüfung DetailzeilePrüfen(int grid, const Satzwerte& zeile, bool neu, const Variant& schlüssel, int nächsteLfdZeile);

// The line numbers 1, 2, 3 … of the split lines in their order (after a deletion).
void LfdZeilenNummerieren(Detailzeilen& zeilen);

// The sum of a column of amounts (empty cells count 0), exact.
Currency DetailspaltenSumme(const Detailzeilen& zeilen, const QString& feld);
