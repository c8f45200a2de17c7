#pragma once
// The program settings file QZBUCH.INI in the local settings directory. Every read and write of
// the file in the program goes through IniLesen and IniSchreiben. The path is formed anew at each
// call from Programm().LokalesVerzeichnis, so that changing the directory redirects all following
// calls at once. Neither routine reports anything: a read that fails gives the default, a write
// that fails leaves the file as it was.
#include <optional>

#include <QString>

#include "base/Variant.h"

// The file's name as the program creates it (an existing file is found in any letter case).
inline const QString IniDateiname = QStringLiteral("QZBUCH.INI");

// Programm().LokalesVerzeichnis + "QZBUCH.INI"; empty while no directory is set (reads then give
// their default and writes write nothing).
QString IniDateipfad();

// The stored value (trimmed, at most 1023 characters); the empty text for an entry stored empty;
// the default only when the file, the section or the key is missing. The application name is
// ignored (callers pass "QZ-Buch für Windows").
QString IniLesen(const QString& Anwendung, const QString& Sektion, const QString& Schlüssel, const QString& Vorgabe);

// Writes one entry, creating file and section when missing. The value is converted to text:
// numbers as the program writes them, Booleans as "Wahr"/"Falsch" (read back by every Boolean
// reader, as are "-1"/"0"), Empty as the empty text. Null writes nothing and the old value stays.
// Returns whether the entry was written (callers may ignore it).
bool IniSchreiben(const QString& Anwendung, const QString& Sektion, const QString& Schlüssel, const Variant& Wert);

// Removes an entry (a window position that must not be restored).
bool IniLöschen(const QString& Sektion, const QString& Schlüssel);

// Boolean reading of a settings text: "Wahr"/"Falsch", "True"/"False" and numbers (0 false, any
// other value true). Nothing for a text that is none of these (an empty or a wrong value).
std::optional<bool> IniTextAlsBoolean(const QString& text);
