#pragma once
// The booking windows as the user meets them: inside the MDI area of a real main window, opened
// through the window register as the program's menu opens them.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "booking/fenster/BuchungsOptionen.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"

class Hauptfenster {
public:
    // Registers the booking windows as the program does and shows a main window of the given size.
    explicit Hauptfenster(QSize größe = QSize(1024, 768))
    {
        BuchungsfensterInstallieren({[](const QString& form, Fensteranbindung::Fabrik fabrik) {
                                         FensterfabrikRegistrieren(form, [fabrik](const Fensteraufruf& aufruf) {
                                             return fabrik(aufruf.Hauptfenster, aufruf.Daten.toInt());
                                         });
                                     },
                                     &ProgrammteilFolgtMelden});
        BuchungstabelleRegistrieren();
        BuchungsoptionenRegistrieren();
        Optionen().AutoSichernProgEnde = false;
        h = new MDIForm1;
        h->MDIForm_Load();
        h->resize(größe);
        h->show();
        h->activateWindow();
        QApplication::setActiveWindow(h);
        EXPECT_TRUE(QTest::qWaitForWindowActive(h, 60000));
        Ereignisse();
    }

    ~Hauptfenster()
    {
        if (h) {
            Meldungsskript still;
            h->close();
            delete h.data();
        }
        FensterregisterLeeren();
    }

    Hauptfenster(const Hauptfenster&) = delete;
    Hauptfenster& operator=(const Hauptfenster&) = delete;

    static void Ereignisse()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Opens a work window through the main window's command (as its menu entry does); the window
    // in the frame that came to the front.
    QWidget* Befehl(const QString& befehl)
    {
        h->Befehl(befehl);
        Ereignisse();
        QMdiSubWindow* s = h->mdiArea()->activeSubWindow();
        return s ? s->widget() : nullptr;
    }

    // Closes every work window with its frame, as "Fenster" > "Alle schließen" does.
    void AlleSchließen()
    {
        Meldungsskript still;
        for (QMdiSubWindow* s : h->mdiArea()->subWindowList())
            s->close();
        Ereignisse();
    }

    // The booking entry window from "Buchen" > "Bearbeiten"; nullptr when none opened.
    Buchungsmaske* MaskeÖffnen()
    {
        return dynamic_cast<Buchungsmaske*>(Befehl(QStringLiteral("BuchenBearbeiten")));
    }

    QPointer<MDIForm1> h;
};
