#pragma once
// The main window of the window tests: a frame with its MDI area, shown offscreen, that the
// dialogs of the currencies open over (as the dispatcher shows them), served by ImDialog.
#include <memory>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

#include "ImDialog.h"
#include "WaehrungsumrechnungTestHilfe.h"
#include "currency/fenster/Waehrungsangaben.h"
#include "ui/Fensterregister.h"

class Fensterumgebung : public WährungsmandantUmgebung {
protected:
    void SetUp() override
    {
        WährungsmandantUmgebung::SetUp();
        haupt = std::make_unique<QMainWindow>();
        mdi = new QMdiArea(haupt.get());
        haupt->setCentralWidget(mdi);
        haupt->resize(1100, 760);
        haupt->show();
        QApplication::processEvents();
        WährungsfensterRegistrieren();
    }

    void TearDown() override
    {
        haupt.reset();
        FensterregisterLeeren();
        WährungsmandantUmgebung::TearDown();
    }

    // Makes the dialog of the register over the main window and runs it; `bedienen` drives it.
    template <typename T>
    void Zeigen(const QString& form, std::function<void(T&)> bedienen, const QVariant& daten = {})
    {
        const Fensterfabrik f = Fensterfabrik_(form);
        ASSERT_TRUE(f);
        std::unique_ptr<QWidget> w(f(Fensteraufruf(form, daten, QString(), haupt.get())));
        auto* d = dynamic_cast<T*>(w.get());
        ASSERT_NE(d, nullptr);
        d->setParent(haupt.get(), d->windowFlags() | Qt::Dialog);
        bool bedient = false;
        ImDialog(form, [&](QDialog& dialog) {
            bedient = true;
            dialog.activateWindow();
            QApplication::processEvents();
            bedienen(static_cast<T&>(dialog));
        });
        d->exec();
        EXPECT_TRUE(bedient);
    }

    // Types the text into the focused control and ends it with the key.
    static void Tippen(const QString& text, Qt::Key ende = Qt::Key_Tab)
    {
        // Each key goes to the control that has the focus when it is typed (a grid opens its cell
        // editor with the first one).
        for (const QChar c : text) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            QTest::keyClick(f, c.toLatin1() ? c.toLatin1() : 'x');
        }
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), ende);
        QApplication::processEvents();
    }

    static void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, taste, mod);
        QApplication::processEvents();
    }

    std::unique_ptr<QMainWindow> haupt;
    QMdiArea* mdi = nullptr;
};
