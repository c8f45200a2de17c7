/*
 * Lets the user rename the tools of one tool bar while it is in use. Datenband() comes first: it
 * takes the bar and fills the list with the object names of its tools. Each change of the list row
 * loads that tool's texts into the two fields, and each change of a field goes straight back to
 * the tool. The flag bereit_ separates the two directions, so that loading a tool does not count
 * as typing.
 */
#include "ui/TexteSymbolleiste.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>

#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/ui/fenster/Hilfe.h"

TexteSymbolleiste::TexteSymbolleiste(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TexteSymbolleiste"));
    setWindowTitle(QStringLiteral("Texte für Symbolleiste ändern"));
    setModal(true);
    auto* lay = new QGridLayout(this);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setToolTip(QStringLiteral("Schaltfläche"));
    auto* l0 = new QLabel(QStringLiteral("Beschriftung:"), this);
    auto* l1 = new QLabel(QStringLiteral("Hinweistext:"), this);
    for (int i = 0; i < 2; ++i) {
        MskInp[i] = new QLineEdit(this);
        MskInp[i]->setObjectName(QStringLiteral("MskInp(%1)").arg(i));
        MskInp[i]->setMinimumWidth(260);
    }
    l0->setBuddy(MskInp[0]);
    l1->setBuddy(MskInp[1]);
    Command1 = new QPushButton(QStringLiteral("Schließen"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // As an auto-default button it would be pressed by Enter in one of the fields and close the
    // dialog.
    Command1->setAutoDefault(false);
    lay->addWidget(List1, 0, 0, 5, 1);
    lay->addWidget(l0, 0, 1);
    lay->addWidget(MskInp[0], 1, 1);
    lay->addWidget(l1, 2, 1);
    lay->addWidget(MskInp[1], 3, 1);
    lay->addWidget(Command1, 5, 1, Qt::AlignRight);
    lay->setRowStretch(4, 1);
    resize(560, 300);

    connect(List1, &QListWidget::currentRowChanged, this, [this] { auswählen(); });
    connect(MskInp[0], &QLineEdit::textChanged, this, [this](const QString& t) {
        // werkzeug() is asked at each change, so the text goes to the tool that is chosen now and
        // nowhere if the bar is gone.
        if (QAction* a = bereit_ ? werkzeug() : nullptr)
            a->setText(t);
    });
    connect(MskInp[1], &QLineEdit::textChanged, this, [this](const QString& t) {
        if (QAction* a = bereit_ ? werkzeug() : nullptr)
            a->setToolTip(t);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { accept(); });
}

void TexteSymbolleiste::Datenband(QToolBar* tBand)
{
    if (!positioniert_) {
        FensterPosition(this, false, false, 0, false, false);
        positioniert_ = true;
    }
    band_ = tBand;
    bereit_ = false;
    List1->clear();
    if (tBand)
        for (QAction* a : tBand->actions())
            if (!a->isSeparator() && !a->objectName().isEmpty())
                List1->addItem(a->objectName());
    if (List1->count() > 0)
        List1->setCurrentRow(0);
    // Called even if setCurrentRow() has already done so: with an empty list no row change comes,
    // and bereit_ would stay false.
    auswählen();
}

QAction* TexteSymbolleiste::werkzeug() const
{
    const QListWidgetItem* eintrag = List1->currentItem();
    if (!band_ || !eintrag)
        return nullptr;
    // Searched by name each time instead of keeping the action, which the bar may lose meanwhile.
    // If two tools share a name, the first one is found.
    for (QAction* a : band_->actions())
        if (!a->isSeparator() && a->objectName() == eintrag->text())
            return a;
    return nullptr;
}

void TexteSymbolleiste::auswählen()
{
    bereit_ = false;
    if (QAction* a = werkzeug()) {
        MskInp[0]->setText(a->text());
        // Without a tip of its own a tool shows its caption as tip: the field stays empty then.
        const QString tip = a->toolTip();
        // A caption "&Drucken" with the tip "Drucken" counts as having no tip of its own.
        MskInp[1]->setText(tip == QString(a->text()).remove(QLatin1Char('&')) ? QString() : tip);
    }
    bereit_ = true;
}

void TexteSymbolleiste::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, Hilfekontext);
        return;
    }
    QDialog::keyPressEvent(e);
}

void TexteSymbolleiste::done(int r)
{
    // Closing by button, Esc or the window frame ends in done(), so this one place covers them
    // all.
    FensterPosition(this, true, false, 0, false, false);
    QDialog::done(r);
}
