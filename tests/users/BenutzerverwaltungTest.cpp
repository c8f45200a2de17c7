// The dialog Benutzerverwaltung as an administrator meets it: opened through mBenutzer::Daten as
// the program's options do, served from inside its modal loop, keys typed into the focused
// control.
#include <functional>

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "BenutzerUmgebung.h"
#include "ImDialog.h"
#include "comdlg/Hilfsroutinen.h"
#include "core/Passwort.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ini/IniDatei.h"
#include "platform/ui/Testskript.h"
#include "platform/ui/fenster/Hilfe.h"
#include "testutil.h"
#include "users/fenster/Benutzerverwaltung.h"
#include "users/fenster/mBenutzer.h"
#include "xpbutton/QZXPButton.h"

namespace {

// Compared character for character with the question shown on closing, so the bare \r line breaks
// are part of what must match.
const QString AdminFrage = QStringLiteral(
    "Achtung! Es ist kein Passwort für den Administrator vorhanden.\r"
    "Dadurch ist eine Anmeldung mit vollen Administrator-Rechten\r"
    "möglich, ohne dass ein Passwort benötigt wird.\r"
    "\r"
    "Möchten Sie jetzt ein Administrator-Passwort eingeben?");

// What the caller passes besides the view.
struct Aufruf {
    // Empty stands for a program without a help file; F1 then has nothing to open.
    QString hilfedatei;
    bool positionenBehalten = false;
    bool ohneZebramuster = false;
    // Height comes before width here, in the order Daten takes them. The expected positions and
    // sizes in the window placement test are worked out from these defaults, so changing one means
    // recalculating them.
    float höhe = 800, breite = 1000, links = 100, oben = 50;
};

// Slots run from 0: the administrator is 0, the guest 1, and "Benutzer n" sits in slot n + 1, so
// "Benutzer 3" is slot 4. The tests use the slot both for choosing in the list and for reading the
// stored record.
class BenutzerverwaltungFenster : public BenutzerUmgebung {
protected:

    // One path for what the dialog is given and for what the tests read back or delete, so both
    // sides work on the same file.
    QString Ini() const { return dir.file(QStringLiteral("QZBUCH.INI")); }

    // Shows the dialog as the program's options do and serves it with `bedienen`; returns when
    // the dialog has closed.
    void Zeigen(const std::function<void(Benutzerverwaltung&)>& bedienen, const Aufruf& a = Aufruf())
    {
        // The expectations in `bedienen` run only if the dialog appears. This flag turns a dialog
        // that never opened into a failure instead of a test that passes without checking
        // anything.
        bool gesehen = false;
        // Set up before Daten is called, because that call does not return while the dialog is
        // open. The locals can be captured by reference for the same reason: they outlive the
        // dialog.
        ImDialog(QStringLiteral("Benutzerverwaltung"), [&](QDialog& d) {
            auto* b = dynamic_cast<Benutzerverwaltung*>(&d);
            // An ASSERT inside the lambda leaves only the lambda, not Zeigen or the test. With the
            // wrong dialog type `gesehen` stays false, so the check after Daten fails as well.
            ASSERT_NE(b, nullptr);
            gesehen = true;
            // The key helpers ask the application for its focus widget, and there is none without
            // an active window. Activation may be delayed by the window system, hence the wait
            // before the first key.
            QApplication::setActiveWindow(b);
            ASSERT_TRUE(QTest::qWaitForWindowActive(b, 60000));
            bedienen(*b);
        });
        mBenutzer m;
        m.mVersionsNr = 1;
        // The number of permissions, and with it the number of grid rows. Every 106, and every
        // split such as 60 + 46 or 2 + 104 in the tests, depends on it.
        m.mBenutzerAnzSchutz = 106;
        // 861 is the help context that the F1 test expects to find again in the dialog and in the
        // help call.
        m.Daten(OffenerMandant().EinstellungenTabelle, a.ohneZebramuster, Ini(), QStringLiteral("QZ-Buch für Windows"),
                a.höhe, a.breite, a.links, a.oben, a.positionenBehalten, 861, false, a.hilfedatei);
        EXPECT_TRUE(gesehen);
    }

    static QWidget* Fokus()
    {
        QWidget* f = QApplication::focusWidget();
        // EXPECT rather than ASSERT, because the fatal form can only be used in functions that
        // return void.
        EXPECT_NE(f, nullptr);
        return f;
    }
    // A key, then what it posts (a cell editor takes its text after Enter in a posted call).
    static void Taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // The focus is looked up afresh for each key, so after a Tab the next call already reaches
        // the new control.
        QTest::keyClick(Fokus(), k, m);
        QApplication::processEvents();
    }
    // Each character goes to the control that has the focus at that moment (a grid hands the
    // typing over to the cell editor it opens).
    static void Tippen(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClicks(Fokus(), QString(c));
    }
    static void Klicken(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

    // The texts the grid shows in a column.
    static QStringList Spalte(Benutzerverwaltung& b, int spalte)
    {
        QStringList l;
        // Reads the model and not the painted view, so rows scrolled out of sight are included, in
        // model order.
        const QAbstractItemModel* m = b.TDBGrid1->model();
        for (int z = 0; z < m->rowCount(); ++z)
            l << m->data(m->index(z, spalte)).toString();
        return l;
    }
    // Asks the model's item flag, which differs by column and by the chosen user: names are fixed
    // for everybody, permissions only for some users.
    static bool Bearbeitbar(Benutzerverwaltung& b, int zeile, int spalte)
    {
        const QAbstractItemModel* m = b.TDBGrid1->model();
        return m->flags(m->index(zeile, spalte)) & Qt::ItemIsEditable;
    }
    static QStringList Einträge(const QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    // Chooses a slot in the user list by keys: from the first entry down.
    static void SlotWählen(Benutzerverwaltung& b, int slot)
    {
        // Taking the focus first makes a field being edited lose it, so its text is dealt with
        // while the old user is still selected.
        b.Combo1->setFocus(Qt::BacktabFocusReason);
        // Home gives a fixed starting point, so the number of Down keys equals the slot: slot 4 is
        // Home and four times Down, ending on "Benutzer 3". Every user on the way is selected for
        // a moment too.
        QTest::keyClick(b.Combo1, Qt::Key_Home);
        for (int i = 0; i < slot; ++i)
            QTest::keyClick(b.Combo1, Qt::Key_Down);
        // A failed ASSERT returns only from this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(b.GewählterBenutzer(), slot);
    }
};

} // namespace

TEST_F(BenutzerverwaltungFenster, ÖffnetAufDemErstenBenutzer)
{
    // A record holds the encrypted name and a memo: one digit per permission, a semicolon, then
    // the password hash.
    SatzSchreiben(0, TextVerschlüsseln(QStringLiteral("Chefin")), QStringLiteral("1;") + PasswortHash(QStringLiteral("chef")));
    // Slot 5 shows up in the list as "Benutzer 4: Lager". Its memo has no semicolon and no
    // password part, which must be accepted too.
    SatzSchreiben(5, TextVerschlüsseln(QStringLiteral("Lager")), QStringLiteral("0"));
    // 61 digits for 106 permissions: 60 allowed, one denied, and 45 without a digit. For an
    // ordinary user a missing digit counts as denied, which gives the 60 "Ja" and 46 "Nein"
    // expected below.
    SatzSchreiben(2, QString(), QString(60, u'1') + QStringLiteral("0;"));
    Zeigen([&](Benutzerverwaltung& b) {
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Benutzerverwaltung"));
        // The dialog starts on the first ordinary user, passing over administrator and guest,
        // whose permissions cannot be edited.
        EXPECT_EQ(b.GewählterBenutzer(), 2);
        EXPECT_EQ(b.Combo1->currentText(), QStringLiteral("Benutzer 1"));
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(b.Combo1));
        QStringList erwartet{QStringLiteral("Administrator: Chefin"), QStringLiteral("Gast")};
        for (int n = 1; n <= 20; ++n)
            erwartet << (n == 4 ? QStringLiteral("Benutzer 4: Lager") : QStringLiteral("Benutzer %1").arg(n));
        EXPECT_EQ(Einträge(b.Combo1), erwartet);

        // 106 rows: each function's name and its permission, only the permission editable.
        const QStringList namen = Spalte(b, 0), erlaubnis = Spalte(b, 1);
        // Fatal, because first() and last() below need a list that is not empty.
        ASSERT_EQ(namen.size(), 106);
        EXPECT_EQ(namen.first(), QStringLiteral("Buchen / Bearbeiten"));
        EXPECT_EQ(namen.last(), QStringLiteral("Allgemein / Belegdruck"));
        EXPECT_EQ(erlaubnis.count(QStringLiteral("Ja")), 60);
        EXPECT_EQ(erlaubnis.count(QStringLiteral("Nein")), 46);
        EXPECT_EQ(b.TDBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Menüfunktion / Aktion"));
        EXPECT_EQ(b.TDBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Erlaubnis"));
        EXPECT_EQ(b.TDBGrid1->Caption(), QStringLiteral("Benutzerrechte"));
        EXPECT_TRUE(b.TDBGrid1->AlternatingRowStyle);
        EXPECT_FALSE(Bearbeitbar(b, 0, 0));
        EXPECT_TRUE(Bearbeitbar(b, 0, 1));
        EXPECT_TRUE(b.MButton1[1]->Enabled());
        EXPECT_TRUE(b.MButton1[2]->Enabled());
        EXPECT_FALSE(b.MButton1[3]->Enabled()) << "no password to delete";
        EXPECT_TRUE(b.MskText[0]->isEnabled());
        EXPECT_EQ(b.MskText[0]->placeholderText(), Benutzerverwaltung::PasswortNotizLeer());
        EXPECT_EQ(b.MButton1[0]->Caption(), QStringLiteral("Schließen"));
        EXPECT_EQ(b.MButton1[1]->Caption(), QStringLiteral("Alles erlauben"));
        EXPECT_EQ(b.MButton1[2]->Caption(), QStringLiteral("Alles verbieten"));
        EXPECT_EQ(b.MButton1[3]->Caption(), QStringLiteral("Passwort löschen"));
        EXPECT_EQ(b.MButton1[0]->toolTip(), QStringLiteral("Schließt den Dialog und speichert alle Benutzer-Einstellungen"));
        EXPECT_FALSE(testutil::Bildschirmfoto(&b, QStringLiteral("benutzerverwaltung_benutzer1")).isEmpty());
        Klicken(b.MButton1[0]);
        EXPECT_FALSE(b.isVisible()) << "the administrator has a password: no question";
    });
}

TEST_F(BenutzerverwaltungFenster, AdministratorUndGastSindGesperrt)
{
    // Only two digits are stored: the first permission allowed, the second denied. The other 104
    // are left to the default for the administrator.
    SatzSchreiben(0, QString(), QStringLiteral("10;") + PasswortHash(QStringLiteral("chef")));
    Zeigen([&](Benutzerverwaltung& b) {
        // Up from "Benutzer 1" to the guest, then to the administrator.
        QTest::keyClick(b.Combo1, Qt::Key_Up);
        ASSERT_EQ(b.GewählterBenutzer(), 1);
        // The test writes no record for the guest, so this is what an absent one shows: everything
        // denied.
        EXPECT_EQ(Spalte(b, 1), QStringList(106, QStringLiteral("Nein")));
        EXPECT_FALSE(Bearbeitbar(b, 0, 1));
        EXPECT_FALSE(b.MButton1[1]->Enabled());
        EXPECT_FALSE(b.MButton1[2]->Enabled());
        EXPECT_FALSE(b.MButton1[3]->Enabled());
        EXPECT_FALSE(b.MskText[0]->isEnabled()) << "the guest has no password";
        EXPECT_TRUE(b.MskText[1]->isEnabled());
        EXPECT_FALSE(testutil::Bildschirmfoto(&b, QStringLiteral("benutzerverwaltung_gast")).isEmpty());

        QTest::keyClick(b.Combo1, Qt::Key_Up);
        ASSERT_EQ(b.GewählterBenutzer(), 0);
        const QStringList erlaubnis = Spalte(b, 1);
        EXPECT_EQ(erlaubnis[0], QStringLiteral("Ja"));
        EXPECT_EQ(erlaubnis[1], QStringLiteral("Nein"));
        // For the administrator a missing digit counts as allowed, the reverse of an ordinary
        // user: 1 stored "1" plus 104 missing digits make 105, and only the stored "0" is denied.
        EXPECT_EQ(erlaubnis.count(QStringLiteral("Ja")), 105);
        EXPECT_FALSE(Bearbeitbar(b, 1, 1));
        EXPECT_FALSE(b.MButton1[1]->Enabled());
        EXPECT_FALSE(b.MButton1[2]->Enabled());
        EXPECT_TRUE(b.MButton1[3]->Enabled());
        EXPECT_TRUE(b.MskText[0]->isEnabled());
        EXPECT_TRUE(b.MskText[1]->isEnabled());
        EXPECT_EQ(b.MskText[0]->text(), QString()) << "a stored password is never shown";
        EXPECT_EQ(b.MskText[0]->placeholderText(), Benutzerverwaltung::PasswortNotizGesetzt());
        EXPECT_FALSE(testutil::Bildschirmfoto(&b, QStringLiteral("benutzerverwaltung_administrator")).isEmpty());

        // Keys on a locked permission change nothing.
        b.TDBGrid1->setFocus(Qt::TabFocusReason);
        // The permission column has to be current. The name column is editable for nobody, so keys
        // sent there would prove nothing about the lock.
        b.TDBGrid1->SetCol(1);
        Taste(Qt::Key_Space);
        Tippen(QStringLiteral("Ja"));
        Taste(Qt::Key_Return);
        EXPECT_EQ(Spalte(b, 1), erlaubnis);
    });
    // Still two digits: neither showing the administrator nor the refused keys filled the row up
    // to 106 and wrote it back. In the same way the guest has not gained a record.
    EXPECT_EQ(Flags(0), QStringLiteral("10"));
    EXPECT_EQ(Memo(1), QString());
}

TEST_F(BenutzerverwaltungFenster, NameWirdBeimVerlassenGespeichert)
{
    Zeigen([&](Benutzerverwaltung& b) {
        ASSERT_NO_FATAL_FAILURE(SlotWählen(b, 4));
        const QStringList vorher = Einträge(b.Combo1);
        // The tab order is user list, name, password, grid; MskText[1] is the name and MskText[0]
        // the password. The tests depend on this order.
        Taste(Qt::Key_Tab);
        ASSERT_EQ(Fokus(), static_cast<QWidget*>(b.MskText[1]));
        // The ampersand must survive as an ordinary character, both in the stored name and in the
        // list entry.
        Tippen(QStringLiteral("Meier & Co"));
        Taste(Qt::Key_Tab);
        // Written at once, read by the program's login, and only this entry changed.
        EXPECT_EQ(BenutzerName(4), QStringLiteral("Meier & Co"));
        // The test gave this slot no record, so saving the name also creates the permissions, as a
        // full row of 106 denied ones.
        EXPECT_EQ(Flags(4), QString(106, u'0'));
        QStringList erwartet = vorher;
        erwartet[4] = QStringLiteral("Benutzer 3: Meier & Co");
        EXPECT_EQ(Einträge(b.Combo1), erwartet);
        // Rewriting the entry's text must not move the selection, or the next edit would go to
        // another user.
        EXPECT_EQ(b.Combo1->currentIndex(), 4);

        // Cleared, it is the bare label again.
        Taste(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(Fokus(), static_cast<QWidget*>(b.MskText[1]));
        // One Backspace clears the whole name because a line edit selects its text when it gets
        // the focus by Tab or Shift+Tab.
        Taste(Qt::Key_Backspace);
        Taste(Qt::Key_Tab);
        EXPECT_EQ(BenutzerName(4), QString());
        EXPECT_EQ(Einträge(b.Combo1), vorher);

        // A name typed and left by choosing another user is kept for the user left.
        Klicken(b.MskText[1]);
        Tippen(QStringLiteral("Lehmann"));
        b.Combo1->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(b.Combo1, Qt::Key_Down);
        EXPECT_EQ(b.GewählterBenutzer(), 5);
        // Slot 5 has no name, so any text left over from slot 4 would show here.
        EXPECT_EQ(b.MskText[1]->text(), QString());
        EXPECT_EQ(BenutzerName(4), QStringLiteral("Lehmann"));
        EXPECT_EQ(b.Combo1->itemText(4), QStringLiteral("Benutzer 3: Lehmann"));
    });
}

TEST_F(BenutzerverwaltungFenster, RechteÜberKnöpfeUndZellen)
{
    Zeigen([&](Benutzerverwaltung& b) {
        ASSERT_NO_FATAL_FAILURE(SlotWählen(b, 3));
        Klicken(b.MButton1[1]);   // "Alles erlauben"
        // The semicolon is written even without a password, with nothing after it.
        EXPECT_EQ(Memo(3), QString(106, u'1') + u';');
        EXPECT_EQ(Spalte(b, 1), QStringList(106, QStringLiteral("Ja")));

        // Into the grid by keys: the second function's permission typed as "Nein".
        Klicken(b.MskText[0]);
        Taste(Qt::Key_Tab);
        ASSERT_EQ(Fokus(), static_cast<QWidget*>(b.TDBGrid1));
        // Starts on row 0 so that the Down key below lands on row 1, the second function.
        b.TDBGrid1->SetRow(0);
        b.TDBGrid1->SetCol(1);
        Taste(Qt::Key_Down);
        Tippen(QStringLiteral("Nein"));
        Taste(Qt::Key_Return);
        // Only the digit at index 1 has changed: "10" and 104 ones are again 106 digits.
        EXPECT_EQ(Flags(3), QStringLiteral("10") + QString(104, u'1'));
        EXPECT_EQ(Spalte(b, 1)[1], QStringLiteral("Nein"));
        // Enter goes on to the next function's permission, its cell open to type over; Esc leaves
        // it as it was, and the space bar switches it. A text that is no choice is refused.
        EXPECT_EQ(b.TDBGrid1->Row(), 2);
        EXPECT_TRUE(b.TDBGrid1->EditActive());
        Taste(Qt::Key_Escape);
        EXPECT_FALSE(b.TDBGrid1->EditActive());
        Taste(Qt::Key_Space);
        // The space bar has switched row 2 from "Ja" to "Nein" and the change is stored at once,
        // with no Enter.
        EXPECT_EQ(Flags(3), QStringLiteral("100") + QString(103, u'1'));
        Taste(Qt::Key_Down);
        {
            // Supplies the OK for the refusal message. The block keeps this script to the one step
            // that expects a message.
            Testskript s({vbOK});
            Tippen(QStringLiteral("vielleicht"));
            Taste(Qt::Key_Return);
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte().front().startsWith(QStringLiteral("Sie haben keine gültige Erlaubnis eingegeben!")));
        }
        // The refused text keeps its editor; Esc takes the edit back.
        EXPECT_TRUE(b.TDBGrid1->EditActive());
        Taste(Qt::Key_Escape);
        EXPECT_FALSE(b.TDBGrid1->EditActive());
        EXPECT_EQ(Flags(3), QStringLiteral("100") + QString(103, u'1'));
        EXPECT_EQ(Spalte(b, 1)[3], QStringLiteral("Ja"));
        // "j" is taken as "Ja" when the grid loses the focus.
        Taste(Qt::Key_Down);
        // Space first switches row 4 to "Nein". The unchanged flags below therefore show that "j"
        // was stored as "Ja"; had it been ignored, index 4 would now be 0.
        Taste(Qt::Key_Space);
        Tippen(QStringLiteral("j"));
        Taste(Qt::Key_Tab);
        EXPECT_EQ(Flags(3), QStringLiteral("100") + QString(103, u'1'));
        // Tab leaves the grid altogether instead of moving on to the next cell.
        EXPECT_NE(Fokus(), static_cast<QWidget*>(b.TDBGrid1));

        Klicken(b.MButton1[2]);   // "Alles verbieten"
        EXPECT_EQ(Memo(3), QString(106, u'0') + u';');
        EXPECT_EQ(Spalte(b, 1), QStringList(106, QStringLiteral("Nein")));
        // Reads the permissions back by the route the login uses, so the stored form is checked
        // against its reader and not just against the dialog.
        const auto login = BenutzerrechteLaden(3);
        EXPECT_EQ(std::count(login.begin(), login.end(), true), 0);
    });
}

TEST_F(BenutzerverwaltungFenster, PasswortNurSchreibbar)
{
    Zeigen([&](Benutzerverwaltung& b) {
        ASSERT_NO_FATAL_FAILURE(SlotWählen(b, 6));
        Klicken(b.MskText[0]);
        ASSERT_EQ(Fokus(), static_cast<QWidget*>(b.MskText[0]));
        EXPECT_EQ(b.MskText[0]->echoMode(), QLineEdit::Password);
        Tippen(QStringLiteral("geheim"));   // the field takes five characters, as the login's does
        EXPECT_EQ(b.MskText[0]->text(), QStringLiteral("gehei"));
        Taste(Qt::Key_Tab);
        EXPECT_TRUE(BenutzerPasswortPrüfen(6, QStringLiteral("gehei")));
        EXPECT_EQ(b.MskText[0]->text(), QString()) << "the field is cleared once the password is stored";
        EXPECT_EQ(b.MskText[0]->placeholderText(), Benutzerverwaltung::PasswortNotizGesetzt());
        EXPECT_TRUE(b.MButton1[3]->Enabled());
        // Comparing the stored string shows even a rewrite that the password check alone would
        // still accept.
        const QString hash = GespeichertesPasswort(6);

        // Leaving the empty field keeps the password; so does showing the slot again.
        Taste(Qt::Key_Tab, Qt::ShiftModifier);
        // An empty field means "unchanged", since a stored password is not displayed. Taking it as
        // a new, empty password would wipe the stored one whenever somebody tabs through.
        Taste(Qt::Key_Tab);
        EXPECT_EQ(GespeichertesPasswort(6), hash);
        ASSERT_NO_FATAL_FAILURE(SlotWählen(b, 7));
        ASSERT_NO_FATAL_FAILURE(SlotWählen(b, 6));
        EXPECT_EQ(b.MskText[0]->text(), QString());
        EXPECT_EQ(GespeichertesPasswort(6), hash);

        // "Passwort löschen" removes it.
        Klicken(b.MButton1[3]);
        EXPECT_FALSE(BenutzerPasswortGesetzt(6));
        EXPECT_FALSE(b.MButton1[3]->Enabled());
        EXPECT_EQ(b.MskText[0]->placeholderText(), Benutzerverwaltung::PasswortNotizLeer());
    });
}

TEST_F(BenutzerverwaltungFenster, AdministratorPasswortBleibtBeiEingeschalteterVerwaltung)
{
    // With this setting at 1 the administrator's password must not be deleted; the button answers
    // with a message instead.
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("FormZustand"), QStringLiteral("1")));
    SatzSchreiben(0, QString(), QString(106, u'1') + u';' + PasswortHash(QStringLiteral("chef")));
    // The whole memo, permissions and hash together, so the comparison at the end covers both the
    // refused deletion and the closing.
    const QString memo = Memo(0);
    Zeigen([&](Benutzerverwaltung& b) {
        ASSERT_NO_FATAL_FAILURE(SlotWählen(b, 0));
        Testskript skript({vbOK});
        Klicken(b.MButton1[3]);
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(QStringLiteral("Das Passwort des Administrators kann nicht gelöscht werden")));
        // The button follows the stored password, which is still there after the refusal.
        EXPECT_TRUE(b.MButton1[3]->Enabled());
        Klicken(b.MButton1[0]);
        EXPECT_FALSE(b.isVisible());
    });
    EXPECT_EQ(Memo(0), memo);
    EXPECT_TRUE(BenutzerPasswortPrüfen(0, QStringLiteral("chef")));
}

TEST_F(BenutzerverwaltungFenster, SchließenFragtNachDemAdministratorPasswort)
{
    enum class Weg { Knopf, Schließfeld };
    struct Fall {
        Weg weg;
        bool passwort;     // the administrator has one
        int antwort;       // to the question (0: none asked)
    };
    // Both ways of closing must behave alike, so each goes through the same three situations:
    // password present, question answered No, question answered Yes.
    const Fall fälle[] = {
        {Weg::Knopf, true, 0},      {Weg::Knopf, false, vbNo},      {Weg::Knopf, false, vbYes},
        {Weg::Schließfeld, true, 0}, {Weg::Schließfeld, false, vbNo}, {Weg::Schließfeld, false, vbYes},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(testing::Message() << int(f.weg) << "/" << f.passwort << "/" << f.antwort);
        // Written anew for each round, because answering Yes leaves a password behind that would
        // suppress the question in the next one.
        SatzSchreiben(0, QString(), f.passwort ? QStringLiteral("1;") + PasswortHash(QStringLiteral("chef")) : QStringLiteral("1;"));
        // Without the old file, the State value read after closing can only come from this round.
        QFile::remove(Ini());
        Zeigen([&](Benutzerverwaltung& b) {
            // An empty script goes with the rounds in which no question is expected.
            Testskript skript(f.antwort ? std::vector<int>{f.antwort} : std::vector<int>{});
            if (f.weg == Weg::Knopf)
                Klicken(b.MButton1[0]);
            else
                b.close();   // the window's close box
            if (f.antwort) {
                ASSERT_EQ(skript.gezeigt().size(), 1u);
                EXPECT_EQ(skript.gezeigt()[0].text, AdminFrage);
                EXPECT_EQ(skript.gezeigt()[0].titel, QStringLiteral("QZSoftwareBenutzer"));
                EXPECT_EQ(skript.gezeigt()[0].knöpfe(), vbYesNo);
                EXPECT_EQ(skript.gezeigt()[0].symbol(), vbQuestion);
                // The second button of a yes/no box is No, so pressing Enter without reading does
                // not choose Yes.
                EXPECT_EQ(skript.gezeigt()[0].vorgabeKnopf(), vbDefaultButton2);
            }
            if (f.antwort == vbYes) {
                // The dialog stays, on the administrator, with the focus in the password field.
                EXPECT_TRUE(b.isVisible());
                EXPECT_EQ(b.GewählterBenutzer(), 0);
                EXPECT_EQ(b.Combo1->currentText(), QStringLiteral("Administrator"));
                EXPECT_EQ(Fokus(), static_cast<QWidget*>(b.MskText[0]));
                Tippen(QStringLiteral("chef"));
                // No answer is supplied, as the second attempt must not ask again. The password
                // just typed therefore has to be stored by the time closing checks for one.
                Testskript ohneFrage;
                Klicken(b.MButton1[0]);
            }
            EXPECT_FALSE(b.isVisible());
        });
        // Closing stores the window's geometry.
        EXPECT_EQ(IniWertLesen(QString(), QStringLiteral("Benutzerverwaltung"), QStringLiteral("State"), QString(), Ini()),
                  QStringLiteral("0"));
        // The password is valid if it was there from the start or was typed after Yes. After No
        // there is still none, so the check must fail.
        EXPECT_EQ(BenutzerPasswortPrüfen(0, QStringLiteral("chef")), f.passwort || f.antwort == vbYes);
    }
}

TEST_F(BenutzerverwaltungFenster, FensterlageGespeichertUndWiederhergestellt)
{
    // Main window 1000 x 800 at (100, 50): the dialog opens at 70 per cent, centred on it.
    const QPoint mitte(100 + 150, 50 + 120);
    // 70 per cent of 1000 x 800. Centring leaves (1000 - 700) / 2 = 150 to the left and (800 -
    // 560) / 2 = 120 above, the offsets added to the main window's corner.
    const QSize siebzig(700, 560);
    Aufruf behalten;
    behalten.positionenBehalten = true;
    Zeigen([&](Benutzerverwaltung& b) {
        EXPECT_EQ(b.pos(), mitte);
        EXPECT_EQ(b.size(), siebzig);
        // Four different numbers, so that a mix-up of left, top, width and height in the stored
        // text would be noticed.
        b.setGeometry(30, 40, 620, 480);
        // No administrator password is set in this test, so every closing asks for one; No lets
        // the dialog close.
        Testskript skript({vbNo});
        Klicken(b.MButton1[0]);
    }, behalten);
    EXPECT_EQ(IniWertLesen(QString(), QStringLiteral("Benutzerverwaltung"), QStringLiteral("Position"), QString(), Ini()),
              QStringLiteral("30;40;620;480"));
    Zeigen([&](Benutzerverwaltung& b) {
        EXPECT_EQ(b.geometry(), QRect(30, 40, 620, 480));
        // Every control keeps its share of the window.
        EXPECT_GT(b.TDBGrid1->width(), b.width() * 8 / 10);
        EXPECT_LT(b.MButton1[0]->geometry().right(), b.width());
        EXPECT_LT(b.MButton1[0]->geometry().bottom(), b.height());
        Testskript skript({vbNo});
        Klicken(b.MButton1[0]);
    }, behalten);
    // Without kept positions the stored place is not used; grids without alternating colours.
    Aufruf schlicht;
    // The caller's switch is negative and the grid's property positive: true here must arrive as
    // false there.
    schlicht.ohneZebramuster = true;
    Zeigen([&](Benutzerverwaltung& b) {
        EXPECT_EQ(b.pos(), mitte);
        EXPECT_EQ(b.size(), siebzig);
        EXPECT_FALSE(b.TDBGrid1->AlternatingRowStyle);
        Testskript skript({vbNo});
        Klicken(b.MButton1[0]);
    }, schlicht);
}

TEST_F(BenutzerverwaltungFenster, F1NurMitHilfedatei)
{
    struct Fall {
        QString datei;
        bool hilfe;
    };
    // A file name alone is not enough: the .pdf counts as no help, just like the empty name, and
    // only the .chm turns it on.
    const Fall fälle[] = {{QString(), false},
                          {dir.file(QStringLiteral("qzbuch.pdf")), false},
                          {dir.file(QStringLiteral("QZBuch.chm")), true}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.datei.toStdString());
        // The counter runs on across the rounds, so each one is measured by its increase.
        const int vorher = HilfeAufrufe();
        Aufruf a;
        a.hilfedatei = f.datei;
        Zeigen([&](Benutzerverwaltung& b) {
            EXPECT_EQ(b.HilfeVorhanden(), f.hilfe);
            // The context number is set even when there is no help file to open.
            EXPECT_EQ(b.HilfeKontext(), 861);
            Taste(Qt::Key_F1);
            Taste(Qt::Key_Escape);   // no cancel: the dialog stays
            EXPECT_TRUE(b.isVisible());
            Testskript skript({vbNo});
            Klicken(b.MButton1[0]);
        }, a);
        EXPECT_EQ(HilfeAufrufe(), vorher + (f.hilfe ? 1 : 0));
        if (f.hilfe) {
            EXPECT_EQ(LetzteHilfeart(), Hilfeart::Thema);
            EXPECT_EQ(LetzterHilfekontext(), 861);
        }
    }
}

TEST_F(BenutzerverwaltungFenster, ZweiterAufrufZeigtDasGespeicherte)
{
    Zeigen([&](Benutzerverwaltung& b) {
        // The dialog opens on slot 2 with the focus in the user list, so one Tab reaches the name
        // and the next one the password.
        Taste(Qt::Key_Tab);
        Tippen(QStringLiteral("Erste"));
        Taste(Qt::Key_Tab);
        Tippen(QStringLiteral("pw1"));
        // The click takes the focus out of the password field, so "pw1" is stored without a
        // further Tab, and it sets all permissions of the same user.
        Klicken(b.MButton1[1]);
        Testskript skript({vbNo});
        Klicken(b.MButton1[0]);
    });
    Zeigen([&](Benutzerverwaltung& b) {
        EXPECT_EQ(b.Combo1->itemText(2), QStringLiteral("Benutzer 1: Erste"));
        EXPECT_EQ(b.MskText[1]->text(), QStringLiteral("Erste"));
        EXPECT_EQ(b.MskText[0]->text(), QString());
        EXPECT_EQ(b.MskText[0]->placeholderText(), Benutzerverwaltung::PasswortNotizGesetzt());
        EXPECT_EQ(Spalte(b, 1), QStringList(106, QStringLiteral("Ja")));
        Testskript skript({vbNo});
        Klicken(b.MButton1[0]);
    });
    // Checked after the second closing, so it also shows that opening and closing with an empty
    // password field has left the password alone.
    EXPECT_TRUE(BenutzerPasswortPrüfen(2, QStringLiteral("pw1")));
}
