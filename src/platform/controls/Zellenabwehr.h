#pragma once
// What a table of cells does with input it does not take: typing on a cell that takes none is
// reported, a refused text stays selected in its editor for the next keys; and Enter, which moves
// on as Tab does.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "platform/ui/Meldungen.h"

// A key that types a character (no combination with Ctrl or Alt).
inline bool TipptZeichen(const QKeyEvent* e)
{
    const QString t = e->text();
    return t.size() == 1 && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Enter (Return or the keypad's Enter) without Shift, Ctrl or Alt.
inline bool IstEnter(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Enter on a cell of a table that takes input moves on as Tab does: a Tab is sent to the table at
// once, and goes the way a Tab the user presses goes (the window's key handlers included).
inline void TabStattEnter(QWidget* tabelle)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(tabelle, &tab);
}

// Typing on a cell that takes no input goes nowhere: the user hears it and the status bar says why.
inline void NichtTippbarMelden()
{
    QApplication::beep();
    Statustext(QStringLiteral("In diese Zelle kann nichts eingegeben werden."));
}

// The editor of a refused text gets the focus with the text selected, also once the event that
// took the cell has ended (a click that moved the focus away and back clears the selection), and
// while its window waits for the activation the box gives back (the editor is the window's focused
// control then).
inline void AbgelehntMarkieren(QLineEdit* editor)
{
    editor->setFocus();
    editor->selectAll();
    QMetaObject::invokeMethod(
        editor,
        [e = QPointer<QLineEdit>(editor), text = editor->text()] {
            if (e && (e->hasFocus() || e->window()->focusWidget() == e) && e->text() == text)
                e->selectAll();
        },
        Qt::QueuedConnection);
}
