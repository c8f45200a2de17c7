// A small dialog built with the buttons, driven by keyboard and mouse as a user would.
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "xpbutton/QZXPButton.h"

namespace {

// Checks how the buttons work together with a real dialog: default and cancel keys, access key,
// focus, a change of parent and deletion. The dialog holds a text field, a check button and two
// buttons that accept or reject. OffenerDialog shows it, waits until it is active and focuses the
// text, so each test starts from that state. The tests then send input and read click counts,
// focus, visibility, the dialog's result or a painted pixel.
class DemoDialog : public QDialog {
public:
    QLineEdit* Text;
    QZXPButton* chkMerken;
    QZXPButton* cmdOK;
    QZXPButton* cmdAbbrechen;

    DemoDialog()
    {
        setWindowTitle(QStringLiteral("Buchungstext"));
        // The creation order sets Qt's default tab order: Tab has to lead from the text to the
        // check button.
        Text = new QLineEdit(this);
        Text->setObjectName(QStringLiteral("Text"));
        chkMerken = knopf(QStringLiteral("chkMerken"), QStringLiteral("&Merken"));
        chkMerken->setCheckBoxBehaviour(true);
        cmdOK = knopf(QStringLiteral("cmdOK"), QStringLiteral("&OK"));
        cmdOK->setDefault(true);
        cmdAbbrechen = knopf(QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"));
        cmdAbbrechen->setCancel(true);
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(chkMerken);
        zeile->addStretch();
        zeile->addWidget(cmdOK);
        zeile->addWidget(cmdAbbrechen);
        auto* spalte = new QVBoxLayout(this);
        spalte->addWidget(Text);
        spalte->addLayout(zeile);
        // Click is emitted even when the text is refused, so a click count alone does not show
        // that the dialog closed. Blanks alone count as empty because of trimmed().
        connect(cmdOK, &QZXPButton::Click, this, [this] {
            if (Text->text().trimmed().isEmpty())
                Text->setFocus();  // nothing to take over yet
            else
                accept();
        });
        connect(cmdAbbrechen, &QZXPButton::Click, this, &QDialog::reject);
    }

private:
    // The object name is the key by which OffenerDialog::knopf finds the button again; the dialog
    // owns the button as its parent.
    QZXPButton* knopf(const QString& name, const QString& caption)
    {
        auto* b = new QZXPButton(this);
        b->setObjectName(name);
        b->setButtonType(QZXPButton::WindowsXP);
        b->setCaption(caption);
        b->setFixedSize(90, 26);
        return b;
    }
};

struct OffenerDialog {
    DemoDialog dlg;
    OffenerDialog()
    {
        dlg.show();
        dlg.activateWindow();
        // EXPECT is needed here because a fatal ASSERT returns from the function, which a
        // constructor does not allow. Focus is set only afterwards, since hasFocus() needs an
        // active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg, 60000));
        dlg.Text->setFocus();
    }
    // Gives null once the button is deleted or moved to another window, so take the pointer before
    // doing either.
    QZXPButton* knopf(const char* name) { return dlg.findChild<QZXPButton*>(QString::fromLatin1(name)); }
};

TEST(XPDemoDialog, EnterTakesTheTextThroughTheDefaultButton)
{
    OffenerDialog o;
    QSignalSpy ok(o.knopf("cmdOK"), &QZXPButton::Click);
    QTest::keyClick(o.dlg.Text, Qt::Key_Return);
    EXPECT_EQ(ok.count(), 1);
    EXPECT_TRUE(o.dlg.isVisible());  // empty text: stays open
    QTest::keyClicks(o.dlg.Text, QStringLiteral("Miete Januar"));
    QTest::keyClick(o.dlg.Text, Qt::Key_Return);
    // The spy counts both presses: 1 for the refused empty text, 2 after the accepted one.
    EXPECT_EQ(ok.count(), 2);
    EXPECT_FALSE(o.dlg.isVisible());
    EXPECT_EQ(o.dlg.result(), QDialog::Accepted);
}

TEST(XPDemoDialog, EscapeAndMouseClickCancel)
{
    {
        OffenerDialog o;
        QSignalSpy abbrechen(o.knopf("cmdAbbrechen"), &QZXPButton::Click);
        QTest::keyClick(o.dlg.Text, Qt::Key_Escape);
        EXPECT_EQ(abbrechen.count(), 1);
        EXPECT_EQ(o.dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(o.dlg.isVisible());
    }
    {
        // The first dialog is closed by now, so the mouse part needs a fresh one. Only the left
        // button may cancel.
        OffenerDialog o;
        QZXPButton* b = o.knopf("cmdAbbrechen");
        QTest::mouseClick(b, Qt::RightButton, {}, b->rect().center());
        EXPECT_TRUE(o.dlg.isVisible());
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        EXPECT_FALSE(o.dlg.isVisible());
        EXPECT_EQ(o.dlg.result(), QDialog::Rejected);
    }
}

TEST(XPDemoDialog, AccessKeyAndSpaceToggleTheCheckButton)
{
    OffenerDialog o;
    QZXPButton* merken = o.knopf("chkMerken");
    QTest::keyClick(o.dlg.Text, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(merken->Value());
    EXPECT_EQ(merken->LastState(), 2);  // a checked button stays pressed
    // Tab moves from the text to the check button; Space releases it again.
    QTest::keyClick(o.dlg.Text, Qt::Key_Tab);
    ASSERT_TRUE(merken->hasFocus());
    QTest::keyClick(merken, Qt::Key_Space);
    EXPECT_FALSE(merken->Value());
    // Right arrow moves on to the next button and left arrow back.
    QTest::keyClick(merken, Qt::Key_Right);
    EXPECT_TRUE(o.knopf("cmdOK")->hasFocus());
    QTest::keyClick(o.knopf("cmdOK"), Qt::Key_Left);
    ASSERT_TRUE(merken->hasFocus());
    // Enter on the focused check button leaves it as it is: the window's default button answers.
    QSignalSpy ok(o.knopf("cmdOK"), &QZXPButton::Click);
    QTest::keyClick(merken, Qt::Key_Return);
    EXPECT_FALSE(merken->Value());
    // The spy was created after the arrow keys, so the 1 stands for this Enter alone.
    EXPECT_EQ(ok.count(), 1);
}

TEST(XPDemoDialog, DefaultLookFollowsTheFocus)
{
    OffenerDialog o;
    QZXPButton* ok = o.knopf("cmdOK");
    QZXPButton* merken = o.knopf("chkMerken");
    // The default button shows the blue inner frame of the focused look while the focus is
    // in the text, and loses it when another button takes the focus.
    const quint32 blau = 0xE7AE8C;
    // Samples the second pixel column at half height, (1, 13) for a button 26 high, clear of the
    // corners. Bild() is called anew each time, so the colour reflects the present focus.
    auto rand = [](QZXPButton* b) {
        const QRgb p = b->Bild().pixel(1, b->height() / 2);
        return XPRgb(qRed(p), qGreen(p), qBlue(p));
    };
    EXPECT_EQ(rand(ok), blau);
    merken->setFocus();
    EXPECT_EQ(rand(merken), blau);
    EXPECT_NE(rand(ok), blau);
    o.dlg.Text->setFocus();
    EXPECT_EQ(rand(ok), blau);
}

// The old window must forget its default button and the new one must adopt it. The Click
// connection survives the move: it still reads the old dialog's empty text, so the click there
// only sets the focus and accepts nothing.
TEST(XPDemoDialog, DefaultButtonMovedToAnotherWindowAnswersItsEnter)
{
    OffenerDialog alt;
    QZXPButton* ok = alt.knopf("cmdOK");
    QSignalSpy klick(ok, &QZXPButton::Click);
    QDialog neu;
    auto* feld = new QLineEdit(&neu);
    ok->setParent(&neu);
    ok->move(0, 30);
    neu.show();
    // setParent() hides a widget, so showing the new window is not enough; the button needs its
    // own show().
    ok->show();
    QTest::keyClick(alt.dlg.Text, Qt::Key_Return);
    EXPECT_EQ(klick.count(), 0);
    QTest::keyClick(feld, Qt::Key_Return);
    EXPECT_EQ(klick.count(), 1);
}

// Deletes a focused check button, then the default button while another has the focus, then that
// focused one. Each delete also takes the button out of the dialog's children, so the dialog does
// not delete it again.
TEST(XPDemoDialog, FocusedButtonsCanBeDeleted)
{
    OffenerDialog o;
    QZXPButton* merken = o.knopf("chkMerken");
    merken->setFocus();
    ASSERT_TRUE(merken->hasFocus());
    delete merken;
    QZXPButton* abbrechen = o.knopf("cmdAbbrechen");
    abbrechen->setFocus();
    delete o.knopf("cmdOK");
    delete abbrechen;
    EXPECT_EQ(o.dlg.findChildren<QZXPButton*>().size(), 0);
}

} // namespace
