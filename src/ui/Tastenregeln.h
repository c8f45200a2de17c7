#pragma once
// Keys that work alike in every window and dialog, whatever a window does with them itself:
// - Enter (Return or the keypad's Enter) on a focused push button, tool button or XP button
//   presses that button, also in masks where Enter otherwise moves on to the next field;
// - Ctrl+Tab and Ctrl+Shift+Tab turn to the next and the previous page of the tab control that
//   holds the focused control, from any control on it (a list, a field, the tab bar), and from
//   any other control of a window that has one tab control, as the user's page change does
//   (SeiteWählen, ui/Seitenwechsel.h); in a dialog with no page to turn they move the focus on as
//   Tab and Shift+Tab do and never reach the work windows behind it;
// - out of a grid that keeps Tab for its cells (cells edited there) Ctrl+Tab and Ctrl+Shift+Tab
//   move the focus to the control after or before the grid, from a cell and from a cell in edit
//   (taken first: refused, the cell stays with its one message), and turn no page; out of any
//   grid or list they do so wherever they turn no page, in a work window too (a grid whose cells
//   are not edited is one stop of the Tab chain by itself: TDBGrid::ZellenBearbeitbar);
// - in an open menu a letter that is no item's access key chooses the item without an access
//   key whose caption begins with it (several such items are stepped through, Enter chooses);
// - an access key that a window's label shares with the main menu opens the menu when the
//   label's field cannot take the focus (a locked or hidden field), instead of doing nothing;
// - in a work window the access key of its own control (a label whose field can take the focus,
//   an option, a button, a frame, a page: turned as SeiteWählen turns it) goes to that control on
//   every press, never on to the main menu or another work window; a shown, enabled tool of the window with the key as its
//   shortcut goes first, and a key no control of the window has opens the main menu's item.
// - a letter with Alt that none of these took never types into a text field, a box's text or a
//   cell being typed (Ctrl+Alt is AltGr and types as usual);
// - Shift+F10 asks the focused control for its context menu as the menu key does (a window whose
//   controls show the window's menu shows it: the booking mask's menu, say);
// The rules sit in one application-wide event filter that the program installs at start (with the
// filter of the user's page changes, SeitenwechselInstallieren).

class QWidget;

// Installs the rules once (later calls change nothing). Needs a QApplication.
void TastenregelnInstallieren();

// The control presses on Enter: an enabled, visible push button or tool button (check boxes and
// option buttons do not: Enter moves on from them), or a control that declares itself a button
// with the class info "Tastendruck" (the XP button) and has a slot click().
bool DrücktAufEnter(const QWidget* w);
