#pragma once
// Saved tables of statement lines: one text file per layout and client in the data directory,
// "ImportKontoauszug" + layout + "Mandant" + client + ".txt", one record per row, the cells of
// all columns joined by "|".
//
// Files written here begin with a marker line; in them "\" is written "\\", "|" as "\|", a
// carriage return as "\r" and a line feed as "\n", dates as dd.mm.yyyy and amounts with a decimal
// comma, so that every cell comes back as it was. A file without the marker (written by earlier
// versions) is read as before: records at line feeds, fields at "|", blanks at both ends removed.
// Files are code page 1252.
#include <QString>

#include "import/kontoauszug/Importtabelle.h"

inline const QString ImporttabelleMarke = QStringLiteral("#QZ-Buch Importtabelle 2");

// The file of a layout and client in the data directory (which ends with "/").
QString ImporttabellenDatei(const QString& datenverzeichnis, int layout, int mandant);

// Writes every row. False with `fehler` naming the file when it cannot be written (nothing of an
// earlier file is lost: the file is replaced only once it is written whole).
bool ImporttabelleSpeichern(const Importtabelle& tabelle, const QString& datei, QString& fehler);
// Replaces the rows of the table by the file's records, keeping the table's columns; a field
// beyond the last column is dropped. False with `fehler` when the file cannot be read (the table
// is then unchanged).
bool ImporttabelleLaden(Importtabelle& tabelle, const QString& datei, QString& fehler);
