#pragma once
// The record list of the master-data window: its query from the search, the list filter and the
// sort, opened read-only on the client database, and the fallback to the whole table when the
// database refuses the query. Values the user typed never become part of the SQL text: the
// search and the filter bar carry them as "?" with their values beside. A search the user wrote
// as SQL runs only as the checked user statement over the kind's own table.
#include <vector>

#include <QString>

#include "base/Variant.h"
#include "masterdata/Stammarten.h"
#include "platform/dao/Dao.h"

// A condition (without WHERE) with the values of its "?", in order.
struct Listenbedingung {
    QString Text;
    std::vector<Variant> Werte;
    // The text is the user's own SQL (the data search's SQL form).
    bool Benutzersql = false;
    bool leer() const { return Text.trimmed().isEmpty(); }
};

// What the list is loaded with; lives as long as the window.
struct Stammlistenzustand {
    QString SortFeld;
    QString SortRichtung = QStringLiteral("ASC");
    Listenbedingung Suche;        // the data search's condition
    Listenbedingung ListenFilter; // the filter bar's condition
    // The condition the list was last loaded with (search and filter), for the F5 list and the
    // list print.
    Listenbedingung AktuelleBedingung;
};

// The starting state of a kind: sorted by its key ascending, no search, no filter.
Stammlistenzustand StammlistenzustandAnfang(const Stammart& art);

// The condition of search and filter: the search, " AND " and the filter. When both are given the
// search stands in parentheses, so that an OR in it cannot pull the filter apart.
Listenbedingung StammListeBedingung(const Stammlistenzustand& z);
// TabellenSQL [+ " WHERE " + condition] + " ORDER BY " + SortFeld + " " + SortRichtung.
QString StammListeAbfrage(const Stammart& art, const Stammlistenzustand& z);
// The unrestricted list by the key: TabellenSQL + " ORDER BY " + key + " ASC".
QString StammListeErsatzabfrage(const Stammart& art);

// Opens the list: sets AktuelleBedingung, then opens the query. When the database refuses it,
// shows "Fehler bei der Datenermittlung!" with the error and opens the fallback instead (the
// state keeps its values); `ersatz` tells which was opened. nullptr when the fallback fails too
// (no second message).
dao::RecordsetPtr StammListeÖffnen(dao::Database& db, const Stammart& art, Stammlistenzustand& z, bool* ersatz = nullptr);
// The message of a refused list query.
QString DatenermittlungFehlertext(const dao::Fehler& f);
