#pragma once
// The Tab chain of a window seen from a control that is passed over as a whole: a grid (with its
// cell editor and its filter bar) or a list.
class QWidget;

// The control that Tab (`vorwärts`) or Shift+Tab reaches from `w` when nothing inside `w` counts:
// the next (previous) control of w's window, or of its frame in an MDI area, that takes the focus
// by Tab, shown and enabled. nullptr when there is none.
QWidget* TabNachbar(QWidget* w, bool vorwärts);

// Gives the focus to that control; false (the focus stays) when there is none.
bool TabVerlassen(QWidget* w, bool vorwärts);
