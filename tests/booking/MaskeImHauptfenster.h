#pragma once
// The booking entry window as the user meets it, driven by keys alone: opened by "Buchen" >
// "Bearbeiten" inside a real main window, every key to the control that has the focus, the focus
// moved on by Enter and Tab.
#include <map>
#include <memory>
#include <stdexcept>

#include <QApplication>
#include <QTest>

#include "BuchungsUmgebung.h"
#include "Hauptfenster.h"
#include "booking/fenster/Buchungsmaske.h"
#include "platform/controls/TDBGrid.h"
#include "testutil.h"

class MaskeImHauptfenster : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        BuchungsUmgebung::SetUp();
    }

    void TearDown() override
    {
        haupt_.reset();
        BuchungsUmgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    // The window opened by "Buchen" > "Bearbeiten" inside the main window, with the focus in its
    // booking list. A window opened before is closed first.
    Buchungsmaske& Öffnen()
    {
        // The main window stays for the whole test (closing it closes the client, as at the
        // program's end); the booking window is closed with its frame and opened anew.
        if (!haupt_)
            haupt_ = std::make_unique<Hauptfenster>(QSize(1280, 900));
        haupt_->AlleSchließen();
        Buchungsmaske* f = haupt_->MaskeÖffnen();
        EXPECT_TRUE(f);
        if (!f)
            throw std::runtime_error("no booking entry window");
        f->TDBGrid1->setFocus();
        QApplication::processEvents();
        // The frame shows the window at its own size, as far as the area allows, never a strip.
        EXPECT_GE(f->width(), 1000) << f->height();
        EXPECT_GE(f->height(), 700) << f->width();
        return *f;
    }

    // The picture of the whole main window.
    void Foto(const char* name) { testutil::Bildschirmfoto(haupt_->h, QString::fromUtf8(name)); }

    static QWidget* Fokus() { return QApplication::focusWidget(); }

    // The named control that has the focus (a lookup's text box counts as its lookup).
    static QString Fokusname()
    {
        QWidget* w = Fokus();
        if (w && w->objectName().isEmpty() && w->parentWidget())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }

    // Each character goes to the control that has the focus when it is typed (a grid hands the
    // keys after the first to the cell editor the first one opened).
    static void Tippen(const QString& text)
    {
        for (const QChar c : text) {
            ASSERT_NE(Fokus(), nullptr);
            QTest::keyClicks(Fokus(), QString(c));
            QApplication::processEvents();
        }
    }

    static void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        ASSERT_NE(Fokus(), nullptr);
        QTest::keyClick(Fokus(), taste, mod);
        QApplication::processEvents();
    }

    // From the focused control on, types into each control reached what `eingaben` holds for its
    // name (a text, "<Rechts>"/"<Links>" for an arrow key, "<Leeren>" before a text that replaces the
    // field's content), and moves on with Enter, until the
    // control `ziel` has the focus. Fails after 60 steps.
    static void Durchtippen(const std::map<QString, QString>& eingaben, const QString& ziel)
    {
        for (int schritt = 0; schritt < 60; ++schritt) {
            const QString name = Fokusname();
            if (name == ziel)
                return;
            if (const auto it = eingaben.find(name); it != eingaben.end()) {
                if (it->second.startsWith(QLatin1String("<Rechts>"))) {
                    for (int i = 0; i < it->second.count(QLatin1String("<Rechts>")); ++i)
                        Taste(Qt::Key_Right);
                } else if (it->second == QLatin1String("<Links>")) {
                    Taste(Qt::Key_Left);
                } else if (it->second.startsWith(QLatin1String("<Leeren>"))) {
                    Taste(Qt::Key_A, Qt::ControlModifier);
                    Taste(Qt::Key_Backspace);
                    Tippen(it->second.mid(8));
                } else {
                    Tippen(it->second);
                }
            }
            Taste(Qt::Key_Return);
        }
        FAIL() << "the focus never reached " << ziel.toStdString() << ", it is in " << Fokusname().toStdString();
    }

    std::unique_ptr<Hauptfenster> haupt_;
};
