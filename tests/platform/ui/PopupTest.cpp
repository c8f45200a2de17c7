/*
 * Follows a popup menu from its entry texts to the number it returns, which is the entry's
 * position counted from 1, or 0 when nothing was chosen. The first cases open the real menu, whose
 * call blocks, so the user's action is scheduled beforehand with WennOffen. Another builds the
 * menu without opening it and inspects its actions, and the last replaces the menu by a
 * Popupskript. An entry text has up to four fields separated by semicolons: caption, picture,
 * disabled and checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "platform/ui/fenster/Popup.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/Testskript.h"
#include "platform/ui/fenster/PopupTestskript.h"
#include "testutil.h"

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// Acts on the popup menu once it is open (the menu runs its own event loop).
void WennOffen(std::function<void(QMenu*)> aktion)
{
    // Must be set up before the blocking call. The timer lives on the heap because it has to
    // outlast this function, and it deletes itself after the first hit.
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, aktion] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Stopped before the action runs, so that events handled during the action cannot
            // trigger it a second time.
            t->stop();
            t->deleteLater();
            aktion(m);
        }
    });
    t->start();
}

QAction* Aktion(QMenu* m, const QString& name)
{
    for (QAction* a : m->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Clicks the middle of the entry's rectangle, so the menu itself finds the entry as it does for a
// user. It returns void because ASSERT_NE requires that.
void Klicken(QMenu* m, const QString& name)
{
    QAction* a = Aktion(m, name);
    ASSERT_NE(a, nullptr) << name.toStdString();
    QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
}

const QStringList drei = {u("Tabelle ausdrucken;Drucken"), u("Design-Modus"), u("Abbruch;Ende")};
} // namespace

TEST(Popup, EscTitleAndThirdEntryGiveZeroZeroAndThree)
{
    WennOffen([](QMenu* m) { QTest::keyClick(m, Qt::Key_Escape); });
    EXPECT_EQ(PopupAuswahlAnzeigen(drei, true, nullptr, u("Tabellen-Funktionen"), 0, 0), 0);

    // The title can be clicked but is no choice.
    WennOffen([](QMenu* m) { Klicken(m, u("PopupTitel")); });
    EXPECT_EQ(PopupAuswahlAnzeigen(drei, true, nullptr, u("Tabellen-Funktionen"), 0, 0), 0);

    WennOffen([](QMenu* m) {
        EXPECT_FALSE(testutil::Bildschirmfoto(m, u("PopupAuswahl")).isEmpty());
        Klicken(m, u("PopupEintrag2"));
    });
    // Object names count from 0 and results from 1, so PopupEintrag2 gives 3. The title above is
    // not counted.
    EXPECT_EQ(PopupAuswahlAnzeigen(drei, true, nullptr, u("Tabellen-Funktionen"), 0, 0), 3);

    // Without a title the first entry is entry 1.
    WennOffen([](QMenu* m) { Klicken(m, u("PopupEintrag0")); });
    EXPECT_EQ(PopupAuswahlAnzeigen(drei, false, nullptr, QString(), 0, 0), 1);
}

TEST(Popup, OpensAtTheGivenPositionAndGivesTheFocusBack)
{
    QWidget fenster;
    auto* andere = new QLineEdit(&fenster);
    auto* aufrufer = new QLineEdit(&fenster);
    aufrufer->move(0, 40);
    fenster.show();
    // The focus starts in the other field, so the last check can tell the field passed as caller
    // from the one that merely had the focus before.
    andere->setFocus();
    ASSERT_EQ(fenster.focusWidget(), andere);
    QPoint ort;
    WennOffen([&ort](QMenu* m) {
        // Noted while the menu is open and compared after the call has returned.
        ort = m->geometry().topLeft();
        QTest::keyClick(m, Qt::Key_Escape);
    });
    EXPECT_EQ(PopupAuswahlAnzeigen(drei, true, aufrufer, QString(), 120, 80), 0);
    EXPECT_EQ(ort, QPoint(120, 80));
    EXPECT_EQ(fenster.focusWidget(), aufrufer);
}

TEST(Popup, FieldsOfAnEntryGiveSeparatorIconDisabledAndCheckMark)
{
    testutil::TempDir bilder;
    QImage bild(32, 32, QImage::Format_ARGB32);
    bild.fill(Qt::red);
    ASSERT_TRUE(bild.save(bilder.file(u("Drucken32.ico")), "ICO"));
    // The directory is a setting outside the menu. It is needed only while the menu is built and
    // is reset right after, so later cases do not look in this temporary directory.
    PopupGrafikverzeichnisSetzen(bilder.path());

    const QStringList einträge = {
        u("Tabelle ausdrucken;Drucken"),        // the user's picture file
        u("Suchen;Fehlt;;1"),                   // a name no picture has: neutral, noted; checked
        u(";Drucken;1;1"),                      // empty caption: separator whatever follows
        u("Gesperrt;;1"),                       // disabled
        u("Erweiterte Buchstabensuche;Suchen;0;0"),
    };
    // Emptied first so that the list holds only names from this build.
    UnbekannteBildnamenLeeren();
    Popupfenster p = PopupfensterBauen(einträge, true, QString());
    PopupGrafikverzeichnisSetzen(QString());
    EXPECT_EQ(UnbekannteBildnamen(), QStringList{u("Fehlt")});
    UnbekannteBildnamenLeeren();
    ASSERT_EQ(p.einträge.size(), 5u);
    // The title is asked for, but an empty text creates none.
    EXPECT_EQ(p.titel, nullptr);

    struct Erwartet { bool trenner; QString text; bool bild; bool aktiv; bool haken; };
    const Erwartet erwartet[] = {
        {false, u("Tabelle ausdrucken"), true, true, false},
        {false, u("Suchen"), true, true, true},
        {true, QString(), false, true, false},
        {false, u("Gesperrt"), false, false, false},
        {false, u("Erweiterte Buchstabensuche"), true, true, false},   // the theme's
    };
    EXPECT_EQ(p.einträge[0]->icon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red)) << "the user's file wins";
    for (size_t i = 0; i < 5; ++i) {
        const QAction* a = p.einträge[i];
        const auto& e = erwartet[i];
        EXPECT_EQ(a->isSeparator(), e.trenner) << i;
        // The other fields of a separator's row are not compared.
        if (e.trenner)
            continue;
        EXPECT_EQ(a->text(), e.text) << i;
        EXPECT_EQ(!a->icon().isNull(), e.bild) << i;
        EXPECT_EQ(a->isEnabled(), e.aktiv) << i;
        EXPECT_EQ(a->isChecked(), e.haken) << i;
    }
    // A separator never counts as a choice.
    EXPECT_EQ(p.ergebnis(p.einträge[2]), 0);
    // The separator keeps its place in the count, so the fifth entry gives 5 and not 4.
    EXPECT_EQ(p.ergebnis(p.einträge[4]), 5);
    EXPECT_EQ(p.ergebnis(nullptr), 0);
}

TEST(Popup, ScriptAnswersRecordsAndRefusesAnswersThatFitNoEntry)
{
    QStringList fehler;
    {
        // Against four entries, 3 fits, 2 meets the separator, 4 the disabled entry and 9 lies
        // past the end. Each refused answer is used up, reported and returned as 0.
        Popupskript skript({3, 2, 4, 9}, [&fehler](const QString& m) { fehler << m; });
        const QStringList einträge = {u("Eins"), u(""), u("Drei"), u("Vier;;1")};
        EXPECT_EQ(PopupAuswahl(einträge, false, nullptr, u("Welche Symbolleiste ändern"), 0, 0), 3);
        EXPECT_EQ(PopupAuswahl(einträge, false, nullptr, QString(), 0, 0), 0);  // separator
        EXPECT_EQ(PopupAuswahl(einträge, false, nullptr, QString(), 0, 0), 0);  // disabled
        EXPECT_EQ(PopupAuswahl(einträge, false, nullptr, QString(), 0, 0), 0);  // no such entry
        EXPECT_EQ(PopupAuswahl(einträge, false, nullptr, QString(), 0, 0), 0);  // no answer left
        ASSERT_EQ(skript.gezeigt().size(), 5u);
        EXPECT_EQ(skript.gezeigt()[0].titel, u("Welche Symbolleiste ändern"));
        EXPECT_EQ(skript.gezeigt()[0].einträge, einträge);
        // Three refused answers and the fifth call, which found none.
        EXPECT_EQ(fehler.size(), 4);
    }
    // Leftover answers are reported when the script ends.
    {
        Popupskript skript({1}, [&fehler](const QString& m) { fehler << m; });
    }
    // Only the unused 1 was added; the first script had nothing left to report at its end.
    EXPECT_EQ(fehler.size(), 5);
}
