#pragma once
// The change protocol of one kind of master data as the window "Protokollierung" works with it:
// the records of the base table, the protocolled versions of the current record and every
// deletion of the kind; and the four operations on them: setting the current record back to a
// protocolled version, adding a deleted record back, the customer data export and the erasure
// of a customer's deletion from the protocol.
//
// Key values always enter SQL as bound values, whatever their type. Each operation that writes is
// one transaction: the record, its protocol rows and the deletion dates change together or not at
// all, and a failure is shown with the database's error. Messages go through MsgBox.
#include <optional>

#include <QString>

#include "admin/Protokollarten.h"
#include "base/Variant.h"
#include "platform/dao/Dao.h"
#include "reports/Druckparameter.h"

// The state of one protocol window.
struct Protokollzustand {
    Protokollart Art;
    // The records of the base table ordered by the key field (the master grid).
    dao::RecordsetPtr Stammsätze;
    // The protocol rows of the current record's key, newest change first (the changes grid).
    dao::RecordsetPtr Änderungen;
    // Every deletion row of the kind (the deletions grid).
    dao::RecordsetPtr Löschungen;
    // The key field has the text type: its values show between single quotes in messages.
    bool SchlüsselIstText = false;
    // An undelete has added a record to the base table.
    bool LöschAktion = false;
};

// "SELECT * FROM <base table> ORDER BY <key field>".
QString StammsätzeAbfrage(const Protokollart& a);

// Opens the three record sources of a kind and positions the master records on the first record
// whose key equals `suchVorgabe` (the first record when none does or the text is empty); the
// changes then hold the protocol rows of that record. A source that cannot be opened (a missing
// protocol or base table) stays empty. False when the kind is unknown.
bool ProtokollÖffnen(dao::Database& db, int16_t art, const QString& suchVorgabe, Protokollzustand& z);

// The key of the current master record (Null without one).
Variant AktuellerSchlüssel(const Protokollzustand& z);
// Positions the master records on the first record of the key given as text; false (and the
// first record) when no record has it.
bool StammsatzSuchen(Protokollzustand& z, const QString& schlüssel);
// Reads the protocol rows of the current master record again (after a move of the master record).
void ÄnderungenNeuLaden(dao::Database& db, Protokollzustand& z);

// The key as messages show it: between single quotes for a text key, bare otherwise.
QString Schlüsselliteral(const Variant& schlüssel, bool istText);

// The print variables of the current master record, from index 1: per field its source table and
// field ("Konten.KontoNr"), its value and its report type (text and memo as text; whole and
// decimal numbers and amounts as numbers; dates as date; Yes/No as Boolean; anything else 0).
Variablenliste ProtokollDruckvariablen(const dao::Recordset& stammsätze);

// ----- operations ------------------------------------------------------------------------------

// Sets the current master record back to the marked change (the current row of z.Änderungen)
// after the question, whose change line shows `gezeigtAm` and `gezeigtDurch` as the grid shows
// them. The record takes the change's values and a new stamp; the version it replaces is added
// to the protocol as a change row. True when the record was written.
bool AufÄnderungZurücksetzen(Protokollzustand& z, const QString& gezeigtAm, const QString& gezeigtDurch);

// Adds the marked deletion (the current row of z.Löschungen) back as a new record after the
// question, unless the base table holds a record of its key (then the refusal is shown). Every
// protocol row of that key loses its deletion date; the three sources are read again and
// z.LöschAktion is set. True when the record was added.
bool LöschungZurücknehmen(dao::Database& db, Protokollzustand& z);

// The names of the two export files of a key in `verzeichnis` (ending in "/"): the current record
// and its protocolled changes. Characters that would leave the folder or are not allowed in file
// names ("/", "\", ":", "*", "?", '"', "<", ">", "|" and control characters) become "_".
struct Exportdateien {
    QString Aktuell;
    QString Änderungen;
};
Exportdateien KundenExportDateien(const QString& verzeichnis, const QString& schlüsselfeld, const QString& schlüssel);

// The text of one export file: the field names joined by ";", then for every row CR LF and its
// values joined by ";" (texts and memos between double quotes, quotes inside doubled; numbers,
// amounts and dates in their German text; Yes/No as "Wahr" or "Falsch"; Null empty). No line end
// after the last value.
QString CsvText(dao::Recordset& rs);

// Writes the two export files of the current master record into the data directory, each from its
// own query on the record's key, as UTF-8 with a byte order mark, and reports the files or the
// failure. True when both files were written.
bool KundendatenExportieren(dao::Database& db, Protokollzustand& z, const QString& datenverzeichnis);

// Removes every deletion row of the marked deletion's key (the current row of z.Löschungen) from
// the protocol after the question; change rows without a deletion date stay. The deletions are
// read again. True when the rows were removed.
bool LöschungAusProtokollEntfernen(dao::Database& db, Protokollzustand& z);
