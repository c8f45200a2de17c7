// The program's side: the user administration opened through mBenutzer::Daten as the general
// options do, then the user logs in through the program's login window with the rights given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "BenutzerUmgebung.h"
#include "ImDialog.h"
#include "core/Optionen.h"
#include "core/Passwort.h"
#include "core/fenster/Passwortfenster.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Testskript.h"
#include "users/fenster/Benutzerverwaltung.h"
#include "users/fenster/mBenutzer.h"
#include "xpbutton/QZXPButton.h"

namespace {

class Anmeldung : public BenutzerUmgebung {};

void Taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), k, m);
    QApplication::processEvents();   // a cell editor takes its text after Enter in a posted call
}

// Each character goes to the control that has the focus at that moment.
void Tippen(const QString& text)
{
    for (QChar c : text) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
}

} // namespace

TEST_F(Anmeldung, RechteAusDerBenutzerverwaltungGeltenBeiDerAnmeldung)
{
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("FormZustand"), QStringLiteral("1")));
    OffenerMandant().BenutzerverwaltungAktiv = true;

    bool gesehen = false;
    ImDialog(QStringLiteral("Benutzerverwaltung"), [&](QDialog& d) {
        auto* b = dynamic_cast<Benutzerverwaltung*>(&d);
        ASSERT_NE(b, nullptr);
        gesehen = true;
        QApplication::setActiveWindow(b);
        ASSERT_TRUE(QTest::qWaitForWindowActive(b, 60000));
        // The administrator's password first: Home in the user list, then into the password field.
        QTest::keyClick(b->Combo1, Qt::Key_Home);
        Taste(Qt::Key_Tab);
        Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), b->MskText[0]);
        Tippen(QStringLiteral("chef"));
        // "Benutzer 2": name, password, and two rights typed into the grid.
        Taste(Qt::Key_Tab, Qt::ShiftModifier);
        Taste(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), b->Combo1);
        QTest::keyClick(b->Combo1, Qt::Key_Down);
        QTest::keyClick(b->Combo1, Qt::Key_Down);
        QTest::keyClick(b->Combo1, Qt::Key_Down);
        ASSERT_EQ(b->Combo1->currentText(), QStringLiteral("Benutzer 2"));
        Taste(Qt::Key_Tab);
        Tippen(QStringLiteral("Kasse"));
        Taste(Qt::Key_Tab);
        Tippen(QStringLiteral("k4"));
        Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(b->TDBGrid1));
        b->TDBGrid1->SetRow(1);   // "Buchen / Tabelle"
        b->TDBGrid1->SetCol(1);
        Tippen(QStringLiteral("Ja"));
        Taste(Qt::Key_Return);
        ASSERT_EQ(kennwort::MemowertTeilen(Memo(3)).Flags.left(3), QStringLiteral("010"));
        b->TDBGrid1->SetRow(15);  // "Auswerten / Journal"
        Taste(Qt::Key_Space);
        QTest::mouseClick(b->MButton1[0], Qt::LeftButton, Qt::NoModifier, b->MButton1[0]->rect().center());
        EXPECT_FALSE(b->isVisible()) << "the administrator has a password: closed without a question";
    });
    {
        Testskript keineMeldung;
        mBenutzer benutzer;
        benutzer.mVersionsNr = 1;
        benutzer.mBenutzerAnzSchutz = AnzahlBenutzerrechte;
        const Programmoptionen& o = Optionen();
        benutzer.Daten(OffenerMandant().EinstellungenTabelle, o.TabellenOhneZebramuster,
                       Programm().LokalesVerzeichnis + QStringLiteral("QZBUCH.INI"), QStringLiteral("QZ-Buch für Windows"),
                       800, 1000, 0, 0, o.ModaleFensterPositionen, 861, o.VariableFontGröße, Programm().Hilfedatei);
    }
    ASSERT_TRUE(gesehen);

    // The login lists the user with a password and takes the new rights.
    passwort w;
    w.BenutzerAnmelden();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 60000));
    ASSERT_EQ(w.Combo1->itemText(0), QStringLiteral("Kasse [Benutzer 2]"));
    ASSERT_EQ(w.Combo1->currentIndex(), 0);
    w.Text1->setFocus();
    Tippen(QStringLiteral("k4"));
    Taste(Qt::Key_Return);
    EXPECT_EQ(w.GewählterBenutzer(), 3);
    w.BenutzerZuweisen();
    const auto& rechte = OffenerMandant().Benutzerrechte;
    for (int r = 0; r < AnzahlBenutzerrechte; ++r)
        EXPECT_EQ(rechte[size_t(r)], r == 1 || r == 15) << r;
    EXPECT_FALSE(OffenerMandant().AdministratorAngemeldet);
    EXPECT_TRUE(BenutzerrechtPrüfen(1));
    EXPECT_TRUE(BenutzerrechtPrüfen(15));
    Testskript verbot({vbOK});
    EXPECT_FALSE(BenutzerrechtPrüfen(0));

    // The administrator's password holds as well.
    EXPECT_TRUE(BenutzerPasswortPrüfen(0, QStringLiteral("chef")));
    EXPECT_FALSE(BenutzerPasswortPrüfen(0, QString()));
}
