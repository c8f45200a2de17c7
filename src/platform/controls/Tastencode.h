#pragma once
// Key codes of the controls' KeyDown events: letters 65–90, digits 48–57 (keypad 96–105),
// F1–F16 112–127 and the editing and moving keys by their usual numbers; the shift state as
// 1 Shift, 2 Ctrl, 4 Alt added up.
#include <QKeyEvent>

// The code of a pressed key; 0 for a key without one.
inline int Tastencode(const QKeyEvent* k)
{
    const int t = k->key();
    if (t >= Qt::Key_A && t <= Qt::Key_Z)
        return 65 + (t - Qt::Key_A);
    if (t >= Qt::Key_0 && t <= Qt::Key_9)
        return ((k->modifiers() & Qt::KeypadModifier) ? 96 : 48) + (t - Qt::Key_0);
    if (t >= Qt::Key_F1 && t <= Qt::Key_F16)
        return 112 + (t - Qt::Key_F1);
    switch (t) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

inline int Umschaltzustand(const QKeyEvent* k)
{
    int s = 0;
    if (k->modifiers() & Qt::ShiftModifier)
        s |= 1;
    if (k->modifiers() & Qt::ControlModifier)
        s |= 2;
    if (k->modifiers() & Qt::AltModifier)
        s |= 4;
    return s;
}
