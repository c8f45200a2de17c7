// The tools of every work window by keys alone, in a real main window: Tab from the control that
// has the focus when the window opens reaches its tool band, one stop of the Tab chain; the arrow
// keys go from tool to tool, Home and End to the first and last, and Enter presses the tool (its
// action triggers). Tab and Shift+Tab leave the band as one stop.
#include <iostream>
#include <map>
#include <memory>

#include "Werkbank.h"

namespace {

// The name of the focused control; a tool of a band by its band and its tool.
QString Fokusname()
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return u("(keiner)");
    if (auto* k = qobject_cast<QToolButton*>(f); k && qobject_cast<QToolBar*>(k->parentWidget()))
        return k->parentWidget()->objectName() + u(":") + (k->defaultAction() ? k->defaultAction()->objectName() : u("?"));
    for (QWidget* p = f; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(u"qt_"))
            return p->objectName();
    return QString::fromLatin1(f->metaObject()->className());
}

// The grid or list that holds the focused control (its cell editor included), if any.
QAbstractItemView* Ansicht(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(p))
            return v;
    return nullptr;
}

// One step on along the Tab chain: Tab, and out of a grid whose cells keep Tab the way out of it,
// Ctrl+Tab; out of any other grid from its last cell, as the user leaves it.
void Weiter()
{
    QAbstractItemView* v = Ansicht(QApplication::focusWidget());
    auto* g = qobject_cast<TDBGrid*>(v);
    if (g && g->BehältTab()) {
        Taste(Qt::Key_Tab, Qt::ControlModifier);
        return;
    }
    if (v)
        Taste(Qt::Key_End, Qt::ControlModifier);
    Taste(Qt::Key_Tab);
}

// The tool of `band` that has the focus, or null.
QAction* Fokuswerkzeug(QToolBar* band)
{
    auto* k = qobject_cast<QToolButton*>(QApplication::focusWidget());
    return k && k->parentWidget() == band ? k->defaultAction() : nullptr;
}

// The tools of the band a user can press now, in the band's order.
QList<QAction*> Werkzeuge(QToolBar* band)
{
    QList<QAction*> liste;
    for (QAction* a : band->actions())
        if (!a->isSeparator() && a->isVisible() && a->isEnabled() && qobject_cast<QToolButton*>(band->widgetForAction(a)))
            liste << a;
    return liste;
}

// Walks the band of the window by keys: reached by Tab, each tool by the arrow keys and pressed by
// Enter. What the window does on a tool is held back while the walk lasts (the band's signal
// stays silent), so that no command runs and no box opens; the tool's action is counted.
void BandDurchgehen(QWidget* fenster, QToolBar* band, const std::string& wo, bool erstmals, MDIForm1* foto, const QString& fotoname)
{
    SCOPED_TRACE(wo + ", band " + band->objectName().toStdString());
    if (Werkzeuge(band).isEmpty())
        return;
    const QSignalBlocker still(band);

    // Tab from the control the window starts on, until the band is reached.
    QStringList weg{Fokusname()};
    for (int i = 0; i < 80 && !Fokuswerkzeug(band); ++i) {
        ASSERT_NO_FATAL_FAILURE(Weiter());
        QWidget* f = QApplication::focusWidget();
        ASSERT_TRUE(f && fenster->isAncestorOf(f)) << "the focus left the window after " << weg.join(u", ").toStdString();
        if (weg.last() != Fokusname())
            weg << Fokusname();
    }
    ASSERT_TRUE(Fokuswerkzeug(band)) << "Tab never reaches the band: " << weg.join(u", ").toStdString();

    // The tools as the walk left the window (a row reached on the way enables or disables some).
    const QList<QAction*> werkzeuge = Werkzeuge(band);
    ASSERT_FALSE(werkzeuge.isEmpty());
    for (QAction* a : werkzeuge)
        EXPECT_TRUE(band->widgetForAction(a)->isVisible()) << a->objectName().toStdString() << " lies beyond the band's end";
    std::map<QAction*, int> gedrückt;
    QObject zähler;   // goes first: its connections count into `gedrückt`
    for (QAction* a : werkzeuge)
        QObject::connect(a, &QAction::triggered, &zähler, [&gedrückt, a] { ++gedrückt[a]; });
    std::cout << wo << ", band " << band->objectName().toStdString() << ": " << werkzeuge.size() << " tools\n";
    if (erstmals)
        EXPECT_EQ(Fokuswerkzeug(band), werkzeuge.first()) << "the band is entered at its first tool";
    else
        EXPECT_TRUE(werkzeuge.contains(Fokuswerkzeug(band))) << "the band is entered at a tool that cannot be used";

    Taste(Qt::Key_End);
    EXPECT_EQ(Fokuswerkzeug(band), werkzeuge.last()) << "End";
    Taste(Qt::Key_Home);
    EXPECT_EQ(Fokuswerkzeug(band), werkzeuge.first()) << "Home";
    for (qsizetype i = 0; i < werkzeuge.size(); ++i) {
        QAction* a = werkzeuge[i];
        if (i > 0)
            Taste(Qt::Key_Right);
        ASSERT_EQ(Fokuswerkzeug(band), a) << "Right from " << werkzeuge[std::max<qsizetype>(0, i - 1)]->objectName().toStdString()
                                          << " reaches " << Fokusname().toStdString() << ", not " << a->objectName().toStdString();
        if (i == 1 && foto)
            testutil::Bildschirmfoto(foto, fotoname);
        Taste(Qt::Key_Return);
        EXPECT_EQ(gedrückt[a], 1) << a->objectName().toStdString() << ": Enter does not press the tool once";
        EXPECT_EQ(Fokuswerkzeug(band), a) << a->objectName().toStdString() << ": Enter moved the focus to " << Fokusname().toStdString();
    }
    Taste(Qt::Key_Right);
    EXPECT_EQ(Fokuswerkzeug(band), werkzeuge.last()) << "Right stops at the last tool";
    Taste(Qt::Key_Left);
    QAction* zuletzt = Fokuswerkzeug(band);
    // One stop: Tab leaves the band, Shift+Tab comes back to the tool used last, Shift+Tab leaves it.
    Taste(Qt::Key_Tab);
    EXPECT_FALSE(Fokuswerkzeug(band)) << "Tab stays in the band";
    EXPECT_TRUE(QApplication::focusWidget() && fenster->isAncestorOf(QApplication::focusWidget())) << "Tab left the window";
    Taste(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Fokuswerkzeug(band), zuletzt) << "Shift+Tab comes back to " << Fokusname().toStdString();
    Taste(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(Fokuswerkzeug(band)) << "Shift+Tab stays in the band";
}

class Werkzeugtasten : public Werkbank {};

} // namespace

// Every work window of the register, opened as the user opens it: each shown band is one stop of
// the Tab chain, and each tool a user can press now is reached there by the arrow keys and pressed
// by Enter. The GuV/Bilanz window's "Jahr - 1", "Jahr + 1" and, on its later pages, "Konten" too.
TEST_F(Werkzeugtasten, EveryToolOfAWorkWindowIsReachedByTabAndTheArrowKeysAndPressedByEnter)
{
    int fenster = 0, bänder = 0;
    QStringList gesehen;
    for (const Arbeitsaufruf& a : Arbeitsfenster()) {
        QMdiSubWindow* s = Öffnen(a);
        if (!s)
            continue;
        ++fenster;
        QWidget* f = s->widget();
        gesehen << f->property("Form").toString() << f->objectName();
        h->mdiArea()->setActiveSubWindow(s);
        Ereignisse();
        const std::string wo = a.Name.toStdString();
        QWidget* start = QApplication::focusWidget();
        EXPECT_TRUE(start && f->isAncestorOf(start)) << wo << ": no control of the window has the focus";
        bool erstes = true;
        for (QToolBar* band : f->findChildren<QToolBar*>()) {
            if (!band->isVisible() || Werkzeuge(band).isEmpty())
                continue;
            ++bänder;
            if (start && f->isAncestorOf(start))
                start->setFocus(Qt::OtherFocusReason);
            Ereignisse();
            BandDurchgehen(f, band, wo, true, erstes ? h.data() : nullptr, u("werkzeuge_") + a.Name);
            erstes = false;
        }
        Meldungsskript still;
        delete s;
        Ereignisse();
    }
    EXPECT_GE(fenster, 30);
    EXPECT_GE(bänder, 20);
    // Every work window of the register was walked.
    for (const QString& form : RegistrierteFormen())
        EXPECT_TRUE(gesehen.contains(form) || Dialoge.contains(form)) << form.toStdString();
}

// The GuV window on its later pages: "Konten" (the account proof) becomes a tool there, and the
// keys reach it with the years' tools, on the EÜR page too.
TEST_F(Werkzeugtasten, TheGuVWindowsAccountProofAndYearsAreReachedByKeysOnEveryPage)
{
    QMdiSubWindow* s = Öffnen({u("AuswertenGuV"), [](MDIForm1& m) { m.Befehl(u("AuswertenGuV")); }});
    ASSERT_TRUE(s);
    QWidget* f = s->widget();
    auto* band = f->findChild<QToolBar*>(u("mitb"));
    auto* seiten = f->findChild<QTabWidget*>(u("C1Tab1"));
    ASSERT_TRUE(band && seiten);
    for (int seite = 2; seite < seiten->count(); ++seite) {
        if (!seiten->isTabVisible(seite))
            continue;
        seiten->setCurrentIndex(seite);
        Ereignisse();
        const std::string wo = "GuV, page " + seiten->tabText(seite).toStdString();
        SCOPED_TRACE(wo);
        QStringList namen;
        for (QAction* a : Werkzeuge(band))
            namen << a->objectName();
        EXPECT_TRUE(namen.contains(u("KontenNachweis")) && namen.contains(u("Jahr - 1")) && namen.contains(u("Jahr + 1")))
            << namen.join(u", ").toStdString();
        seiten->tabBar()->setFocus(Qt::TabFocusReason);
        Ereignisse();
        BandDurchgehen(f, band, wo, false, seite == 3 ? h.data() : nullptr, u("werkzeuge_GuV_EUR"));
    }
    Meldungsskript still;
    delete s;
    Ereignisse();
}
