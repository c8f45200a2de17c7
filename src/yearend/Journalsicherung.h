#pragma once
// Journal backup and restore: a chosen part of the journal (bookings with their split lines) is
// copied into a backup file of its own, a database of the program's engine with the two tables
// Journal and Splittbuchungen made from the client's tables, and brought back from it.
//
// The selection is built from the window's fields: values typed by the user (document-number
// range, dates) go into the statements as bound values; a saved search and the data search are
// the user's own SQL and run only as the user's statement over the journal's tables.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "base/Date.h"
#include "base/Variant.h"

namespace dao {
class Database;
class Recordset;
}

// The fields of the selection.
struct Sicherungsauswahl {
    bool NichtsAuswählen = false;   // the restore preview before the first activation
    QString Suchbedingung;          // SQL condition of the data search (the user's)
    std::vector<Variant> Suchwerte; // the values of its "?"
    QString Suchvorlage;            // SQL condition of the chosen saved search (the user's)
    QString NrVonBis;               // document-number field as typed ("5", "5-9", "5-", "-9")
    bool NrAktiv = true;            // the number field is enabled (backup mode)
    Variant VonDatum, BisDatum;     // Null or a date
};

// A selection condition: SQL with "?" for the bound values, in order.
struct Auswahlbedingung {
    QString Sql;                    // without WHERE; empty selects everything
    std::vector<Variant> Parameter;
    bool MitBenutzerSQL = false;    // holds a saved search or data-search condition
};

// Appends "(teil)" with " AND " before it when the condition is not empty.
void BedingungAnfügen(Auswahlbedingung& b, const QString& teil, const std::vector<Variant>& werte = {});
// The document-number part: "5" equal, "5-9" between (as text), "5-" from, "-9" up to; nothing for
// an empty field, a dash alone or a disabled field.
void BelegnummernbedingungAnfügen(Auswahlbedingung& b, const QString& text, bool aktiv = true);
// The date parts: from the first day and up to the whole last day; an empty field limits nothing.
void DatumsbedingungAnfügen(Auswahlbedingung& b, const Variant& von, const Variant& bis);
// The whole condition in the order: nothing selected, data search, saved search, numbers, dates.
Auswahlbedingung AuswahlbedingungBilden(const Sicherungsauswahl& a);

// The preview statement: the journal view (bookings and split lines) with the condition and
// the order of date, running number and line.
QString VorschauSQL(const Auswahlbedingung& b);
// Opens the preview on a database (read-only); the user's own conditions run as the user's
// statement over Journal and Splittbuchungen. Throws dao::Fehler.
std::shared_ptr<dao::Recordset> VorschauÖffnen(dao::Database& db, const Auswahlbedingung& b);

// A chosen file name with ".MDB" appended unless it already ends in ".MDB" (any case).
QString SicherungsdateiNormalisieren(const QString& pfad);
// The default backup file in the data directory.
QString StandardSicherungsdatei();

// Backup into `pfad`: `neu` (or a missing file) makes the file anew, else the bookings are
// appended. The backup is written into a working file beside `pfad` (a copy of the earlier backup
// when appending), both copies reading one state of the client, then checked (integrity, and every
// booking and split line there) and put in the place of `pfad` in one step; until then, and after
// any failure or interruption, the earlier backup stays as it was. A failing step reports its
// failure (M1 to M3, the check and the replacement); "Die Journalsicherung ist beendet!" follows
// only on success. Returns whether the backup is in place.
bool JournalSichern(const QString& pfad, bool neu, const Auswahlbedingung& auswahl);

// Restore from `pfad` the bookings dated von … bis: with `löschen` the client's bookings of the
// range are deleted first (each recorded in the history), then the file's bookings are added
// under new running numbers with their split lines, and the current booking year is posted again,
// all in one transaction. Asks first; refuses with a message and changes nothing
// when a date is missing, the file or its tables cannot be read, or (with `löschen`) the range
// holds locked bookings or a locked month. Returns whether the restore ran. The file is read
// through a read-only connection of its own, so a window may keep its own view of the file open.
bool JournalRücksichern(const QString& pfad, bool löschen, const Variant& von, const Variant& bis);
