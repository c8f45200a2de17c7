// The main window as the work windows see it through the workbench layer.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/Hauptfensterdienst.h"
#include "ShellTestHilfe.h"

namespace {

// Loads a main window and registers a factory for the form "Liste". The factory notes the data of
// each window it makes in gemacht, which lets a test tell a window newly made from one found
// again.
class Dienstumgebung : public Startumgebung {
protected:
    void SetUp() override
    {
        Startumgebung::SetUp();
        haupt = Laden();
        FensterfabrikRegistrieren(u("Liste"), [this](const Fensteraufruf& a) -> QWidget* {
            gemacht << a.Daten.toString();
            // Holds although the callers below leave the main window out of their call.
            EXPECT_EQ(a.Hauptfenster, haupt);
            auto* w = new QWidget;
            w->setWindowTitle(a.Titel);
            return w;
        });
    }

    int Unterfenster() const { return int(haupt->mdiArea()->subWindowList().size()); }

    MDIForm1* haupt = nullptr;
    QStringList gemacht;
};

TEST_F(Dienstumgebung, TheMainWindowIsInstalledWhileItLives)
{
    // The main window is a widget as well as this interface, so the pointer is cast to the
    // interface before comparing.
    EXPECT_EQ(HauptfensterdienstHolen(), static_cast<Hauptfensterdienst*>(haupt));
    EXPECT_EQ(HauptfensterdienstHolen()->MdiBereich(), haupt->mdiArea());
    EXPECT_EQ(HauptfensterdienstHolen()->Fenster(), haupt);
    HauptfensterdienstHolen()->StatustextSetzen(u("&Konten werden gelesen"));
    EXPECT_EQ(haupt->Hilfe(), u("Konten werden gelesen"));
    EXPECT_EQ(HauptfensterdienstHolen()->StatustextLesen(), u("Konten werden gelesen"));
    Beenden();
    EXPECT_EQ(HauptfensterdienstHolen(), nullptr);
}

TEST_F(Dienstumgebung, OpensByFormNameAndFindsTheOpenWindowAsAsked)
{
    // The caller names no main window: the one installed fills it in.
    QWidget* a = FensterÖffnen(Fensteraufruf{u("Liste"), 3, u("Kreditoren")});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->property("Form").toString(), u("Liste"));
    // The kind 3 is kept on the window and reads back as "3"; the later search by kind finds it
    // again.
    EXPECT_EQ(a->property("Daten").toString(), u("3"));
    EXPECT_EQ(haupt->mdiArea()->activeSubWindow()->widget(), a);

    // By kind: kind 3 comes back, kind 4 is a window of its own.
    QWidget* b = FensterÖffnen(Fensteraufruf{u("Liste"), 4, u("Debitoren")});
    // The different title plays no part in a search by kind. The window found is also brought to
    // the front.
    EXPECT_EQ(FensterÖffnen(Fensteraufruf{u("Liste"), 3, u("gleich welcher Titel")}), a);
    EXPECT_EQ(haupt->mdiArea()->activeSubWindow()->widget(), a);

    // By title: the caption holds the title.
    Fensteraufruf nachTitel{u("Liste"), 9, u("debitoren")};
    nachTitel.Suche = Wiederfinden::NachTitel;
    // "debitoren" finds "Debitoren", so case is ignored, and the kind 9 does not matter here.
    EXPECT_EQ(FensterÖffnen(nachTitel), b);

    // Never: each call makes one.
    Fensteraufruf neu{u("Liste"), 3, u("Kreditoren")};
    neu.Suche = Wiederfinden::Nie;
    QWidget* c = FensterÖffnen(neu);
    EXPECT_NE(c, a);
    // Five calls made three windows: the two that found an open one did not reach the factory.
    EXPECT_EQ(gemacht, (QStringList{u("3"), u("4"), u("3")}));
    EXPECT_EQ(Unterfenster(), 3);
    EXPECT_EQ(haupt->Hilfe(), u("Bereit"));
}

TEST_F(Dienstumgebung, AnUnregisteredFormGivesTheNoticeUnderItsName)
{
    struct Fall {
        Fensteraufruf aufruf;
        const char* name;
    };
    Fensteraufruf mitTeil{u("Buchungsmaske"), 17, QString()};
    mitTeil.Programmteil = u("Buchen");
    // The cases show which name the notice uses: the program part if given, otherwise the title,
    // otherwise the form's name.
    const Fall fälle[] = {
        {mitTeil, "Buchen"},
        {Fensteraufruf{u("StammMaske"), 2, u("Kreditoren")}, "Kreditoren"},
        {Fensteraufruf{u("Kontenplan"), QVariant(), QString()}, "Kontenplan"},
    };
    for (const Fall& f : fälle) {
        Testskript s({vbOK});
        EXPECT_EQ(FensterÖffnen(f.aufruf), nullptr);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, ProgrammteilFolgtText(u(f.name)));
    }
    EXPECT_EQ(Unterfenster(), 0);
    EXPECT_TRUE(gemacht.isEmpty());
}

} // namespace
