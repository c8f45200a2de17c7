/*
 * Queues a Tab press and release for the focused widget, or nothing without one; Qt's event queue
 * takes ownership of both events.
 */
#include "platform/ui/fenster/Tastatur.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void TabSenden()
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return;
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")));
}
