#pragma once
// The keys a work window or dialog answers alike in its own key handler: F1 shows the window's
// help topic; Esc presses the window's cancel button, or does nothing where the window has none
// (a window that closes only through its own buttons), so that Esc never closes it by itself.
class QAbstractButton;
class QKeyEvent;

// Answers F1 and Esc as above and accepts the key; false for every other key, which the window
// passes on to its base class. `abbrechen` may be null.
bool HilfeOderAbbruchTaste(QKeyEvent* e, int hilfeKontext, QAbstractButton* abbrechen = nullptr);
