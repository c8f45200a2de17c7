#pragma once
// The user turning the page of a tab control, by a click on a tab, its access key (Alt+1 …),
// Ctrl+Tab or the mouse wheel over the tabs, in every window alike:
// - the page shown is left only when the control being typed in on it (or, by a key, anywhere in the
//   window) lets go of its input, as leaving it would take it (a grid cell in its editor, a number
//   or date field); a text it refuses gives its one message, the page stays, and the control keeps
//   the focus with what was typed;
// - on the new page the keys act at once: the focus goes to the control the page last had, else to
//   its first control that takes input (a field, a grid, a box to tick; a button only where the
//   page has nothing else; the tab bar where it has no control at all), so that a typed key goes
//   there and the window's keys (F9) work without a Tab first.
// A page turned by the program (setCurrentIndex) is the caller's: it takes the input first itself.

class QTabWidget;
class QWidget;

// The control that has the focus lets go of what is typed into it, as leaving it would take it: a
// grid cell in its editor (a row in edit stays in edit), a number or date field. False when it
// refused the text: the user has had its one message, and the control keeps the focus and the
// text. (Ctrl+Tab out of a grid takes its cell so too.)
bool EingabeLoslassen(QWidget* fokus);

// Shows the page `seite` as the user's click or key does (see above); false when the page shown
// could not be left, or `seite` cannot be chosen. A click leaves the focus on a control beside the
// pages where it stands; a key (`perTaste`) takes it onto the page from there as well.
bool SeiteWählen(QTabWidget* reiter, int seite, bool perTaste = false);

// Installs the application-wide filter that takes the clicks, access keys and wheel turns of every
// tab control's tabs through SeiteWählen (once; TastenregelnInstallieren calls it). A click is
// taken as its window receives it, before the press would hand the focus to what holds the tab bar
// (the frame of a work window).
void SeitenwechselInstallieren();
