#include "platform/controls/Tabkette.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

namespace {

// The window whose chain is walked: the control's own window, or the frame of the MDI area that
// holds it (Tab never leaves a work window for another one).
QWidget* Kettenwurzel(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->isWindow() || p->windowType() == Qt::SubWindow)
            return p;
    return nullptr;
}

QWidget* Fokusziel(QWidget* w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

}  // namespace

QWidget* TabNachbar(QWidget* w, bool vorwärts)
{
    QWidget* wurzel = w ? Kettenwurzel(w) : nullptr;
    if (!wurzel)
        return nullptr;
    // Controls that take the focus by Tab alone count where the platform has Tab reach every
    // control; elsewhere only those that take it by Tab and by click (as Tab itself goes).
    const Qt::FocusPolicy nötig = QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls ? Qt::TabFocus : Qt::StrongFocus;
    QWidget* t = w;
    // The chain is a ring; a control met twice ends the walk whatever the ring looks like.
    for (int schritt = 0; schritt < 100000; ++schritt) {
        t = vorwärts ? t->nextInFocusChain() : t->previousInFocusChain();
        if (!t || t == w)
            return nullptr;
        if (w->isAncestorOf(t) || !wurzel->isAncestorOf(t))
            continue;
        QWidget* ziel = Fokusziel(t);
        // A control that passes its focus to its own parent (or, walking back, to its own child) is
        // reached through that one.
        if (ziel != t && (vorwärts ? ziel->isAncestorOf(t) : t->isAncestorOf(ziel)))
            continue;
        if (ziel == w || w->isAncestorOf(ziel))
            continue;
        if ((ziel->focusPolicy() & nötig) == nötig && t->isVisible() && t->isEnabled() && ziel->isVisible()
            && ziel->isEnabled())
            return t;
    }
    return nullptr;
}

bool TabVerlassen(QWidget* w, bool vorwärts)
{
    QWidget* ziel = TabNachbar(w, vorwärts);
    if (!ziel)
        return false;
    ziel->setFocus(vorwärts ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
