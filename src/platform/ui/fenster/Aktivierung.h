#pragma once
// Every modal window (a dialog, a message or input box) gives the activation back to the window it
// was opened from when it closes, and the focus goes to the control of that window that had it
// before. A desktop without a window manager activates no window by itself when one goes: without
// this the keys would go nowhere. Nested windows work alike: a box asked from a dialog gives the
// activation back to the dialog, the dialog to the main window.
//
// The rule sits in one application-wide event filter. It notes, when a modal window shows, the
// window that was active and its focused control, and acts when the modal window hides. Where
// the window it was opened from is gone or hidden, the window that one was opened from takes the
// activation, and so on up the chain; then the modal window still open below it, the window's
// parent, and last the main window.

// Installs the rule once (later calls change nothing). Needs a QApplication; without one it does
// nothing.
void AktivierungsrückgabeInstallieren();
