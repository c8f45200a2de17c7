// Editing the cells of a grid: external editors of columns, the button of the current cell,
// completion of typed text from a column's drop-down list, and what Tab does.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyleOptionButton>

#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGridIntern.h"
#include "platform/controls/Tastencode.h"

namespace {

// The window an external editor came from, kept while it edits a cell.
constexpr const char* Herkunft = "qzEditorHerkunft";

}  // namespace

// ----- external editors -------------------------------------------------------------------------

QWidget* GridZellenDelegat::externerEditor(QWidget* parent, const QModelIndex& index) const
{
    const int spalte = index.column();
    if (spalte < 0 || spalte >= grid_->SpaltenAnzahl())
        return nullptr;
    QLineEdit* e = grid_->Columns(spalte).Editor;
    if (!e)
        return nullptr;
    if (e->parentWidget() != parent) {
        e->setProperty(Herkunft, QVariant::fromValue<QObject*>(e->parentWidget()));
        e->setParent(parent);
    }
    e->setFrame(false);
    e->show();
    return e;
}

void GridZellenDelegat::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (grid_->ergänzung_)
        QObject::disconnect(grid_->ergänzung_);
    const QVariant herkunft = editor ? editor->property(Herkunft) : QVariant();
    if (!herkunft.isValid()) {
        QStyledItemDelegate::destroyEditor(editor, index);
        return;
    }
    // Back to its window, hidden, with its own frame: the window keeps it for the next edit. Put
    // away, the field says nothing of the text it held (its cell took it, or the edit was dropped).
    const QSignalBlocker stumm(editor);
    editor->hide();
    editor->setProperty(Herkunft, QVariant());
    if (auto* l = qobject_cast<QLineEdit*>(editor))
        l->setFrame(true);
    editor->setParent(qobject_cast<QWidget*>(herkunft.value<QObject*>()));
}

void GridZellenDelegat::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    const int spalte = index.column();
    if (spalte >= 0 && spalte < grid_->SpaltenAnzahl() && grid_->Columns(spalte).Button)
        editor->setGeometry(option.rect.adjusted(0, 0, -knopfBreite(option.rect), 0));
    // The completion of the column follows what is typed into this editor.
    if (auto* l = qobject_cast<QLineEdit*>(editor); l && !grid_->ergänzung_) {
        TDBGrid* g = grid_;
        grid_->ergänzung_ = QObject::connect(l, &QLineEdit::textEdited, g, [g, l, spalte] { g->ergänzen(l, spalte); });
    }
}

// ----- the button of the current cell -------------------------------------------------------------

void GridZellenDelegat::knopfMalen(QPainter* p, const QModelIndex& index) const
{
    if (index != grid_->currentIndex())
        return;
    const QRect r = grid_->KnopfRechteck();
    if (r.isEmpty())
        return;
    QStyleOptionButton knopf;
    knopf.initFrom(grid_);
    knopf.rect = r;
    knopf.state = QStyle::State_Enabled | QStyle::State_Raised;
    QStyle* st = grid_->style();
    st->drawControl(QStyle::CE_PushButtonBevel, &knopf, p, grid_);
    QStyleOption pfeil;
    pfeil.initFrom(grid_);
    pfeil.rect = r.adjusted(3, 3, -3, -3);
    st->drawPrimitive(QStyle::PE_IndicatorArrowDown, &pfeil, p, grid_);
}

QRect TDBGrid::KnopfRechteck() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid() || i.column() >= SpaltenAnzahl() || !Columns(i.column()).Button)
        return {};
    const QRect zelle = visualRect(i);
    if (zelle.isEmpty())
        return {};
    const int b = GridZellenDelegat::knopfBreite(zelle);
    return QRect(zelle.right() - b + 1, zelle.top(), b, zelle.height());
}

void TDBGrid::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const QRect knopf = KnopfRechteck();
        if (!knopf.isEmpty() && knopf.contains(e->position().toPoint())) {
            e->accept();
            emit ButtonClick(Col());
            return;
        }
    }
    QTableView::mousePressEvent(e);
}

// ----- completion -------------------------------------------------------------------------------

TDBDropDown* TDBGrid::DropDownVon(int spalte) const
{
    for (const QPointer<QObject>& o : dropDowns_)
        if (auto* d = qobject_cast<TDBDropDown*>(o.data()); d && d->Grid() == this && d->DientSpalte(spalte))
            return d;
    return nullptr;
}

void TDBGrid::ergänzen(QLineEdit* editor, int spalte)
{
    if (!editor || spalte < 0 || spalte >= SpaltenAnzahl() || !Columns(spalte).AutoCompletion)
        return;
    TDBDropDown* liste = DropDownVon(spalte);
    const QString getippt = editor->text();
    // Only what was typed at the end is completed: a deletion or a change inside the text is not.
    const QString vorher = editor->property("qzGetippt").toString();
    editor->setProperty("qzGetippt", getippt);
    if (!liste || getippt.isEmpty() || editor->cursorPosition() != getippt.size() || getippt.size() <= vorher.size())
        return;
    const long n = liste->ZeilenAnzahl();
    for (long z = 0; z < n; ++z) {
        const Variant w = liste->ListFieldWert(z);
        const QString eintrag = w.isNullOrEmpty() ? QString() : w.toString();
        if (eintrag.size() < getippt.size() || !eintrag.startsWith(getippt, Qt::CaseInsensitive))
            continue;
        if (liste->Visible())
            liste->ZeileWählen(z);
        if (eintrag.size() > getippt.size()) {
            editor->setText(getippt + eintrag.mid(getippt.size()));
            // The added rest selected, the caret after the typed text.
            editor->setSelection(int(editor->text().size()), -int(eintrag.size() - getippt.size()));
        }
        return;
    }
}

// ----- Tab ---------------------------------------------------------------------------------------

bool TDBGrid::tabTaste(bool rückwärts, bool bearbeiten)
{
    if (TabAction == 2 || EnterZellenweise())
        return false;
    if (TabAction == 1) {
        // The next visible column in display order; the grid keeps the key while there is one.
        const int pos = Col() >= 0 ? Order(Col()) : -1;
        int ziel = -1;
        for (int c = 0; c < SpaltenAnzahl(); ++c) {
            if (!Columns(c).Visible || !Columns(c).AllowFocus || (ZellenBearbeitbar() && Columns(c).Locked))
                continue;
            const int o = Order(c);
            if (rückwärts ? (o < pos && (ziel < 0 || o > Order(ziel))) : (o > pos && (ziel < 0 || o < Order(ziel))))
                ziel = c;
        }
        if (ziel >= 0) {
            SetCol(ziel);
            if (bearbeiten && ZelleTippbar(Row(), ziel))
                edit(currentIndex());
            return true;
        }
    }
    QAbstractScrollArea::focusNextPrevChild(!rückwärts);
    return true;
}

// ----- Enter -------------------------------------------------------------------------------------

bool TDBGrid::enterImEditor(QWidget* editor, QKeyEvent* e)
{
    if (!editor || state() != QAbstractItemView::EditingState || indexWidget(currentIndex()) != editor)
        return false;
    // An open list of the column takes Enter: its row goes into the cell.
    if (TDBDropDown* liste = DropDownVon(currentIndex().column()); liste && liste->Visible())
        return false;
    e->accept();
    QPointer<TDBGrid> selbst(this);
    QPointer<QWidget> offen(editor);
    if (KeyDown) {
        int code = 13;
        KeyDown(code, Umschaltzustand(e));
        if (!selbst || code == 0)
            return true;
    }
    if (!offen || state() != QAbstractItemView::EditingState || indexWidget(currentIndex()) != offen)
        return true;
    // As the editor takes Tab: the cell is taken (refused, it stays with its editor and message),
    // and the cursor moves on to the next cell.
    const QScopedValueRollback<bool> zellenweise(EnterZellenweise(), true);
    commitData(offen);
    if (selbst && offen)
        closeEditor(offen, QAbstractItemDelegate::EditNextItem);
    return true;
}

bool TDBGrid::amZeilenende() const
{
    if (!Zeilenende || !BehältTab() || !currentIndex().isValid())
        return false;
    return Tabziel(*this, false).zeile != currentIndex().row();
}
