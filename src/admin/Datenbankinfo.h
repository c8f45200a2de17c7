#pragma once
// The page "5-Info" of the general options: the tables of the open client with their record
// counts, the caption naming the database engine and the client file, the whole action protocol
// newest first; and the reset of the master-data protocol tables.
#include <vector>

#include <QDateTime>
#include <QString>

#include "base/Variant.h"

struct Tabellenzeile {
    QString Tabelle;
    Variant ZuletztGeändert;   // the time of the last committed change; Null when never written since it is recorded
    long Datensätze = 0;
};
// One row per table of the open client in the order the tables were created (the database
// layer's own catalogue tables are not listed). Empty without an open client.
std::vector<Tabellenzeile> Tabellenstatistik();
// "Datenbank (SQLite <version>): " + the full path of the client file.
QString Datenbankbeschriftung();

struct Protokollzeile {
    Variant Aktionsdatum;
    QString Aktion;
    QString Hinweis;
};
// Every row of Aktionsprotokoll, the newest (highest LfdNr) first.
std::vector<Protokollzeile> Aktionsprotokollzeilen();

// The protocol tables of master data, in the order they are emptied.
const std::vector<QString>& Protokolltabellen();
// "Zurücksetzen": with user management on only the logged-in Administrator may run it. After the
// question every existing protocol table is emptied in one transaction, or none when any fails
// (with a message); one action-log row names the count of rows removed from each table.
// Returns whether the tables were emptied.
bool ProtokolltabellenZurücksetzen();
