// The reversal dialog, driven offscreen through its named controls.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "BuchenTestHilfe.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "posting/fenster/Korrekturbuchung.h"
#include "testutil.h"

// Puts the open client into a known state, builds the dialog with fixed caller data, then types
// and clicks in its controls and reads back text, visibility and the answer of DatenAbbruch.
// Client settings and the receipt circle index have to be set before the dialog is built, because
// they decide its presets. Testskript supplies the answers to message boxes and records what was
// shown, so a test can check both the wording and the number of messages.
class KorrekturbuchungTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        // Runs first, so that the values below are laid over the base fixture's state and not
        // overwritten by it.
        BuchungsUmgebung::SetUp();
        Mandantstatus& m = OffenerMandant();
        // These two days become MinDate and MaxDate of the date field and also appear in its range
        // message.
        m.GeschäftsjahrVon = Date::fromYmd(2024, 1, 1);
        m.GeschäftsjahrBis = Date::fromYmd(2024, 12, 31);
        m.Belegkreislauf = 0;
        m.LetzteBelegnummern.clear();
        // The keys written below end in 2024. With another current year the dialog would look
        // under other keys and find no circles.
        ASSERT_EQ(m.AktuellesBuchungsjahr, 2024);
        // The dialog loads the circles afresh from the client settings.
        ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("BelegKreislauf2024"), QStringLiteral("R0099;K0001;")));
        // Both settings are lists read by position: index 0 pairs R0099 with action 0, index 1
        // pairs K0001 with action 1. The tests below show the effect: action 0 offers the next
        // number, action 1 repeats the stored one.
        ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("BelegKreisKopierAktion2024"), QStringLiteral("0;1;")));
    }

    // Returns a new dialog owned by the caller. Changes to the open client must come before this
    // call, as an existing dialog keeps the number it was given.
    std::unique_ptr<Korrekturbuchung> Dialog()
    {
        auto d = std::make_unique<Korrekturbuchung>();
        d->Daten(Date::fromYmd(2024, 3, 15), QStringLiteral("B1"), QFont(QStringLiteral("Tahoma"), 11), QStringLiteral("ID7"));
        return d;
    }

    // Finds a child control at any depth by its object name. It uses EXPECT because ASSERT macros
    // only work in functions that return void; a wrong name is therefore reported by name and the
    // null pointer goes back to the caller.
    template <typename T>
    static T* Element(QWidget& d, const char* name)
    {
        T* w = d.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(KorrekturbuchungTest, PresetsFromTheCallerAndTheReceiptCircle)
{
    auto d = Dialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Korrekturbuchung"));
    EXPECT_EQ(Element<QLineEdit>(*d, "TDBDate1")->text(), QStringLiteral("15.03.2024"));
    // Index 0 is the active circle: R0099 counted up by one gives R0100, with the letter and the
    // width of five characters kept.
    EXPECT_EQ(Element<QLineEdit>(*d, "Text1(0)")->text(), QStringLiteral("R0100"));
    EXPECT_EQ(Element<QLineEdit>(*d, "Text1(1)")->text(), QStringLiteral("ID7"));
    // The text is composed from the receipt number B1 that was handed to Daten.
    EXPECT_EQ(Element<QLineEdit>(*d, "Text1(2)")->text(), QStringLiteral("Generalumkehr zu Beleg B1"));
    EXPECT_EQ(Element<QLineEdit>(*d, "Text1(0)")->maxLength(), 5);
    EXPECT_EQ(Element<QLineEdit>(*d, "Text1(2)")->maxLength(), 50);
    EXPECT_EQ(Element<QLineEdit>(*d, "Text1(1)")->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(Element<QPushButton>(*d, "Command1(0)")->text(), QStringLiteral("Abbruch"));
    EXPECT_EQ(Element<QPushButton>(*d, "Command1(1)")->text(), QStringLiteral("OK"));

    // Index 1 selects K0001 with action 1. A new dialog is built for each check; the temporary
    // lives until the end of the statement, so its text can still be read.
    OffenerMandant().Belegkreislauf = 1;
    EXPECT_EQ(Element<QLineEdit>(*Dialog(), "Text1(0)")->text(), QStringLiteral("K0001")) << "copied, not counted up";
    // An index of -1 stands for no chosen circle and leaves the number empty.
    OffenerMandant().Belegkreislauf = -1;
    EXPECT_TRUE(Element<QLineEdit>(*Dialog(), "Text1(0)")->text().isEmpty());
    // Counting switched off: no circle is chosen, whatever index was chosen last.
    for (int16_t kreis : {int16_t(0), int16_t(1)}) {
        // Both indexes gave a number above, R0100 and K0001, so an empty field here can only come
        // from the switch in the next statement.
        OffenerMandant().Belegkreislauf = kreis;
        OffenerMandant().Beleghochzählen = false;
        EXPECT_TRUE(Element<QLineEdit>(*Dialog(), "Text1(0)")->text().isEmpty()) << kreis;
    }
}

TEST_F(KorrekturbuchungTest, ButtonsAndEscapeHideTheDialogWithTheirAnswer)
{
    auto d = Dialog();
    // Uses show() and not a modal call, which would not return before the dialog was closed and
    // would leave the test no chance to send keys.
    d->show();
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->DatenAbbruch());

    // The same dialog is shown again with the answer of Escape still in it. OK has to turn that
    // true into false.
    d->show();
    QTest::mouseClick(Element<QPushButton>(*d, "Command1(1)"), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->DatenAbbruch());
    // The date can still be read after the dialog is hidden; hiding does not reset the field.
    EXPECT_EQ(d->TDBDate1->Value().toDate(), Date::fromYmd(2024, 3, 15));

    // The answer is now false from OK, so the cancel button has to set it back to true.
    d->show();
    QTest::mouseClick(Element<QPushButton>(*d, "Command1(0)"), Qt::LeftButton);
    EXPECT_TRUE(d->DatenAbbruch());
}

TEST_F(KorrekturbuchungTest, DateOutsideTheFiscalYearOrNoDateIsPutBack)
{
    auto d = Dialog();
    d->show();
    QLineEdit* datum = Element<QLineEdit>(*d, "TDBDate1");

    // Setting the text alone checks nothing; Return triggers the check. Once accepted, 10.04.2024
    // is the value that the next rejected input falls back to, so the order of these steps
    // matters.
    datum->setText(QStringLiteral("10.04.2024"));
    {
        Testskript keineMeldung;
        QTest::keyClick(datum, Qt::Key_Return);
    }
    EXPECT_EQ(datum->text(), QStringLiteral("10.04.2024"));

    // A real calendar date, but two days after MaxDate, so it gets the range message and not the
    // one for an invalid date.
    datum->setText(QStringLiteral("02.01.2025"));
    {
        Testskript s({vbOK});
        QTest::keyClick(datum, Qt::Key_Return);
        EXPECT_EQ(s.texte(), QStringList{QStringLiteral("Die Eingabe ist nicht im zulässigen Bereich!\r01.01.2024 - 31.12.2024")});
    }
    EXPECT_EQ(datum->text(), QStringLiteral("10.04.2024")) << "the previous value comes back";

    // February has no 31st day. Unlike the range error, this restores the date passed to Daten,
    // 15.03.2024, and not the last accepted one, 10.04.2024.
    datum->setText(QStringLiteral("31.02.2024"));
    {
        Testskript s({vbOK});
        QTest::keyClick(datum, Qt::Key_Return);
        EXPECT_EQ(s.texte(), QStringList{QStringLiteral("Sie haben kein gültiges Datum eingegeben!\rDas ursprüngliche Datum wird eingesetzt.")});
    }
    EXPECT_EQ(datum->text(), QStringLiteral("15.03.2024")) << "the date given to the dialog comes back";

    // OK with a date that was never left checks it first.
    datum->setText(QString());
    {
        Testskript s({vbOK});
        QTest::mouseClick(Element<QPushButton>(*d, "Command1(1)"), Qt::LeftButton);
        // Exactly one message: the empty date is checked once by the click on OK, not a second
        // time.
        EXPECT_EQ(s.gezeigt().size(), 1u);
    }
    EXPECT_EQ(d->TDBDate1->Value().toDate(), Date::fromYmd(2024, 3, 15));
}

TEST_F(KorrekturbuchungTest, EnterMovesToTheNextFieldAndF1NeverBlocks)
{
    auto d = Dialog();
    d->show();
    // Focus changes only take effect in the active window, and the status texts and focusWidget()
    // below depend on them.
    QApplication::setActiveWindow(d.get());
    // Waits up to 60000 ms for slow machines and stops the test if the window does not become
    // active, since no later focus check would mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get(), 60000));
    QLineEdit* belegNr = Element<QLineEdit>(*d, "Text1(0)");
    belegNr->setFocus();
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Eingabefeld Beleg-Nr"));
    QTest::keyClick(belegNr, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Element<QLineEdit>(*d, "Text1(1)"));
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Eingabefeld Ident-Nr"));
    // The key goes straight to the last text field, although the focus is on Text1(1). From there
    // Return moves on to the OK button but does not press it.
    QTest::keyClick(Element<QLineEdit>(*d, "Text1(2)"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Element<QPushButton>(*d, "Command1(1)"));
    EXPECT_TRUE(d->isVisible()) << "Enter never closes the dialog";

    // No help file here: the status bar says so, nothing opens or blocks.
    QTest::keyClick(belegNr, Qt::Key_F1);
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Es ist keine Hilfedatei installiert."));
    EXPECT_TRUE(d->isVisible());
    // A dialog that nobody has answered counts as cancelled, so a caller cannot mistake it for an
    // OK.
    EXPECT_TRUE(d->DatenAbbruch()) << "no button was pressed";
}

// Both halves start from the same empty date. Leaving with Tab must bring the message and the old
// date back, while Escape must close the dialog without running that check.
TEST_F(KorrekturbuchungTest, EscapeFromAnEmptyDateCancelsWithoutAMessage)
{
    auto d = Dialog();
    d->show();
    QApplication::setActiveWindow(d.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get(), 60000));
    QLineEdit* datum = Element<QLineEdit>(*d, "TDBDate1");
    datum->setFocus();
    datum->setText(QString());
    {
        Testskript s({vbOK});   // Tab leaves the field: its check runs
        QTest::keyClick(datum, Qt::Key_Tab);
        EXPECT_EQ(s.gezeigt().size(), 1u);
    }
    EXPECT_EQ(datum->text(), QStringLiteral("15.03.2024"));

    // The first half has restored the date, so the field is emptied again to give Escape the same
    // invalid content.
    datum->setFocus();
    datum->setText(QString());
    {
        Testskript keineMeldung;   // the dialog hides: the field is not left for another one
        QTest::keyClick(datum, Qt::Key_Escape);
    }
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->DatenAbbruch());
}

TEST_F(KorrekturbuchungTest, ScreenshotShowsTheDateFieldWithTheFiscalYear)
{
    auto d = Dialog();
    d->show();
    // Lets pending layout and paint events run, so that the widths measured below are final.
    QApplication::processEvents();
    // Looked up by its own type, because TypeName, Value and the date limits are not members of
    // QLineEdit.
    auto* datum = d->findChild<TDBDate*>(QStringLiteral("TDBDate1"));
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(datum->TypeName(), QStringLiteral("TDBDate"));
    EXPECT_EQ(datum->text(), QStringLiteral("15.03.2024"));
    EXPECT_EQ(datum->Value().toDate(), Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(datum->MinDate, Date::fromYmd(2024, 1, 1));
    EXPECT_EQ(datum->MaxDate, Date::fromYmd(2024, 12, 31));
    // Nothing is cut off: the date and the preset text fit their fields, every label its box.
    EXPECT_GE(datum->contentsRect().width(), datum->fontMetrics().horizontalAdvance(datum->text()));
    QLineEdit* text = Element<QLineEdit>(*d, "Text1(2)");
    // Compares pixel widths: the advance of the whole preset text in the field's font must fit
    // into the inner rectangle.
    EXPECT_GE(text->contentsRect().width(), text->fontMetrics().horizontalAdvance(text->text()));
    for (QLabel* l : d->findChildren<QLabel*>())
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    const QString pfad = testutil::Bildschirmfoto(d.get(), QStringLiteral("korrekturbuchung"));
    ASSERT_FALSE(pfad.isEmpty());
    // A size above 1000 bytes rules out an empty or barely started image file.
    EXPECT_GT(QFile(pfad).size(), 1000);
}
