// The booking check window from the main window's command: one window at a time, the booking
// entry windows of its drill-down and the notice while booking entry is still to come.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ShellTestHilfe.h"
#include "core/Verzeichnisse.h"
#include "posting/fenster/BuchungsPruefung.h"
#include "shell/Pruefungsfenster.h"
#include "ui/Fensterregister.h"

namespace {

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
        BuchungsPrüfung::BuchungsöffnerSetzen({});
        BuchungsPrüfung::RechneröffnerSetzen({});
        Startumgebung::TearDown();
    }

    QList<QMdiSubWindow*> Fenster() const { return haupt->mdiArea()->subWindowList(); }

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
