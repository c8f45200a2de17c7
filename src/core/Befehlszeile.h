#pragma once
// The command line of the program and the start-up decisions that need no window.
//
// The command line is the program's arguments joined by blanks (an argument holding a blank is
// quoted). It is split at "/" into parts, but a "/" splits only at the start of a word (at the
// beginning or after a blank), or right before a switch word outside a data folder, so that a
// Linux path follows "DLW:" whole ("/DLW:/srv/Exclusiv-Daten"); nothing between double quotes
// splits. The text before the first split is the first part, so a first switch may be written
// without "/". A part that starts with "DLW:" names the data folder, whatever its path holds;
// every other part is tested for the switch words in the order NR:, NOSATZSPERRE, DLW:, EXCLUSIV,
// NOSPEICHERNMENU (anywhere in the piece, letter case ignored); only the first word found acts,
// and a later piece overrides an earlier one. "/NOMENU" is tested on the whole line.
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

#include "base/Date.h"

struct Befehlszeilenangaben {
    std::optional<int16_t> MandantNr;          // NR:
    bool MandantAusBefehlszeile = false;
    std::optional<int16_t> Satzsperrmodus;     // NOSATZSPERRE → 3
    std::optional<QString> Datenverzeichnis;   // DLW: (as given, trimmed)
    bool ExklusivÖffnen = false;               // EXCLUSIV
    bool MenülayoutNichtSpeichern = false;     // NOSPEICHERNMENU
};

// The program's arguments (without the program name) joined by blanks; one holding a blank is
// quoted.
QString BefehlszeileBilden(const QStringList& argumente);
// The pieces of the line as described above, trimmed.
QStringList BefehlszeileTeilen(const QString& zeile);
// Evaluates the switches. A number after NR: is read like a number in a settings text (leading
// digits, blanks ignored, nothing = 0) and rounded; one beyond the range of a client number
// (-32768..32767) leaves the number unset.
Befehlszeilenangaben BefehlszeileAuswerten(const QString& zeile);
// Whether the line holds "/NOMENU" anywhere (letter case ignored).
bool OhneMenülayoutVerlangt(const QString& zeile);

// Whether the automatic update question is due: `tageText` (days between checks) as a whole
// number of at least 1, and `zuletzt` a readable date at least that many days before `heute`.
bool UpdatePrüfungFällig(const QString& tageText, const QString& zuletzt, const Date& heute);

// A settings text as a whole number: the number when the text is one (blanks around allowed),
// otherwise nothing, so that the caller's variable stays as it was.
std::optional<int32_t> GanzzahlAusText(const QString& text);

// The lowest client number 0..9999 whose database file exists in the directory, or -1.
int16_t NiedrigsterVorhandenerMandant(const QString& verzeichnis);
// The lowest client number 0..9999 whose database file does not exist in the directory, or -1.
int16_t NiedrigsterFreierMandant(const QString& verzeichnis);
