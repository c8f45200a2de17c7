#pragma once
// Writes a picture of a window into the build folder's screenshots, for a reviewer to look at.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline bool BildschirmfotoSchreiben(QWidget* fenster, const QString& name)
{
    const QString ordner = QStringLiteral(QZ_SCREENSHOT_DIR);
    QDir().mkpath(ordner);
    return fenster->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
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
