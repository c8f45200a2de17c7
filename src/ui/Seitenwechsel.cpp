#include "ui/Seitenwechsel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Prueftabelle.h"
#include "ui/Tastenregeln.h"

namespace {

bool Wählbar(const QTabWidget* reiter, int seite)
{
    return seite >= 0 && seite < reiter->count() && reiter->isTabEnabled(seite) && reiter->isTabVisible(seite);
}

// The focus stands where no key of the window reaches a control: on no control, on a hidden one,
// or on the frame of a work window or a window itself.
bool FokusVerloren(const QWidget* fokus)
{
    return !fokus || !fokus->isVisible() || fokus->isWindow() || qobject_cast<const QMdiSubWindow*>(fokus)
           || qobject_cast<const QMdiSubWindow*>(fokus->parentWidget());
}

// A control of the page that takes the focus by Tab, also while the page is not shown.
bool Tabstelle(QWidget* seite, QWidget* w)
{
    return w && w != seite && seite->isAncestorOf(w) && w->isVisibleTo(seite) && w->isEnabled() && !w->focusProxy()
           && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The control that had the focus on a page the user turned away from, noted as the page is left
// (the tab control keeps no such note once the focus has gone elsewhere).
const char* const Zuletzt = "qzSeitenfokus";

void ZuletztMerken(QWidget* seite)
{
    QWidget* fokus = QApplication::focusWidget();
    if (seite && fokus && fokus != seite && seite->isAncestorOf(fokus))
        seite->setProperty(Zuletzt, QVariant::fromValue(static_cast<QObject*>(fokus)));
}

// The control noted for the page, while it is still one of the page's controls (the note is a plain
// pointer: it is only compared until it is found among them).
QWidget* ZuletztGemerkt(QWidget* seite)
{
    auto* gemerkt = seite->property(Zuletzt).value<QObject*>();
    if (!gemerkt)
        return nullptr;
    for (QWidget* w : seite->findChildren<QWidget*>())
        if (w == gemerkt)
            return w;
    return nullptr;
}

// The control a page offers the focus: the one it last had, else its first that takes input and
// the focus by Tab (a field, a grid, a list, a box to tick; a button, which acts, comes only where
// the page has nothing else).
QWidget* Seitenfeld(QWidget* seite)
{
    if (QWidget* zuletzt = ZuletztGemerkt(seite); Tabstelle(seite, zuletzt))
        return zuletzt;
    if (QWidget* zuletzt = seite->focusWidget(); Tabstelle(seite, zuletzt))
        return zuletzt;
    QWidget* knopf = nullptr;
    for (QWidget* w = seite->nextInFocusChain(); w && w != seite; w = w->nextInFocusChain()) {
        if (!Tabstelle(seite, w))
            continue;
        if (!DrücktAufEnter(w) && !(qobject_cast<QAbstractButton*>(w) && !static_cast<QAbstractButton*>(w)->isCheckable()))
            return w;
        if (!knopf)
            knopf = w;
    }
    return knopf;
}

// Where the tab control itself puts the focus that stood on the page it leaves: the control the new
// page last had, else its first that takes the focus by Tab.
QWidget* Stapelwahl(QWidget* seite)
{
    if (QWidget* zuletzt = seite->focusWidget())
        return zuletzt;
    for (QWidget* w = seite->nextInFocusChain(); w && w != seite; w = w->nextInFocusChain())
        if (Tabstelle(seite, w))
            return w;
    return nullptr;
}

void FokusAufSeite(QTabWidget* reiter, QWidget* feld)
{
    if (feld && feld->isVisible() && feld->isEnabled())
        feld->setFocus(Qt::TabFocusReason);
    else if (reiter->tabBar()->focusPolicy() != Qt::NoFocus)
        reiter->tabBar()->setFocus(Qt::TabFocusReason);
}

// The tab control whose tab bar this is.
QTabWidget* ReiterVon(QObject* o)
{
    auto* leiste = qobject_cast<QTabBar*>(o);
    auto* reiter = leiste ? qobject_cast<QTabWidget*>(leiste->parentWidget()) : nullptr;
    return reiter && reiter->tabBar() == leiste ? reiter : nullptr;
}

// The window a control belongs to: its dialog or top-level window, or the work window inside a
// frame of the MDI area.
QWidget* Fensterwurzel(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p->parentWidget()))
            return p;
    return nullptr;
}

// A press of the mouse on a tab of another page, as the window receives it: taken here, before the
// press would give the focus to whatever holds the tab bar (the frame of a work window), which
// would leave the control being typed in on the page and the keys going nowhere. Only where the
// focus is in the tab control's window already; a click that activates another window first is
// the tab bar's own.
bool ReiterklickImFenster(QMouseEvent* m)
{
    if (m->button() != Qt::LeftButton)
        return false;
    const QPoint ort = m->globalPosition().toPoint();
    QTabWidget* reiter = ReiterVon(QApplication::widgetAt(ort));
    if (!reiter || !reiter->isEnabled() || !reiter->isVisible())
        return false;
    QTabBar* leiste = reiter->tabBar();
    const int seite = leiste->tabAt(leiste->mapFromGlobal(ort));
    QWidget* fokus = QApplication::focusWidget();
    if (seite < 0 || seite == reiter->currentIndex() || !Wählbar(reiter, seite) || !fokus || Fensterwurzel(fokus) != Fensterwurzel(reiter))
        return false;
    SeiteWählen(reiter, seite);
    return true;
}

// Clicks, access keys and the wheel on the tabs of every tab control go through SeiteWählen.
class Seitenwechselfilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type typ = e->type();
        if ((typ == QEvent::MouseButtonPress || typ == QEvent::MouseButtonDblClick) && o->isWindowType())
            return ReiterklickImFenster(static_cast<QMouseEvent*>(e));
        if (typ != QEvent::MouseButtonPress && typ != QEvent::MouseButtonDblClick && typ != QEvent::Shortcut && typ != QEvent::Wheel)
            return false;
        QTabWidget* reiter = ReiterVon(o);
        if (!reiter || !reiter->isEnabled() || !reiter->isVisible())
            return false;
        QTabBar* leiste = reiter->tabBar();
        int seite = -1;
        if (typ == QEvent::Shortcut) {
            auto* se = static_cast<QShortcutEvent*>(e);
            if (se->isAmbiguous())
                return false;
            for (int i = 0; i < reiter->count() && seite < 0; ++i)
                if (Wählbar(reiter, i) && QKeySequence::mnemonic(reiter->tabText(i)) == se->key())
                    seite = i;
        } else if (typ == QEvent::Wheel) {
            // Only a turn that would leave a page being typed on is taken here, the others are the
            // tab bar's own.
            QWidget* fokus = QApplication::focusWidget();
            QWidget* aktuell = reiter->currentWidget();
            if (!fokus || !aktuell || !aktuell->isAncestorOf(fokus)
                || !leiste->style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, leiste))
                return false;
            const QPoint d = static_cast<QWheelEvent*>(e)->angleDelta();
            const int delta = std::abs(d.y()) > std::abs(d.x()) ? d.y() : d.x();
            if (delta == 0)
                return false;
            for (int i = reiter->currentIndex() + (delta > 0 ? -1 : 1); i >= 0 && i < reiter->count() && seite < 0; i += delta > 0 ? -1 : 1)
                if (Wählbar(reiter, i))
                    seite = i;
            if (seite < 0)
                return true;
        } else {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton)
                return false;
            seite = leiste->tabAt(m->position().toPoint());
        }
        if (seite < 0 || seite == reiter->currentIndex() || !Wählbar(reiter, seite))
            return false;
        SeiteWählen(reiter, seite, typ == QEvent::Shortcut);
        return true;
    }
};

}  // namespace

bool EingabeLoslassen(QWidget* fokus)
{
    for (QWidget* w = fokus; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* g = qobject_cast<TDBGrid*>(w))
            return g->ZelleNehmen();
        if (auto* t = dynamic_cast<Prüftabelle*>(w))
            return t->ZelleNehmen();
    }
    if (qobject_cast<TDBFeld*>(fokus))
        return EingabeAbschließen(fokus);
    return true;
}

bool SeiteWählen(QTabWidget* reiter, int seite, bool perTaste)
{
    if (!reiter || !Wählbar(reiter, seite))
        return false;
    if (seite == reiter->currentIndex())
        return true;
    // The focus goes onto the new page from the tab control (its page or its tabs), from where it
    // stands on nothing a key reaches, and by a key from anywhere; a control beside the pages keeps
    // it on a click. The control it leaves lets go of its input first.
    QWidget* vorher = QApplication::focusWidget();
    const bool folgt = perTaste || FokusVerloren(vorher) || reiter->isAncestorOf(vorher);
    QPointer<QTabWidget> r(reiter);
    if (folgt && !FokusVerloren(vorher) && !EingabeLoslassen(vorher))
        return false;
    if (!r)
        return false;
    ZuletztMerken(reiter->currentWidget());
    QWidget* neu = reiter->widget(seite);
    QPointer<QWidget> ziel = Seitenfeld(neu);
    QPointer<QWidget> stapelwahl = Stapelwahl(neu);
    reiter->setCurrentIndex(seite);
    if (!r || reiter->currentIndex() != seite)
        return false;
    // The focus the window put somewhere on the page as it turned stays there; where the tab
    // control put it (also on the page itself, which is no control), or where it was left behind,
    // it goes to the page's control.
    QWidget* fokus = QApplication::focusWidget();
    if (FokusVerloren(fokus) || (folgt && (fokus == neu || !neu->isAncestorOf(fokus) || (fokus == stapelwahl && fokus != ziel))))
        FokusAufSeite(reiter, ziel);
    return true;
}

void SeitenwechselInstallieren()
{
    static QPointer<Seitenwechselfilter> filter;
    if (filter || !qApp)
        return;
    filter = new Seitenwechselfilter(qApp);
    qApp->installEventFilter(filter);
}
