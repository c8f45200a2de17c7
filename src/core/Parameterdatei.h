#pragma once
// Taking over the settings of earlier program versions on the very first start (no main-window
// state in QZBUCH.INI yet): the parameter file QZBUCH.DEF of the 16-bit version, one record of
// 512 bytes, and the per-user store of an older 32-bit version. The start-up decides which one
// runs; both ask the user first, write through IniSchreiben and never stop the start.
#include <QString>

inline const QString Parameterdateiname = QStringLiteral("QZBUCH.DEF");
inline constexpr int ParameterdateiLänge = 512;

// Where the 16-bit version's parameter file is: QZBUCH.DEF (in any letter case) in the local
// settings directory, where users put the files they bring along, else in the program file's
// folder. Empty when there is none.
QString Parameterdatei16BitPfad();

// Whether the older 32-bit version's store holds a window state. That store was kept in the
// Windows registry, which does not exist here: always false.
bool Einstellungen32BitVorhanden();
// Takes over the 32-bit version's settings; with no such store there is nothing to take over and
// nothing is asked.
void Einstellungen32BitUebernehmen();

// Takes over the parameter file found by Parameterdatei16BitPfad(), or the given file. A file
// that is missing or not exactly 512 bytes long is passed over without a word; otherwise the
// user is asked and, on Yes, the record's values are written to QZBUCH.INI.
void Einstellungen16BitUebernehmen();
void Einstellungen16BitUebernehmen(const QString& pfad);
