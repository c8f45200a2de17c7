#pragma once
// The Tab chain of a window: the controls in a given order, and a tool band as one stop in it.
#include <initializer_list>

class QToolBar;
class QWidget;

// The Tab chain runs through the controls in the order given, each right after the one before it
// (Shift+Tab walks it back). A null entry, and a control that takes no focus, is passed over.
void Tabfolge(std::initializer_list<QWidget*> folge);

// The tools of the band are one stop of the Tab chain, right before `danach` (without it, where
// the band's tool buttons stand in the chain): Tab reaches the tool that had the focus last (at
// first the first shown, enabled one); Left and Right (Up and Down) move to the previous and next
// tool, Home and End to the first and last; Enter and Space press the focused tool. A tool that is
// hidden or disabled is passed over; when it held the stop, the first usable tool takes it. The
// band keeps this when its tools change. Calling it again moves the stop before the `danach` given
// (without one it changes nothing). Every tool bar of a work window (clsMenuBar) is made such a
// stop when it is filled.
void WerkzeugleisteAlsTabstopp(QToolBar* band, QWidget* danach = nullptr);
