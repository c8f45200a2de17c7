// The booking options dialog driven through its controls: its pages, the restricted mode of the
// booking table, cancelling, saving, the help of a focused control, and the options command of the
// booking entry window that runs it modally and takes over what it changed.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "BuchungsUmgebung.h"
#include "ImDialog.h"
#include "booking/fenster/BuchungsOptionen.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "platform/controls/TDBCombo.h"
#include "platform/ui/fenster/Bilder.h"
#include "testutil.h"
#include "ui/BuchungsmaskeLayout.h"
#include "ui/Fensterregister.h"

namespace {

class BuchungsOptionenFensterTest : public BuchungsUmgebung {
protected:
    // Form 0 loads the standard layout into the shared mask state, so each test starts from the
    // same elements. The last test passes -1 to get the user mask instead.
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        int16_t form = 0;
        BuchungsmaskeStandardlayout(form);
    }

    // Opens the dialog with show() instead of a modal loop, so the test keeps control and can
    // click on its own. The caller owns the dialog and can still read its controls and result
    // after it was closed.
    static std::unique_ptr<BuchungsOptionen> Zeigen(bool sperre = false)
    {
        auto d = std::make_unique<BuchungsOptionen>(sperre);
        d->show();
        QApplication::processEvents();
        return d;
    }
};

TEST_F(BuchungsOptionenFensterTest, SeitenAlsBild)
{
    // The list of unknown names is shared, so it is emptied before the dialog is built; what it
    // holds afterwards was added since then.
    UnbekannteBildnamenLeeren();
    auto d = Zeigen();
    // Three pages and every button carry a picture the picture table knows.
    EXPECT_TRUE(UnbekannteBildnamen().isEmpty()) << UnbekannteBildnamen().join(u' ').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(d->VideoSoftIndexTab1->tabIcon(i).isNull()) << i;
    for (QPushButton* k : d->Commask1)
        EXPECT_FALSE(k->icon().isNull()) << k->objectName().toStdString();
    // Parts of the screenshot names, in the order of the tabs. They are plain ASCII, unlike the
    // tab text "Prüfen / Belege" checked below.
    const char* namen[] = {"Allgemeines", "Maskenaufbau", "Pruefen_Belege", "Pflichtfelder"};
    ASSERT_EQ(d->VideoSoftIndexTab1->count(), 4);
    for (int i = 0; i < 4; ++i) {
        // The page must be current and its events handled before the picture is taken, or the
        // screenshot could show the page before it.
        d->VideoSoftIndexTab1->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_FALSE(testutil::Bildschirmfoto(d.get(), QStringLiteral("BuchungsOptionen_") + QString::fromUtf8(namen[i])).isEmpty());
    }
    EXPECT_EQ(d->VideoSoftIndexTab1->tabText(2), QStringLiteral("Prüfen / Belege"));
    EXPECT_EQ(d->List1[0]->count(), MaskenelementAnzahl);
    EXPECT_EQ(d->List1[1]->count(), BuchungsoptionenEingabecodes);
    EXPECT_EQ(d->TDBGrid2->rowCount(), 9);
    EXPECT_EQ(d->TDBGrid1->rowCount(), 30);
}

TEST_F(BuchungsOptionenFensterTest, AbbruchÄndertNichts)
{
    // These are copies, not references to the shared state, so the comparison after cancelling has
    // the old values to compare with.
    const auto elementeVorher = Maskenelemente();
    const QString folgeVorher = Maskenallgemein().Tabfolge;
    const bool neueingabe = Optionen().NeuEingabeFortsetzen;
    auto d = Zeigen();
    // List rows count from 0 and mask elements from 1, so row 6 edits element 7, the one compared
    // below.
    d->List1[0]->setCurrentRow(6);
    QTest::keyClicks(d->Text1[0], QStringLiteral("Text"));
    d->FeldAusblenden->click();
    d->List1[1]->setCurrentRow(0);
    // The four buttons used in these tests are 0 cancel, 1 OK, 2 move down and 3 move up.
    d->Commask1[2]->click();
    d->Check1[11]->click();
    d->TDBGrid2->item(0, 1)->setCheckState(Qt::Checked);
    d->Commask1[0]->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(Maskenelemente()[7].Tag, elementeVorher[7].Tag);
    EXPECT_EQ(Maskenelemente()[7].Verborgen, elementeVorher[7].Verborgen);
    EXPECT_EQ(Maskenallgemein().Tabfolge, folgeVorher);
    EXPECT_EQ(Optionen().NeuEingabeFortsetzen, neueingabe);
    // The box checked in the grid must not have created the setting for mandatory fields either.
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("PflichtfelderBuchmaske"), Variant(), true).isEmpty());
}

TEST_F(BuchungsOptionenFensterTest, OkSpeichertWasDieSteuerelementeZeigen)
{
    // Lives until the end of the test, where its list of texts must still be empty.
    Testskript s;
    auto d = Zeigen();
    // Mask page: a label with ";", the gross amount cannot be hidden, the cost centre can.
    d->List1[0]->setCurrentRow(6);
    // A stored element separates its values with ";", so a semicolon in the label would shift
    // them. It is saved as a blank: "Text neu".
    QTest::keyClicks(d->Text1[0], QStringLiteral("Text;neu"));
    d->List1[0]->setCurrentRow(10);
    d->FeldAusblenden->click();
    EXPECT_FALSE(d->FeldAusblenden->isChecked());
    d->List1[0]->setCurrentRow(3);
    // The state expected after the click, taken from the state before it, so the test does not
    // depend on whether the layout starts with the cost centre hidden.
    const bool kostenAus = !d->FeldAusblenden->isChecked();
    d->FeldAusblenden->click();
    EXPECT_EQ(d->FeldAusblenden->isChecked(), kostenAus);
    // Input order: up on the first row does nothing, down moves "Belegdatum" to the second place.
    d->List1[1]->setCurrentRow(0);
    d->Commask1[3]->click();
    EXPECT_EQ(d->List1[1]->currentRow(), 0);
    d->Commask1[2]->click();
    EXPECT_EQ(d->List1[1]->currentRow(), 1);
    EXPECT_EQ(d->List1[1]->item(1)->text(), QStringLiteral("Belegdatum"));
    // Other pages.
    d->Kopierfelder->item(1)->setCheckState(Qt::Checked);
    d->Combo3->setCurrentText(QStringLiteral("Netto"));
    // Column 1 holds the check box of a mandatory field, column 2 its message. Both end up in the
    // one setting string read back below.
    d->TDBGrid2->item(0, 1)->setCheckState(Qt::Checked);
    d->TDBGrid2->item(0, 2)->setText(QStringLiteral("Beleg fehlt"));
    // Checking the box also changes the cell's text, and row 2 is saved as index 2 of
    // BelegkreisKopieren.
    d->TDBGrid1->item(2, 2)->setCheckState(Qt::Checked);
    EXPECT_EQ(d->TDBGrid1->item(2, 2)->text(), QStringLiteral("Kopieren"));
    d->Commask1[1]->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);

    EXPECT_EQ(Maskenelemente()[7].Tag, QStringLiteral("Text neu"));
    EXPECT_FALSE(Maskenelemente()[11].Verborgen);
    EXPECT_EQ(Maskenelemente()[4].Verborgen, kostenAus);
    // Moving the first entry down swaps codes 1 and 2 and leaves the rest, so the order starts
    // with 2,1,3.
    EXPECT_TRUE(Maskenallgemein().Tabfolge.startsWith(QLatin1String("2,1,3,")));
    EXPECT_TRUE(MaskenlayoutGeändert());
    EXPECT_TRUE(Optionen().BuchungsMaskeKopierfeld[1]);
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Speicherfeld"), QString()), QStringLiteral("Netto"));
    // One entry for each of the nine grid rows, joined by "~": the check mark as -1 or 0, then "|"
    // and the message. The eight untouched rows give "0|".
    EXPECT_EQ(EinstellungLesen(QStringLiteral("PflichtfelderBuchmaske"), Variant(), true),
              QStringLiteral("-1|Beleg fehlt~0|~0|~0|~0|~0|~0|~0|~0|"));
    EXPECT_TRUE(OffenerMandant().BelegkreisKopieren[2]);
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
}

TEST_F(BuchungsOptionenFensterTest, AusDerBuchungstabelleOhneMaskeUndPflichtfelder)
{
    const auto elementeVorher = Maskenelemente();
    // The flag is shared and may still be set, so it is cleared here; otherwise the check after OK
    // would say nothing about this dialog.
    MaskenlayoutGeändert() = false;
    auto d = Zeigen(true);
    EXPECT_FALSE(d->VideoSoftIndexTab1->isTabEnabled(1));
    EXPECT_FALSE(d->VideoSoftIndexTab1->isTabEnabled(3));
    EXPECT_TRUE(d->VideoSoftIndexTab1->isTabEnabled(2));
    // The mask page is not just disabled but left unfilled, so OK must not write mask elements
    // from it.
    EXPECT_EQ(d->List1[0]->count(), 0);
    d->Check1[4]->click();   // would ask for a new mask from the booking entry window
    d->Check1[12]->click();
    // Read after the click, so the check holds whichever way the option stood before. It shows
    // that OK still saves general options in the restricted mode.
    const bool pfeile = d->Check1[12]->isChecked();
    d->Commask1[1]->click();
    EXPECT_EQ(Optionen().AufAbPfeileVerwenden, pfeile);
    EXPECT_FALSE(MaskenlayoutGeändert());
    EXPECT_EQ(Maskenelemente()[1].Tag, elementeVorher[1].Tag);
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("PflichtfelderBuchmaske"), Variant(), true).isEmpty());
}

TEST_F(BuchungsOptionenFensterTest, HilfeUndEingabetaste)
{
    auto d = Zeigen();
    // Qt gives keyboard focus to a control in the active window, and the help text and
    // focusWidget() depend on that focus.
    d->activateWindow();
    d->VideoSoftIndexTab1->setCurrentIndex(0);
    d->Check1[11]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Einstellung: Neueingabe fortsetzen ein/aus"));
    // Return has to move the focus on to another control, as a Tab would.
    QTest::keyClick(d->Check1[11], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), d->Check1[11]);
    EXPECT_TRUE(d->isVisible());   // Enter does not close the dialog
    d->Combo2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Anzeigeformat für das EA-Kürzel auswählen"));
}

TEST_F(BuchungsOptionenFensterTest, OptionenDerBuchungsmaske)
{
    // The options command finds its dialog through the shared window register. It is emptied
    // first, filled with this dialog alone and emptied again at the end.
    FensterregisterLeeren();
    BuchungsoptionenRegistrieren();
    Buchungsmaske f;
    f.resize(1200, 800);
    f.show();
    QApplication::processEvents();
    // The option must start as false, or finding it true after the dialog would prove nothing.
    ASSERT_FALSE(f.SplittbuchungSchleppen);
    // Set inside the handler, since a dialog that never opened would otherwise skip the checks in
    // there unnoticed.
    bool gesehen = false;
    // The dialog runs modally: it is answered from inside its own event loop.
    ImDialog(QStringLiteral("BuchungsOptionen"), [&gesehen](QDialog& dialog) {
        auto* d = dynamic_cast<BuchungsOptionen*>(&dialog);
        ASSERT_NE(d, nullptr);
        gesehen = true;
        // Opened from the entry window, the dialog must not be in the restricted mode.
        EXPECT_FALSE(d->Modell.AufrufSperre);
        d->Check1[21]->setChecked(true);
        d->Combo3->setCurrentText(QStringLiteral("Netto"));
        // OK also ends the modal loop, which lets the command below return.
        d->Commask1[1]->click();
    });
    // Blocks until the handler has closed the dialog, so the handler has to be in place before
    // this call.
    f.ActiveBar21_ToolClick(QStringLiteral("Optionen"));
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(f.SplittbuchungSchleppen);
    EXPECT_EQ(f.Speicherfeldname, QStringLiteral("Netto"));
    FensterregisterLeeren();
}

TEST_F(BuchungsOptionenFensterTest, AusgeblendetesElementWirdZurGespeichertenBenutzermaske)
{
    FensterregisterLeeren();
    BuchungsoptionenRegistrieren();
    // Copies of the shared layout, put back at the end because this test changes and saves it.
    const auto elemente = Maskenelemente();
    const auto allgemein = Maskenallgemein();
    int16_t form = 0;
    BuchungsmaskeStandardlayout(form);
    Buchungsmaske f;
    f.resize(1200, 800);
    f.show();
    QApplication::processEvents();
    ASSERT_FALSE(f.BelegNummer[0]->isHidden());
    bool gesehen = false;
    ImDialog(QStringLiteral("BuchungsOptionen"), [&gesehen](QDialog& dialog) {
        auto* d = dynamic_cast<BuchungsOptionen*>(&dialog);
        ASSERT_NE(d, nullptr);
        gesehen = true;
        d->VideoSoftIndexTab1->setCurrentIndex(1);
        d->List1[0]->setCurrentRow(1);   // element 2, the receipt number
        ASSERT_FALSE(d->FeldAusblenden->isChecked());
        d->FeldAusblenden->click();
        d->Commask1[1]->click();
    });
    f.ActiveBar21_ToolClick(QStringLiteral("Optionen"));
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(f.BelegNummer[0]->isHidden()) << "the window shows the changed layout at once";
    // -1 stands for the user mask: a changed layout no longer counts as the standard form.
    EXPECT_EQ(f.AktiveMaskenform, -1);
    // The key carries the element number in two digits, and the hidden flag is stored as True
    // between semicolons.
    const QString gespeichert = IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Element02"), QString());
    EXPECT_TRUE(gespeichert.contains(QStringLiteral(";True;"))) << gespeichert.toStdString();
    // The next start reads it as the user mask.
    int16_t benutzer = -1;
    BuchungsmaskeStandardlayout(benutzer);
    EXPECT_EQ(benutzer, -1);
    EXPECT_TRUE(Maskenelemente()[2].Verborgen);
    Maskenelemente() = elemente;
    Maskenallgemein() = allgemein;
    FensterregisterLeeren();
}

}  // namespace
