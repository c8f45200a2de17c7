#pragma once
// The import windows' tests: the program's main window, shown and active, and an import window
// opened by its command (modal over the main window) and served while it shows.
#include <functional>

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ImDialog.h"

#include "core/Optionen.h"
#include "platform/ui/Meldungen.h"
#include "shell/MDIForm1.h"

// Shows a main window of the test and makes it the active one.
inline QPointer<MDIForm1> HauptfensterZeigen()
{
    Optionen().AutoSichernProgEnde = false;
    QPointer<MDIForm1> h = new MDIForm1;
    h->MDIForm_Load();
    h->resize(1024, 768);
    h->show();
    h->activateWindow();
    QApplication::setActiveWindow(h);
    EXPECT_TRUE(QTest::qWaitForWindowActive(h, 60000));
    return h;
}

// Closes the main window without its questions and releases it.
inline void HauptfensterSchließen(QPointer<MDIForm1>& h)
{
    if (!h)
        return;
    Meldungsskript still;
    h->close();
    delete h.data();
}

// Runs the main window's command `befehl` and, as soon as the modal window of type `Fenster`
// shows, makes it active, points `fenster` at it and runs `bedienen` on it; `schließen` then
// closes it when it is still open. Returns whether the window was served (once the command has
// returned, no later window is served).
template <class Fenster, class Zeiger>
bool BefehlBedienen(MDIForm1& h, const QString& befehl, Zeiger& fenster, const std::function<void(Fenster&)>& bedienen,
                    const std::function<void(Fenster&)>& schließen)
{
    bool bedient = false;
    QPointer<QObject> warten = SobaldModal(
        QStringLiteral("the window of ") + befehl,
        [](QWidget& w) { return dynamic_cast<Fenster*>(&w) && w.isVisible(); },
        [&](QWidget& w) {
            auto* f = dynamic_cast<Fenster*>(&w);
            bedient = true;
            fenster = f;
            f->activateWindow();
            QApplication::setActiveWindow(f);
            EXPECT_TRUE(QTest::qWaitForWindowActive(f, 60000));
            // What the window queued for itself while it was shown (its first activation) comes first.
            QCoreApplication::sendPostedEvents(f, QEvent::MetaCall);
            bedienen(*f);
            if (fenster && fenster->isVisible())
                schließen(*fenster);
        });
    h.Befehl(befehl);
    delete warten.data();   // a window the command did not show is not waited for beyond it
    return bedient;
}
