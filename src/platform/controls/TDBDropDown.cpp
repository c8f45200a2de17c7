/*
 * Shows a list as a floating window at a cell of another grid and writes the chosen row's value
 * into that cell. Anbinden ties it to the grid and names the columns it serves; from then on
 * eventFilter watches the grid's keys and focus, opens the list on Alt+Down and steers it while
 * the focus stays in the grid. Enter or a left click passes the row through ZeileÜbernehmen to the
 * ZelleSchreiben callback, and then the list closes. grid_ is null until a grid is bound and again
 * after that grid signals Abbau, so the methods check it first.
 */
#include "platform/controls/TDBDropDown.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "platform/controls/Twips.h"

TDBDropDown::TDBDropDown(QWidget* parent) : TDBGrid(parent)
{
    // A window of its own that never takes the focus from the grid.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    // The grid's window has to stay active when the list appears, since the keys for the list are
    // read from the grid's events.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    SetRecordSelectors(false);
    verticalHeader()->setMinimumSectionSize(4);
    hide();
}

TDBDropDown::~TDBDropDown() = default;

void TDBDropDown::Anbinden(TDBGrid* grid, const QStringList& dataFields)
{
    // The former grid is let go first; otherwise its keys would go on reaching this filter.
    if (grid_) {
        grid_->removeEventFilter(this);
        disconnect(grid_, &TDBGrid::Abbau, this, nullptr);
    }
    grid_ = grid;
    felder_.clear();
    // Stored in lower case because DientSpalte looks them up that way, which makes the field names
    // independent of case.
    for (const QString& f : dataFields)
        felder_.insert(f.toLower());
    if (grid_) {
        grid_->installEventFilter(this);
        grid_->dropDowns_.emplace_back(this);
        // Forgets the grid when it is taken down, so that no later call reaches through a stale
        // pointer.
        connect(grid_, &TDBGrid::Abbau, this, [this] {
            if (grid_)
                grid_->removeEventFilter(this);
            grid_ = nullptr;
        });
    }
}

bool TDBDropDown::DientSpalte(int spalte) const
{
    if (!grid_ || spalte < 0 || spalte >= grid_->SpaltenAnzahl())
        return false;
    return felder_.contains(grid_->Columns(spalte).DataField.toLower());
}

QString TDBDropDown::AktuellerZellenText() const
{
    if (ZellenText)
        return ZellenText();
    if (!grid_)
        return {};
    // The text shown in the current cell, also on the new row, which has no bookmark yet.
    const QModelIndex zelle = grid_->currentIndex();
    return zelle.isValid() ? grid_->model()->data(zelle, Qt::DisplayRole).toString() : QString();
}

// Without a callback the caret counts as standing behind the text: 4 for "Nord".
int TDBDropDown::AktuellerZellenSelStart() const
{
    return ZellenSelStart ? ZellenSelStart() : int(AktuellerZellenText().size());
}

// Gives the value a row stands for. An empty ListField means the first column; a row outside the
// list, or a failed read from the recordset, gives an empty Variant.
Variant TDBDropDown::ListFieldWert(long zeile) const
{
    if (zeile < 0 || zeile >= ZeilenAnzahl())
        return Variant();
    const int spalte = SpaltenIndex(ListField.isEmpty() && SpaltenAnzahl() > 0 ? Columns(0).DataField : ListField);
    if (spalte >= 0)
        return CellValue(spalte, zeile);
    // A list field that is no column: read from the recordset.
    try {
        if (const dao::RecordsetPtr rs = DatenQuelle()) {
            // The clone has a position of its own, so going to the row's bookmark does not move
            // the bound recordset.
            auto klon = rs->Clone();
            klon->SetBookmark(ZeilenBookmark(zeile));
            return klon->Value(ListField);
        }
    } catch (const dao::Fehler&) {
    }
    return Variant();
}

// A negative row clears the choice, which is how Öffnen shows that no row matches.
void TDBDropDown::ZeileWählen(long zeile)
{
    if (zeile < 0) {
        setCurrentIndex(QModelIndex());
        return;
    }
    SetRow(zeile);
    scrollTo(currentIndex());
}

// Gives -1 for an empty list, otherwise the row at the top edge of the viewport, or 0 if none lies
// there.
long TDBDropDown::ErsteSichtbareZeile() const
{
    if (ZeilenAnzahl() == 0)
        return -1;
    const int z = rowAt(0);
    return z < 0 ? 0 : z;
}

double TDBDropDown::HeightTwips() const
{
    return twips::AusPixel(height());
}

void TDBDropDown::SetHeightTwips(double tw)
{
    resize(width(), std::max(1, twips::ZuPixel(tw)));
}

// Rows outside the list are ignored, so Enter in an empty list leaves the cell unchanged.
void TDBDropDown::ZeileÜbernehmen(long zeile)
{
    if (zeile < 0 || zeile >= ZeilenAnzahl())
        return;
    if (ZelleSchreiben)
        ZelleSchreiben(ListFieldWert(zeile));
}

void TDBDropDown::Öffnen()
{
    if (!grid_ || isVisible())
        return;
    text_ = AktuellerZellenText();
    // The row whose list field shows the cell's text is chosen; otherwise none.
    long gefunden = -1;
    // The first exact match wins, and an empty cell text matches no row. The search stops after
    // 100000 rows, as a list field that is no column costs a recordset clone for each row.
    for (long z = 0; !text_.isEmpty() && z < ZeilenAnzahl() && z < 100000; ++z)
        if (ListFieldWert(z).toString() == text_) {
            gefunden = z;
            break;
        }
    ZeileWählen(gefunden);
    QRect zelle = grid_->visualRect(grid_->currentIndex());
    if (!zelle.isValid())
        zelle = QRect(0, 0, grid_->width(), 0);
    QPoint unten = grid_->viewport()->mapToGlobal(zelle.bottomLeft());
    if (const QScreen* s = grid_->screen()) {
        const QRect frei = s->availableGeometry();
        // Opens upwards when there is no room below. With the cell from 880 to 900, a list 300
        // high and the screen ending at 1000, 1200 is too low, so the list starts at 580.
        if (unten.y() + height() > frei.bottom())
            unten.setY(grid_->viewport()->mapToGlobal(zelle.topLeft()).y() - height());
        // Keeps the list within the screen's sides. The inner max is for a list wider than the
        // screen: the upper limit would fall below the lower one, which std::clamp does not allow.
        unten.setX(std::clamp(unten.x(), frei.left(), std::max(frei.left(), frei.right() - width())));
    }
    move(unten);
    show();
    raise();
    emit DropDownOpen();
}

void TDBDropDown::Schließen()
{
    // DropDownClose comes only for a list that was open, so closing twice signals once.
    if (!isVisible())
        return;
    hide();
    emit DropDownClose();
}

bool TDBDropDown::listenTaste(int taste)
{
    const long n = ZeilenAnzahl();
    const long z = Row();
    // One page is the number of whole rows in view, at least 1: 200 pixels at 20 a row make 10.
    // The inner max avoids a division by zero when there is no row and the height is 0.
    const int seite = std::max(1, viewport()->height() / std::max(1, rowHeight(0)));
    switch (taste) {
    case Qt::Key_Down: ZeileWählen(std::min(n - 1, z + 1)); return true;
    case Qt::Key_Up: ZeileWählen(std::max<long>(0, z - 1)); return true;
    case Qt::Key_PageDown: ZeileWählen(std::min(n - 1, z + seite)); return true;
    case Qt::Key_PageUp: ZeileWählen(std::max<long>(0, z - seite)); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ZeileÜbernehmen(z);
        Schließen();
        return true;
    case Qt::Key_Escape: Schließen(); return true;
    default: return false;
    }
}

bool TDBDropDown::eventFilter(QObject* o, QEvent* e)
{
    if (o == grid_ && e->type() == QEvent::KeyPress && DientSpalte(grid_->Col())) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool altRunter = k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier);
        if (!isVisible()) {
            if (altRunter) {
                Öffnen();
                return true;
            }
            return false;
        }
        // Open: the grid's own handler runs first, then the list takes the key.
        static const std::pair<int, int> vk[] = {{Qt::Key_Down, 40}, {Qt::Key_Up, 38}, {Qt::Key_PageDown, 34}, {Qt::Key_PageUp, 33},
                                                 {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Escape, 27}};
        for (const auto& [taste, code] : vk)
            if (k->key() == taste && !altRunter) {
                int c = code;
                // The grid's handler is called from here because the event ends in this filter.
                // Setting the code to 0 keeps the list from acting, and a handler may also have
                // closed the list, hence the second look at isVisible.
                if (grid_->KeyDown)
                    grid_->KeyDown(c, int(k->modifiers() & Qt::ShiftModifier ? 1 : 0));
                if (c != 0 && isVisible())
                    listenTaste(taste);
                return true;
            }
        // Alt+Down on an open list closes it without taking over a row. Keys not in the table go
        // on to the grid.
        if (altRunter) {
            Schließen();
            return true;
        }
    } else if (o == grid_ && e->type() == QEvent::FocusOut && isVisible() && QApplication::activePopupWidget() == nullptr) {
        if (QApplication::activeWindow() == this) {
            // A platform that activates the list as it shows (over a modal window) takes the
            // focus from the grid: the list stays open and the grid's window gets it back.
            QTimer::singleShot(0, this, [g = QPointer<TDBGrid>(grid_)] {
                if (g) {
                    g->window()->activateWindow();
                    g->setFocus(Qt::ActiveWindowFocusReason);
                }
            });
        } else {
            Schließen();
        }
    }
    if (o == grid_)
        return false;
    return TDBGrid::eventFilter(o, e);
}

void TDBDropDown::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class goes first so that Row() is settled before it is compared with the row under
    // the mouse. A release below the last row has no valid index and takes nothing over.
    TDBGrid::mouseReleaseEvent(e);
    const QModelIndex i = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && i.isValid() && i.row() == Row()) {
        ZeileÜbernehmen(Row());
        Schließen();
    }
}
