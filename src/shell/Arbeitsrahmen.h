#pragma once
// The frame of a work window in the main window's MDI area. A work window and its frame live and
// go together: whatever closes the window (its own "Schließen" or Esc, Ctrl+F4, the frame's close
// box, "Alle schließen", the end of the program) closes and deletes the frame, so that no empty
// frame with the old caption stays behind and the window list forgets it at once.
class QIcon;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Puts `fenster` into a new frame of `bereich` (not shown yet). The frame carries the window's own
// picture when it set one, else `bild`. No frame reaches beyond the area: a window whose controls
// need more room than the area offers, at once or when it builds them later, gets its content in a
// scroll area (InhaltRollbar), and a frame placed or restored partly beyond the area comes back
// inside it when it is shown. The frame keeps the control of its window that had the focus across
// a change of its state and gives it back when it is activated again; a maximised frame that goes
// hands its state to the frame shown next. When the frame closes, its window's place is kept for
// the next opening; a frame closed maximised keeps the normal place it was maximised from.
QMdiSubWindow* ArbeitsrahmenAnlegen(QMdiArea* bereich, QWidget* fenster, const QIcon& bild);
// Whether the frame was closed and only waits to be deleted: it counts as gone.
bool RahmenGeschlossen(const QMdiSubWindow* rahmen);
// The program's own picture: the main window's and every work window's icon.
QIcon Programmbild();
