#pragma once
// Whole BWA outlines in the shared outline database: the list of their names, reading one (an
// outline without stored lines is the default outline under its name), free names, copying,
// deleting with the plan figures of its lines in the open client database, and renaming. Names
// are compared without letter case and reach every statement as bound values, so that any
// character, an apostrophe too, is a valid part of a name.
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"
#include "platform/dao/Dao.h"

// The names of all stored outlines, in name order. Empty when the database cannot be read.
QStringList BWAGliederungsnamen(dao::Database& gliederungen);

// Gives every line all twelve fields (the default outline brings nine); rows keep their bounds.
void BWAZeilenVervollständigen(ArrayObjekt& zeilen);

// Reads the lines of outline `name` ascending by line number, all twelve fields; without a stored
// line the default lines under that name. False and `meldung` ("Fehler beim Lesen der
// Gliederungsdaten!" with the error) when the database cannot be read: `zeilen` stays as it was.
bool BWAGliederungLaden(dao::Database& gliederungen, const QString& name, ArrayObjekt& zeilen, QString& meldung);

// Length of the field Gliederungsname.
inline constexpr int GliederungsnameLänge = 250;

// True when no entry of `namen` equals `name` without regard to letter case and the name fits its
// field; otherwise the message that the name exists (or is too long) is shown and the result is false.
bool GliederungsnameFrei(const QStringList& namen, const QString& name);

// The first name "NeuStandard1" … "NeuStandard9999" that no entry of `namen` equals without regard
// to letter case; the empty text when all are taken.
QString NeuStandardNameErmitteln(const QStringList& namen);

// Copies the stored lines of outline `von` under the name `nach` (new LfdNr, no plan figures), in
// one transaction: on a failure nothing is copied and `meldung` names the error.
bool BWAGliederungKopieren(dao::Database& gliederungen, const QString& von, const QString& nach, QString& meldung);

// Deletes the stored lines of outline `name`, then the plan figures of those lines and of the
// numbers in `weitere` (lines deleted in the editor but not yet saved) in the open client
// database, each in a transaction of its own: when the lines cannot be deleted, nothing is
// deleted and `meldung` names the error. Plan figures that cannot be deleted afterwards stay
// behind without a line; the outline is deleted all the same.
bool BWAGliederungLöschen(dao::Database& gliederungen, const QString& name, const std::vector<int32_t>& weitere, QString& meldung);

// Renames outline `alt` to `neu` in one statement; false and `meldung` when it fails (nothing changed).
bool BWAGliederungUmbenennen(dao::Database& gliederungen, const QString& alt, const QString& neu, QString& meldung);
