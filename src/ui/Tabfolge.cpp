#include "ui/Tabfolge.h"

#include <algorithm>

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

void Tabfolge(std::initializer_list<QWidget*> folge)
{
    QWidget* davor = nullptr;
    for (QWidget* w : folge) {
        if (!w)
            continue;
        if (davor)
            QWidget::setTabOrder(davor, w);
        davor = w;
    }
}

namespace {

// Keeps one tool of a band in the Tab chain (the others take the focus only from it by the arrow
// keys) and moves the focus between the tools.
class Werkzeugstopp : public QObject {
public:
    Werkzeugstopp(QToolBar* band, QWidget* danach) : QObject(band), band_(band), danach_(danach)
    {
        setObjectName(QStringLiteral("Werkzeugstopp"));
        band->installEventFilter(this);
        verteilen();
    }

    // The stop moves right before `danach` (a window that places its band after the bar was made).
    void Verlegen(QWidget* danach)
    {
        if (!danach || danach == danach_)
            return;
        danach_ = danach;
        verteilen();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == band_) {
            const QEvent::Type art = e->type();
            if (art == QEvent::ActionAdded || art == QEvent::ActionChanged || art == QEvent::ActionRemoved || art == QEvent::ChildAdded
                || art == QEvent::ChildRemoved || art == QEvent::Show)
                planen();
            return false;
        }
        auto* knopf = qobject_cast<QToolButton*>(o);
        if (!knopf || knopf->parentWidget() != band_)
            return false;
        // A tool that is shown, hidden, enabled or disabled changes which tool holds the stop.
        if (e->type() == QEvent::EnabledChange || e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) {
            planen();
            return false;
        }
        if (e->type() == QEvent::FocusIn) {
            if (aktuell_ != knopf) {
                aktuell_ = knopf;
                verteilen();
            }
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const QList<QToolButton*> werkzeuge = nutzbar();
        const qsizetype i = werkzeuge.indexOf(knopf);
        if (i < 0)
            return false;
        qsizetype ziel = i;
        switch (k->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            ziel = std::max<qsizetype>(0, i - 1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            ziel = std::min<qsizetype>(werkzeuge.size() - 1, i + 1);
            break;
        case Qt::Key_Home:
            ziel = 0;
            break;
        case Qt::Key_End:
            ziel = werkzeuge.size() - 1;
            break;
        default:
            return false;
        }
        if (ziel != i)
            werkzeuge[ziel]->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    // The tools a user can press now, in the band's order.
    QList<QToolButton*> nutzbar() const
    {
        QList<QToolButton*> liste;
        for (QAction* a : band_->actions())
            if (auto* k = qobject_cast<QToolButton*>(band_->widgetForAction(a)); k && a->isVisible() && a->isEnabled() && !k->isHidden())
                liste << k;
        return liste;
    }

    void planen()
    {
        if (geplant_)
            return;
        geplant_ = true;
        QTimer::singleShot(0, this, [this] {
            geplant_ = false;
            verteilen();
        });
    }

    void verteilen()
    {
        const QList<QToolButton*> werkzeuge = nutzbar();
        if (!aktuell_ || !werkzeuge.contains(aktuell_.data()))
            aktuell_ = werkzeuge.value(0);
        // The tools in the band's order right before `danach_`, after the control that takes the
        // focus before it (a Tab order is only kept between controls that take the focus).
        QWidget* davor = danach_ ? danach_->previousInFocusChain() : nullptr;
        while (davor && davor != danach_ && (davor->focusPolicy() == Qt::NoFocus || band_->isAncestorOf(davor)))
            davor = davor->previousInFocusChain();
        if (davor == danach_)
            davor = nullptr;
        for (QAction* a : band_->actions())
            if (auto* k = qobject_cast<QToolButton*>(band_->widgetForAction(a))) {
                k->installEventFilter(this);
                if (davor) {
                    k->setFocusPolicy(Qt::TabFocus);
                    QWidget::setTabOrder(davor, k);
                    davor = k;
                }
            }
        for (QAction* a : band_->actions())
            if (auto* k = qobject_cast<QToolButton*>(band_->widgetForAction(a)))
                k->setFocusPolicy(k == aktuell_ ? Qt::TabFocus : Qt::NoFocus);
    }

    QToolBar* band_;
    QPointer<QWidget> danach_;
    QPointer<QToolButton> aktuell_;
    bool geplant_ = false;
};

}  // namespace

void WerkzeugleisteAlsTabstopp(QToolBar* band, QWidget* danach)
{
    if (!band)
        return;
    if (auto* stopp = band->findChild<Werkzeugstopp*>(QStringLiteral("Werkzeugstopp"), Qt::FindDirectChildrenOnly))
        stopp->Verlegen(danach);
    else
        new Werkzeugstopp(band, danach);
}
