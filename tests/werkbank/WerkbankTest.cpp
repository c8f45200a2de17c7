// The workbench as the user meets it: every registered work window opened the way the program
// opens it (its command, or the call of the window that opens it) inside the MDI area of a real
// main window of 1024×768 over a client with bookings, then closed by every way there is.
#include "Werkbank.h"
#include "ui/Rollbereich.h"

namespace {

// The window's own close control: its "Schließen" tool or button (or the dialog's cancel).
QObject* Schließknopf(QWidget* fenster)
{
    for (QAction* a : fenster->findChildren<QAction*>())
        if (a->objectName() == u"Schließen" || OhneUnd(a->text()) == u"Schließen")
            return a;
    for (QAbstractButton* b : fenster->findChildren<QAbstractButton*>()) {
        const QString t = OhneUnd(b->text()).trimmed();
        if (b->isVisibleTo(fenster) && (t == u"Schließen" || t == u"Abbrechen" || t == u"Ende" || t == u"Abbruch"))
            return b;
    }
    return nullptr;
}

enum class Weg { Knopf, Esc, StrgF4, Rahmen };

QString WegName(Weg w)
{
    switch (w) {
    case Weg::Knopf:
        return u("Schließen-Knopf");
    case Weg::Esc:
        return u("Esc");
    case Weg::StrgF4:
        return u("Strg+F4");
    case Weg::Rahmen:
        return u("Rahmen schließen");
    }
    return {};
}

class Schliesswege : public Werkbank, public ::testing::WithParamInterface<Weg> {};

} // namespace

// Each work window, closed one way, leaves no frame behind: the frame is deleted, the window with
// it, and neither the MDI area nor the window list knows it any more.
TEST_P(Schliesswege, EveryWorkWindowClosesWithItsFrame)
{
    const Weg weg = GetParam();
    int geöffnet = 0;
    for (const Arbeitsaufruf& a : Arbeitsfenster()) {
        SCOPED_TRACE(a.Name.toStdString() + " / " + WegName(weg).toStdString());
        QPointer<QMdiSubWindow> rahmen = Öffnen(a);
        if (!rahmen)
            continue;
        ++geöffnet;
        QPointer<QWidget> fenster = rahmen->widget();
        ASSERT_TRUE(fenster);
        h->mdiArea()->setActiveSubWindow(rahmen);
        Ereignisse();
        std::string fokusname;
        {
            Meldungsskript still;
            switch (weg) {
            case Weg::Knopf: {
                QObject* knopf = Schließknopf(fenster);
                ASSERT_TRUE(knopf) << "no close control";
                if (auto* aktion = qobject_cast<QAction*>(knopf))
                    aktion->trigger();
                else
                    static_cast<QAbstractButton*>(knopf)->click();
                break;
            }
            case Weg::Esc:
            case Weg::StrgF4: {
                QWidget* fokus = QApplication::focusWidget();
                ASSERT_TRUE(fokus && rahmen->isAncestorOf(fokus)) << "the focus is not inside the window";
                fokusname = fokus->objectName().toStdString() + " (" + fokus->metaObject()->className() + ")";
                if (weg == Weg::Esc)
                    QTest::keyClick(fokus, Qt::Key_Escape);
                else
                    QTest::keyClick(fokus, Qt::Key_F4, Qt::ControlModifier);
                break;
            }
            case Weg::Rahmen: {
                // The frame's system menu "Schließen", which the close box runs as well.
                QAction* schließen = nullptr;
                for (QAction* x : rahmen->systemMenu()->actions())
                    if (!x->isSeparator())
                        schließen = x;
                ASSERT_TRUE(schließen);
                schließen->trigger();
                break;
            }
            }
            Ereignisse();
        }
        EXPECT_FALSE(rahmen) << "an empty frame stays behind; the key went to " << fokusname;
        EXPECT_FALSE(fenster && fenster->isVisible());
        EXPECT_TRUE(h->GeladeneFenster().empty());
        // Whatever stayed goes, so that the next window starts alone.
        for (QMdiSubWindow* s : Rahmen())
            delete s;
    }
    EXPECT_GE(geöffnet, 30);
}

namespace {
std::string Wegname(const ::testing::TestParamInfo<Weg>& i)
{
    const char* namen[] = {"Knopf", "Esc", "StrgF4", "Rahmen"};
    return namen[int(i.param)];
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Werkbank, Schliesswege, ::testing::Values(Weg::Knopf, Weg::Esc, Weg::StrgF4, Weg::Rahmen), Wegname);

// "Fenster" > "Alle schließen" and the end of the program close every open work window at once.
TEST_F(Werkbank, AllWindowsCloseTogetherFromTheMenuAndAtTheEnd)
{
    for (const bool ende : {false, true}) {
        SCOPED_TRACE(ende ? "Programmende" : "Alle schließen");
        std::vector<QPointer<QWidget>> offen;
        for (const Arbeitsaufruf& a : Arbeitsfenster())
            if (QMdiSubWindow* s = Öffnen(a))
                offen.emplace_back(s->widget());
        ASSERT_GE(offen.size(), 30u);
        Meldungsskript still;
        if (ende) {
            h->close();
            Ereignisse();
        } else {
            QAction* alle = h->Werkzeugaktion(u("Fenster"), u("miAlleschließen"));
            ASSERT_TRUE(alle);
            alle->trigger();
            Ereignisse();
        }
        for (const QPointer<QWidget>& f : offen)
            EXPECT_FALSE(f && f->isVisible()) << (f ? f->windowTitle().toStdString() : std::string());
        if (ende) {
            EXPECT_TRUE(!h || h->mdiArea()->subWindowList().isEmpty());
        } else {
            EXPECT_TRUE(Rahmen().isEmpty());
            EXPECT_TRUE(h->GeladeneFenster().empty());
        }
    }
}

// The registered forms are all known here: each one is a work window this test opens or a modal
// dialog. A new form fails this until it takes its place in one of the two lists.
TEST_F(Werkbank, EveryRegisteredFormIsCovered)
{
    QStringList gesehen;
    for (const Arbeitsaufruf& a : Arbeitsfenster())
        if (QMdiSubWindow* s = Öffnen(a)) {
            gesehen << s->widget()->property("Form").toString() << s->widget()->objectName();
            Meldungsskript still;
            s->close();
            Ereignisse();
        }
    for (const QString& form : RegistrierteFormen())
        EXPECT_TRUE(gesehen.contains(form) || Dialoge.contains(form)) << form.toStdString();
}

namespace {

// The controls a user works with.
bool Bedienelement(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w);
}

// Inside a scroll area of the window (a grid's editor, a scrolled panel): that area reaches it.
bool ImGescrolltenBereich(const QWidget* w, const QWidget* fenster)
{
    for (const QWidget* p = w->parentWidget(); p && p != fenster; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// Every visible control of the window can be reached: it lies inside its window, and where it
// lies beyond the MDI area's view, the area has a scroll bar that brings it into view.
void ErreichbarPrüfen(MDIForm1& h, QMdiSubWindow* s)
{
    QMdiArea* a = h.mdiArea();
    QWidget* w = s->widget();
    const QRect sicht = a->viewport()->rect();
    const QRect fensterRect(w->mapTo(a->viewport(), QPoint(0, 0)), w->size());
    const QScrollBar* hs = a->horizontalScrollBar();
    const QScrollBar* vs = a->verticalScrollBar();
    // The view as far as the scroll bars can move it.
    const QRect erreichbar = sicht.adjusted(-hs->value(), -vs->value(), hs->maximum() - hs->value(), vs->maximum() - vs->value());
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!Bedienelement(c) || !c->isVisible() || c->width() <= 0 || ImGescrolltenBereich(c, w))
            continue;
        const QRect r(c->mapTo(a->viewport(), QPoint(0, 0)), c->size());
        const std::string name = (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName()).toStdString();
        EXPECT_TRUE(fensterRect.contains(r)) << name << " is cut by its window";
        EXPECT_TRUE(erreichbar.contains(r)) << name << " lies beyond the area where no scroll bar reaches it";
    }
    // No heading of a grid is cut: its part of the heading is as high as its lines, wrapped into
    // the column as they are drawn.
    for (TDBGrid* g : w->findChildren<TDBGrid*>()) {
        if (!g->isVisible())
            continue;
        const QHeaderView* k = g->horizontalHeader();
        const QFontMetrics fm = k->fontMetrics();
        const int balken = (g->Caption().isEmpty() ? 0 : fm.height() + 8) + (g->FilterBar() ? fm.height() + 8 : 0);
        for (int i = 0; i < g->SpaltenAnzahl() && i < k->count(); ++i) {
            if (k->isSectionHidden(i) || k->sectionSize(i) <= 8 || g->Columns(i).Kopftext().isEmpty())
                continue;
            const int nötig = fm.boundingRect(QRect(0, 0, k->sectionSize(i) - 8, 100000), Qt::AlignCenter | Qt::TextWordWrap,
                                              g->Columns(i).Kopftext()).height();
            EXPECT_GE(k->height() - balken, nötig) << g->objectName().toStdString() << " column " << i << ": "
                                                  << g->Columns(i).Kopftext().toStdString();
        }
    }
}

} // namespace

// At 1024×768 every work window, maximised as the program opens them, lets the user reach every
// control and shows every heading whole; the picture of each goes to the screenshots.
TEST_F(Werkbank, EveryWorkWindowFitsAt1024x768)
{
    for (const bool maximiert : {true}) {
        Programm().ArbeitsfensterMaximiert = maximiert;
        for (const Arbeitsaufruf& a : Arbeitsfenster()) {
            SCOPED_TRACE(a.Name.toStdString() + (maximiert ? " maximiert" : " normal"));
            QMdiSubWindow* s = Öffnen(a);
            if (!s)
                continue;
            if (!maximiert)
                s->move(0, 0);
            Ereignisse();
            ErreichbarPrüfen(*h, s);
            if (maximiert)
                testutil::Bildschirmfoto(h, u("werkbank_") + QString(a.Name).replace(u' ', u'_'));
            Meldungsskript still;
            s->close();
            Ereignisse();
            for (QMdiSubWindow* r : Rahmen())
                delete r;
        }
    }
}

namespace {

// The captions of a window's buttons, options and labels that are narrower than they need: cut.
QStringList Abgeschnitten(QWidget* fenster)
{
    QStringList namen;
    for (QWidget* c : fenster->findChildren<QWidget*>()) {
        const bool beschriftet = qobject_cast<QAbstractButton*>(c) && !qobject_cast<QToolButton*>(c);
        if (!beschriftet || !c->isVisible() || c->width() >= c->minimumSizeHint().width())
            continue;
        namen << (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName());
    }
    return namen;
}

// The area of a control that shows in the MDI area (the visible area of a scrolled window's view
// and of its frame).
QRect Sichtbar(QWidget* c, QMdiArea* a)
{
    QRect r(c->mapTo(a->viewport(), QPoint(0, 0)), c->size());
    for (QWidget* p = c->parentWidget(); p && p != a->viewport(); p = p->parentWidget())
        r &= QRect(p->mapTo(a->viewport(), QPoint(0, 0)), p->size());
    return r & a->viewport()->rect();
}

} // namespace

// On a small screen (a main window of 900×600) no work window opens larger than the MDI area or
// partly beyond it, maximised or in a normal frame, also with a stored position larger than the
// area. The windows whose controls need more room than the area offers (the ELSTER window, the
// booking table, the outline texts, the client) scroll them inside their frames and cut no
// caption; the ELSTER window of a client with its sender and office scrolls "Nur
// Protokollausdruck" into view when Tab reaches it.
TEST_F(Werkbank, NoWorkWindowOpensLargerThanASmallArea)
{
    const QStringList Größer = {u("mElster"), u("BuchenTabelle"), u("StammdatenGliederungstexte"), u("StammdatenMandantenAllgemein")};
    h->resize(900, 600);
    Ereignisse();
    for (const auto& [k, w] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ElsterAbsenderName", "Müller & Söhne"}, {"ElsterAbsenderStrasse", "Hauptstraße 1"}, {"ElsterAbsenderPLZ", "70173"},
             {"ElsterAbsenderOrt", "Stuttgart"}, {"ElsterSteuerNr", "93815/08152"}, {"ElsterBundesland", "0"}, {"ElsterFinanzamt", "0"}})
        ASSERT_TRUE(EinstellungSchreiben(u(k), u(w)));
    // The ELSTER window was last left at a size larger than this screen, and stored positions count.
    {
        Meldungsskript still;
        IniSchreiben(u("QZ-Buch für Windows"), u("mElster"), u("Position"), Variant(u("0;0;24000;15000")));
        IniSchreiben(u("QZ-Buch für Windows"), u("mElster"), u("State"), Variant(u("0")));
    }
    Optionen().ModaleFensterPositionen = true;
    QMdiArea* a = h->mdiArea();
    for (const bool maximiert : {false, true}) {
        Programm().ArbeitsfensterMaximiert = maximiert;
        for (const Arbeitsaufruf& aufruf : Arbeitsfenster()) {
            SCOPED_TRACE(aufruf.Name.toStdString() + (maximiert ? " maximiert" : " normal"));
            QMdiSubWindow* s = Öffnen(aufruf);
            if (!s)
                continue;
            Ereignisse();
            const QRect bereich = a->viewport()->rect();
            EXPECT_TRUE(bereich.contains(s->geometry())) << "frame " << s->geometry().width() << "x" << s->geometry().height() << " at "
                                                         << s->x() << "," << s->y() << " in an area of " << bereich.width() << "x"
                                                         << bereich.height();
            if (Größer.contains(aufruf.Name)) {
                EXPECT_EQ(Abgeschnitten(s->widget()).join(u", ").toStdString(), "");
                EXPECT_TRUE(InhaltRollt(s->widget()));
            }
            if (aufruf.Name == u"mElster") {
                auto* nurProtokoll = s->widget()->findChild<QPushButton*>(u("Command1(2)"));
                auto* übertragung = s->widget()->findChild<QPushButton*>(u("Command1(1)"));
                ASSERT_TRUE(nurProtokoll && übertragung && nurProtokoll->isEnabled());
                übertragung->setFocus(Qt::TabFocusReason);
                Ereignisse();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                Ereignisse();
                ASSERT_EQ(QApplication::focusWidget(), nurProtokoll);
                EXPECT_EQ(Sichtbar(nurProtokoll, a).size(), nurProtokoll->size()) << "Nur Protokollausdruck is not scrolled into view";
                testutil::Bildschirmfoto(h, u("werkbank_klein_mElster") + (maximiert ? u("_maximiert") : QString()));
            }
            Meldungsskript still;
            s->close();
            Ereignisse();
            for (QMdiSubWindow* r : Rahmen())
                delete r;
        }
    }
}

// The main window and every work window carry the program's picture, never the toolkit's (which
// a maximised window would show in the corner of the menu bar).
TEST_F(Werkbank, EveryWindowCarriesTheProgramsPicture)
{
    const QImage programm = Programmbild().pixmap(16).toImage();
    const QImage toolkit = h->style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(16).toImage();
    ASSERT_FALSE(programm.isNull());
    ASSERT_NE(programm, toolkit);
    EXPECT_EQ(h->windowIcon().pixmap(16).toImage(), programm);
    Programm().ArbeitsfensterMaximiert = true;
    int geprüft = 0;
    for (const Arbeitsaufruf& a : Arbeitsfenster()) {
        SCOPED_TRACE(a.Name.toStdString());
        QMdiSubWindow* s = Öffnen(a);
        if (!s)
            continue;
        ++geprüft;
        const QImage bild = s->windowIcon().pixmap(16).toImage();
        EXPECT_NE(bild, toolkit);
        if (!s->widget()->testAttribute(Qt::WA_SetWindowIcon)) {
            EXPECT_EQ(bild, programm);
        }
        Meldungsskript still;
        s->close();
        Ereignisse();
    }
    EXPECT_GE(geprüft, 30);
}

// Shares of a width hold at every size: the master-data record list keeps its stored share of
// the window when the window is maximised, the year grid of an account its 19/19/19/22 % and the
// budget grid of a cost centre its quarter for "Konto".
TEST_F(Werkbank, WidthSharesHoldAfterMaximising)
{
    {
        Meldungsskript still;
        IniSchreiben(u("QZ-Buch für Windows"), u("Kontenmaske"), u("SuchlisteBreite"), Variant(u("34.34")));
    }
    Programm().ArbeitsfensterMaximiert = false;
    auto öffnen = [&](const char* befehl) {
        QMdiSubWindow* s = Öffnen({u(befehl), [befehl](MDIForm1& m) { m.Befehl(u(befehl)); }});
        EXPECT_TRUE(s) << befehl;
        if (s) {
            s->resize(700, 500);
            Ereignisse();
            s->showMaximized();
            Ereignisse();
        }
        return s;
    };
    auto anteil = [](QWidget* teil, QWidget* ganz) { return double(teil->width()) / double(ganz->width()); };

    QMdiSubWindow* konten = öffnen("StammdatenKonten");
    ASSERT_TRUE(konten);
    auto* splitter = konten->widget()->findChild<QSplitter*>(u("C1Elastic1"));
    auto* liste = konten->widget()->findChild<QWidget*>(u("TDBGrid1"));
    ASSERT_TRUE(splitter && liste);
    EXPECT_NEAR(anteil(liste, splitter), 0.3434, 0.01);
    testutil::Bildschirmfoto(h, u("werkbank_Konten_maximiert"));

    // A grid on a page of the window: the page comes to the front, the grid's column shares count.
    auto spalten = [&](QMdiSubWindow* s, const char* grid) {
        auto* g = s->widget()->findChild<QTableView*>(u(grid));
        auto* reiter = s->widget()->findChild<QTabWidget*>(u("TabOne1"));
        EXPECT_TRUE(g && reiter) << grid;
        std::vector<double> anteile;
        if (!g || !reiter)
            return anteile;
        for (int i = 0; i < reiter->count() && !g->isVisible(); ++i) {
            reiter->setCurrentIndex(i);
            Ereignisse();
        }
        EXPECT_TRUE(g->isVisible()) << grid;
        for (int k = 0; k < g->horizontalHeader()->count(); ++k)
            anteile.push_back(g->horizontalHeader()->isSectionHidden(k) ? 0.0
                                                                        : double(g->horizontalHeader()->sectionSize(k)) / g->width());
        return anteile;
    };
    const std::vector<double> jahr = spalten(konten, "TDBGrid2(0)");
    ASSERT_EQ(jahr.size(), 5u);
    for (int k : {0, 1, 2})
        EXPECT_NEAR(jahr[size_t(k)], 0.19, 0.02) << k;
    EXPECT_NEAR(jahr[3], 0.22, 0.02);
    testutil::Bildschirmfoto(h, u("werkbank_Konten_Jahreswerte_maximiert"));

    QMdiSubWindow* kostenstellen = öffnen("StammdatenKostenstellen");
    ASSERT_TRUE(kostenstellen);
    const std::vector<double> budget = spalten(kostenstellen, "TDBGrid2(5)");
    auto* g = kostenstellen->widget()->findChild<TDBGrid*>(u("TDBGrid2(5)"));
    ASSERT_TRUE(g);
    const int konto = g->SpaltenIndex(u("KontoNr"));
    ASSERT_GE(konto, 0);
    ASSERT_LT(size_t(konto), budget.size());
    EXPECT_NEAR(budget[size_t(konto)], 0.25, 0.02);
    testutil::Bildschirmfoto(h, u("werkbank_Kostenstellen_Budget_maximiert"));
}

// A work window that comes to the front shows no hint of the tool that opened another window,
// and no tool of the main tool bar stays pressed.
TEST_F(Werkbank, ActivationLeavesNoToolsHintOrPressedLook)
{
    QToolBar* leiste = h->Symbolleiste(u("mtbHauptleiste"));
    ASSERT_TRUE(leiste);
    QAction* konten = h->Werkzeugaktion(u("mtbHauptleiste"), u("StammdatenKonten"));
    ASSERT_TRUE(konten);
    auto* knopf = qobject_cast<QToolButton*>(leiste->widgetForAction(konten));
    ASSERT_TRUE(knopf);
    // The pointer rests on the tool: its hint stands in the status bar; the click opens the window.
    QStatusTipEvent tipp(konten->statusTip());
    QApplication::sendEvent(knopf, &tipp);
    ASSERT_FALSE(h->statusBar()->currentMessage().isEmpty());
    {
        Meldungsskript still;
        knopf->setDown(true);
        konten->trigger();
        Ereignisse();
    }
    QMdiSubWindow* kontenfenster = h->mdiArea()->activeSubWindow();
    ASSERT_TRUE(kontenfenster);
    QMdiSubWindow* dauer = Öffnen({u("BuchenDauerbuchungen"), [](MDIForm1& m) { m.Befehl(u("BuchenDauerbuchungen")); }});
    ASSERT_TRUE(dauer);
    EXPECT_EQ(h->mdiArea()->activeSubWindow(), dauer);
    EXPECT_TRUE(h->statusBar()->currentMessage().isEmpty()) << h->statusBar()->currentMessage().toStdString();
    EXPECT_NE(h->Hilfe(), konten->statusTip());
    EXPECT_FALSE(knopf->isDown());
}

// The booking entry opens whole also when the work windows are not maximised: its frame takes the
// room the MDI area has (up to the window's designed size), and every control can be reached.
TEST_F(Werkbank, BookingEntryOpensWholeInANormalFrame)
{
    Programm().ArbeitsfensterMaximiert = false;
    QMdiSubWindow* s = Öffnen({u("BuchenBearbeiten"), [](MDIForm1& m) { m.Befehl(u("BuchenBearbeiten")); }});
    ASSERT_TRUE(s);
    Ereignisse();
    EXPECT_FALSE(s->isMaximized());
    const QSize bereich = h->mdiArea()->viewport()->size();
    EXPECT_GE(s->width(), bereich.width() - 4) << s->width() << " of " << bereich.width();
    EXPECT_GE(s->height(), bereich.height() - 4) << s->height() << " of " << bereich.height();
    EXPECT_GE(s->x(), 0);
    EXPECT_GE(s->y(), 0);
    ErreichbarPrüfen(*h, s);
    testutil::Bildschirmfoto(h, u("werkbank_Buchungsmaske_normal"));
}

// List 701 shows its cumulated balance in a narrow column: a fifth of the grid for each of the
// first four columns, the last only as wide as its heading and values (it takes no free width).
TEST_F(Werkbank, MonthListShowsItsCumulatedBalanceNarrow)
{
    Programm().ArbeitsfensterMaximiert = true;
    QMdiSubWindow* s = Öffnen({u("AuswertenEinzelkennziffer"), [](MDIForm1& m) { m.Befehl(u("AuswertenEinzelkennziffer")); }});
    ASSERT_TRUE(s);
    Ereignisse();
    auto* g = s->widget()->findChild<TDBGrid*>(u("TDBGrid2"));
    ASSERT_TRUE(g && g->isVisible());
    ASSERT_EQ(g->SpaltenAnzahl(), 5);
    const QHeaderView* k = g->horizontalHeader();
    const double breite = g->viewport()->width();
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(k->sectionSize(c) / breite, 0.2, 0.04) << c;
    EXPECT_LT(k->sectionSize(4) / breite, 0.16) << k->sectionSize(4) << " of " << breite;
    // It takes none of the width the others leave free.
    int summe = 0;
    for (int c = 0; c < 5; ++c)
        summe += k->sectionSize(c);
    EXPECT_LT(summe, breite * 0.97) << summe << " of " << breite;
    EXPECT_LT(k->sectionSize(4), k->sectionSize(3));
    // Its values and heading show whole.
    int wert = 0;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        wert = std::max(wert, QFontMetrics(g->font()).horizontalAdvance(g->model()->index(r, 4).data().toString()));
    EXPECT_GT(wert, 0);
    EXPECT_GE(k->sectionSize(4), wert + 4);
    EXPECT_GE(k->sectionSize(4), k->fontMetrics().horizontalAdvance(u("kumuliert")));
    ErreichbarPrüfen(*h, s);
    testutil::Bildschirmfoto(h, u("werkbank_Liste_701_Monatsgitter"));
}
