// Events of the button: Click from Value, mouse, Space and access key; mouse-over pair;
// the address opened after a click.
#include <functional>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "XPTestHelfer.h"

using namespace xptest;

namespace {

// Records the addresses handed to the desktop instead of opening them.
struct UrlZeuge {
    // Addresses are kept in the order they were opened, so a test can check both how many there
    // were and which came first.
    QList<QUrl> geoeffnet;
    // The opener is set on the class, not on one button, so it serves all buttons while this
    // object lives. The lambda keeps this, so declare the witness before the button: it is then
    // destroyed after it.
    UrlZeuge()
    {
        QZXPButton::setUrlOpener([this](const QUrl& u) {
            geoeffnet << u;
            return true;
        });
    }
    // Setting an empty function drops the lambda, which would otherwise refer to a destroyed
    // object in the next test.
    ~UrlZeuge() { QZXPButton::setUrlOpener({}); }
};

// Knopf whose window is active and whose button has the focus, as keyboard and access key tests
// need. The default caption "Sa&ve" is what makes Alt+V the access key in the tests below.
struct AktiverKnopf : Knopf {
    explicit AktiverKnopf(const QString& caption = QStringLiteral("Sa&ve"))
        : Knopf(QZXPButton::Windows32bit, {100, 30}, caption)
    {
        host->activateWindow();
        // Activation comes from the window system and arrives later, so the wait returns as soon
        // as it happens and gives up after 60000 ms. EXPECT is used because gtest's ASSERT macros
        // cannot return from a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.get(), 60000));
        // Focus is requested after activation, since a Qt widget reports focus only while its
        // window is the active one.
        b->setFocus();
    }
};

TEST(XPEreignis, SettingValueRaisesClickAtRunTimeOnly)
{
    Knopf k(QZXPButton::Windows32bit);
    QSignalSpy klick(k.b, &QZXPButton::Click);
    // Both directions count: false to true is one Click and true to false another, which gives the
    // 2 below.
    k.b->setValue(true);
    k.b->setValue(false);
    EXPECT_EQ(klick.count(), 2);

    k.b->setUserMode(false);  // design time
    // The value changes here too, but with user mode off the count must stay at 2.
    k.b->setValue(true);
    EXPECT_EQ(klick.count(), 2);

    // Reading a stored value raises nothing.
    k.b->setUserMode(true);
    XPPropertyBag bag;
    bag.WriteProperty(QStringLiteral("VALUE"), true);
    // ReadProperties stores VALUE without the Click that setValue raises, so loading a saved
    // button does not run its handlers.
    k.b->ReadProperties(bag);
    EXPECT_TRUE(k.b->Value());
    EXPECT_EQ(klick.count(), 2);
}

TEST(XPEreignis, LeftClickRaisesMouseEventsThenClick)
{
    Knopf k(QZXPButton::Windows32bit);
    QStringList folge;
    // The arguments are non-const references because a handler may change them. The left button
    // arrives as 1, hence "down1" and "up1".
    QObject::connect(k.b, &QZXPButton::MouseDown, [&](short& b, short&, float&, float&) { folge << QStringLiteral("down%1").arg(b); });
    QObject::connect(k.b, &QZXPButton::MouseUp, [&](short& b, short&, float&, float&) { folge << QStringLiteral("up%1").arg(b); });
    QObject::connect(k.b, &QZXPButton::Click, [&] { folge << QStringLiteral("click"); });
    QTest::mousePress(k.b, Qt::LeftButton, {}, QPoint(50, 15));
    // LastState is 2 while the button looks pressed and 0 when it is back at rest.
    EXPECT_EQ(k.b->LastState(), 2);
    QTest::mouseRelease(k.b, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(k.b->LastState(), 0);
    // MouseUp comes before Click, so a Click handler can count on the mouse sequence being
    // finished.
    EXPECT_EQ(folge, (QStringList{"down1", "up1", "click"}));

    // Released outside the button: no click.
    folge.clear();
    press(k.b);
    // x = 150 lies outside the button. MouseUp is still delivered because the press began inside,
    // but the click is dropped.
    release(k.b, Qt::LeftButton, {150, 15});
    EXPECT_EQ(folge, (QStringList{"down1", "up1"}));
}

TEST(XPEreignis, RightButtonRaisesNoClickAndKeepsTheLook)
{
    UrlZeuge zeuge;
    Knopf k(QZXPButton::Windows32bit);
    k.b->setUrl(QStringLiteral("https://www.example.org/"));
    QSignalSpy klick(k.b, &QZXPButton::Click);
    QSignalSpy runter(k.b, &QZXPButton::MouseDown);
    // The deep copy keeps the look from before the press, so the comparison below does not depend
    // on later drawing.
    const QImage vorher = k.bild().copy();
    press(k.b, Qt::RightButton);
    EXPECT_EQ(k.b->LastState(), 0);
    EXPECT_EQ(k.bild(), vorher);
    release(k.b, Qt::RightButton);
    // The right button is still reported to MouseDown handlers. Only the pressed look, the Click
    // and the opening of the address are left out.
    EXPECT_EQ(runter.count(), 1);
    EXPECT_EQ(klick.count(), 0);
    EXPECT_TRUE(zeuge.geoeffnet.isEmpty());
}

TEST(XPEreignis, DoubleClickShowsThePressAgainWithoutASecondClick)
{
    Knopf k(QZXPButton::Windows32bit);
    // All four arguments go into one list of floats, so button, shift and position are compared
    // together. Whole numbers this small are exact in a float.
    QList<QList<float>> runter;
    QObject::connect(k.b, &QZXPButton::MouseDown, [&](short& b, short& s, float& x, float& y) {
        runter << QList<float>{float(b), float(s), x, y};
    });
    QSignalSpy klick(k.b, &QZXPButton::Click);
    press(k.b, Qt::LeftButton, {40, 12});
    release(k.b, Qt::LeftButton, {40, 12});
    // This follows the order Qt uses for a double click: press, release, double click, release.
    // The third event takes the place of a second press.
    sende(k.b, QEvent::MouseButtonDblClick, {40, 12}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(k.b->LastState(), 2);
    release(k.b, Qt::LeftButton, {40, 12});
    EXPECT_EQ(k.b->LastState(), 0);
    // The double click raises MouseDown a second time with button 1, but with position 0, 0
    // instead of 40, 12. A handler must not rely on the coordinates of that second event.
    EXPECT_EQ(runter, (QList<QList<float>>{{1, 0, 40, 12}, {1, 0, 0, 0}}));
    // The release that ends the double click restores the look but adds no Click, so the count is
    // still the 1 from the first release.
    EXPECT_EQ(klick.count(), 1);
}

TEST(XPEreignis, MouseDownHandlerCanCancelTheClick)
{
    Knopf k(QZXPButton::Windows32bit);
    // The button looks at b again after the handler returns. Set to 0, it no longer names the left
    // button, and the release that follows raises no Click.
    QObject::connect(k.b, &QZXPButton::MouseDown, [](short& b, short&, float&, float&) { b = 0; });
    QSignalSpy klick(k.b, &QZXPButton::Click);
    press(k.b);
    release(k.b);
    EXPECT_EQ(klick.count(), 0);
}

TEST(XPEreignis, OnlySpaceClicksTheFocusedButton)
{
    UrlZeuge zeuge;
    AktiverKnopf k;
    k.b->setUrl(QStringLiteral("https://www.example.org/"));
    QSignalSpy klick(k.b, &QZXPButton::Click);
    QSignalSpy taste(k.b, &QZXPButton::KeyDown);
    // Return and Enter are in this list because the button is not a default button here. After
    // setDefault(true) Return does click, as HandlerMayDeleteTheButton shows.
    const Qt::Key tasten[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_A, Qt::Key_Escape, Qt::Key_F5, Qt::Key_Delete};
    for (Qt::Key t : tasten) {
        QTest::keyClick(k.b, t);
        EXPECT_EQ(klick.count(), 0) << t;
        EXPECT_EQ(k.b->LastState(), 0) << t;
    }
    // This count proves that the keys reached the button, so the zero clicks above are a decision
    // of the button and not lost events.
    EXPECT_EQ(taste.count(), int(std::size(tasten))) << "each key still raises KeyDown";
    EXPECT_TRUE(zeuge.geoeffnet.isEmpty());
    QTest::keyClick(k.b, Qt::Key_Space);
    EXPECT_EQ(klick.count(), 1);
    // Space raises Click but leaves the address closed, unlike a left click with the mouse.
    EXPECT_TRUE(zeuge.geoeffnet.isEmpty());
}

TEST(XPEreignis, SpacePressesAndItsReleaseClicks)
{
    AktiverKnopf k;
    QSignalSpy klick(k.b, &QZXPButton::Click);
    QTest::keyPress(k.b, Qt::Key_Space);
    EXPECT_EQ(k.b->LastState(), 2);
    EXPECT_EQ(k.at(0, 15), 0x000000u);  // pressed bevel
    // The press changes only the look. Click waits for the release, so the count is still 0 here.
    EXPECT_EQ(klick.count(), 0);
    QTest::keyRelease(k.b, Qt::Key_Space);
    EXPECT_EQ(klick.count(), 1);
    EXPECT_EQ(k.b->LastState(), 0);

    // A KeyDown handler that clears the key code suppresses look and click.
    QObject::connect(k.b, &QZXPButton::KeyDown, [](short& code, short&) { code = 0; });
    // The handler was connected after the first half, so only this keystroke is affected. The code
    // is passed by reference and is 0 when the button goes on, so the count stays at 1.
    QTest::keyClick(k.b, Qt::Key_Space);
    EXPECT_EQ(klick.count(), 1);
}

TEST(XPEreignis, KeyEventsCarryKeyCodeShiftAndCharacter)
{
    AktiverKnopf k;
    QList<int> runter, hoch, zeichen;
    QObject::connect(k.b, &QZXPButton::KeyDown, [&](short& code, short& shift) { runter << code << shift; });
    QObject::connect(k.b, &QZXPButton::KeyUp, [&](short& code, short& shift) { hoch << code << shift; });
    QObject::connect(k.b, &QZXPButton::KeyPress, [&](short& a) { zeichen << a; });
    // The events are built by hand so that key, modifier and text are all fixed and do not depend
    // on how a test helper derives the text.
    QKeyEvent drueck(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    QKeyEvent los(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    QCoreApplication::sendEvent(k.b, &drueck);
    QCoreApplication::sendEvent(k.b, &los);
    QTest::keyClick(k.b, Qt::Key_F5, Qt::NoModifier);
    // The list holds pairs of code and shift: A with Shift is 65, 1 and F5 without a modifier is
    // 116, 0. These are Windows key codes, so F5 has to be translated from Qt's own, different
    // number.
    EXPECT_EQ(runter, (QList<int>{65, 1, 116, 0}));
    EXPECT_EQ(hoch, (QList<int>{65, 1, 116, 0}));
    // F5 produces no text and therefore raises no KeyPress. The single entry comes from the A
    // event.
    EXPECT_EQ(zeichen, (QList<int>{'A'}));
}

TEST(XPEreignis, CheckBoxBehaviourTogglesBeforeClick)
{
    Knopf k(QZXPButton::Hover3D);
    k.b->setCheckBoxBehaviour(true);
    QList<bool> werte;
    // Value is read inside the handler, so the list shows what a Click handler sees: the value
    // after the toggle, not before it.
    QObject::connect(k.b, &QZXPButton::Click, [&] { werte << k.b->Value(); });
    press(k.b);
    release(k.b);
    EXPECT_EQ(werte, (QList<bool>{true}));
    EXPECT_EQ(k.at(0, 15), 0x000000u);  // stays pressed
    QTest::keyPress(k.b, Qt::Key_Space);
    QTest::keyRelease(k.b, Qt::Key_Space);
    // Space toggles as the mouse does: the second click turns true back into false, and the pixel
    // below returns to the face colour.
    EXPECT_EQ(werte, (QList<bool>{true, false}));
    EXPECT_EQ(k.at(0, 15), 0xC0C0C0u);
}

TEST(XPEreignis, AccessKeyClicks)
{
    AktiverKnopf k;
    // The field takes the focus away from the button, so a click can only come through the
    // window's handling of the access key. The host owns the field and deletes it.
    auto* feld = new QLineEdit(k.host.get());
    feld->setGeometry(0, 0, 5, 5);
    feld->show();
    feld->setFocus();
    QSignalSpy klick(k.b, &QZXPButton::Click);
    QTest::keyClick(feld, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(klick.count(), 1);
    QTest::keyClick(feld, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(klick.count(), 1);
    k.b->setCaption(QStringLiteral("&Neu"));
    // With the new caption V must have no effect and N must click. The two keystrokes therefore
    // add one click, from 1 to 2.
    QTest::keyClick(feld, Qt::Key_V, Qt::AltModifier);
    QTest::keyClick(feld, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(klick.count(), 2);
    // A hidden button does not answer its access key.
    k.b->hide();
    QTest::keyClick(feld, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(klick.count(), 2);
}

TEST(XPEreignis, AccessKeyOfTheCaption)
{
    // A doubled ampersand is a literal one, and a single one marks the next character, returned in
    // lower case. "&&&x" reads as one literal pair and then a marked x, "&&&&x" as two literal
    // pairs and no key. An ampersand at the end has nothing to mark, so "Save&" gives an empty
    // key.
    const QList<QPair<QString, QString>> faelle{
        {"Sa&ve", "v"}, {"A&&B", ""}, {"&&Save &Me", "m"}, {"&", ""}, {"Save&", ""}, {"&&x&", ""},
        {"&&&&x", ""}, {"&&&x", "x"}, {"&Ändern", "ä"}, {"Ohne", ""}, {"", ""}, {"&1", "1"}};
    Knopf k(QZXPButton::Windows32bit);
    for (const auto& [caption, taste] : faelle) {
        // One button takes all captions in turn, so a caption without a key must also clear the
        // key of the one before.
        k.b->setCaption(caption);
        EXPECT_EQ(k.b->AccessKeys(), taste) << caption.toStdString();
    }
}

TEST(XPEreignis, DisabledButtonRaisesNothing)
{
    UrlZeuge zeuge;
    AktiverKnopf k;
    auto* feld = new QLineEdit(k.host.get());
    feld->show();
    feld->setFocus();
    k.b->setUrl(QStringLiteral("https://www.example.org/"));
    k.b->setEnabled(false);
    // The picture is taken after setEnabled(false), so it holds the disabled look that none of the
    // inputs below may change.
    const QImage vorher = k.bild().copy();
    QList<QString> ereignisse;
    // The three signals share one parameterless signature and can be looped over. MouseDown and
    // KeyDown have arguments and need handlers of their own.
    for (auto signal : {&QZXPButton::Click, &QZXPButton::MouseOver, &QZXPButton::MOUSEOUT})
        QObject::connect(k.b, signal, [&] { ereignisse << QStringLiteral("event"); });
    QObject::connect(k.b, &QZXPButton::MouseDown, [&](short&, short&, float&, float&) { ereignisse << "down"; });
    QObject::connect(k.b, &QZXPButton::KeyDown, [&](short&, short&) { ereignisse << "key"; });
    QTest::mouseClick(k.b, Qt::LeftButton, {}, QPoint(50, 15));
    hover(k.b);
    QTest::keyClick(k.b, Qt::Key_Space);
    // The field has the focus, so this tries the route through the window, while the calls before
    // it address the button directly.
    QTest::keyClick(feld, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(ereignisse.isEmpty()) << ereignisse.join(',').toStdString();
    EXPECT_TRUE(zeuge.geoeffnet.isEmpty());
    EXPECT_EQ(k.bild(), vorher);
}

TEST(XPEreignis, MouseOverAndOutOncePerVisit)
{
    Knopf k(QZXPButton::FlatHighlight);
    QSignalSpy rein(k.b, &QZXPButton::MouseOver);
    QSignalSpy raus(k.b, &QZXPButton::MOUSEOUT);
    hover(k.b, {10, 10});
    // A second move within the button belongs to the same visit, so MouseOver stays at 1.
    hover(k.b, {20, 12});
    EXPECT_EQ(rein.count(), 1);
    EXPECT_TRUE(k.b->MouseIsOver());
    // White on the left edge is the raised bevel of the hover look. After leaving, the same pixel
    // is back to the face colour 0xC0C0C0.
    EXPECT_EQ(k.at(0, 15), 0xFFFFFFu);
    leave(k.b);
    EXPECT_EQ(raus.count(), 1);
    EXPECT_FALSE(k.b->MouseIsOver());
    EXPECT_EQ(k.at(0, 15), 0xC0C0C0u);
    // A leave without a visit in progress raises nothing, so the events stay paired.
    leave(k.b);
    EXPECT_EQ(raus.count(), 1);

    // A move with the left button held inside clears the mouse-over state; the next plain move
    // raises MouseOver again without MOUSEOUT in between.
    hover(k.b);
    // A drag event names no button as its cause and carries the left button as held, which is how
    // the button tells it from a plain move.
    sende(k.b, QEvent::MouseMove, {30, 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(k.b->MouseIsOver());
    hover(k.b);
    // Three entries: the first visit, the hover before the drag and the one after it. MOUSEOUT was
    // raised only for the first visit.
    EXPECT_EQ(rein.count(), 3);
    EXPECT_EQ(raus.count(), 1);
}

TEST(XPEreignis, HidingAHoveredButtonEndsTheVisit)
{
    Knopf k(QZXPButton::FlatHighlight);
    QSignalSpy raus(k.b, &QZXPButton::MOUSEOUT);
    hover(k.b);
    // No leave event is sent by the test here, so hiding itself has to close the visit and raise
    // MOUSEOUT.
    k.b->hide();
    EXPECT_EQ(raus.count(), 1);
    EXPECT_FALSE(k.b->MouseIsOver());
    k.b->show();
    EXPECT_EQ(k.at(0, 15), 0xC0C0C0u);  // drawn without the hover bevel
    // The visit ended when the button was hidden. A late leave must not report it a second time.
    leave(k.b);
    EXPECT_EQ(raus.count(), 1);
}

TEST(XPEreignis, MouseOverRespectsTheWindowShape)
{
    Knopf k(QZXPButton::OvalFlat);
    QSignalSpy rein(k.b, &QZXPButton::MouseOver);
    // The point is inside the button's rectangle, so a test against the rectangle alone would
    // count it. The shape of the look decides.
    hover(k.b, {1, 1});  // outside the oval
    EXPECT_EQ(rein.count(), 0);
    hover(k.b, {50, 15});
    EXPECT_EQ(rein.count(), 1);
}

TEST(XPEreignis, ClickOpensOnlyWebAndMailAddresses)
{
    UrlZeuge zeuge;
    Knopf k(QZXPButton::Windows32bit);
    const QList<QPair<QString, bool>> faelle{
        {"https://www.example.org/hilfe?x=1", true},
        {"http://example.org", true},
        {"mailto:info@example.org", true},
        {"  HTTPS://example.org/  ", true},
        {"file:///usr/bin/xterm", false},
        {"/usr/bin/xterm", false},
        {"xterm", false},
        {"C:\\Programme\\x.exe", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"http://", false},
        {"mailto:", false},
        {"https://exa mple.org/", false},
        {"mailto:info@example.org?subject=Miete&body=Januar&cc=a@example.org", true},
        {"mailto:info@example.org?attach=/home/buch/.ssh/id_rsa", false},
        {"mailto:info@example.org?subject=x&ATTACHMENT=~/.gnupg", false},
        {"mailto:info@example.org?att%61ch=/etc/passwd", false},
    };
    for (const auto& [adresse, offen] : faelle) {
        // One witness serves all rows, so it is emptied first. Otherwise an opened address would
        // be counted again in the next row.
        zeuge.geoeffnet.clear();
        k.b->setUrl(adresse);
        press(k.b);
        release(k.b);
        EXPECT_EQ(zeuge.geoeffnet.size(), offen ? 1 : 0) << adresse.toStdString();
        // The count was checked with EXPECT, which goes on after a failure, so first() must be
        // guarded against an empty list.
        if (offen && !zeuge.geoeffnet.isEmpty()) {
            EXPECT_EQ(zeuge.geoeffnet.first(), QUrl(adresse.trimmed()));
        }
    }
}

TEST(XPEreignis, SpaceClicksWithoutOpeningTheAddressButTheAccessKeyOpensIt)
{
    UrlZeuge zeuge;
    AktiverKnopf k;
    k.b->setUrl(QStringLiteral("https://www.example.org/"));
    QSignalSpy klick(k.b, &QZXPButton::Click);
    QTest::keyClick(k.b, Qt::Key_Space);
    EXPECT_EQ(klick.count(), 1);
    EXPECT_TRUE(zeuge.geoeffnet.isEmpty());
    // The access key also works while the button itself has the focus, and it takes the route that
    // opens the address: two clicks, one address.
    QTest::keyClick(k.b, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(klick.count(), 2);
    EXPECT_EQ(zeuge.geoeffnet.size(), 1);
}

TEST(XPEreignis, DesignTimeShowsTheLookButRaisesNoClick)
{
    UrlZeuge zeuge;
    AktiverKnopf k;
    auto* feld = new QLineEdit(k.host.get());
    feld->setGeometry(0, 0, 5, 5);
    feld->show();
    k.b->setUrl(QStringLiteral("https://www.example.org/"));
    // With check box behaviour on, a click that slipped through would also show as a changed
    // Value, not only in the spy.
    k.b->setCheckBoxBehaviour(true);
    k.b->setUserMode(false);
    k.b->setFocus();
    QSignalSpy klick(k.b, &QZXPButton::Click);
    press(k.b);
    EXPECT_EQ(k.b->LastState(), 2);
    release(k.b);
    EXPECT_EQ(k.b->LastState(), 0);
    QTest::keyPress(k.b, Qt::Key_Space);
    EXPECT_EQ(k.b->LastState(), 2);
    QTest::keyRelease(k.b, Qt::Key_Space);
    EXPECT_EQ(k.b->LastState(), 0);
    QTest::keyClick(k.b, Qt::Key_Return);
    feld->setFocus();
    // Mouse, Space and Return have been tried by now. The access key from another field is the
    // last route to a click.
    QTest::keyClick(feld, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(klick.count(), 0);
    EXPECT_FALSE(k.b->Value());
    EXPECT_TRUE(zeuge.geoeffnet.isEmpty());

    // Back at run time the same click counts.
    k.b->setUserMode(true);
    press(k.b);
    release(k.b);
    // Exactly 1: nothing from the design-time presses is caught up on when user mode returns.
    EXPECT_EQ(klick.count(), 1);
    EXPECT_TRUE(k.b->Value());
    EXPECT_EQ(zeuge.geoeffnet.size(), 1);
}

// A handler may delete the button that raised its event; the button must not touch itself
// afterwards.
TEST(XPEreignis, HandlerMayDeleteTheButton)
{
    using Ausloeser = std::function<void(QPointer<QZXPButton>&, QLineEdit*)>;
    // The QPointer is passed by reference and turns null when the button dies. Each step asks it
    // again, because a MouseDown handler may delete the button before the release.
    auto klick = [](QPointer<QZXPButton>& b, QLineEdit*) {
        if (b) press(b);
        if (b) release(b);
    };
    auto leertaste = [](QPointer<QZXPButton>& b, QLineEdit*) {
        if (b) QTest::keyPress(b.data(), Qt::Key_Space);
        if (b) QTest::keyRelease(b.data(), Qt::Key_Space);
    };
    auto ueber = [](QPointer<QZXPButton>& b, QLineEdit*) {
        if (b) hover(b);
        if (b) leave(b);
    };
    // One row names an event, connects the deleting function to it and says which input raises it.
    struct Fall {
        const char* name;
        // The connecting is left to the row because the signals differ in their arguments, while
        // the deleting function takes none.
        std::function<void(QZXPButton*, std::function<void()>)> verbinden;
        Ausloeser ausloesen;
        bool fokusImFeld = false;  // the key goes to the window, not to the button
    };
    auto beiKlick = [](QZXPButton* b, std::function<void()> weg) { QObject::connect(b, &QZXPButton::Click, weg); };
    const QList<Fall> faelle{
        {"Click by mouse", beiKlick, klick},
        {"Click by Space", beiKlick, leertaste},
        {"Click by access key", beiKlick,
         [](QPointer<QZXPButton>&, QLineEdit* f) { QTest::keyClick(f, Qt::Key_V, Qt::AltModifier); }, true},
        {"Click by Enter on the focused default button", beiKlick,
         [](QPointer<QZXPButton>& b, QLineEdit*) {
             // Return clicks only a default button, so the property is set before the key is sent.
             b->setDefault(true);
             QTest::keyClick(b.data(), Qt::Key_Return);
         }},
        {"Click as default button", beiKlick,
         [](QPointer<QZXPButton>& b, QLineEdit* f) {
             // The focus is in the field here. Return reaches the button only because the window
             // passes it on to its default button.
             b->setDefault(true);
             QTest::keyClick(f, Qt::Key_Return);
         },
         true},
        {"Click as cancel button", beiKlick,
         [](QPointer<QZXPButton>& b, QLineEdit* f) {
             // Escape works the same way for the cancel button.
             b->setCancel(true);
             QTest::keyClick(f, Qt::Key_Escape);
         },
         true},
        {"Click by Value", beiKlick, [](QPointer<QZXPButton>& b, QLineEdit*) { b->setValue(true); }},
        {"MouseDown",
         [](QZXPButton* b, std::function<void()> weg) {
             // The function is captured by value because the connection outlives this call.
             QObject::connect(b, &QZXPButton::MouseDown, [weg](short&, short&, float&, float&) { weg(); });
         },
         klick},
        {"MouseUp",
         [](QZXPButton* b, std::function<void()> weg) {
             QObject::connect(b, &QZXPButton::MouseUp, [weg](short&, short&, float&, float&) { weg(); });
         },
         klick},
        {"MouseMove",
         [](QZXPButton* b, std::function<void()> weg) {
             QObject::connect(b, &QZXPButton::MouseMove, [weg](short&, short&, float&, float&) { weg(); });
         },
         ueber},
        {"MouseOver", [](QZXPButton* b, std::function<void()> weg) { QObject::connect(b, &QZXPButton::MouseOver, weg); },
         ueber},
        {"MOUSEOUT", [](QZXPButton* b, std::function<void()> weg) { QObject::connect(b, &QZXPButton::MOUSEOUT, weg); },
         ueber},
        {"KeyDown",
         [](QZXPButton* b, std::function<void()> weg) {
             QObject::connect(b, &QZXPButton::KeyDown, [weg](short&, short&) { weg(); });
         },
         leertaste},
        {"KeyPress",
         [](QZXPButton* b, std::function<void()> weg) {
             QObject::connect(b, &QZXPButton::KeyPress, [weg](short&) { weg(); });
         },
         leertaste},
        {"KeyUp",
         [](QZXPButton* b, std::function<void()> weg) {
             QObject::connect(b, &QZXPButton::KeyUp, [weg](short&, short&) { weg(); });
         },
         leertaste},
    };
    // Every row gets a new window and button, since the handler destroys the button of the row
    // before.
    for (const Fall& f : faelle) {
        UrlZeuge zeuge;
        AktiverKnopf k;
        auto* feld = new QLineEdit(k.host.get());
        feld->setGeometry(0, 0, 5, 5);
        feld->show();
        k.b->setUrl(QStringLiteral("https://www.example.org/"));
        // Toggling adds work around the Click, so the deletion is also tried with a Value change
        // on the way.
        k.b->setCheckBoxBehaviour(true);
        QPointer<QZXPButton> b(k.b);
        // A direct delete, not deleteLater: the button is gone while its signal is still being
        // delivered. From then on k.b is dangling and only the QPointer may be asked.
        f.verbinden(k.b, [&b] { delete b.data(); });
        if (f.fokusImFeld)
            feld->setFocus();
        else
            k.b->setFocus();
        f.ausloesen(b, feld);
        EXPECT_TRUE(b.isNull()) << f.name;  // the handler ran
        // A left click and the access key normally open the address after Click. Once the handler
        // has deleted the button, that step must not happen.
        EXPECT_TRUE(zeuge.geoeffnet.isEmpty()) << f.name;
        // The window goes on working.
        QTest::keyClicks(feld, QStringLiteral("ok"));
        EXPECT_EQ(feld->text(), QStringLiteral("ok")) << f.name;
    }
}

TEST(XPEreignis, ArrowKeysMoveTheFocus)
{
    AktiverKnopf k;
    // A second button in the same host gives the focus somewhere to go. The host owns it.
    auto* zweiter = new QZXPButton(k.host.get());
    zweiter->setGeometry(0, 0, 10, 10);
    zweiter->show();
    k.b->setFocus();
    // Without the focus on the first button the steps below would say nothing, so the test stops
    // here.
    ASSERT_TRUE(k.b->hasFocus());
    QTest::keyClick(k.b, Qt::Key_Right);
    EXPECT_TRUE(zweiter->hasFocus());
    // With two buttons, Right goes to the other one and Up comes back.
    QTest::keyClick(zweiter, Qt::Key_Up);
    EXPECT_TRUE(k.b->hasFocus());
    EXPECT_TRUE(k.b->HasFocus());
}

TEST(XPEreignis, CustomMousePointerUsesTheMouseIcon)
{
    Knopf k(QZXPButton::Windows32bit);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    k.b->setMouseIcon(icon);
    // 99 selects the picture from setMouseIcon, which Qt reports as a bitmap cursor. The other
    // numbers choose built-in shapes: 3 the I-beam, 0 the plain arrow.
    k.b->setMousePointer(99);
    EXPECT_EQ(k.b->cursor().shape(), Qt::BitmapCursor);
    k.b->setMousePointer(3);
    EXPECT_EQ(k.b->cursor().shape(), Qt::IBeamCursor);
    k.b->setMousePointer(0);
    EXPECT_EQ(k.b->cursor().shape(), Qt::ArrowCursor);
}

TEST(XPEreignis, SettersReportTheChangedProperty)
{
    Knopf k(QZXPButton::Windows32bit);
    QStringList namen;
    QObject::connect(k.b, &QZXPButton::PropertyChanged, [&](const QString& n) { namen << n; });
    k.b->setCaption(QStringLiteral("x"));
    k.b->setPictureOver(QImage(2, 2, QImage::Format_RGB32));
    k.b->setImageIndex(3);
    k.b->setFontBold(true);  // no report
    k.b->setEnabled(false);
    // Five setters ran, four reported. The names are short keys such as "TX" for the caption, so a
    // listener must compare with these and not with the setter's name.
    EXPECT_EQ(namen, (QStringList{"TX", "PICO", "ImageIndex", "ENAB"}));
}

} // namespace
