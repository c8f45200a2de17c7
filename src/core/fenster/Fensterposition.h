#pragma once
// Window geometry kept in QZBUCH.INI, and what the options need of the main window. The rule that
// decides where a window goes is the engine's (FensterpositionBerechnen in core/Optionen.h).
#include <cstdint>

#include <QString>

#include "core/Optionen.h"

class QWidget;

// The main window's state, outer geometry in twips and whether its status bar is shown.
Hauptfensterangaben HauptfensterangabenVon(const QWidget* hauptfenster);
// Writes the options with the main window's values (OptionenSpeichern of core/Optionen.h).
void OptionenSpeichern(const QWidget* hauptfenster);

// The section a window's geometry is kept in: its caption (when `nachTitel`) or its design name
// (objectName, else its class name). Characters that would break a section line are replaced.
QString FensterpositionSektion(const QWidget* fenster, bool nachTitel);

// Saves (`speichern` true) or restores the geometry of a window. A work window inside an MDI
// area is positioned as its sub-window within the area, which stands in for the main window; a
// dialog or top-level window relative to the window of its parent, else to the first main
// window. Normal state saves "Position" = "L;T;W;H" in twips and "State" = "0"; maximised saves
// only "State" = "2"; minimised removes both, so that the next opening uses the default geometry.
void FensterPosition(QWidget* fenster, bool speichern, bool nachTitel, int16_t prozent, bool schmal, bool niedrig);
