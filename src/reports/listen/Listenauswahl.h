#pragma once
// The selection of the record lists of the list window: from the window's state and its panel
// (read into ListeOptionen) one statement with its bound values, in the order GrundSQL, WHERE,
// grouping, ORDER BY, pivot. Values typed by the user (number range, dates, batch number, filter
// bar) are bound values, never part of the text; a stored search template and the data search
// are the user's own SQL and make the statement run only as the user's statement over the list's
// tables (ListenTabellen); a stored extended sort is checked against the list's fields first.
#include <QString>
#include <QStringList>
#include <vector>

#include "base/Variant.h"
#include "platform/dao/Dao.h"
#include "reports/listen/Listenzustand.h"

// The evaluation months: 710 from its period list (quarters and the year included), every other
// list from its first two lists (Combo1(0) and Combo1(1)).
void AuswertungsmonateSetzen(Listenzustand& zustand, const ListeOptionen& optionen);

// The groupings of the journal list (404, Combo1(1) index 1 to 7) and of the EU list (405, index 1
// and 2): query, fixed condition, GROUP BY tail, order and names; index 0 restores the plain list.
void JournalGruppierungSetzen(Listenzustand& zustand, const ListeOptionen& optionen);

// Builds Selektion (with SelektionsWerte) and AbfrageSQL for a record list: the fixed condition of
// the list type, the stored sort at the first refresh, the search, filter bar and stored template,
// the option lists, the number and date ranges, the base query of the balance lists and the history.
// SortFeld is the grid's sort field, set by the caller once the window is loaded.
void ListenauswahlBilden(Listenzustand& zustand, const ListeOptionen& optionen);

// The statement of a record list: GrundSQL, " WHERE " + Selektion, GruppierungSQL, " ORDER BY " and
// the extended sort when in force and not empty, else SortFeld + " " + SortRichtung (no ORDER BY for
// an empty order), PivotSQL.
QString ListenabfrageZusammensetzen(const Listenzustand& zustand);
// The values of the statement's "?", in order (GrundSQLWerte, then SelektionsWerte).
std::vector<Variant> Abfragewerte(const Listenzustand& zustand);
// The tables the list's base query reads: the user's own SQL may read these and no other.
QStringList ListenTabellen(const Listenzustand& zustand);
// Opens AbfrageSQL on the client database with its bound values, read-only: as the user's
// statement when the selection holds the user's own SQL. A selection error (a text that is no
// number on a numeric field) and every database error come as dao::Fehler.
dao::RecordsetPtr ListenabfrageÖffnen(const Listenzustand& zustand);

// One field of the list's statement, as the sort check knows it.
struct Listenfeld {
    QString Name;          // name in the statement ("Journal.LfdNr" where it occurs twice)
    QString Tabelle;       // table it comes from, empty for a computed column
    QString Quellfeld;     // its name in that table
};
// The fields of the list's base query (GrundSQL), read from an empty statement over it.
std::vector<Listenfeld> Listenfelder(const Listenzustand& zustand);
// Keeps of an ORDER BY list only the entries that name a field of the list ("Feld", "Tabelle.Feld",
// in brackets or not), each optionally followed by ASC or DESC; other parts are dropped.
QString SortierlisteBereinigen(const QString& liste, const std::vector<Listenfeld>& felder);

// Reads the stored extended sort of Listenname ("1" or "0" and the ORDER BY list) into the state;
// it is checked against the list's fields when the statement is built.
void ErweiterteSortierungLesen(Listenzustand& zustand);
// Stores it again ("1"/"0" + the list) under "ErweiterteSortierung" + Listenname.
void ErweiterteSortierungSpeichern(const Listenzustand& zustand);
