#pragma once
// The data export of a list: file names and column choice kept per storage context, the ending
// rule of the export window, and the export in the table formats (text, HTML, XLSX) by running the
// list's own statement again.
#include <QString>

#include "reports/Textexport.h"

namespace dao {
class Recordset;
}

// Jet-format choices.
namespace Tabellenformat {
inline constexpr int Text = 0;
inline constexpr int Excel = 1;
inline constexpr int Html = 2;
}  // namespace Tabellenformat

// ".TXT", ".XLSX", ".HTML".
QString TabellenEndung(int format);
// Every ".TXT", ".XLSX", ".XLS" and ".HTML" removed (letter case ignored).
QString ExportEndungenEntfernen(QString name);
// The ending rule: empty → "EXP" + context + ending; a name ending in it stays; else the endings
// are removed and it is appended.
QString ExportEndungAnwenden(const QString& text, const QString& endung, const QString& kontext);
// The file name the window opens with, always ending in ".TXT".
QString ExportdateiStart(const QString& kontext);
// The column choice of a context: the check box and the list.
struct Spaltenwahl {
    bool Benutzerdefiniert = false;
    QString Liste;
};
Spaltenwahl ExportSpaltenLesen(const QString& kontext);
// What the window saves when it closes.
void ExportEinstellungenSpeichern(const QString& kontext, const QString& datei, bool benutzerdefiniert, const QString& liste);
// The target: a text holding a folder as typed, a bare name in the data folder.
QString ExportZielpfad(const QString& text);
// "Beim Export ist ein Fehler aufgetreten!", an empty line, "Fehler: " number, "Beschreibung: " text.
QString ExportFehlermeldung(const Exportfehler& f);

// Runs the list's statement (split at its last "FROM") and writes the rows. Without "FROM" nothing
// is written and the result is ok with `geschrieben` false. `bundesanzeiger` replaces the select
// part by the trial balance's Kontonummer, Bezeichnung and Wert (Excel only).
Exportfehler TabellenExport(const QString& sql, const QString& ziel, int format, bool bundesanzeiger, bool* geschrieben = nullptr);
// The select part of "Bundesanzeiger (Excel)".
QString BundesanzeigerSelect();
