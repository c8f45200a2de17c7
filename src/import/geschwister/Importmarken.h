#pragma once
// Import marks kept in the client for rows of a source that cannot be written (an Access file):
// table `Importmarken` (source kind, source file, table, key, time), made when first needed.
#include <cstdint>
#include <vector>

#include <QSet>
#include <QString>

#include "base/Variant.h"

// The identity of a source file: its absolute, canonical path.
QString Quellidentität(const QString& pfad);
// Makes the table when the client lacks it (before a run, outside its transaction).
void ImportmarkenTabelleSicherstellen();
// The marked keys (as text) of a table of a source; empty without the table.
QSet<QString> ImportmarkenLesen(int16_t art, const QString& datei, const QString& tabelle);
// Marks one row (inside the caller's transaction). Throws dao::Fehler.
void ImportmarkeSetzen(int16_t art, const QString& datei, const QString& tabelle, const Variant& schlüssel);
// Removes the marks of the given rows. Throws dao::Fehler.
void ImportmarkenLöschen(int16_t art, const QString& datei, const QString& tabelle, const std::vector<Variant>& schlüssel);
// A key as the marks hold it.
QString Markenschlüssel(const Variant& schlüssel);
