/*
 * Lets the text of a one-line field be edited in a popup and written back on acceptance. The
 * constructor hangs one event filter on the field, the text area and the popup, and that filter
 * turns keys, resizes and hiding into action. Öffnen copies the field's text in and Übernehmen
 * copies it back, so the field stays untouched in between. A close arrives either through
 * Schließen or as a Hide event of the popup, and schließt_ keeps one close from being handled
 * twice.
 */
#include "platform/controls/Aufklappeditor.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

Aufklappeditor::Aufklappeditor(QLineEdit* feld) : QObject(feld), feld_(feld)
{
    fenster_ = new QFrame(feld, Qt::Popup);
    fenster_->setObjectName(feld->objectName() + QStringLiteral("Aufklapp"));
    fenster_->setFrameShape(QFrame::Box);
    auto* l = new QVBoxLayout(fenster_);
    l->setContentsMargins(1, 1, 1, 1);
    // Together with the text area's tiny minimum size, this stops the layout from forcing the
    // popup larger than the geometry Öffnen gives it.
    l->setSizeConstraint(QLayout::SetNoConstraint);
    text_ = new QPlainTextEdit(fenster_);
    text_->setObjectName(feld->objectName() + QStringLiteral("AufklappText"));
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setTabChangesFocus(true);
    text_->setMinimumSize(1, 1);   // as small as the field asks
    l->addWidget(text_);
    text_->installEventFilter(this);
    fenster_->installEventFilter(this);

    knopf_ = new QToolButton(feld);
    knopf_->setObjectName(feld->objectName() + QStringLiteral("AufklappKnopf"));
    knopf_->setArrowType(Qt::DownArrow);
    knopf_->setCursor(Qt::ArrowCursor);
    knopf_->setFocusPolicy(Qt::NoFocus);
    knopf_->setToolTip(QStringLiteral("Eingabe in einem größeren Fenster bearbeiten (F4)"));
    connect(knopf_, &QToolButton::clicked, this, &Aufklappeditor::Öffnen);
    feld->installEventFilter(this);
}

QSize Aufklappeditor::Größe() const
{
    // With factors 1 and 3, a field of 200 x 24 gives 200 x 72.
    return QSize(int(std::lround(feld_->width() * breite_)), int(std::lround(feld_->height() * höhe_)));
}

bool Aufklappeditor::Offen() const
{
    return fenster_ && fenster_->isVisible();
}

void Aufklappeditor::Öffnen()
{
    if (!fenster_ || Offen() || !feld_->isEnabled() || feld_->isReadOnly())
        return;
    QSize größe = Größe();
    QPoint ort = feld_->mapToGlobal(QPoint(0, feld_->height()));
    if (const QScreen* s = feld_->screen()) {
        // Kept on the screen: no wider or higher than it, moved left and above the field when needed.
        const QRect bereich = s->availableGeometry();
        größe = größe.boundedTo(bereich.size());
        if (ort.x() + größe.width() > bereich.right())
            ort.setX(std::max(bereich.left(), bereich.right() - größe.width()));
        // With a bottom of 1079, a field at y 1000 and 24 high, a popup of 72 would reach 1096, so
        // it goes to 928, ending at the field's top.
        if (ort.y() + größe.height() > bereich.bottom())
            ort.setY(std::max(bereich.top(), feld_->mapToGlobal(QPoint(0, 0)).y() - größe.height()));
    }
    text_->setFont(feld_->font());
    text_->setPlainText(feld_->text());
    text_->moveCursor(QTextCursor::End);
    fenster_->setGeometry(QRect(ort, größe));
    fenster_->show();
    fenster_->raise();
    fenster_->activateWindow();
    text_->setFocus();
}

void Aufklappeditor::Schließen(bool übernehmen)
{
    if (!Offen() || schließt_)
        return;
    // Set before hide(), whose Hide event reaches eventFilter at once and would otherwise accept
    // the text even after Esc.
    schließt_ = true;
    if (übernehmen)
        Übernehmen();
    fenster_->hide();
    feld_->setFocus();
    schließt_ = false;
    emit Geschlossen(übernehmen);
}

void Aufklappeditor::Übernehmen()
{
    QString t = text_->toPlainText();
    // Pairs go first, so that "\r\n" becomes one blank and not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\n', u' ');
    t.replace(u'\r', u' ');
    feld_->setText(t);
    // setText does not emit textEdited, so it is emitted here for listeners that follow user
    // edits; the text is read back because the field's maximum length may have cut it.
    emit feld_->textEdited(feld_->text());
}

bool Aufklappeditor::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == feld_) {
        if (ereignis->type() == QEvent::Resize || ereignis->type() == QEvent::Show) {
            // The button sits inside the field at its right end.
            const int b = feld_->height() - 4;
            // A field of 200 x 24 gets a button of 20 at x 178, and the text margin of 22 keeps
            // typing clear of it.
            knopf_->setGeometry(feld_->width() - b - 2, 2, b, b);
            feld_->setTextMargins(0, 0, b + 2, 0);
        } else if (ereignis->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(ereignis);
            if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
                Öffnen();
                // Consumed, so the field's own key handling does not see the key as well.
                return true;
            }
        } else if (ereignis->type() == QEvent::EnabledChange) {
            knopf_->setEnabled(feld_->isEnabled());
        }
        return false;
    }
    if (objekt == text_ && ereignis->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(ereignis);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Schließen(true);
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            Schließen(false);
            return true;
        }
    }
    // Closed by a click outside it: the text is taken.
    if (objekt == fenster_ && ereignis->type() == QEvent::Hide && !schließt_) {
        // Holds off a Schließen called by a slot of textEdited while the text is being taken.
        schließt_ = true;
        Übernehmen();
        feld_->setFocus();
        schließt_ = false;
        emit Geschlossen(true);
    }
    return QObject::eventFilter(objekt, ereignis);
}
