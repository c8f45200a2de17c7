#pragma once
// The pages that hold a control: a control on a page the user turned away from (of a tab control
// or a stack of pages) is brought back into view.
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

// The page of a stack the control lies on that is not shown, or nullptr when every page that holds
// it is shown (or the control is hidden for another reason: its window is closed).
inline QWidget* VerlasseneSeite(QWidget* steuerelement)
{
    for (QWidget* w = steuerelement; w && !w->isWindow(); w = w->parentWidget())
        if (w->isHidden()) {
            auto* stapel = qobject_cast<QStackedWidget*>(w->parentWidget());
            return stapel && stapel->isVisible() ? w : nullptr;
        }
    return nullptr;
}

// Makes every page that holds the control the current one of its tab control or stack.
inline void SeitenZeigen(QWidget* steuerelement)
{
    for (QWidget* w = steuerelement; w && !w->isWindow(); w = w->parentWidget()) {
        auto* stapel = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stapel || stapel->currentWidget() == w)
            continue;
        if (auto* reiter = qobject_cast<QTabWidget*>(stapel->parentWidget()))
            reiter->setCurrentWidget(w);
        else
            stapel->setCurrentWidget(w);
    }
}
