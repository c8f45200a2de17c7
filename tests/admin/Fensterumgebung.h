#pragma once
// The main window of the window tests: a frame with its MDI area, shown offscreen, over which the
// options dialogs open as the dispatcher shows them, served by ImDialog.
#include <functional>
#include <memory>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>
#include <QTest>

#include "Adminumgebung.h"
#include "ImDialog.h"
#include "admin/fenster/OptionenAllgemeines.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"

class Fensterumgebung : public Adminumgebung {
protected:
    // A main window as the shell installs it: the dialogs find their parent and status bar here.
    class Haupt : public QMainWindow, public Hauptfensterdienst {
    public:
        Haupt()
        {
            mdi = new QMdiArea(this);
            setCentralWidget(mdi);
            statusBar()->showMessage(QStringLiteral("Bereit"));
        }
        QWidget* FensterÖffnen(const Fensteraufruf&) override { return nullptr; }
        QMdiArea* MdiBereich() const override { return mdi; }
        QMdiSubWindow* Arbeitsfenster(QWidget* w) override { return mdi->addSubWindow(w); }
        void StatustextSetzen(const QString& t) override { status = t; }
        QString StatustextLesen() const override { return status; }
        QWidget* Fenster() override { return this; }
        void StatuszeileAktualisieren(bool geöffnet, const QString& name) override
        {
            suchname = geöffnet ? name : QString();
            ++statuszeilen;
        }
        QMdiArea* mdi = nullptr;
        QString status;
        QString suchname;      // the client's search name the status bar was given last
        int statuszeilen = 0;  // how often the client's fields were set anew
    };

    void SetUp() override
    {
        Adminumgebung::SetUp();
        haupt = std::make_unique<Haupt>();
        haupt->resize(1100, 800);
        haupt->show();
        vorher_ = HauptfensterdienstInstallieren(haupt.get());
        QApplication::processEvents();
        OptionenfensterRegistrieren();
    }

    void TearDown() override
    {
        HauptfensterdienstInstallieren(vorher_);
        haupt.reset();
        FensterregisterLeeren();
        Adminumgebung::TearDown();
    }

    // Makes the dialog of the register over the main window and runs it; `bedienen` drives it.
    // Returns the dialog's result.
    template <typename T>
    int Zeigen(const QString& form, std::function<void(T&)> bedienen)
    {
        const Fensterfabrik f = Fensterfabrik_(form);
        EXPECT_TRUE(f);
        if (!f)
            return -1;
        std::unique_ptr<QWidget> w(f(Fensteraufruf(form, {}, QString(), haupt.get())));
        auto* d = dynamic_cast<T*>(w.get());
        EXPECT_NE(d, nullptr);
        if (!d)
            return -1;
        d->setParent(haupt.get(), d->windowFlags() | Qt::Dialog);
        bool bedient = false;
        ImDialog(form, [&](QDialog& dialog) {
            bedient = true;
            dialog.activateWindow();
            QApplication::processEvents();
            bedienen(static_cast<T&>(dialog));
        });
        const int r = d->exec();
        EXPECT_TRUE(bedient);
        return r;
    }

    static void Tippen(const QString& text)
    {
        for (const QChar c : text) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            QTest::keyClicks(f, QString(c));
        }
        QApplication::processEvents();
    }

    static void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, taste, mod);
        QApplication::processEvents();
    }

    // Gives the control the focus as a click would.
    static void Fokus(QWidget* w)
    {
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }

    std::unique_ptr<Haupt> haupt;

private:
    Hauptfensterdienst* vorher_ = nullptr;
};
