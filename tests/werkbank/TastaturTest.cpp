// The keyboard user in the workbench: Enter presses the focused button in every window and dialog
// of the register, Ctrl+Tab turns the page of a window's tab control from any control, dialogs
// start on the control where the work is, and every access key of a work window goes to its own
// control (ZugriffstastenTest.cpp checks that no two share a letter).
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "Werkbank.h"
#include "core/Programmstatus.h"
#include "platform/controls/Gruppen.h"
#include "ui/Tastenregeln.h"
#include "xpbutton/QZXPButton.h"

namespace {

QString Fokusname();

QString Name(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Turns every tab control between the control and its window to the page that holds it.
void SeiteZeigen(QWidget* w, QWidget* fenster)
{
    for (QWidget* c = w; c && c != fenster; c = c->parentWidget()) {
        auto* stapel = qobject_cast<QStackedWidget*>(c->parentWidget());
        if (!stapel)
            continue;
        if (auto* t = qobject_cast<QTabWidget*>(stapel->parentWidget()))
            t->setCurrentWidget(c);
    }
}

class Tastatur : public Werkbank {
protected:
    void SetUp() override
    {
        Werkbank::SetUp();
        // The dialogs of these tests are shown on purpose; the tests close them themselves.
        if (wächter)
            wächter->stop();
    }

    // Each button the user reaches by Tab gets the focus and Enter, then the keypad's Enter:
    // each press clicks it once. Returns the number of buttons pressed.
    int KnöpfeDrücken(QWidget* fenster, const std::string& wo)
    {
        int gedrückt = 0;
        for (QWidget* k : fenster->findChildren<QWidget*>()) {
            if (!IstKnopf(k) || !(k->focusPolicy() & Qt::TabFocus) || !k->isVisibleTo(fenster)) {
                if (IstKnopf(k) && k->isVisibleTo(fenster) && k->isEnabled() && k->focusPolicy() != Qt::NoFocus)
                    ADD_FAILURE() << wo << ": " << Name(k).toStdString() << " cannot be reached by Tab";
                continue;
            }
            SeiteZeigen(k, fenster);
            Ereignisse();
            if (!k->isVisible() || !k->isEnabled())
                continue;
            SCOPED_TRACE(wo + ": " + Name(k).toStdString());
            Knopfprobe probe(k);
            k->setFocus(Qt::TabFocusReason);
            Ereignisse();
            if (QApplication::focusWidget() != k) {
                ADD_FAILURE() << "the button does not keep the focus";
                continue;
            }
            QTest::keyClick(k, Qt::Key_Return);
            EXPECT_EQ(probe.klicks, 1) << "Return";
            QTest::keyClick(k, Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_EQ(probe.klicks, 2) << "Enter of the keypad";
            EXPECT_EQ(QApplication::focusWidget(), k) << "the focus moved on";
            ++gedrückt;
        }
        return gedrückt;
    }

    // A dialog of the register, made by its factory as its command or window makes it and shown
    // over the main window; `schritte` runs while it is open and active. A factory that runs its
    // dialog itself (modal, inside the call) gets the steps inside that run. False when the
    // factory showed no dialog.
    bool ImRegisterdialog(const QString& form, const QVariant& daten, const std::function<void(QDialog&)>& schritte)
    {
        Fensterfabrik fabrik = Fensterfabrik_(form);
        EXPECT_TRUE(fabrik) << form.toStdString();
        if (!fabrik)
            return false;
        bool gelaufen = false;
        auto laufen = [&](QDialog* d) {
            gelaufen = true;
            d->activateWindow();
            QApplication::setActiveWindow(d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(d, 60000)) << form.toStdString();
            Ereignisse();
            schritte(*d);
        };
        QTimer wache;
        wache.setInterval(50);
        QObject::connect(&wache, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || gelaufen)
                return;
            wache.stop();
            laufen(d);
            Meldungsskript still;
            d->reject();
        });
        wache.start();
        QWidget* w = nullptr;
        {
            Meldungsskript still;
            w = fabrik(Fensteraufruf(form, daten, QString(), h));
        }
        wache.stop();
        auto* d = qobject_cast<QDialog*>(w);
        if (!d) {
            delete w;
            return gelaufen;
        }
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        {
            Meldungsskript still;
            d->show();
            Ereignisse();
        }
        if (d->isVisible())
            laufen(d);
        DialogSchließen(d);
        return gelaufen;
    }

    void DialogSchließen(QDialog* d)
    {
        Meldungsskript still;
        delete d;
        Ereignisse();
        h->activateWindow();
        QApplication::setActiveWindow(h);
        Ereignisse();
    }
};

} // namespace

// Enter presses the focused button of every work window: a push button, a tool button that takes
// the focus and the XP button alike, also where Enter in a field moves on to the next one.
TEST_F(Tastatur, EnterPressesTheFocusedButtonOfEveryWorkWindow)
{
    int fenster = 0, knöpfe = 0;
    for (const Arbeitsaufruf& a : Arbeitsfenster()) {
        QMdiSubWindow* s = Öffnen(a);
        if (!s)
            continue;
        ++fenster;
        Ereignisse();
        knöpfe += KnöpfeDrücken(s->widget(), a.Name.toStdString());
        Meldungsskript still;
        delete s;
        Ereignisse();
    }
    EXPECT_GE(fenster, 30);
    EXPECT_GE(knöpfe, 30);
}

// The same in every dialog of the register ("Buchungsjahr einstellen / Monatsabschluss", "Neuen
// Mandanten anlegen", …).
TEST_F(Tastatur, EnterPressesTheFocusedButtonOfEveryDialog)
{
    int dialoge = 0, knöpfe = 0;
    QStringList ohne;
    for (const QString& form : Dialoge)
        for (const QVariant& daten : Dialogdaten(form)) {
            const std::string wo = form.toStdString() + " " + daten.toString().toStdString();
            std::cout << "Dialog " << wo << std::endl;
            const bool gezeigt = ImRegisterdialog(form, daten, [&](QDialog& d) {
                const int n = KnöpfeDrücken(&d, wo);
                EXPECT_GT(n, 0) << wo << " has no button";
                knöpfe += n;
            });
            if (gezeigt)
                ++dialoge;
            else
                ohne << form;
        }
    EXPECT_GE(dialoge, 20) << ohne.join(u", ").toStdString();
}

namespace {

QTabWidget* Reiter(QWidget* fenster, const char* name)
{
    auto* t = fenster->findChild<QTabWidget*>(u(name));
    EXPECT_TRUE(t) << name;
    return t;
}

// Ctrl+Tab and Ctrl+Shift+Tab typed into the focused control.
void StrgTab(bool rückwärts = false)
{
    QWidget* fokus = QApplication::focusWidget();
    ASSERT_TRUE(fokus);
    if (rückwärts)
        QTest::keyClick(fokus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    else
        QTest::keyClick(fokus, Qt::Key_Tab, Qt::ControlModifier);
    Ereignisse();
}

} // namespace

// Ctrl+Tab turns the page of the accounts window's tab control from its list grid beside the pages,
// from a control on a page and from a field; Ctrl+Shift+Tab turns it back; the focus stays inside
// the window.
TEST_F(Tastatur, CtrlTabTurnsThePageFromAnyControlOfTheAccountsWindow)
{
    QMdiSubWindow* s = Öffnen({u("StammdatenKonten"), [](MDIForm1& m) { m.Befehl(u("StammdatenKonten")); }});
    ASSERT_TRUE(s);
    QWidget* f = s->widget();
    QTabWidget* t = Reiter(f, "TabOne1");
    ASSERT_TRUE(t);
    ASSERT_GE(t->count(), 3);
    t->setCurrentIndex(0);
    auto* liste = f->findChild<TDBGrid*>(u("TDBGrid1"));
    ASSERT_TRUE(liste && !t->isAncestorOf(liste));
    liste->setFocus();
    Ereignisse();
    ASSERT_EQ(QApplication::focusWidget(), liste);
    StrgTab();
    EXPECT_EQ(t->currentIndex(), 1) << "from the list grid";
    // On, from whatever control of page 2 has the focus now.
    QWidget* fokus = QApplication::focusWidget();
    ASSERT_TRUE(fokus && f->isAncestorOf(fokus)) << "the focus left the window";
    StrgTab();
    EXPECT_EQ(t->currentIndex(), 2) << "from " << Fokusname().toStdString();
    fokus = QApplication::focusWidget();
    EXPECT_TRUE(fokus && f->isAncestorOf(fokus) && fokus->isVisible());
    StrgTab(true);
    EXPECT_EQ(t->currentIndex(), 1);
    StrgTab(true);
    EXPECT_EQ(t->currentIndex(), 0);
    // From the control that has the focus on page 1, backwards past the first page to the last.
    fokus = QApplication::focusWidget();
    ASSERT_TRUE(fokus && f->isAncestorOf(fokus));
    StrgTab(true);
    EXPECT_EQ(t->currentIndex(), t->count() - 1) << "from " << Fokusname().toStdString();
    testutil::Bildschirmfoto(h, u("tastatur_strgtab_konten"));
}

// In "Protokollierung" the grid of changes has the focus: Ctrl+Tab turns to the next page and
// Ctrl+Shift+Tab back.
TEST_F(Tastatur, CtrlTabTurnsThePageOfTheProtocolWindowFromItsGrid)
{
    const bool gezeigt = ImRegisterdialog(u("Protokollierung"), Dialogdaten(u("Protokollierung")).first(), [](QDialog& d) {
        QTabWidget* t = Reiter(&d, "C1Tab1");
        ASSERT_TRUE(t);
        ASSERT_GE(t->count(), 2);
        EXPECT_EQ(t->currentIndex(), 0);
        auto* grid = d.findChild<TDBGrid*>(u("TDBGrid1(0)"));
        ASSERT_TRUE(grid && grid->isVisible());
        grid->setFocus();
        Ereignisse();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        StrgTab();
        EXPECT_EQ(t->currentIndex(), 1);
        testutil::Bildschirmfoto(&d, u("tastatur_strgtab_protokoll"));
        StrgTab(true);
        EXPECT_EQ(t->currentIndex(), 0);
    });
    EXPECT_TRUE(gezeigt);
}

namespace {

// The letter of a caption's access key, or a null character.
QChar Zugriff(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'&') {
            if (text[i + 1] != u'&')
                return text[i + 1].toUpper();
            ++i;
        }
    return {};
}

} // namespace

namespace {

// Tab from the focused control on until `ziel` has the focus; false when a round of the window
// never reaches it.
bool TabBis(QWidget* ziel)
{
    for (int i = 0; i < 120 && QApplication::focusWidget() != ziel; ++i) {
        QWidget* fokus = QApplication::focusWidget();
        if (!fokus)
            return false;
        QTest::keyClick(fokus, Qt::Key_Tab);
        Ereignisse();
    }
    return QApplication::focusWidget() == ziel;
}

// Runs `schritte` inside the modal dialog a command opens, once it is active.
void ImDialog(MDIForm1& h, const QString& befehl, std::function<void(QDialog&)> schritte)
{
    bool gelaufen = false;
    QTimer::singleShot(0, [&] {
        QDialog* d = nullptr;
        const bool bereit = QTest::qWaitFor([&] {
            d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return d && d->isActiveWindow() && QApplication::focusWidget();
        }, 60000);
        EXPECT_TRUE(bereit) << befehl.toStdString() << ": the dialog did not become active";
        gelaufen = true;
        if (!d) {
            ADD_FAILURE() << befehl.toStdString() << ": no dialog";
            return;
        }
        schritte(*d);
        if (QApplication::activeModalWidget() == d)
            d->reject();
    });
    h.Befehl(befehl);
    Ereignisse();
    EXPECT_TRUE(gelaufen) << befehl.toStdString();
}

} // namespace

// "Buchungsjahr einstellen / Monatsabschluss" by keys: Enter on "Festschreiben (GoBD)" and on
// "Erhöhen auf: …" asks their questions (answered No: nothing changes), Enter on "Schließen"
// closes the window.
TEST_F(Tastatur, EnterPressesTheButtonsOfTheYearWindow)
{
    const int16_t jahr = OffenerMandant().AktuellesBuchungsjahr;
    Meldungsskript skript({vbNo, vbNo});
    bool geschlossen = false;
    ImDialog(*h, u("BuchenBuchungsjahr"), [&](QDialog& d) {
        auto* monat = d.findChild<QComboBox*>(u("Combo1"));
        auto* festschreiben = d.findChild<QPushButton*>(u("Commask(3)"));
        auto* erhöhen = d.findChild<QPushButton*>(u("Commask(1)"));
        auto* schließen = d.findChild<QPushButton*>(u("Commask(0)"));
        ASSERT_TRUE(monat && festschreiben && erhöhen && schließen);
        // The first month with open bookings, chosen by keys.
        monat->setFocus();
        Ereignisse();
        for (int i = 0; i < 12 && !festschreiben->isEnabled(); ++i) {
            QTest::keyClick(monat, Qt::Key_Down);
            Ereignisse();
        }
        ASSERT_TRUE(festschreiben->isEnabled());
        ASSERT_TRUE(TabBis(festschreiben));
        testutil::Bildschirmfoto(&d, u("tastatur_jahreswechsel_festschreiben"));
        QTest::keyClick(festschreiben, Qt::Key_Return);
        Ereignisse();
        ASSERT_EQ(skript.gezeigt().size(), 1u) << "Enter on Festschreiben asked nothing";
        ASSERT_TRUE(erhöhen->isEnabled());
        ASSERT_TRUE(TabBis(erhöhen));
        QTest::keyClick(erhöhen, Qt::Key_Enter, Qt::KeypadModifier);
        Ereignisse();
        ASSERT_EQ(skript.gezeigt().size(), 2u) << "Enter on Erhöhen asked nothing";
        ASSERT_TRUE(TabBis(schließen));
        QTest::keyClick(schließen, Qt::Key_Return);
        Ereignisse();
        geschlossen = !d.isVisible();
    });
    EXPECT_TRUE(geschlossen);
    for (const GezeigteMeldung& m : skript.gezeigt())
        EXPECT_EQ(m.knöpfe(), vbYesNo) << m.text.toStdString();
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, jahr);
}

namespace {

// The control that has the focus, by its name (a tab control's bar by the tab control's name).
QString Fokusname()
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return u("(keiner)");
    if (qobject_cast<QTabBar*>(f) && f->parentWidget())
        f = f->parentWidget();
    for (QWidget* w = f; w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return w->objectName();
    return QString::fromLatin1(f->metaObject()->className());
}

struct Erstfokus {
    const char* Form;
    QVariant Daten;
    const char* Feld;   // the control where the work starts
};

} // namespace

// The dialogs of the year-end, currency, administration and document windows open with the focus
// on the control where their work starts, never on an option that a key would switch unseen.
TEST_F(Tastatur, DialogsStartOnTheControlWhereTheWorkStarts)
{
    const std::vector<Erstfokus> fälle = {
        {"BuchungsjahrWechsel", {}, "Commask(0)"},
        {"Archivierung", {}, "Geschäftsjahr"},
        {"Sicherheitskonzept", {}, "List1"},
        {"AbschlussAssistent", {}, "Check1(0)"},
        {"KopieKontenrahmen", {}, "List1"},
        {"JournalSicherung", true, "TDBGrid1"},
        {"JournalSicherung", false, "TDBGrid1"},
        {"Währungsangaben", {}, "VideoSoftIndexTab1"},
        {"Währungsumrechnung", {}, "Kurs"},
        {"OptionenAllgemeines", {}, "VSIndexTab1"},
        {"Protokollierung", Dialogdaten(u("Protokollierung")).first(), "C1Tab1"},
        {"DatenLWEinstellen", {}, "C1Tab1"},
    };
    for (const Erstfokus& f : fälle) {
        SCOPED_TRACE(f.Form);
        const bool gezeigt = ImRegisterdialog(u(f.Form), f.Daten, [&](QDialog& d) {
            EXPECT_EQ(Fokusname().toStdString(), f.Feld);
            testutil::Bildschirmfoto(&d, u("tastatur_erstfokus_") + u(f.Form));
        });
        EXPECT_TRUE(gezeigt);
    }
    // The first focus of every dialog, for the record.
    for (const QString& form : Dialoge)
        ImRegisterdialog(form, Dialogdaten(form).first(), [&](QDialog&) {
            std::cout << "Erstfokus " << form.toStdString() << ": " << Fokusname().toStdString() << std::endl;
        });
}

namespace {

// Alt with a letter typed into the focused control of the main window.
void Alt(MDIForm1& h, Qt::Key taste)
{
    QWidget* fokus = QApplication::focusWidget();
    QTest::keyClick(fokus ? fokus : &h, taste, Qt::AltModifier);
    Ereignisse();
}

// The menu that is open, or nullptr.
QMenu* OffenesMenü() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

void MenüSchließen()
{
    for (int i = 0; i < 3 && OffenesMenü(); ++i) {
        QTest::keyClick(OffenesMenü(), Qt::Key_Escape);
        Ereignisse();
    }
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i) {
        QApplication::activePopupWidget()->close();
        Ereignisse();
    }
}

} // namespace

// The client window by keys: Alt+B opens the main menu "Buchen" every time (not every other time),
// beside the field "Aktuelles Buchungsjahr", which cannot be changed here.
TEST_F(Tastatur, AltBOpensTheMenuBuchenWhileTheClientWindowIsOpen)
{
    QMdiSubWindow* s = Öffnen({u("StammdatenMandantenAllgemein"), [](MDIForm1& m) { m.Befehl(u("StammdatenMandantenAllgemein")); }});
    ASSERT_TRUE(s);
    QWidget* f = s->widget();
    auto* jahr = f->findChild<QWidget*>(u("TDBNumber1(16)"));
    ASSERT_TRUE(jahr && jahr->isVisible());
    for (int mal = 0; mal < 2; ++mal) {
        SCOPED_TRACE(mal);
        Alt(*h, Qt::Key_B);
        QMenu* m = OffenesMenü();
        ASSERT_TRUE(m) << "Alt+B opened no menu; the focus is on " << Fokusname().toStdString();
        EXPECT_EQ(OhneUnd(m->title()).toStdString(), "Buchen");
        if (mal == 0)
            testutil::Bildschirmfoto(h, u("tastatur_mandant_alt_b"));
        MenüSchließen();
    }
}

// The items under "Buchen" are reached by their first letters: "T" opens the booking table,
// "D" the recurring bookings; "B" steps between the two items that begin with it.
TEST_F(Tastatur, TheItemsUnderBuchenAreReachedByTheirFirstLetters)
{
    struct Fall {
        Qt::Key taste;
        const char* titel;
    };
    for (const Fall& fall : {Fall{Qt::Key_T, "Buchungstabelle"}, Fall{Qt::Key_D, "Dauerbuchungen"}}) {
        SCOPED_TRACE(fall.titel);
        Alt(*h, Qt::Key_B);
        QMenu* m = OffenesMenü();
        ASSERT_TRUE(m);
        {
            Meldungsskript still;
            QTest::keyClick(m, fall.taste);
            Ereignisse();
        }
        EXPECT_FALSE(OffenesMenü()) << "the menu stays open";
        QMdiSubWindow* s = h->mdiArea()->activeSubWindow();
        ASSERT_TRUE(s) << "no window opened";
        EXPECT_TRUE(s->widget()->windowTitle().contains(u(fall.titel))) << s->widget()->windowTitle().toStdString();
        Meldungsskript still;
        delete s;
        Ereignisse();
    }
    Alt(*h, Qt::Key_B);
    QMenu* m = OffenesMenü();
    ASSERT_TRUE(m);
    QStringList besucht;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(m, Qt::Key_B);
        ASSERT_TRUE(m->activeAction());
        besucht << m->activeAction()->objectName();
    }
    besucht.sort();
    EXPECT_EQ(besucht.join(u", ").toStdString(), "BuchenBearbeiten, BuchenBuchungsprüfung");
    EXPECT_EQ(OffenesMenü(), m) << "B chose an item while two begin with it";
    testutil::Bildschirmfoto(h, u("tastatur_menue_buchen"));
    MenüSchließen();
}

namespace {

// What an access key of a work window reaches: the control that takes the focus, else the
// button it presses or the page it turns.
struct Zugriffsstelle {
    QString Text;
    QWidget* Fokus = nullptr;
    QAbstractButton* Knopf = nullptr;
    QTabBar* Reiter = nullptr;
    int Seite = -1;
};

bool KannFokus(QWidget* w)
{
    QWidget* z = w;
    while (z->focusProxy())
        z = z->focusProxy();
    return w->isVisible() && w->isEnabled() && z->isVisible() && z->isEnabled() && z->focusPolicy() != Qt::NoFocus;
}

bool InLeiste(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QToolBar*>(p))
            return true;
    return false;
}

// The shown access keys of a work window and what each reaches; a label whose field cannot take
// the focus reaches nothing of the window (its key is the main menu's).
std::map<QChar, std::vector<Zugriffsstelle>> Zugriffsstellen(QWidget* fenster)
{
    std::map<QChar, std::vector<Zugriffsstelle>> stellen;
    for (QLabel* l : fenster->findChildren<QLabel*>())
        if (l->buddy() && l->isVisible() && !Zugriff(l->text()).isNull() && KannFokus(l->buddy()))
            stellen[Zugriff(l->text())].push_back({l->text(), l->buddy()});
    for (QAbstractButton* b : fenster->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && !InLeiste(b) && !Zugriff(b->text()).isNull())
            stellen[Zugriff(b->text())].push_back({b->text(), b->isCheckable() && KannFokus(b) ? b : nullptr, b});
    for (QGroupBox* g : fenster->findChildren<QGroupBox*>())
        if (g->isVisible() && g->isEnabled() && !g->isCheckable() && !Zugriff(g->title()).isNull())
            stellen[Zugriff(g->title())].push_back({g->title(), g});
    for (QTabBar* r : fenster->findChildren<QTabBar*>())
        if (r->isVisible())
            for (int i = 0; i < r->count(); ++i)
                if (r->isTabVisible(i) && r->isTabEnabled(i) && !Zugriff(r->tabText(i)).isNull())
                    stellen[Zugriff(r->tabText(i))].push_back({r->tabText(i), nullptr, nullptr, r, i});
    return stellen;
}

// The focus is on the control or inside it.
bool FokusIn(const QWidget* w);

// After a failed press: the menu bar left, the focus back in the window.
void FokusZurück(QWidget* fenster, QWidget* start)
{
    if (auto* leiste = qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
        QTest::keyClick(leiste, Qt::Key_Escape);
        Ereignisse();
    }
    if (!FokusIn(fenster)) {
        if (start && fenster->isAncestorOf(start))
            start->setFocus();
        else
            fenster->setFocus();
        Ereignisse();
    }
}

bool FokusIn(const QWidget* w)
{
    const QWidget* f = QApplication::focusWidget();
    return f && w && (f == w || w->isAncestorOf(f) || (w->focusProxy() && (f == w->focusProxy() || w->focusProxy()->isAncestorOf(f))));
}


// Presses each access key of the window's present state twice into the focused control: each press
// must go to the window's own control of the key (its field takes the focus, its option is chosen,
// its button pressed, its page turned), never on to the main menu; several controls of one key
// are reached in turn. Keys held by a shown, enabled tool of the window are the tool's. Returns
// the number of keys pressed.
int ZugriffstastenPrüfen(MDIForm1& h, QMdiSubWindow* s, const std::string& name,
                         std::map<QAbstractButton*, std::unique_ptr<Knopfprobe>>& probe)
{
    QWidget* f = s->widget();
    const auto stellen = Zugriffsstellen(f);
    // What the window does on a click is held back: no action runs, no box opens.
    for (const auto& [z, liste] : stellen)
        for (const Zugriffsstelle& st : liste)
            if (st.Knopf && !probe.count(st.Knopf))
                probe[st.Knopf] = std::make_unique<Knopfprobe>(st.Knopf);
    Meldungsskript still;
    const QPointer<QWidget> start = QApplication::focusWidget();
    // The keys that turn a page come last: the others are pressed on the page they were found on.
    std::vector<std::pair<QChar, std::vector<Zugriffsstelle>>> reihe;
    for (const bool seiten : {false, true})
        for (const auto& [z, liste] : stellen)
            if (std::any_of(liste.begin(), liste.end(), [](const Zugriffsstelle& st) { return st.Reiter; }) == seiten)
                reihe.emplace_back(z, liste);
    int tasten = 0;
    for (const auto& [z, liste] : reihe) {
        const QKeySequence taste(QKeyCombination(Qt::AltModifier, Qt::Key(z.unicode())));
        bool werkzeug = false;
        for (QToolBar* b : f->findChildren<QToolBar*>())
            for (QAction* w : b->actions())
                werkzeug = werkzeug || (b->isVisible() && w->isVisible() && w->isEnabled() && w->shortcuts().contains(taste));
        if (werkzeug)
            continue;
        const std::string wo = name + ": Alt+" + QString(z).toStdString() + " (" + liste.front().Text.toStdString()
                               + (liste.size() > 1 ? " and " + std::to_string(liste.size() - 1) + " more" : std::string()) + ")";
        ++tasten;
        std::cout << wo << '\n';
        std::set<size_t> erreicht;
        for (int mal = 1; mal <= 2; ++mal) {
            std::map<QAbstractButton*, int> vorher;
            for (const auto& [b, p] : probe)
                vorher[b] = p->klicks;
            std::map<QTabBar*, int> seiten;
            for (const Zugriffsstelle& st : liste)
                if (st.Reiter)
                    seiten[st.Reiter] = st.Reiter->currentIndex();
            QWidget* fokus = QApplication::focusWidget();
            QTest::keyClick(fokus ? fokus : f, Qt::Key(z.unicode()), Qt::AltModifier);
            Ereignisse();
            if (QWidget* menü = QApplication::activePopupWidget()) {
                ADD_FAILURE() << wo << ", press " << mal << ": a menu opened: " << Name(menü).toStdString();
                MenüSchließen();
                FokusZurück(f, start);
                continue;
            }
            EXPECT_EQ(h.mdiArea()->activeSubWindow(), s) << wo << ", press " << mal << ": the window lost its place";
            // Which control of the key the press reached (a button may be pressed a moment later).
            auto reicht = [&]() -> std::optional<size_t> {
                std::optional<size_t> ziel;
                for (size_t i = 0; i < liste.size(); ++i) {
                    const Zugriffsstelle& st = liste[i];
                    const bool gedrückt = st.Knopf && probe[st.Knopf]->klicks > vorher[st.Knopf];
                    const bool geblättert = st.Reiter && st.Reiter->currentIndex() == st.Seite
                                            && (seiten[st.Reiter] != st.Seite || liste.size() == 1);
                    if (gedrückt || geblättert || (st.Fokus && FokusIn(st.Fokus)) || (liste.size() > 1 && st.Knopf && FokusIn(st.Knopf)))
                        ziel = i;
                }
                return ziel;
            };
            const bool angekommen = QTest::qWaitFor([&] {
                return reicht().has_value() && (liste.size() > 1 || !liste.front().Knopf || probe[liste.front().Knopf]->klicks > vorher[liste.front().Knopf]);
            }, 60000);
            const std::optional<size_t> ziel = reicht();
            if (!angekommen || !ziel) {
                ADD_FAILURE() << wo << ", press " << mal << ": no control of the key was reached; the focus is on " << Fokusname().toStdString();
                FokusZurück(f, start);
                continue;
            }
            erreicht.insert(*ziel);
            if (liste.size() == 1) {
                const Zugriffsstelle& st = liste.front();
                if (st.Knopf) {
                    EXPECT_EQ(probe[st.Knopf]->klicks, vorher[st.Knopf] + 1) << wo << ", press " << mal << ": the key does not press its button once";
                }
                if (st.Fokus) {
                    EXPECT_TRUE(FokusIn(st.Fokus)) << wo << ", press " << mal << ": the focus is on " << Fokusname().toStdString();
                }
            }
        }
        if (liste.size() > 1) {
            EXPECT_EQ(erreicht.size(), 2u) << wo << ": two presses do not reach two of its controls";
        }
    }
    return tasten;
}

} // namespace

// Every access key of every work window, pressed twice, as it opens and, where it has one, in
// its input modes (the tools "Neu" and "Ändern" by their keys): the client mask's "S&teuer-Nr" moves
// the focus into the tax number, the booking mask's "&Einnahme" chooses the option on every press
// and its "Ausg-&Kto" reaches the account while the tool "Korrektur" is away.
TEST_F(Tastatur, EveryAccessKeyOfAWorkWindowGoesToItsOwnControlOnEveryPress)
{
    int fenster = 0, tasten = 0, eingaben = 0;
    for (const Arbeitsaufruf& a : Arbeitsfenster())
        for (const char* weg : {"", "Neu", "Ändern"}) {
            const bool eingabe = *weg;
            QMdiSubWindow* s = Öffnen(a);
            if (!s)
                break;
            std::string name = a.Name.toStdString();
            bool prüfen = !eingabe;
            if (eingabe) {
                // The input mode, by the key of its tool, in the window as it opened.
                QAction* werkzeug = nullptr;
                for (QToolBar* b : s->widget()->findChildren<QToolBar*>())
                    for (QAction* w : b->actions())
                        if (!werkzeug && w->objectName() == u(weg) && b->isVisible() && w->isVisible() && w->isEnabled()
                            && !w->shortcut().isEmpty())
                            werkzeug = w;
                if (werkzeug) {
                    Meldungsskript still;
                    const QKeyCombination k = werkzeug->shortcut()[0];
                    QWidget* fokus = QApplication::focusWidget();
                    QTest::keyClick(fokus ? fokus : s->widget(), k.key(), k.keyboardModifiers());
                    Ereignisse();
                    prüfen = h->mdiArea()->activeSubWindow() == s && !QApplication::activeModalWidget();
                    name += " (" + werkzeug->objectName().toStdString() + ")";
                }
            }
            std::map<QAbstractButton*, std::unique_ptr<Knopfprobe>> probe;
            if (prüfen) {
                eingaben += eingabe;
                fenster += !eingabe;
                tasten += ZugriffstastenPrüfen(*h, s, name, probe);
                if (eingabe)
                    testutil::Bildschirmfoto(h, u("tastatur_zugriff_") + a.Name + u("_") + u(weg));
            }
            // The probes let go of the buttons before the window goes.
            for (auto& [b, p] : probe)
                QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
            probe.clear();
            Meldungsskript still;
            delete s;
            Ereignisse();
        }
    EXPECT_GE(fenster, 30);
    EXPECT_GE(eingaben, 3);
    EXPECT_GE(tasten, 100);
}

namespace {

// The named control that has the focus; an option of a set by its set's name.
QString Stopname()
{
    QWidget* f = QApplication::focusWidget();
    if (f && qobject_cast<QRadioButton*>(f))
        if (auto* g = qobject_cast<Optionsgruppe*>(f->parentWidget()))
            return g->objectName();
    return Fokusname();
}

} // namespace

// The pre-return's print form by keys: Tab reaches the option set "Ausdruck als:" right after
// the period, before "Elster-Ausgabe", "Ohne Nullkonten", "EG-/§13b-Automatik" and
// "Euro-Beträge"; Alt+R goes to it on every press (Alt+A is the main menu's "Auswerten"), and the
// arrow keys choose the form.
TEST_F(Tastatur, ThePrintFormOfThePreReturnIsChosenByKeys)
{
    QMdiSubWindow* s = Öffnen({u("AuswertenUStVA"), [](MDIForm1& m) { m.Befehl(u("AuswertenUStVA")); }});
    ASSERT_TRUE(s);
    QWidget* f = s->widget();
    auto* form = f->findChild<Optionsgruppe*>(u("SSDBOptSet1(0)"));
    ASSERT_TRUE(form && form->isVisible());
    ASSERT_EQ(form->Value(), 0);
    Meldungsskript still;
    Alt(*h, Qt::Key_Z);
    ASSERT_EQ(Stopname().toStdString(), "Combo1(0)");
    QStringList runde{Stopname()};
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Ereignisse();
        if (Stopname() == runde.first())
            break;
        runde << Stopname();
    }
    const QStringList erwartet{u("Combo1(0)"), u("SSDBOptSet1(0)"), u("Check1(3)"), u("Check1(0)"), u("Check1(1)"), u("Check1(2)")};
    QStringList panel;
    for (const QString& n : runde)
        if (erwartet.contains(n))
            panel << n;
    EXPECT_EQ(panel.join(u" → ").toStdString(), erwartet.join(u" → ").toStdString()) << "the round: " << runde.join(u" → ").toStdString();
    for (int mal = 1; mal <= 2; ++mal) {
        Alt(*h, Qt::Key_R);
        EXPECT_FALSE(OffenesMenü()) << "press " << mal;
        MenüSchließen();
        EXPECT_EQ(Stopname().toStdString(), "SSDBOptSet1(0)") << "press " << mal;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    Ereignisse();
    EXPECT_EQ(form->Value(), 1) << "Amtliches Formular (Normal)";
    EXPECT_EQ(Stopname().toStdString(), "SSDBOptSet1(0)");
    testutil::Bildschirmfoto(h, u("tastatur_ustva_ausdruck"));
}

// The statement import, opened from the main menu: Alt+B goes to the field of "Bankkonto" on
// every press and never opens the main menu "Buchen".
TEST_F(Tastatur, AltBReachesTheBankAccountOfTheStatementImportOnEveryPress)
{
    bool gelaufen = false;
    QTimer::singleShot(0, [&] {
        QWidget* fenster = nullptr;
        const bool bereit = QTest::qWaitFor([&] {
            fenster = QApplication::activeModalWidget();
            return fenster && fenster->objectName() == u("ImportKontoauszug") && fenster->isActiveWindow() && QApplication::focusWidget();
        }, 60000);
        gelaufen = true;
        if (!bereit) {
            ADD_FAILURE() << "the statement import did not open";
            if (fenster)
                fenster->close();
            return;
        }
        auto* konto = fenster->findChild<QWidget*>(u("Finanzkonto"));
        EXPECT_TRUE(konto);
        Meldungsskript still;
        for (int mal = 1; konto && mal <= 2; ++mal) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
            Ereignisse();
            EXPECT_FALSE(OffenesMenü()) << "press " << mal;
            MenüSchließen();
            EXPECT_TRUE(FokusIn(konto)) << "press " << mal << ": the focus is on " << Fokusname().toStdString();
            if (mal == 1)
                testutil::Bildschirmfoto(fenster, u("tastatur_kontoauszug_alt_b"));
        }
        fenster->close();
    });
    {
        Meldungsskript still;
        h->Befehl(u("ImportKontoauszug"));
    }
    Ereignisse();
    EXPECT_TRUE(gelaufen);
}
