#pragma once
// Assignment files of the foreign-data import: the settings of the import window and its
// assignment list, kept in the user's settings folder under "Importzuweisungen", one file per
// name with the extension ".IZW". Thirteen lines in code page 1252, each ended by CR LF, so files
// brought from elsewhere load unchanged.
#include <optional>

#include <QString>
#include <QStringList>

struct Zuweisungsdaten {
    QString Datenformat = QStringLiteral("Textformat");  // "Textformat", "dBase III" or "MS-Access"
    QString Verzeichnis;
    QString Datei;
    bool AsciiNachAnsi = false;
    bool Feldnamen = true;
    bool Anführungszeichen = false;
    QString Trennzeichen = QStringLiteral(";");
    QString AccessTabelle;
    bool Automatisch = true;
    QString Ziel = QStringLiteral("Konten");
    QString StapelNr;          // empty or a whole number
    QStringList Zuweisungen;
    bool Utf8NachAnsi = false;
};

// The folder of the assignment files (ends in "/").
QString Zuweisungsordner();
// The names of the assignment files there ("Name.IZW"), sorted.
QStringList Zuweisungsdateien();
// A name the user typed may name a file of that folder only: no path separator, no leading
// dot, no control character, not empty. The message for a refused name.
bool ZuweisungsnameGültig(const QString& name);
QString ZuweisungsnameMeldung(const QString& name);

// The file's text and its reading.
QByteArray ZuweisungsdateiText(const Zuweisungsdaten& d);
Zuweisungsdaten ZuweisungsdateiLesen(const QByteArray& text);

// Writes "<name>.IZW" (the name with blanks trimmed and cut before its first "."), overwriting
// an existing file. False with `meldung` set when the name is refused or the file cannot be
// written; nothing is written then.
bool ZuweisungSpeichern(const QString& name, const Zuweisungsdaten& d, QString* meldung = nullptr);
// Reads a file of the folder by its listed name ("Name.IZW"); none when it cannot be read.
std::optional<Zuweisungsdaten> ZuweisungLaden(const QString& dateiname);
