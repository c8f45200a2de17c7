#include "ui/Tastenregeln.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "platform/controls/TDBGrid.h"
#include "platform/controls/Tabkette.h"
#include "ui/Seitenwechsel.h"

namespace {

bool IstTastendruckKnopf(const QWidget* w)
{
    const QMetaObject* m = w->metaObject();
    return m->indexOfClassInfo("Tastendruck") >= 0 && m->indexOfMethod("click()") >= 0;
}

void Drücken(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->click();
    else
        QMetaObject::invokeMethod(w, "click", Qt::DirectConnection);
}

// The window a control belongs to: its dialog or top-level window, or the work window inside a
// frame of the MDI area.
QWidget* Fensterwurzel(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p->isWindow())
            return p;
        if (qobject_cast<QMdiSubWindow*>(p->parentWidget()))
            return p;
    }
    return nullptr;
}

// The tab control whose page Ctrl+Tab turns: the innermost one that holds the control, else the
// one tab control of the control's window (a grid or a button beside the pages).
QTabWidget* Reiter(QWidget* w)
{
    QWidget* wurzel = Fensterwurzel(w);
    for (QWidget* p = w; p && p != wurzel; p = p->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(p))
            return t;
    if (!wurzel)
        return nullptr;
    QTabWidget* einzige = nullptr;
    for (QTabWidget* t : wurzel->findChildren<QTabWidget*>()) {
        if (!t->isVisible() || Fensterwurzel(t) != wurzel)
            continue;
        // Only the outermost tab controls of the window count.
        bool innen = false;
        for (QWidget* p = t->parentWidget(); p && p != wurzel; p = p->parentWidget())
            innen = innen || qobject_cast<QTabWidget*>(p);
        if (innen)
            continue;
        if (einzige)
            return nullptr;
        einzige = t;
    }
    return einzige;
}

// The letter of an item's access key ("&Import aus" → 'I'), or a null character.
QChar Zugriffsbuchstabe(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'&') {
            if (text[i + 1] != u'&')
                return text[i + 1].toUpper();
            ++i;
        }
    return {};
}

// A letter typed in an open menu where no item has it as its access key goes to the items without
// an access key whose caption begins with it: the only one is chosen, several are stepped through.
bool MenübuchstabeNehmen(QMenu* menü, QKeyEvent* k)
{
    if ((k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier || k->text().size() != 1)
        return false;
    const QChar b = k->text().at(0).toUpper();
    if (!b.isLetterOrNumber())
        return false;
    QList<QAction*> treffer;
    for (QAction* a : menü->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QChar z = Zugriffsbuchstabe(a->text());
        if (z == b)
            return false;   // the item's own access key: the menu's
        QString t = a->text();
        t.remove(u'&');
        t = t.trimmed();
        if (z.isNull() && a->isEnabled() && !t.isEmpty() && t.at(0).toUpper() == b)
            treffer << a;
    }
    if (treffer.isEmpty())
        return false;
    if (treffer.size() == 1) {
        // Chosen as Enter chooses it: the menus close before the command runs; a sub-menu opens.
        menü->setActiveAction(treffer.first());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menü, &enter);
        return true;
    }
    const qsizetype jetzt = treffer.indexOf(menü->activeAction());
    menü->setActiveAction(treffer.at((jetzt + 1) % treffer.size()));
    return true;
}

// Turns to the next (or previous) page that can be chosen, as the user turns it (SeiteWählen: the
// input on the page left is taken first, and the focus goes onto the new page); false when there is
// none. A page that cannot be left stays, and the key is used.
bool Umblättern(QTabWidget* t, bool vorwärts)
{
    const int n = t->count();
    if (n < 2)
        return false;
    const int schritt = vorwärts ? 1 : n - 1;
    int i = t->currentIndex();
    for (int k = 1; k < n; ++k) {
        i = (i + schritt) % n;
        if (t->isTabEnabled(i) && t->isTabVisible(i))
            break;
    }
    if (i == t->currentIndex() || !t->isTabEnabled(i) || !t->isTabVisible(i))
        return false;
    SeiteWählen(t, i, true);
    return true;
}

// Ctrl+Tab in a dialog with no page to turn moves the focus on as Tab does (grids and lists are
// left by TabVerlassen). It never reaches the work windows behind the dialog: their MDI area takes
// the Ctrl+Tab of every widget whose parent lies inside it, a modal dialog's too.
void FeldWeiter(QWidget* w, bool vorwärts)
{
    QKeyEvent tab(QEvent::KeyPress, vorwärts ? Qt::Key_Tab : Qt::Key_Backtab, vorwärts ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(w->window(), &tab);
}

// ----- grids and lists in the Tab chain ---------------------------------------------------------

// The grid or list that holds the control: the control itself, or the view of its open cell or of
// its filter cell. Lists of a drop-down (their own popup window) do not count.
QAbstractItemView* Gitter(QWidget* w)
{
    if (w->window()->windowType() == Qt::Popup)
        return nullptr;
    QWidget* wurzel = Fensterwurzel(w);
    for (QWidget* p = w; p && p != wurzel; p = p->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(p); v && !qobject_cast<QHeaderView*>(v))
            return v;
    return nullptr;
}

// Tab moves from cell to cell in it: a grid whose cells are edited, or a list of another kind
// with Tab among its cells and cells that can be edited.
bool BehältTab(QAbstractItemView* v)
{
    if (auto* g = qobject_cast<TDBGrid*>(v))
        return g->BehältTab();
    return v->tabKeyNavigation() && v->editTriggers() != QAbstractItemView::NoEditTriggers;
}

// The item of the main menu with the access key.
QAction* Hauptmenüeintrag(QWidget* wurzel, const QKeySequence& taste, QMenuBar** leisteAus)
{
    auto* hauptfenster = qobject_cast<QMainWindow*>(wurzel->window());
    QMenuBar* leiste = hauptfenster ? hauptfenster->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!leiste || !leiste->isVisible())
        return nullptr;
    for (QAction* a : leiste->actions())
        if (a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == taste) {
            *leisteAus = leiste;
            return a;
        }
    return nullptr;
}

// An access key that a label shares with the main menu, while the label's field cannot take the
// focus (locked, hidden): the menu opens, as it would with the label gone.
bool MenüStattFeld(QLabel* l, const QKeySequence& taste)
{
    QWidget* feld = l->buddy();
    if (feld && feld->isEnabled() && feld->isVisible() && feld->focusPolicy() != Qt::NoFocus)
        return false;
    QMenuBar* leiste = nullptr;
    QAction* eintrag = Hauptmenüeintrag(l, taste, &leiste);
    if (!eintrag)
        return false;
    leiste->setActiveAction(eintrag);
    return true;
}

// ----- access keys of a work window ------------------------------------------------------------
// A work window lives inside the main window, so its access keys and those of the main menu (and
// of the other work windows) are one window's keys to Qt, which hands a key that several share to
// each of them in turn. The access key of the work window that holds the focus goes to its own
// control on every press instead: to a label's field (when that field can take the focus), an
// option, a button, a frame or a page of a tab control. A shown, enabled tool of the window with
// the key as its shortcut goes first; a key that no control of the window has opens the main
// menu of its letter.

// The work window in a frame of the MDI area that holds the control; nullptr in a dialog.
QWidget* Arbeitsfensterwurzel(QWidget* w)
{
    QWidget* wurzel = w ? Fensterwurzel(w) : nullptr;
    return wurzel && !wurzel->isWindow() ? wurzel : nullptr;
}

// The control that takes the focus when `w` is given it (the end of its focus proxies).
QWidget* Fokusempfänger(QWidget* w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

bool NimmtFokus(QWidget* w)
{
    QWidget* z = Fokusempfänger(w);
    return w && z && w->isVisible() && w->isEnabled() && z->isVisible() && z->isEnabled() && z->focusPolicy() != Qt::NoFocus;
}

struct Zugriffsziel {
    QWidget* Steuerelement;   // label, button, frame or tab bar
    QWidget* Fokusziel;       // what takes the focus (nullptr: the focus stays)
    int Seite = -1;           // the page of a tab bar
};

// The chosen option of a frame of options, else its first control that takes the focus.
QWidget* ErstesInRahmen(QGroupBox* g)
{
    for (QAbstractButton* b : g->findChildren<QAbstractButton*>())
        if (b->isCheckable() && b->isChecked() && NimmtFokus(b))
            return b;
    for (QWidget* w = g->nextInFocusChain(); w && w != g; w = w->nextInFocusChain())
        if (g->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && NimmtFokus(w))
            return w;
    return nullptr;
}

bool InWerkzeugleiste(const QWidget* w, const QWidget* wurzel)
{
    for (const QWidget* p = w; p && p != wurzel; p = p->parentWidget())
        if (qobject_cast<const QToolBar*>(p))
            return true;
    return false;
}

// The window's own controls of the access key, in the order of its focus chain.
QList<Zugriffsziel> EigeneZugriffsziele(QWidget* wurzel, const QKeySequence& taste)
{
    QList<Zugriffsziel> ziele;
    auto passt = [&](const QString& text) { return !text.isEmpty() && QKeySequence::mnemonic(text) == taste; };
    QList<QWidget*> kette;
    QSet<QWidget*> gesehen;
    for (QWidget* w = wurzel->nextInFocusChain(); w && w != wurzel && !gesehen.contains(w); w = w->nextInFocusChain()) {
        gesehen.insert(w);
        if (wurzel->isAncestorOf(w) && Fensterwurzel(w) == wurzel)
            kette << w;
    }
    for (QWidget* w : kette) {
        if (!w->isVisible() || !w->isEnabled() || InWerkzeugleiste(w, wurzel))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->buddy() && passt(l->text()) && NimmtFokus(l->buddy()))
                ziele.append(Zugriffsziel{l, l->buddy()});
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (passt(b->text()))
                ziele.append(Zugriffsziel{b, b->isCheckable() && NimmtFokus(b) ? b : nullptr});
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (passt(g->title()))
                if (QWidget* z = g->isCheckable() ? g : ErstesInRahmen(g))
                    ziele.append(Zugriffsziel{g, z});
        } else if (auto* r = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < r->count(); ++i)
                if (r->isTabVisible(i) && r->isTabEnabled(i) && passt(r->tabText(i)))
                    ziele.append(Zugriffsziel{r, nullptr, i});
        }
    }
    // Labels are no stops of the focus chain: they come where Qt keeps them.
    for (QLabel* l : wurzel->findChildren<QLabel*>())
        if (!gesehen.contains(l) && l->isVisible() && l->buddy() && passt(l->text()) && NimmtFokus(l->buddy())
            && Fensterwurzel(l) == wurzel)
            ziele.append(Zugriffsziel{l, l->buddy()});
    return ziele;
}

// A shown, enabled tool of the window whose shortcut is the key.
bool WerkzeugHatTaste(QWidget* wurzel, const QKeySequence& taste)
{
    QList<QWidget*> träger{wurzel};
    for (QToolBar* b : wurzel->findChildren<QToolBar*>())
        if (b->isVisible())
            träger << b;
    for (QWidget* t : träger)
        for (QAction* a : t->actions())
            if (a->isVisible() && a->isEnabled() && a->shortcuts().contains(taste))
                return true;
    return false;
}

void Auslösen(const Zugriffsziel& z, bool eindeutig)
{
    if (auto* r = qobject_cast<QTabBar*>(z.Steuerelement)) {
        if (auto* reiter = qobject_cast<QTabWidget*>(r->parentWidget()); reiter && reiter->tabBar() == r)
            SeiteWählen(reiter, z.Seite, true);
        else
            r->setCurrentIndex(z.Seite);
        return;
    }
    if (z.Fokusziel)
        z.Fokusziel->setFocus(Qt::ShortcutFocusReason);
    if (!eindeutig)
        return;
    if (auto* g = qobject_cast<QGroupBox*>(z.Steuerelement); g && g->isCheckable()) {
        g->setChecked(!g->isChecked());
        emit g->clicked(g->isChecked());
    } else if (auto* b = qobject_cast<QAbstractButton*>(z.Steuerelement)) {
        b->click();
    } else if (auto* l = qobject_cast<QLabel*>(z.Steuerelement)) {
        if (auto* knopf = qobject_cast<QAbstractButton*>(l->buddy()))
            knopf->click();
    }
}

// Alt with a letter in a work window: true when the window answers it here (`ausführen` false:
// only the answer, for the shortcut check before the key).
bool FensterZugriffstaste(QWidget* fokus, const QKeyEvent* k, bool ausführen)
{
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || k->text().size() > 1 || k->key() >= Qt::Key_Escape)
        return false;
    QWidget* wurzel = Arbeitsfensterwurzel(fokus);
    if (!wurzel || !wurzel->isVisible())
        return false;
    const QKeySequence taste(QKeyCombination(Qt::AltModifier, Qt::Key(k->key())));
    if (WerkzeugHatTaste(wurzel, taste))
        return false;
    const QList<Zugriffsziel> ziele = EigeneZugriffsziele(wurzel, taste);
    if (ziele.isEmpty()) {
        QMenuBar* leiste = nullptr;
        QAction* eintrag = Hauptmenüeintrag(wurzel, taste, &leiste);
        if (eintrag && ausführen)
            leiste->setActiveAction(eintrag);
        return eintrag != nullptr;
    }
    if (!ausführen)
        return true;
    if (ziele.size() == 1) {
        Auslösen(ziele.first(), true);
        return true;
    }
    // Several controls of the key: each press goes on to the next one, as the focus stands.
    qsizetype jetzt = -1;
    for (qsizetype i = 0; i < ziele.size(); ++i) {
        QWidget* z = ziele[i].Fokusziel ? ziele[i].Fokusziel : ziele[i].Steuerelement;
        if (fokus == z || z->isAncestorOf(fokus) || Fokusempfänger(z) == fokus)
            jetzt = i;
    }
    Auslösen(ziele[(jetzt + 1) % ziele.size()], false);
    return true;
}

// A letter with Alt that no access key, tool or menu took reaches the focused control as a key
// press with its letter as text: a text field, a box's text or a cell being typed would take it as
// typed ("Alt+T" on a page without "&Text" wrote a "t" into the account of a split line). It goes
// nowhere instead, as in the program's own fields. Ctrl+Alt is AltGr and types as usual.
bool AltBuchstabeInTextfeld(QWidget* w, const QKeyEvent* k)
{
    if (k->text().isEmpty() || !k->text().at(0).isPrint() || !(k->modifiers() & Qt::AltModifier)
        || (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->isEditable();
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
           || qobject_cast<QAbstractSpinBox*>(w);
}

// ----- the context menu by keys ----------------------------------------------------------------
// Shift+F10 does what the menu key does: the focused control gets the request for its context menu
// as from the keyboard, at its current cell or in its middle, and shows the menu a right click
// there would show (a window's menu where the window gives its controls one).
void KontextmenüPerTaste(QWidget* w)
{
    QPoint ort = w->rect().center();
    QWidget* ziel = w;
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->currentIndex().isValid()) {
        ziel = v->viewport();
        ort = v->visualRect(v->currentIndex()).center();
    }
    QContextMenuEvent anfrage(QContextMenuEvent::Keyboard, ort, ziel->mapToGlobal(ort));
    QCoreApplication::sendEvent(ziel, &anfrage);
}

class Tastenregelfilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Shortcut) {
            auto* se = static_cast<QShortcutEvent*>(e);
            if (auto* l = qobject_cast<QLabel*>(o); l && se->isAmbiguous())
                return MenüStattFeld(l, se->key());
            return false;
        }
        if (e->type() == QEvent::Show && qobject_cast<QMdiSubWindow*>(o)) {
            // The MDI area filters the application's keys for its own Ctrl+Tab (the next work
            // window) once it holds a window: these rules go before it again, so that a window's
            // tab control turns its page first.
            QTimer::singleShot(0, this, [this] { qApp->installEventFilter(this); });
            return false;
        }
        if (e->type() == QEvent::ShortcutOverride && o == QApplication::focusWidget()
            && FensterZugriffstaste(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e), false)) {
            // The window answers the key when it comes (below), no shortcut takes it before.
            e->accept();
            return true;
        }
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (auto* menü = qobject_cast<QMenu*>(w))
            return MenübuchstabeNehmen(menü, static_cast<QKeyEvent*>(e));
        // Only the key's first way, to the control that has the focus; the ways on to its
        // parents are the windows' own.
        if (w != QApplication::focusWidget())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (FensterZugriffstaste(w, k, true))
            return true;
        if (AltBuchstabeInTextfeld(w, k))
            return true;
        if (k->key() == Qt::Key_F10 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            if (!k->isAutoRepeat())
                KontextmenüPerTaste(w);
            return true;
        }
        const Qt::KeyboardModifiers zusatz = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && zusatz == Qt::NoModifier && DrücktAufEnter(w)) {
            // A held Enter presses once.
            if (!k->isAutoRepeat())
                Drücken(w);
            return true;
        }
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        const bool rückwärts = k->key() == Qt::Key_Backtab || (zusatz & Qt::ShiftModifier);
        if (tab && (zusatz & Qt::ControlModifier) && !(zusatz & (Qt::AltModifier | Qt::MetaModifier))) {
            QAbstractItemView* gitter = Gitter(w);
            // Out of a grid that keeps Tab for its cells, Ctrl+Tab is the way on, once its cell is
            // taken (refused, the cell stays with its one message).
            if (gitter && BehältTab(gitter)) {
                if (EingabeLoslassen(w))
                    TabVerlassen(gitter, !rückwärts);
                return true;
            }
            if (QTabWidget* t = Reiter(w))
                if (Umblättern(t, !rückwärts))
                    return true;
            // No page to turn: Ctrl+Tab leaves any grid, in a work window too.
            if (gitter) {
                if (EingabeLoslassen(w))
                    TabVerlassen(gitter, !rückwärts);
                return true;
            }
            if (!qobject_cast<QMainWindow*>(w->window())) {
                FeldWeiter(w, !rückwärts);
                return true;
            }
        }
        if (tab && (zusatz & Qt::ControlModifier) && !qobject_cast<QMainWindow*>(w->window()))
            return true;   // a Ctrl+Tab of a dialog that was not ours to move on (with Alt or Meta)
        return false;
    }
};

} // namespace

bool DrücktAufEnter(const QWidget* w)
{
    if (!w || !w->isEnabled() || !w->isVisible())
        return false;
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w))
        return true;
    return IstTastendruckKnopf(w);
}

void TastenregelnInstallieren()
{
    static QPointer<Tastenregelfilter> filter;
    if (filter || !qApp)
        return;
    filter = new Tastenregelfilter(qApp);
    qApp->installEventFilter(filter);
    SeitenwechselInstallieren();
}
