// The window register and opening a window without a main window (a window tested on its own).
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "platform/ui/Testskript.h"
#include "ui/Hauptfensterdienst.h"
#include "testutil.h"

// A window name leads to a registered factory, and its result is shown as a top-level window when
// no main window service exists.
TEST(Fensterregister, WithoutAMainWindowARegisteredFormShowsOnItsOwn)
{
    ASSERT_EQ(HauptfensterdienstHolen(), nullptr);
    FensterfabrikRegistrieren(QStringLiteral("Liste"), [](const Fensteraufruf& a) -> QWidget* {
        auto* w = new QWidget;
        w->setWindowTitle(a.Titel);
        return w;
    });
    QPointer<QWidget> w = FensterÖffnen(Fensteraufruf{QStringLiteral("Liste"), 5, QStringLiteral("Kunden")});
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->property("Form").toString(), QStringLiteral("Liste"));
    EXPECT_EQ(w->property("Daten").toInt(), 5);
    w->close();
    // close() only schedules the deletion; delivering the deferred event now lets the QPointer
    // show that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());

    Testskript s({vbOK});
    // Nothing is registered under this name, so the user gets a notice with the title and the
    // caller gets nullptr.
    EXPECT_EQ(FensterÖffnen(Fensteraufruf{QStringLiteral("Anlagen"), QVariant(), QStringLiteral("Anlagenliste")}), nullptr);
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_EQ(s.gezeigt()[0].text,
              QStringLiteral("Der Programmteil „Anlagenliste“ folgt in einer späteren Ausbaustufe und ist noch nicht verfügbar."));
    EXPECT_EQ(s.gezeigt()[0].symbol(), vbInformation);
    // The register outlives the test, so the factory is removed.
    FensterregisterLeeren();
    EXPECT_FALSE(Fensterfabrik_(QStringLiteral("Liste")));
}
