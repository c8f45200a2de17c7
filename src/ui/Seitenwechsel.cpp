#include "ui/Seitenwechsel.h"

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

// The control a page offers the focus: the one it last had, else its first that takes the focus by
// Tab.
QWidget* Seitenfeld(QWidget* seite)
{
    const auto nimmt = [seite](QWidget* w) {
        return w && w != seite && seite->isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy()
               && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    };
    if (QWidget* zuletzt = seite->focusWidget(); nimmt(zuletzt))
        return zuletzt;
    for (QWidget* w = seite->nextInFocusChain(); w && w != seite; w = w->nextInFocusChain())
        if (nimmt(w))
            return w;
    return nullptr;
}

// The tab control whose tab bar this is.
QTabWidget* ReiterVon(QObject* o)
{
    auto* leiste = qobject_cast<QTabBar*>(o);
    auto* reiter = leiste ? qobject_cast<QTabWidget*>(leiste->parentWidget()) : nullptr;
    return reiter && reiter->tabBar() == leiste ? reiter : nullptr;
}

// Clicks, access keys and the wheel on the tabs of every tab control go through SeiteWählen.
class Seitenwechselfilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type typ = e->type();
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

bool SeiteVerlassbar(QTabWidget* reiter)
{
    QWidget* seite = reiter ? reiter->currentWidget() : nullptr;
    QWidget* fokus = QApplication::focusWidget();
    return !seite || !fokus || !seite->isAncestorOf(fokus) || EingabeLoslassen(fokus);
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
    reiter->setCurrentIndex(seite);
    if (!r || reiter->currentIndex() != seite)
        return false;
    if (folgt || FokusVerloren(QApplication::focusWidget()))
        SeitenfokusSetzen(reiter);
    return true;
}

void SeitenfokusSetzen(QTabWidget* reiter)
{
    QWidget* seite = reiter ? reiter->currentWidget() : nullptr;
    if (!seite || !reiter->isVisible())
        return;
    QWidget* fokus = QApplication::focusWidget();
    if (fokus && seite->isAncestorOf(fokus) && fokus->isVisible())
        return;
    if (QWidget* feld = Seitenfeld(seite))
        feld->setFocus(Qt::TabFocusReason);
    else if (reiter->tabBar()->focusPolicy() != Qt::NoFocus)
        reiter->tabBar()->setFocus(Qt::TabFocusReason);
}

void SeitenwechselInstallieren()
{
    static QPointer<Seitenwechselfilter> filter;
    if (filter || !qApp)
        return;
    filter = new Seitenwechselfilter(qApp);
    qApp->installEventFilter(filter);
}
