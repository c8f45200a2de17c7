#pragma once
// Keys sent to the program's own windows.

// Posts one press and release of the Tab key to the widget that has the keyboard focus, so that
// the focus moves on to the next control in tab order once events are processed.
void TabSenden();
// The dialog library's name for TabSenden.
inline void TabTasteSenden() { TabSenden(); }
