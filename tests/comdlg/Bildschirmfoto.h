#pragma once
// Pictures of windows for a reviewer, and helpers to drive modal dialogs from inside their loop.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "testutil.h"

inline bool BildschirmfotoSchreiben(QWidget* fenster, const QString& name)
{
    return !testutil::Bildschirmfoto(fenster, name).isEmpty();
}

// Runs `f` with the modal window that the next exec() shows, from inside its event loop.
template <class F>
void BeimNächstenDialog(F f)
{
    QTimer::singleShot(0, [f] { f(QApplication::activeModalWidget()); });
}

// Presses OK in a dialog whose accept() is not public (the file dialog).
inline void Bestaetigen(QObject* dialog)
{
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
}
