#pragma once
// A table of plain cells (QTableWidget) whose typed cells pass the window's check before they are
// taken.
#include <functional>
#include <utility>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "platform/ui/Loeschaufschub.h"
#include "platform/ui/Meldungen.h"

// A table whose typed cells pass the window's check before they are taken: a text refused keeps
// its editor with what was typed, after one message. A cell's editor is a line, or a list that can
// be typed into (whose line is checked).
class Prüftabelle : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // The message for a text typed into (zeile, spalte); the empty message takes the text.
    std::function<QString(int zeile, int spalte, const QString& text)> Prüfung;

    // Takes an open cell editor into its cell and closes it. False when the check refused the
    // text: the user has been told, and the editor keeps it with the focus.
    bool ZelleNehmen()
    {
        if (state() != QAbstractItemView::EditingState)
            return true;
        QWidget* e = indexWidget(currentIndex());
        if (!Zeile(e))
            return true;
        commitData(e);
        if (std::exchange(abgelehnt_, false)) {
            zurückZumEditor(e);
            return false;
        }
        const bool hatteFokus = e->hasFocus() || e->isAncestorOf(QApplication::focusWidget());
        QTableWidget::closeEditor(e, QAbstractItemDelegate::NoHint);
        if (hatteFokus)
            setFocus(Qt::OtherFocusReason);
        return true;
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        const bool offen = QTableWidget::edit(index, trigger, event);
        // The editor knows its cell, also when the cursor has moved on or it is scrolled away.
        if (QWidget* e = offen ? indexWidget(index) : nullptr) {
            e->setProperty("qzZeile", index.row());
            e->setProperty("qzSpalte", index.column());
        }
        return offen;
    }

    void commitData(QWidget* editor) override
    {
        QLineEdit* l = Zeile(editor);
        const QModelIndex zelle = l ? zelleVon(editor) : QModelIndex();
        if (l && Prüfung && zelle.isValid()) {
            // Leaving a cell may take it twice (the editor losing the focus, then the cursor
            // moving, or the box of the message taking the focus): a text refused once in this
            // action is refused again without a second message.
            static const char* const abgelehnt = "qzAbgelehnterText";
            if (l->property(abgelehnt).isValid() && l->property(abgelehnt).toString() == l->text()) {
                abgelehnt_ = true;
                return;
            }
            const QString fehler = Prüfung(zelle.row(), zelle.column(), l->text());
            // A table hidden with its window (cancelled) lets the text go without a word; one on
            // a page the user left keeps it, with the message.
            if (!fehler.isEmpty() && !window()->isVisible())
                return;
            if (!fehler.isEmpty()) {
                QPointer<QLineEdit> zeile(l);
                QPointer<Prüftabelle> selbst(this);
                l->setProperty(abgelehnt, l->text());
                {
                    // A window closed while the box is up goes once it is answered: the table and
                    // the editor the close releases are still there for the commit.
                    const LöschenAufschieben aufschub(this);
                    MsgBox(fehler, vbOKOnly | vbExclamation);
                }
                if (!selbst)
                    return;
                if (zeile) {
                    // The next event is the user's next action.
                    QMetaObject::invokeMethod(zeile, [zeile] { zeile->setProperty(abgelehnt, QVariant()); }, Qt::QueuedConnection);
                    abgelehnt_ = true;
                }
                return;
            }
        }
        QTableWidget::commitData(editor);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (std::exchange(abgelehnt_, false)) {
            zurückZumEditor(editor);
            return;
        }
        QTableWidget::closeEditor(editor, hint);
    }

private:
    // The line typed into of a cell editor.
    static QLineEdit* Zeile(QWidget* editor)
    {
        if (auto* c = qobject_cast<QComboBox*>(editor))
            return c->isEditable() ? c->lineEdit() : nullptr;
        return qobject_cast<QLineEdit*>(editor);
    }

    QModelIndex zelleVon(const QWidget* editor) const
    {
        const QVariant zeile = editor->property("qzZeile"), spalte = editor->property("qzSpalte");
        if (zeile.isValid() && spalte.isValid())
            return model()->index(zeile.toInt(), spalte.toInt());
        return indexAt(editor->geometry().center());
    }

    // A refused cell stays current with its editor, which gets the focus and what was typed, and
    // the page that holds the table is shown again when the user had left it.
    void zurückZumEditor(QWidget* editor)
    {
        if (!isVisible() && window()->isVisible())
            QMetaObject::invokeMethod(
                this, [selbst = QPointer<Prüftabelle>(this), e = QPointer<QWidget>(editor)] {
                    if (!selbst)
                        return;
                    selbst->seiteZeigen();
                    if (e && e->isVisible()) {
                        e->setFocus();
                        if (QLineEdit* l = Zeile(e))
                            l->selectAll();
                    }
                },
                Qt::QueuedConnection);
        const QModelIndex zelle = zelleVon(editor);
        if (zelle.isValid() && zelle != currentIndex())
            QMetaObject::invokeMethod(
                this, [selbst = QPointer<Prüftabelle>(this), z = QPersistentModelIndex(zelle)] {
                    if (selbst && z.isValid())
                        selbst->setCurrentIndex(z);
                },
                Qt::QueuedConnection);
        editor->setFocus();
        if (QLineEdit* l = Zeile(editor)) {
            l->selectAll();
            // A focus that leaves and comes back (the click that started the taking) clears the
            // selection again: it is set once more after the event, also while the window waits for
            // the activation the box gives back (the editor is its focused control then).
            QMetaObject::invokeMethod(
                l,
                [z = QPointer<QLineEdit>(l), text = l->text()] {
                    if (z && (z->hasFocus() || z->window()->focusWidget() == z) && z->text() == text)
                        z->selectAll();
                },
                Qt::QueuedConnection);
        }
    }

    // The pages (of a tab control or a stack of pages) that hold the table become current.
    void seiteZeigen()
    {
        for (QWidget* w = this; w && !w->isWindow(); w = w->parentWidget()) {
            auto* stapel = qobject_cast<QStackedWidget*>(w->parentWidget());
            if (!stapel)
                continue;
            if (auto* reiter = qobject_cast<QTabWidget*>(stapel->parentWidget()))
                reiter->setCurrentWidget(w);
            else
                stapel->setCurrentWidget(w);
        }
    }

    bool abgelehnt_ = false;
};
