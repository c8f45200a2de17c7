#pragma once
// The outline database: one file "GliederungQZBuch.MDB" in the global directory, shared by every
// client, with the GuV/Bilanz outlines (table Gliederungstexte) and the BWA outlines (table
// BWAGliederungstexte). Each caller opens a connection of its own and closes it when done.
#include <QString>

#include "platform/dao/Dao.h"

// File name of the outline database as the program creates it (found in any letter case).
inline const QString GliederungsDateiname = QStringLiteral("GliederungQZBuch.MDB");

// Field and index lists of the two tables ("Name,Typ,Größe[,Attribute];…", "Name,+Feld,-1,-1").
extern const QString GliederungstexteFelder;
extern const QString BWAGliederungstexteFelder;
extern const QString GliederungIndizes;

// GlobalesVerzeichnis + the file name, in the letter case of an existing file.
QString GliederungsDatenbankPfad();

// Opens the outline database into `db`: creates the file with both tables when it is missing,
// otherwise opens it (exclusively with ExklusivÖffnen) and adds whatever an older file lacks: the
// table BWAGliederungstexte and every missing field of both tables (a field that cannot be added
// is tried again at the next open). On failure shows why ("Die Datenbank mit den
// Gliederungstexten konnte nicht geöffnet werden!" with the error, or "… ist nicht vorhanden!"
// after a failed creation) and returns false; `db` is then not to be used. A file that is not a
// database is refused as it is, never overwritten. Never throws.
bool GliederungsDatenbankOeffnen(dao::DatabasePtr& db);

// Creates the whole file with both tables and returns it open in `db` (nurBWA false), or adds the
// table BWAGliederungstexte to the open `db` (nurBWA true). `erfolg` is true only when the last
// table was made. Shows "Bitte warten! Die Gliederungs-Datenbank wird neu erzeugt..." and, on an
// error, "Fehler bei der Neuanlage der Gliederungs-Datenbank!" with its number and text. A new
// file is built under a temporary name and takes its name only when complete.
void GliederungsDatenbankAnlegen(dao::DatabasePtr& db, bool& erfolg, bool nurBWA);
