// The booking check window from the main window's command: one window at a time, the booking
// entry windows of its drill-down and the notice while booking entry is still to come.
#include <csignal>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "ShellTestHilfe.h"
#include "core/Einstellungsdatei.h"
#include "core/Verzeichnisse.h"
#include "posting/fenster/BuchungsPruefung.h"
#include "shell/Beenden.h"
#include "shell/Pruefungsfenster.h"
#include "ui/Fensterregister.h"

namespace {

// Notes each request to close the window it watches.
class Schließbeobachter : public QObject {
public:
    int anfragen = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Close)
            ++anfragen;
        return false;
    }
};

class Pruefungsfensterumgebung : public Startumgebung {
protected:
    void SetUp() override
    {
        Startumgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(MandantGeöffnetVorgeben(1));
        haupt = Laden();
        BuchungsPrüfungRegistrieren();
    }

    void TearDown() override
    {
        BeendenSignaleEntfernen();
        BuchungsPrüfung::BuchungsöffnerSetzen({});
        BuchungsPrüfung::RechneröffnerSetzen({});
        Startumgebung::TearDown();
    }

    QList<QMdiSubWindow*> Fenster() const { return haupt->mdiArea()->subWindowList(); }

    // Starts a check, asks for the end of the program while it runs and lets the event loop go
    // on until the main window is gone. The client stays open for as long as the run goes on;
    // afterwards it is closed and the options are written.
    void BeendenWährendDerPrüfung(const std::function<void()>& beenden)
    {
        haupt->setAttribute(Qt::WA_DeleteOnClose);   // as the start makes it
        QPointer<MDIForm1> h(haupt);
        Testskript s;
        haupt->Befehl(u("BuchenBuchungsprüfung"));
        ASSERT_EQ(Fenster().size(), 1);
        QPointer<BuchungsPrüfung> f = dynamic_cast<BuchungsPrüfung*>(Fenster().first()->widget());
        ASSERT_FALSE(f.isNull());
        ASSERT_TRUE(IniLesen(u("QZ-Buch für Windows"), u("FensterStatus"), u("State"), QString()).isEmpty());
        bool ausgelöst = false;
        bool währendDesLaufsOffen = false;
        Schließbeobachter schließen;
        haupt->installEventFilter(&schließen);
        f->Prüfung().Ereignisschleife = [&] {
            QCoreApplication::processEvents();
            if (ausgelöst)
                return;
            ausgelöst = true;
            beenden();
            // The end reaches the main window (a signal only through the event loop) and is put
            // off while the run goes on.
            EXPECT_TRUE(QTest::qWaitFor([&] { return schließen.anfragen > 0; }, 60000)) << "the end is asked of the main window";
            währendDesLaufsOffen = h && f && f->isVisible() && OffenerMandant().MandantDatenbank;
        };
        f->Werkzeug(u("Jahr - 1"))->trigger();
        ASSERT_TRUE(ausgelöst);
        EXPECT_TRUE(währendDesLaufsOffen);
        EXPECT_TRUE(QTest::qWaitFor([&] { return h.isNull(); }, 60000)) << "the window closes";
        haupt = nullptr;
        EXPECT_TRUE(f.isNull());
        EXPECT_FALSE(OffenerMandant().MandantDatenbank);
        EXPECT_EQ(IniLesen(u("QZ-Buch für Windows"), u("FensterStatus"), u("State"), QString()), u("0"));
    }

    MDIForm1* haupt = nullptr;
};

}  // namespace

TEST_F(Pruefungsfensterumgebung, TheCommandKeepsOneWindowUntilItCloses)
{
    Testskript s;
    haupt->Befehl(u("BuchenBuchungsprüfung"));
    ASSERT_EQ(Fenster().size(), 1);
    auto* f = dynamic_cast<BuchungsPrüfung*>(Fenster().first()->widget());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(haupt->PrüfungFenster.data(), f);
    EXPECT_EQ(f->windowTitle(), u("Buchungsprüfung 2024"));
    EXPECT_EQ(f->Prüfung().Ergebnisliste[0].Count(1), 13);

    haupt->Befehl(u("BuchenBuchungsprüfung"));
    EXPECT_EQ(Fenster().size(), 1);
    EXPECT_EQ(haupt->mdiArea()->activeSubWindow(), Fenster().first());

    f->Schließen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Fenster().isEmpty());
    EXPECT_TRUE(haupt->PrüfungFenster.isNull());
    haupt->Befehl(u("BuchenBuchungsprüfung"));
    EXPECT_EQ(Fenster().size(), 1);
    EXPECT_FALSE(haupt->PrüfungFenster.isNull());
}

TEST_F(Pruefungsfensterumgebung, EachDrillDownOpensABookingEntryWindowOfItsOwn)
{
    BuchungsPrüfung::Buchungsöffner öffnen = BuchungsPrüfung::BuchungsöffnerSetzen({});
    BuchungsPrüfung::BuchungsöffnerSetzen(öffnen);
    ASSERT_TRUE(öffnen);
    {
        Testskript s({vbOK});
        öffnen(5);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, ProgrammteilFolgtText(u("Buchen")));
    }
    EXPECT_TRUE(Fenster().isEmpty());

    QStringList gemacht;
    FensterfabrikRegistrieren(u("Buchungsmaske"), [&](const Fensteraufruf& a) -> QWidget* {
        gemacht << a.Daten.toString();
        auto* w = new QWidget;
        w->setObjectName(u("Buchungsmaske"));
        return w;
    });
    Testskript s;
    öffnen(5);
    öffnen(7);
    EXPECT_EQ(gemacht, (QStringList{u("5"), u("7")}));
    EXPECT_EQ(Fenster().size(), 2);
}

TEST_F(Pruefungsfensterumgebung, EndDuringARunningCheckWaitsForTheRunThenClosesTheClient)
{
    BeendenWährendDerPrüfung([this] { haupt->Befehl(u("Ende")); });
}

TEST_F(Pruefungsfensterumgebung, TerminationSignalDuringARunningCheckEndsLikeEnde)
{
    BeendenSignaleInstallieren();
    BeendenWährendDerPrüfung([] { std::raise(SIGTERM); });
}

TEST_F(Pruefungsfensterumgebung, HangupWithAQuestionOpenCancelsItAndEnds)
{
    BeendenSignaleInstallieren();
    haupt->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MDIForm1> h(haupt);
    // A modal dialog is open when the desktop ends the session: it is cancelled first.
    QTimer::singleShot(0, [] { std::raise(SIGHUP); });   // runs inside the dialog's loop
    QPointer<QDialog> frage = new QDialog(haupt);
    EXPECT_EQ(frage->exec(), QDialog::Rejected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.isNull(); }, 60000)) << "the window closes";
    haupt = nullptr;
    EXPECT_FALSE(OffenerMandant().MandantDatenbank);
    EXPECT_EQ(IniLesen(u("QZ-Buch für Windows"), u("FensterStatus"), u("State"), QString()), u("0"));
}
