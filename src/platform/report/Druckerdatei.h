#pragma once
// The printer file of a report project: the project's path with the last character of its
// extension replaced by "P" (".LST" → ".LSP", ".CRD" → ".CRP", ".LBL" → ".LBP"). It names the
// printer the project prints on in lines `DeviceName="…"`, one per printer setting (first page,
// following pages). Files come in a one-byte code page or as UTF-16 (low byte first); the engine
// writes one byte per character when every character fits, else UTF-16 with a byte order mark.
#include <QString>
#include <QStringList>

QString Druckerdateipfad(const QString& projekt);
// The printer names in file order; none when the file is missing, empty or names none.
QStringList DruckerdateiLesen(const QString& projekt);
// Writes the printer file for `drucker` (replacing an old one in one step); the empty name
// removes the file, so the project prints on the default printer. False with a text when the
// name cannot be kept in the file (a quote or a control character) or the file cannot be written.
bool DruckerdateiSchreiben(const QString& projekt, const QString& drucker, QString& fehler);
