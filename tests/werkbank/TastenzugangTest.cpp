// Every part of a window has a way in by keys, in a real main window as the user meets it: the VAT
// year overview shows each month by the arrow keys, in its rows and in its search row, also with no
// row at all, and Tab leaves its grid for a control that is shown; the account sheet's account
// list is reached by Tab and Shift+Tab from every control of the window; in the windows whose
// controls held the letter of a main menu ("Auswerten", "Buchen", …), Alt with that letter opens
// the menu, and the control is reached by its own letter.
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>

#include "Werkbank.h"
#include "platform/controls/TDBGrid.h"

namespace {

QString Fokusname()
{
    QWidget* f = QApplication::focusWidget();
    if (qobject_cast<QTabBar*>(f) && f->parentWidget())
        f = f->parentWidget();
    for (QWidget* w = f; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            return w->objectName();
    return f ? QString::fromLatin1(f->metaObject()->className()) : u("(keiner)");
}

// The column of the grid with the heading.
int Spalte(TDBGrid& g, const QString& kopf)
{
    for (int k = 0; k < g.SpaltenAnzahl(); ++k)
        if (g.Columns(k).Caption == kopf)
            return k;
    return -1;
}

// The whole column stands in the grid's view.
bool GanzZuSehen(TDBGrid& g, int spalte)
{
    const int links = g.columnViewportPosition(spalte);
    return spalte >= 0 && links >= 0 && links + g.columnWidth(spalte) <= g.viewport()->width();
}

const QStringList Monate = {u("Jan"), u("Feb"), u("Mär"), u("Apr"), u("Mai"), u("Jun"),
                            u("Jul"), u("Aug"), u("Sep"), u("Okt"), u("Nov"), u("Dez")};

// Presses the key until the column of every month has stood whole in the view once, or `grenze`
// presses are done; returns the months not seen.
QStringList MonateDurchlaufen(TDBGrid& g, Qt::Key taste, int grenze)
{
    QStringList offen = Monate;
    auto sehen = [&] {
        for (const QString& m : Monate)
            if (GanzZuSehen(g, Spalte(g, u("Saldo ") + m)))
                offen.removeAll(m);
    };
    sehen();
    for (int i = 0; i < grenze && !offen.isEmpty(); ++i) {
        Taste(taste);
        sehen();
    }
    return offen;
}

QMenu* OffenesMenü() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

void MenüSchließen()
{
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i) {
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        Ereignisse();
    }
    if (auto* leiste = qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
        QTest::keyClick(leiste, Qt::Key_Escape);
        Ereignisse();
    }
}

class Tastenzugang : public Werkbank {
protected:
    QMdiSubWindow* Befehl(const char* befehl)
    {
        return Öffnen({u(befehl), [befehl](MDIForm1& m) { m.Befehl(u(befehl)); }});
    }

    // Tab (Shift+Tab) from the focused control until the control named `ziel` has the focus;
    // false when a round of the window never reaches it.
    bool TabBis(const QString& ziel, bool rückwärts = false)
    {
        for (int i = 0; i < 60 && Fokusname() != ziel; ++i) {
            if (!QApplication::focusWidget())
                return false;
            if (rückwärts)
                Taste(Qt::Key_Backtab, Qt::ShiftModifier);
            else
                Taste(Qt::Key_Tab);
        }
        return Fokusname() == ziel;
    }
};

} // namespace

// "UStVA-Jahresübersicht" by keys alone: Right in the rows brings May to December into view and
// Left brings January back; Up from the first row goes into the search row, where Right goes from
// cell to cell to December's and Left back to the account's; Tab leaves the grid for a shown
// control of the window. With "Ohne Nullkonten" in a year without bookings the grid has no row and
// Right still shows every month.
TEST_F(Tastenzugang, TheVatYearOverviewShowsEveryMonthByKeys)
{
    QMdiSubWindow* s = Befehl("UStVAJahresübersicht");
    ASSERT_TRUE(s);
    QWidget* f = s->widget();
    auto* g = f->findChild<TDBGrid*>(u("TDBGrid2"));
    ASSERT_TRUE(g);
    ASSERT_GT(g->ZeilenAnzahl(), 0);
    ASSERT_TRUE(TabBis(u("TDBGrid2"))) << "the grid is not reached by Tab";
    Taste(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(GanzZuSehen(*g, Spalte(*g, u("Saldo Jan"))));
    ASSERT_FALSE(GanzZuSehen(*g, Spalte(*g, u("Saldo Dez")))) << "the window is wide enough to show every month";
    EXPECT_EQ(MonateDurchlaufen(*g, Qt::Key_Right, 30).join(u", ").toStdString(), "") << "not shown by Right";
    testutil::Bildschirmfoto(h, u("tastenzugang_ustva_dezember"));
    EXPECT_EQ(MonateDurchlaufen(*g, Qt::Key_Left, 30).join(u", ").toStdString(), "") << "not shown by Left";
    EXPECT_EQ(Fokusname(), u("TDBGrid2"));

    // The search row: every month's cell by Right, shown whole when it has the focus.
    Taste(Qt::Key_Home, Qt::ControlModifier);
    Taste(Qt::Key_Up);
    ASSERT_TRUE(g->FilterBarHatFokus()) << "Up from the first row did not go into the search row";
    QStringList zellen;
    for (int i = 0; i < 30 && g->FilterBarHatFokus(); ++i) {
        const int spalte = g->Col();
        const QString kopf = g->Columns(spalte).Caption;
        if (kopf.startsWith(u"Saldo ") && GanzZuSehen(*g, spalte) && QApplication::focusWidget()->isVisible())
            zellen << kopf.mid(6);
        if (kopf == u"Saldo Dez")
            break;
        Taste(Qt::Key_Right);
    }
    EXPECT_EQ(zellen.join(u", "), Monate.join(u", ")) << "the search cells reached by Right";
    ASSERT_EQ(g->Columns(g->Col()).Caption, u("Saldo Dez"));
    Tippen(u("19"));
    testutil::Bildschirmfoto(h, u("tastenzugang_ustva_suchzeile"));
    Taste(Qt::Key_A, Qt::ControlModifier);
    Taste(Qt::Key_Backspace);
    for (int i = 0; i < 30 && g->Col() > 0; ++i)
        Taste(Qt::Key_Left);
    EXPECT_EQ(g->Col(), 0) << "Left goes back to the first search cell";
    EXPECT_TRUE(g->FilterBarHatFokus());
    EXPECT_TRUE(GanzZuSehen(*g, 0));

    // Tab out of the grid: to a control the user sees.
    Taste(Qt::Key_Down);
    ASSERT_EQ(Fokusname(), u("TDBGrid2"));
    Taste(Qt::Key_Tab);
    QWidget* weiter = QApplication::focusWidget();
    ASSERT_TRUE(weiter && f->isAncestorOf(weiter));
    EXPECT_TRUE(weiter->isVisible()) << "Tab from the grid went to the hidden " << Fokusname().toStdString();

    // No row: "Ohne Nullkonten" (by Space) in a year without bookings.
    ASSERT_TRUE(TabBis(u("Check1(0)")));
    Taste(Qt::Key_Space);
    for (QToolBar* b : f->findChildren<QToolBar*>())
        for (QAction* a : b->actions())
            if (a->objectName() == u"Jahr + 1") {
                a->trigger();
                Ereignisse();
                a->trigger();
                Ereignisse();
            }
    ASSERT_EQ(g->ZeilenAnzahl(), 0);
    ASSERT_TRUE(TabBis(u("TDBGrid2")));
    g->horizontalScrollBar()->setValue(0);
    EXPECT_EQ(MonateDurchlaufen(*g, Qt::Key_Right, 30).join(u", ").toStdString(), "") << "not shown by Right without rows";
    testutil::Bildschirmfoto(h, u("tastenzugang_ustva_ohne_zeilen"));
}

// The account sheet by keys: from every control of the window Tab and Shift+Tab reach the account
// list within one round; there Down chooses the next account, whose bookings the sheet shows, and
// the focus stays in the list. Alt+A opens "Auswerten" (the check box "Aktive Konten" has its own
// letter, Alt+K).
TEST_F(Tastenzugang, TheAccountListOfTheAccountSheetIsReachedByKeys)
{
    QMdiSubWindow* s = Befehl("AuswertenKontoblatt");
    ASSERT_TRUE(s);
    QWidget* f = s->widget();
    auto* liste = f->findChild<TDBGrid*>(u("TDBGrid1"));
    ASSERT_TRUE(liste);
    // The round of stops from the list on.
    liste->setFocus(Qt::TabFocusReason);
    Ereignisse();
    QStringList runde{Fokusname()};
    for (int i = 0; i < 60; ++i) {
        Taste(Qt::Key_Tab);
        if (Fokusname() == runde.first())
            break;
        if (!runde.contains(Fokusname()))
            runde << Fokusname();
    }
    ASSERT_EQ(Fokusname(), u("TDBGrid1")) << "Tab never came back to the list: " << runde.join(u", ").toStdString();
    EXPECT_GE(runde.size(), 6) << runde.join(u", ").toStdString();
    for (const QString& stopp : runde) {
        for (const bool rückwärts : {false, true}) {
            SCOPED_TRACE(stopp.toStdString() + (rückwärts ? " Shift+Tab" : " Tab"));
            QWidget* w = f->findChild<QWidget*>(stopp);
            ASSERT_TRUE(w);
            if (auto* t = qobject_cast<QTabWidget*>(w))
                w = t->tabBar();
            w->setFocus(Qt::TabFocusReason);
            Ereignisse();
            EXPECT_TRUE(TabBis(u("TDBGrid1"), rückwärts)) << "the focus is in " << Fokusname().toStdString();
        }
    }
    const int zeile = int(liste->Row());
    const QString vorher = liste->CellText(0, liste->Bookmark());
    Taste(Qt::Key_Down);
    EXPECT_EQ(liste->Row(), zeile + 1);
    EXPECT_NE(liste->CellText(0, liste->Bookmark()), vorher);
    EXPECT_EQ(Fokusname(), u("TDBGrid1"));
    testutil::Bildschirmfoto(h, u("tastenzugang_kontoblatt_kontenliste"));

    Taste(Qt::Key_A, Qt::AltModifier);
    QMenu* m = OffenesMenü();
    ASSERT_TRUE(m) << "Alt+A opened no menu; the focus is on " << Fokusname().toStdString();
    EXPECT_EQ(m->title().remove(u'&').toStdString(), "Auswerten");
    MenüSchließen();
    liste->setFocus();
    Ereignisse();
    Taste(Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(Fokusname(), u("AktiveKonten"));
}

// Alt+A opens the main menu "Auswerten" from the windows whose controls held its letter, also
// after the focus went to such a control by its own new letter; the control's letter reaches it.
TEST_F(Tastenzugang, AltAOpensTheEvaluationMenuWhereAControlHeldItsLetter)
{
    struct Fall {
        const char* befehl;
        const char* steuerelement;   // the control that held "A"
        Qt::Key taste;               // its letter now
    };
    const Fall fälle[] = {
        {"AuswertenSuSa", "SSDBOptSet1(0)", Qt::Key_N},
        {"AuswertenKontenaufteilung", "SSDBOptSet1(0)", Qt::Key_U},
        {"AuswertenUStVA", "SSDBOptSet1(0)", Qt::Key_R},
        {"AuswertenBWA", "SSDBOptSet1(0)", Qt::Key_R},
        {"GuVJahresverlauf", "SSDBOptSet1(0)", Qt::Key_U},
        {"AuswertenAnlagenliste", "Combo1(0)", Qt::Key_C},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.befehl);
        QMdiSubWindow* s = Befehl(fall.befehl);
        ASSERT_TRUE(s);
        Meldungsskript still;
        for (int mal = 1; mal <= 2; ++mal) {
            Taste(fall.taste, Qt::AltModifier);
            EXPECT_FALSE(OffenesMenü()) << "press " << mal;
            MenüSchließen();
            QWidget* ziel = s->widget()->findChild<QWidget*>(u(fall.steuerelement));
            ASSERT_TRUE(ziel);
            QWidget* fokus = QApplication::focusWidget();
            EXPECT_TRUE(fokus && (fokus == ziel || ziel->isAncestorOf(fokus))) << "press " << mal << ": the focus is on "
                                                                            << Fokusname().toStdString();
            Taste(Qt::Key_A, Qt::AltModifier);
            QMenu* m = OffenesMenü();
            EXPECT_TRUE(m && m->title().remove(u'&') == u"Auswerten") << "press " << mal << ": Alt+A opened no \"Auswerten\"";
            if (std::string(fall.befehl) == "AuswertenSuSa" && mal == 1)
                testutil::Bildschirmfoto(h, u("tastenzugang_susa_alt_a"));
            MenüSchließen();
        }
        delete s;
        Ereignisse();
    }
}
