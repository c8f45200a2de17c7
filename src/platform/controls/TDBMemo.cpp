/*
 * A multi-line text field that holds its text to maxLength_ characters, with a line break counting
 * as one. Text set by the program is cut to fit, a key too many is refused with a beep, and a
 * paste is cut to the room left. Typing and pasting set DataChanged when they alter the text;
 * setText leaves it as it is.
 */
#include "platform/controls/TDBMemo.h"

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QTextDocument>
#include <QTextCursor>

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QSize TDBMemo::minimumSizeHint() const
{
    const int rand = 2 * (frameWidth() + int(document()->documentMargin()));
    return {fontMetrics().averageCharWidth() * 4 + rand, fontMetrics().height() + rand};
}

void TDBMemo::resizeEvent(QResizeEvent* e)
{
    // A field lower than three lines has no room for a scroll bar: the caret's line shows.
    setVerticalScrollBarPolicy(height() < 3 * fontMetrics().height() + 2 * frameWidth() ? Qt::ScrollBarAlwaysOff
                                                                                        : Qt::ScrollBarAsNeeded);
    QPlainTextEdit::resizeEvent(e);
}

void TDBMemo::setText(const QString& text)
{
    QString t = text;
    // The pairs go first: replaced singly, the "\r" of "\r\n" would leave two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(t.left(maxLength_));
}

void TDBMemo::setMaxLength(int zeichen)
{
    // A negative limit becomes 0, which leaves no room for text rather than lifting the limit.
    maxLength_ = std::max(zeichen, 0);
    if (toPlainText().size() > maxLength_)
        setPlainText(toPlainText().left(maxLength_));
}

void TDBMemo::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    // A click keeps the caret where it landed, and a closing popup keeps the selection.
    if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason)
        selectAll();
}

void TDBMemo::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    // A letter with Alt is an access key and never types into the field (Ctrl+Alt is AltGr).
    if (!t.isEmpty() && (e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier)) {
        e->ignore();
        return;
    }
    const bool zeilenwechsel = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if ((zeilenwechsel || (!t.isEmpty() && t[0].isPrint())) && !(e->modifiers() & Qt::ControlModifier) && !isReadOnly()) {
        const qsizetype neu = zeilenwechsel ? 1 : t.size();
        // The selection is replaced, so its length is free: at limit 10 with 10 characters, 3 of
        // them selected, a letter gives 8 and passes; with none selected, 11 is refused.
        if (toPlainText().size() - textCursor().selectedText().size() + neu > maxLength_) {
            QApplication::beep();
            return;   // refused: the field keeps its text
        }
    }
    // Arrow keys and the like leave the text equal and so don't count as a change.
    const QString vorher = toPlainText();
    QPlainTextEdit::keyPressEvent(e);
    if (toPlainText() != vorher)
        DataChanged = true;
}

void TDBMemo::insertFromMimeData(const QMimeData* quelle)
{
    if (!quelle || !quelle->hasText() || isReadOnly())
        return;
    QString t = quelle->text();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const qsizetype platz = maxLength_ - (toPlainText().size() - textCursor().selectedText().size());
    if (platz <= 0)
        return;
    textCursor().insertText(t.left(platz));
    // A paste from the context menu or a drop doesn't pass through keyPressEvent, so the change is
    // noted here too.
    DataChanged = true;
}
