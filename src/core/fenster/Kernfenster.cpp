/*
 * Gives the core engine callbacks that query Qt for screen, font and key values when they are
 * called, not at installation.
 */
#include "core/fenster/Kernfenster.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "core/Benutzerabfrage.h"
#include "core/Optionen.h"
#include "core/fenster/Passwortfenster.h"

void KernfensterInstallieren()
{
    BildschirmangabenQuelleSetzen([] {
        Bildschirmangaben b;
        // Without a GUI application object, as in a console test, the default values go back,
        // since there is no screen to ask.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return b;
        const QFont schrift = QGuiApplication::font();
        b.Schriftname = schrift.family();
        b.Schriftgröße = schrift.pointSizeF();
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            b.Höhe = s->geometry().height();
            b.DpiY = s->logicalDotsPerInchY();
        }
        return b;
    });
    EscPrüfungSetzen([](const QEvent* e) { return static_cast<const QKeyEvent*>(e)->key() == Qt::Key_Escape; });
    PasswortfensterInstallieren();
}
