#pragma once
// A table of plain cells (QTableWidget) whose typed cells pass the window's check before they are
// taken.
#include <functional>
#include <utility>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableWidget>

#include "platform/controls/Klickabwehr.h"
#include "platform/controls/Seitenwahl.h"
#include "platform/controls/Zellenabwehr.h"
#include "platform/ui/Loeschaufschub.h"
#include "platform/ui/Meldungen.h"

// A table whose typed cells pass the window's check before they are taken: a text refused keeps
// its editor with what was typed, after one message. A cell's editor is a line, or a list that can
// be typed into (whose line is checked). Enter moves on as Tab does.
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

    // A cell that takes input: typed into (editable) or ticked (a check box it shows; a cell that
    // may be checked but shows no box is a label).
    bool ZelleNimmtEingabe(const QModelIndex& i) const
    {
        const bool kasten = (i.flags() & Qt::ItemIsUserCheckable) && i.data(Qt::CheckStateRole).isValid();
        return i.isValid() && ((i.flags() & Qt::ItemIsEditable) || kasten) && (i.flags() & Qt::ItemIsEnabled) && !isColumnHidden(i.column())
               && !isRowHidden(i.row());
    }

    // The next cell that takes input in reading order after the current one (before it); without a
    // current cell the first. Invalid when there is none.
    QModelIndex NächsteEingabezelle(bool rückwärts) const
    {
        const QModelIndex aktuell = currentIndex();
        const int spalten = model()->columnCount(), zeilen = model()->rowCount();
        int zeile = aktuell.isValid() ? aktuell.row() : 0;
        int spalte = aktuell.isValid() ? horizontalHeader()->visualIndex(aktuell.column()) + (rückwärts ? -1 : 1) : 0;
        for (; zeile >= 0 && zeile < zeilen; zeile += rückwärts ? -1 : 1, spalte = rückwärts ? spalten - 1 : 0)
            for (; spalte >= 0 && spalte < spalten; spalte += rückwärts ? -1 : 1)
                if (const QModelIndex i = model()->index(zeile, horizontalHeader()->logicalIndex(spalte)); ZelleNimmtEingabe(i))
                    return i;
        return {};
    }

protected:
    // Tab and Shift+Tab go from a cell that takes input to the next one in reading order (a number
    // or text that is only shown is passed); without a current cell the cursor starts on the first.
    QModelIndex moveCursor(CursorAction aktion, Qt::KeyboardModifiers modifiers) override
    {
        if (editTriggers() != NoEditTriggers && (!currentIndex().isValid() || aktion == MoveNext || aktion == MovePrevious)) {
            const QModelIndex ziel = NächsteEingabezelle(aktion == MovePrevious);
            if (ziel.isValid() || currentIndex().isValid())
                return ziel.isValid() ? ziel : currentIndex();
        }
        return QTableWidget::moveCursor(aktion, modifiers);
    }

    // Tab past the last cell that takes input (Shift+Tab before the first) leaves the table.
    bool focusNextPrevChild(bool vorwärts) override
    {
        if (editTriggers() != NoEditTriggers && tabKeyNavigation() && currentIndex().isValid() && !NächsteEingabezelle(!vorwärts).isValid())
            return QWidget::focusNextPrevChild(vorwärts);
        return QTableWidget::focusNextPrevChild(vorwärts);
    }

    // Reached by Tab (Shift+Tab) on a cell that takes no input, the cursor goes on to one that does.
    void focusInEvent(QFocusEvent* e) override
    {
        QTableWidget::focusInEvent(e);
        const bool tab = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
        if (tab && editTriggers() != NoEditTriggers && state() != QAbstractItemView::EditingState && currentIndex().isValid()
            && !ZelleNimmtEingabe(currentIndex())) {
            QModelIndex ziel = NächsteEingabezelle(e->reason() == Qt::BacktabFocusReason);
            if (!ziel.isValid())
                ziel = NächsteEingabezelle(e->reason() != Qt::BacktabFocusReason);
            if (ZelleNimmtEingabe(ziel))
                setCurrentIndex(ziel);
        }
    }

    // Typing on a cell that takes no input goes nowhere: the user is told so. Enter on a cell moves
    // on as Tab does.
    void keyPressEvent(QKeyEvent* e) override
    {
        const QModelIndex i = currentIndex();
        if (IstEnter(e) && hasFocus() && editTriggers() != NoEditTriggers && state() != QAbstractItemView::EditingState && i.isValid()) {
            e->accept();
            TabStattEnter(this);
            return;
        }
        if (TipptZeichen(e) && state() != QAbstractItemView::EditingState && editTriggers() != NoEditTriggers && i.isValid()
            && !(i.flags() & Qt::ItemIsEditable) && !(e->text() == u" " && (i.flags() & Qt::ItemIsUserCheckable))) {
            NichtTippbarMelden();
            e->accept();
            return;
        }
        QTableWidget::keyPressEvent(e);
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        const bool offen = QTableWidget::edit(index, trigger, event);
        // The editor knows its cell, also when the cursor has moved on or it is scrolled away; its
        // Enter comes here before the editor sees it.
        if (QWidget* e = offen ? indexWidget(index) : nullptr) {
            e->setProperty("qzZeile", index.row());
            e->setProperty("qzSpalte", index.column());
            e->installEventFilter(this);
        }
        return offen;
    }

    // Enter in a cell being typed takes it and moves on as Tab does (refused, the cell stays with
    // its one message).
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && IstEnter(static_cast<QKeyEvent*>(e)) && o->isWidgetType()
            && state() == QAbstractItemView::EditingState && Zeile(static_cast<QWidget*>(o))) {
            auto* editor = static_cast<QWidget*>(o);
            e->accept();
            QPointer<Prüftabelle> selbst(this);
            QPointer<QWidget> offen(editor);
            commitData(editor);
            if (selbst && offen)
                closeEditor(offen, QAbstractItemDelegate::EditNextItem);
            return true;
        }
        return QTableWidget::eventFilter(o, e);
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
                const Klickabwehr klick(this);
                {
                    // A window closed while the box is up goes once it is answered: the table and
                    // the editor the close releases are still there for the commit.
                    const LöschenAufschieben aufschub(this);
                    MsgBox(fehler, vbOKOnly | vbExclamation);
                }
                if (!selbst)
                    return;
                klick.Abwehren();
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
        // Tab in the last cell that takes input goes on to the next control.
        const bool rückwärts = hint == QAbstractItemDelegate::EditPreviousItem;
        if ((hint == QAbstractItemDelegate::EditNextItem || rückwärts) && !NächsteEingabezelle(rückwärts).isValid()) {
            QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
            QWidget::focusNextPrevChild(!rückwärts);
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
                    SeitenZeigen(selbst);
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
        if (QLineEdit* l = Zeile(editor))
            AbgelehntMarkieren(l);
    }

    bool abgelehnt_ = false;
};
