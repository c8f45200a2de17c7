// The login window as the user meets it: the main window's command "Benutzeranmeldung" with user
// management on shows the program's own window, typed into through the focused control.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "ImDialog.h"
#include "ShellTestHilfe.h"
#include "core/fenster/Passwortfenster.h"
#include "platform/ui/Meldungen.h"

namespace {

class Anmeldefenster : public Startumgebung {};

// The instructions wrap over several lines at the window's width and are shown whole: the window
// is as high as they need, 1.3 times as wide as its design, the entry beside the user list.
TEST_F(Anmeldefenster, DieAnleitungIstGanzZuSehen)
{
    ASSERT_NO_FATAL_FAILURE(MandantGeöffnetVorgeben(1));
    PasswortfensterInstallieren();
    MDIForm1* haupt = Laden();
    OffenerMandant().BenutzerverwaltungAktiv = true;
    // The offscreen platform counts as a screen here, so that the login shows its window.
    const Meldungsanzeige vorher = MeldungsanzeigeSetzen({});
    Meldungsanzeige anzeige = vorher;
    anzeige.bildschirm = [] { return true; };
    MeldungsanzeigeSetzen(anzeige);
    bool gesehen = false;
    ImDialog(u("passwort"), [&](QDialog& d) {
        auto& w = static_cast<passwort&>(d);
        gesehen = true;
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
        EXPECT_EQ(w.windowTitle(), u("Benutzeranmeldung / QZ-Buch"));
        QLabel* l = w.Label1;
        ASSERT_TRUE(l->text().startsWith(u("Bitte wählen Sie einen der vorhandenen Benutzer aus.")));
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << "the instructions are cut";
        EXPECT_TRUE(d.rect().contains(QRect(l->mapTo(&d, QPoint(0, 0)), l->size())));
        EXPECT_GE(l->heightForWidth(l->width()), 3 * l->fontMetrics().lineSpacing()) << "several lines";
        EXPECT_EQ(w.Combo1->y(), w.Text1->y()) << "the entry beside the user list";
        EXPECT_FALSE(testutil::Bildschirmfoto(&d, u("Benutzeranmeldung")).isEmpty());
        // Enter in the entry logs in.
        w.Text1->setFocus();
        QTest::keyClick(w.Text1, Qt::Key_Return);
    });
    {
        Meldungsskript still;
        haupt->Befehl(u("Benutzeranmeldung"));
    }
    MeldungsanzeigeSetzen(vorher);
    EXPECT_TRUE(gesehen);
}

} // namespace
