#pragma once
// Window geometry kept in QZBUCH.INI, and what the options need of the main window. The rule that
// decides where a window goes is the engine's (FensterpositionBerechnen in core/Optionen.h).
#include <cstdint>
#include <optional>

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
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
// A restored place stays on a screen, a frame inside its area. A stored side that is no size the
// window can have (a damaged entry of no size or a negative one; for a top-level window also one
// below what its controls need) takes the size the window has when nothing is stored. A work
// window's frame is held at least at what its window needs once it is shown (its frame's guard).
void FensterPosition(QWidget* fenster, bool speichern, bool nachTitel, int16_t prozent, bool schmal, bool niedrig);

// Gives the frame of a work window (not shown yet, or shown) its place in normal state, the one it
// takes and comes back to when it leaves the maximised state: a window that restored itself with
// FensterPosition when it loaded is placed again by that call's arguments, now that the area
// stands in for the main window; a window without a rule of its own passes no default size: it
// takes the place it was closed at, whatever "ModaleFensterPositionen" says; on its first opening
// (nothing stored) the area's placement stands. The stored state is left to the caller. The place
// lies inside the area, and a damaged size gives way to the frame's own, whatever the file holds.
void ArbeitsfensterPlatzieren(QWidget* fenster);
// Saves the place of a work window whose frame closes, for a window without a rule of its own
// (one with its own rule saves itself, or not, as its unload says). Nothing once the window has
// left its frame. A frame closed maximised keeps "Position" as it stands, unless it was shown in
// normal state during this opening: then `normalplatz`, its place when it was last maximised from
// there, is the one it comes back to.
void ArbeitsfensterPlatzSpeichern(QWidget* fenster, const std::optional<QRect>& normalplatz = std::nullopt);

// Where a top-level window goes so that its outer rectangle (frame included), as it was saved,
// comes back unchanged: `Position` is the outer top-left (what QWidget::move takes for a window),
// `Innengröße` the size without the window manager's frame `rahmen`. The rectangle is kept on the
// screen it overlaps most (of the available `bildschirme`; none overlapped: the first), no larger
// than that screen, so that title bar and menu are never lost off screen.
struct Fensterplatz {
    QRect Außen;
    QPoint Position;
    QSize Innengröße;
};
Fensterplatz FensterplatzBerechnen(const QRect& außen, const QMargins& rahmen, const QList<QRect>& bildschirme);

// Gives a top-level window the outer rectangle `außen` (pixels), kept on a visible screen. While
// the window manager's frame is not known yet (before the window is shown), the inner size is
// corrected once the frame appears, so that a start neither grows nor moves the window.
void AußenrechteckSetzen(QWidget* fenster, const QRect& außen);
