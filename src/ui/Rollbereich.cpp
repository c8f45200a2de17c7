#include "ui/Rollbereich.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString Rollbereichname = QStringLiteral("Rollbereich");

QScrollArea* rollbereichVon(const QWidget* fenster)
{
    return fenster ? fenster->findChild<QScrollArea*>(Rollbereichname, Qt::FindDirectChildrenOnly) : nullptr;
}

// Scrolls the whole control into view together with the label that names it (as far as the view
// holds them; else their top left), not only its text cursor.
void ganzZeigen(QScrollArea* rollen, QWidget* control)
{
    QWidget* inhalt = rollen->widget();
    QRect r(control->mapTo(inhalt, QPoint(0, 0)), control->size());
    for (QLabel* l : inhalt->findChildren<QLabel*>())
        if (l->buddy() == control && l->isVisible())
            r |= QRect(l->mapTo(inhalt, QPoint(0, 0)), l->size());
    rollen->ensureVisible(r.right(), r.bottom(), 4, 4);
    rollen->ensureVisible(r.left(), r.top(), 4, 4);
}

}  // namespace

QScrollArea* InhaltRollbar(QWidget* fenster)
{
    if (!fenster)
        return nullptr;
    if (QScrollArea* vorhanden = rollbereichVon(fenster))
        return vorhanden;
    QLayout* layout = fenster->layout();
    if (!layout)
        return nullptr;
    // The Tab chain of the window's controls, which the move must not change.
    QList<QWidget*> kette;
    for (QWidget* w = fenster->nextInFocusChain(); w && w != fenster; w = w->nextInFocusChain())
        if (fenster->isAncestorOf(w))
            kette << w;
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("Rollinhalt"));
    // The content takes the window's layout over together with the controls it arranges.
    inhalt->setLayout(layout);
    auto* rollen = new QScrollArea(fenster);
    rollen->setObjectName(Rollbereichname);
    rollen->setFrameShape(QFrame::NoFrame);
    rollen->setFocusPolicy(Qt::NoFocus);
    rollen->setWidgetResizable(true);
    rollen->setWidget(inhalt);
    auto* neu = new QVBoxLayout(fenster);
    neu->setContentsMargins(0, 0, 0, 0);
    neu->addWidget(rollen);
    for (qsizetype i = 1; i < kette.size(); ++i)
        QWidget::setTabOrder(kette[i - 1], kette[i]);
    QObject::connect(qApp, &QApplication::focusChanged, rollen, [rollen](QWidget*, QWidget* jetzt) {
        if (jetzt && rollen->widget() && rollen->widget()->isAncestorOf(jetzt))
            ganzZeigen(rollen, jetzt);
    });
    return rollen;
}

bool InhaltRollt(const QWidget* fenster)
{
    return rollbereichVon(fenster) != nullptr;
}
