#pragma once
// TDBGrid: the data grid of the program's lists. A QTableView whose model reads rows on demand
// from a recordset (by position through a clone, so the owner's current record never moves;
// only the rows on screen are read and a bounded number of blocks is kept) or from an
// ArrayObjekt. Above the rows sits the filter bar, below them the column footers.
//
// Names follow the grid the windows were designed for: columns with Caption, DataField,
// DefaultValue, HeadingStyle, FooterText …; styles by name; layouts in a file of named layouts;
// events as signals (ASCII names) or, where the handler answers, as callbacks.
// Widths are in twips. Bookmarks are the recordset's bookmarks, or the row number as decimal
// text when the grid shows an array.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTableView>

#include "base/ArrayObjekt.h"
#include "base/Variant.h"
#include "platform/dao/Dao.h"

class QLineEdit;
class TDBDropDown;
class TDBGrid;
class GridModell;
class GridKopf;
class GridFusszeile;
class QPrinter;

// The arrow a sort style shows when it has no picture file of its own.
QPixmap SortPfeil(bool aufsteigend);

// A value item: a stored value and the text shown for it.
struct TDBValueItem {
    Variant Value;
    QString DisplayValue;
};

struct TDBValueItems {
    std::vector<TDBValueItem> Items;
    bool Translate = false;
    int16_t Presentation = 0;   // 0 normal, 4 check box
};

// A named style. Colours invalid = inherited from the parent (finally from the grid).
struct TDBStil {
    QString Name;
    QString Parent;
    QColor BackColor, ForeColor;
    int16_t VerticalAlignment = 2;    // 0 top, 1 bottom, 2 centre
    QString PictureFile;              // picture shown in a heading with this style
    QPixmap Picture;
    int16_t PicturePosition = 3;
    bool TransparentPicture = true;
    bool Bold = false, Italic = false;
};

// A row style the window sets in FetchRowStyle.
struct TDBZeilenstil {
    QColor BackColor, ForeColor;
    bool Bold = false;
};

// One column.
struct TDBSpalte {
    QString Caption;        // may hold a line break (CR, LF or both)
    // The caption as shown and printed: each CR, LF or CR LF is one line break.
    QString Kopftext() const
    {
        QString t = Caption;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(u'\r', u'\n');
        return t;
    }
    QString DataField;      // may be qualified: "Journal.Buchungstext"
    QString DefaultValue;   // the program keeps the column's SQL expression here, before ";"
    QString TableText;      // the column's table text (sort field = TableText + "." + DataField)
    bool Visible = true;
    bool Locked = false;
    bool AllowFocus = true;
    bool AllowSizing = true;
    double Width = 1440;    // twips
    QString NumberFormat;
    int16_t Alignment = 3;      // 0 left, 1 right, 2 centre, 3 by data type
    int16_t HeadAlignment = 3;
    QString HeadingStyle = QStringLiteral("Heading");
    QString FooterText;
    QString FilterText;
    int16_t Merge = 0;          // 1: equal neighbouring cells shown as one
    int16_t ConvertEmptyCell = 0;
    QColor BackColor, ForeColor, HeadBackColor, HeadForeColor, FooterBackColor, FooterForeColor;
    bool Bold = false, Italic = false;
    TDBValueItems ValueItems;
    bool MinusRot = false;      // cells whose text holds "-" are drawn red
    bool EllipsisText = false;  // a text too long for the cell ends in "…"
    int16_t VerticalAlignment = 2;  // of the cells: 0 top, 1 bottom, 2 centre
    // Editing (TDBGridEditoren.cpp). An external editor is a line field of the window that is
    // shown over the cell while it is edited, in place of the grid's own: it gets the cell's
    // value and gives back its text, and keeps its own rules for what may be typed. The button
    // shows at the right of the current cell; a click on it raises ButtonClick. Auto-completion
    // completes what is typed from the drop-down list attached to the column: the rest of the
    // first matching entry is added and selected, the caret stays after the typed text.
    QPointer<QLineEdit> Editor;
    bool Button = false;
    bool AutoCompletion = false;
};

// The number format of a column whose cell texts the owning window gives (TDBGrid::FormatText).
inline QString FormatTextEreignis() { return QStringLiteral("FormatText Event"); }

// The text of a value as a column shows it: value items, number format, default forms. A column
// formatted by the format-text event shows the value in its default form here.
QString SpaltenText(const TDBSpalte& spalte, const Variant& wert);

// Page set-up and texts of the grid's print engine.
struct TDBDruckeinstellungen {
    QString PreviewCaption;
    QString PageHeader;              // parts separated by "\t"; "\p" page, "\P" page count
    QFont PageHeaderFont;
    QString PageOfText = QStringLiteral("Seite \\p von \\P");
    std::map<int, QString> PreviewTexts;
    // Margins in 1/100 mm: left, top, right, bottom; negative = the engine's default.
    int32_t Margins[4] = {-1, -1, -1, -1};
    int16_t Orientation = 1;         // 1 portrait, 2 landscape
    QString PrinterName;
};

// The named layouts of one layout file.
class TDBLayouts {
public:
    explicit TDBLayouts(TDBGrid* grid) : grid_(grid) {}
    // Stores the grid's current layout under the name (replacing one of that name; creates the
    // file). False when the file could not be written.
    bool Add(const QString& name);
    bool Remove(const QString& name);
    // The name when the file holds a layout of that name, nothing otherwise.
    std::optional<QString> Item(const QString& name) const;
    std::optional<QString> Item(int index) const;
    int Count() const;

private:
    TDBGrid* grid_;
};

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    static QString TypeName() { return QStringLiteral("TDBGrid"); }

    // ----- data ---------------------------------------------------------------------------
    // Binds a recordset (the grid reads a clone of it). Columns whose DataField is not in the
    // recordset show nothing; without columns the grid makes one per field (ClearFields).
    void DatenQuelleSetzen(const dao::RecordsetPtr& rs);
    dao::RecordsetPtr DatenQuelle() const { return rs_; }
    // Binds an array; the grid keeps the pointer (the owner keeps the array alive).
    void ArraySetzen(ArrayObjekt* array);
    ArrayObjekt* Array() const { return array_; }
    // Re-reads the data (after the array or the recordset's rows changed). The current cell stays
    // where it is. A row in edit and a cell editor open with typed text belong to their record, not
    // to their place, as noted when their edit began (before any row was added or removed): the
    // array row's identity (a copy of the array keeps it; an array built anew is searched by the
    // values, where one record alone has them) or the recordset's bookmark; the new row stays the
    // new row. They follow the record to where it now stands, and the typed text comes back over
    // its cell. A record changed meanwhile keeps what was typed and takes the other values as they
    // are now; a record gone, or one no longer to be told from another of the same values, gets
    // nothing. Either way the user is told, with what was typed; nothing goes into another record
    // or becomes a new one.
    void ReBind();
    // The grid now shows another record (another account, asset, template or year): a row still in
    // edit belonged to the one before and is dropped, and the cursor goes to the first cell that
    // can be typed into (the first cell of a list that takes no input).
    void ZumAnfang();
    void Refresh();
    long ZeilenAnzahl() const;
    // Current row: its bookmark (empty without one) and its position from 0.
    QByteArray Bookmark() const;
    bool SetBookmark(const QByteArray& bookmark);
    long Row() const;
    void SetRow(long zeile);
    QByteArray ZeilenBookmark(long zeile) const;
    long ZeileVonBookmark(const QByteArray& bookmark) const;
    static QByteArray ArrayBookmark(int zeile) { return QByteArray::number(zeile); }
    // The recordset's current record becomes the grid's current row.
    void PositionAusDatenQuelle();
    // The row shown above the current one: the previous row in the order of the display, rows
    // hidden skipped; -1 on the top row of the display (also one scrolled out of view counts).
    long ZeileDarueber() const;
    // Bookmark of the row shown above the current one, empty on the top row.
    QByteArray BookmarkDarueber() const;
    // Cell text as shown, in the row of a bookmark.
    QString CellText(int spalte, const QByteArray& bookmark) const;
    Variant CellValue(int spalte, long zeile) const;
    // The type of the recordset field behind a column (0 when there is none).
    int16_t FeldTyp(int spalte) const;

    // ----- columns ------------------------------------------------------------------------
    int SpaltenAnzahl() const { return int(spalten_.size()); }
    TDBSpalte& Columns(int index) { return spalten_.at(size_t(index)); }
    const TDBSpalte& Columns(int index) const { return spalten_.at(size_t(index)); }
    TDBSpalte* Spalte(const QString& dataField);
    int SpaltenIndex(const QString& dataField) const;
    int AddColumn(const QString& dataField, const QString& caption = {}, double breite = 1440);
    void RemoveColumn(int index);
    // Display position of a column (0 over all columns) and moving it there.
    int Order(int index) const;
    void SetOrder(int index, int position);
    // Current column index (-1 without one).
    int Col() const;
    void SetCol(int index);
    // After a change of column properties: applies widths, visibility and texts to the view.
    void SpaltenAnwenden();
    // One column per field of the bound data, all default properties.
    void ClearFields();

    // ----- styles -------------------------------------------------------------------------
    TDBStil* Styles(const QString& name);
    TDBStil& AddStyle(const QString& name, const QString& parent = QStringLiteral("Heading"));
    const std::vector<TDBStil>& AlleStile() const { return stile_; }
    TDBStil HighlightRowStyle, EvenRowStyle, OddRowStyle, FilterBarStyle, FooterStyle;
    bool AlternatingRowStyle = false;
    QColor SelectedBackColor, SelectedForeColor;

    // ----- properties ---------------------------------------------------------------------
    QString Caption() const { return caption_; }
    void SetCaption(const QString& text);
    int16_t HeadLines = 1;
    // Cells of columns that are not Locked can be edited (typing, F2, double click).
    bool AllowUpdate = false;
    int16_t MultiSelect = 0;       // 0 none, 1 simple, 2 extended
    bool FilterBar() const { return filterBar_; }
    void SetFilterBar(bool an);
    bool FilterBarHatFokus() const;
    void SetFilterBarFokus(bool an);
    bool FilterZelleInBearbeitung() const;
    void SetFilterZelleInBearbeitung(bool an);
    void SetFilterCaret(int position);
    // Writes a column's filter text into its cell of the filter bar (raises no FilterChange).
    void FilterTextSetzen(int spalte, const QString& text);
    int FilterCaret() const;
    int16_t MarqueeStyle() const { return marquee_; }
    void SetMarqueeStyle(int16_t stil);
    bool AllowColSelect = false;
    bool AllowColMove() const;
    void SetAllowColMove(bool an);
    int16_t CellTips = 1;
    bool ColumnFooters() const { return footers_; }
    void SetColumnFooters(bool an);
    bool AllowRowSizing = false;
    bool RecordSelectors() const;
    void SetRecordSelectors(bool an);
    bool ExtendRightColumn = false;
    // Columns keep their share of the width when the grid is resized.
    bool SpringMode = false;
    // true: the rows follow the thumb while it is dragged; false: they move when it is let go
    // (the scroll tip shows where).
    bool ScrollTrack = true;
    int16_t Appearance = 1;
    QColor BackColor, ForeColor;
    // Width in twips: exactly as last set by SetWidthTwips while the widget keeps that width.
    double WidthTwips() const;
    void SetWidthTwips(double tw);
    double RowHeightTwips() const;
    void SetRowHeightTwips(double tw);
    // Column widths and the row height are shown this many times their set size (a font grown
    // with its panel); the set sizes in twips stay as they are and a user's resize is stored
    // divided by it. 1 by default; a value not above 0 changes nothing.
    double Anzeigemaßstab() const { return maßstab_; }
    void SetAnzeigemaßstab(double maßstab);
    QString LayoutFileName;
    QString LayoutName;
    TDBLayouts& Layouts() { return layouts_; }
    // The SQL expression of a computed column by its data field: the built-in columns of the
    // list. Loading a layout takes expressions only from here, never from the file.
    std::function<QString(const QString& dataField)> SpaltenAusdruck;
    // Set when the stored layout was removed while the window is open: the owning classes then
    // store nothing until the window closes, so that the removal holds.
    bool LayoutZurückgesetzt = false;
    // Applies the layout named LayoutName from LayoutFileName; false when there is none.
    bool LoadLayout();
    // The layout as JSON (what Layouts().Add stores) and applying one.
    QByteArray LayoutAlsJson() const;
    bool LayoutAnwenden(const QByteArray& json);

    // Selected rows by bookmark.
    int SelBookmarksCount() const { return int(markiert_.size()); }
    void SelBookmarksClear();
    void SelBookmarksAdd(const QByteArray& bookmark);
    QByteArray SelBookmarksItem(int i) const { return markiert_.at(size_t(i)); }
    bool IstMarkiert(const QByteArray& bookmark) const { return markiertSet_.contains(bookmark); }
    // Drawing: the current row is highlighted with MarqueeStyle 3 or 4 (HighlightRowStyle, else
    // the palette's highlight), the current cell with 2, framed with 0, 1 and 6; 5 shows none.
    // Selected rows show in the selected colours; with MultiSelect 0 only the current row can.

    // ----- row edit of array data (TDBGridZeilenpuffer.cpp) ---------------------------------
    // With Zeilenpuffer set, edited cells of an array stay in the buffer of their row until the
    // row is left or Update() is called: BeforeUpdate may refuse (the row stays current), then the
    // row goes into the array (a new row is appended) and AfterUpdate follows. Esc or
    // CancelUpdate() drops the buffer; CancelUpdate() drops a cell being typed as well. BeforeColUpdate sees each typed cell first: it may replace
    // the value, change other cells of the row (PufferWertSetzen) or refuse, and the user stays in
    // the cell. A column past the array's columns lives in the buffer only.
    bool Zeilenpuffer = false;
    bool AllowAddNew = false;   // an empty row after the last one takes a new row
    bool AllowDelete = false;   // the Delete key deletes the marked rows, or the current one
    // 0 none, 1 current (on the new row, nothing typed yet), 2 pending (typing into the new row).
    int16_t AddNewMode() const;
    bool DataChanged() const;               // the current row has changes not yet written
    bool ZelleGeändert(int spalte) const;   // the cell was changed in this edit of its row
    long PufferZeile() const;               // the row in edit, -1 without one
    bool Update();                          // writes the pending row; false when refused
    // Ends the grid's input as leaving the grid does: an open cell editor is taken and closed, and
    // the row in edit is written. False when a check refused the cell (its editor stays open with
    // what was typed) or the row (it stays in edit).
    bool EingabeAbschließen();
    // Takes an open cell editor into its cell and closes it; a grid with a row buffer keeps the
    // row in edit. False when the cell's check refused it (its editor stays open with the text).
    bool ZelleNehmen();
    // A cell editor is open, or a row holds changes not yet written.
    bool EingabeOffen() const;
    // A cell the window locks beyond its column's Locked (a total row): it opens no editor, and
    // Tab passes it by.
    std::function<bool(long zeile, int spalte)> ZelleGesperrt;
    // A cell that can be typed into: the grid takes input, the column is shown, takes the focus
    // and is not locked, and the window does not lock the cell. Tab and Shift+Tab go from such a
    // cell to the next; the cursor arriving in a grid starts on the first. Typing on any other
    // cell of a grid that takes input opens no editor: the user hears it and the status bar says
    // why.
    bool ZelleTippbar(long zeile, int spalte) const;
    // A typed cell text its column cannot read (no number, no date): the user gets the message a
    // field gives for it (EingabefehlerText), and the open editor of the cell stays with the text.
    // The grid calls it for the columns it reads itself; a BeforeColUpdate handler that reads a
    // cell's number or date calls it before it cancels. One message for each action of the user:
    // the same text taken again before the next event (the focus moving to a button, then its
    // command ending the input) is refused without a second message.
    void ZelleAblehnen(int spalte, const QString& text, bool datum = false);
    void CancelUpdate();
    // A cell of the current row as the buffer holds it (the row's value without an edit), and
    // setting one without events (starts the edit of the current row).
    Variant PufferWert(int spalte) const;
    void PufferWertSetzen(int spalte, const Variant& wert);
    // An open cell editor; opening one on the current cell with the caret at `selStart` (-1 all
    // selected, a position past the end puts it after the last character).
    bool EditActive() const;
    void SetEditActive(bool an, int selStart = -1);
    int SelStart() const;
    // Deletes the marked rows, or the current row without marks, from the array in one step
    // (the marks are cleared); AfterDelete follows. False when nothing was deleted.
    bool ZeilenLöschen();
    std::function<void(int spalte, Variant& wert, bool& cancel)> BeforeColUpdate;
    std::function<void(bool& cancel)> BeforeUpdate;
    std::function<void()> AfterUpdate;
    std::function<void()> AfterDelete;

    // ----- geometry -----------------------------------------------------------------------
    // Row and column under a point of the grid widget: row -1 for the heading and filter bar,
    // -6 for the footer; column -1 over the record selectors.
    void PunktAbfragen(const QPoint& p, int& zeile, int& spalte) const;
    void Scroll(int spalten, int zeilen);
    // Brings the cell into view above the column footers, which lie over the bottom of the rows.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The first visible column: the column at the left edge of the rows (-1 without columns), and
    // scrolling sideways so that a column stands there (as far as the columns' width allows).
    int LeftCol() const;
    void SetLeftCol(int spalte);

    // The scroll tip shown while a scroll bar is dragged; empty when none is shown.
    QString ScrollTipText() const { return scrollTip_; }

    // Blocks of rows read from the recordset since it was bound.
    long GeleseneBloecke() const;

    // ----- editing (TDBGridEditoren.cpp) ----------------------------------------------------------
    // Tab and Shift+Tab in a grid whose cells are edited: 0 move the focus to the next or previous
    // control; 1 move through the columns of the row and leave the grid past the last or first
    // one; 2 (the default) go on into the next or previous row, and leave the grid past its last
    // or first cell.
    int16_t TabAction = 2;
    // The cells are edited here: AllowUpdate with a shown column that is not locked and takes the
    // focus. A grid whose cells are not (a list to read or choose from) is one stop of its window's
    // Tab chain, whatever its TabAction: Tab and Shift+Tab leave it from any row, the arrow keys
    // move inside it. The cells of the filter bar are no stops of the chain either: Up from the
    // top row goes there, and Tab or Shift+Tab in a filter cell leaves the grid.
    bool ZellenBearbeitbar() const;
    // Tab moves from cell to cell (cells edited, TabAction 1 or 2): Ctrl+Tab is then the way out.
    bool BehältTab() const { return TabAction != 0 && ZellenBearbeitbar(); }
    // Enter in a grid whose cells are edited moves on as Tab does with TabAction 2, from a cell
    // being typed (which it takes first; refused, the cell stays with its one message) and from a
    // cell without an editor: to the next cell that takes input, past the row's last into the next
    // row, past the grid's last to the next control; also in a grid whose Tab leaves it or its row.
    // The window's KeyDown sees the key first: a window that gives Enter a meaning of its own (a
    // column that saves the row) takes it there. An open drop-down list of the column takes Enter
    // as its choice.

    // Tab (and Enter) past the last cell of the current row that takes input, in a grid that
    // keeps Tab for its cells: a window that stores its row when the keys leave it sets this and
    // saves the row here (its message and the cursor on the cell to correct when the row is
    // refused), in place of the move to the next row or control.
    std::function<void()> Zeilenende;
    // Gives the focus to the control after (before) the grid in the Tab chain of its window, from
    // a row, an open cell or a filter cell; false when there is none (the focus stays).
    bool Verlassen(bool vorwärts);
    // The drop-down list attached to a column (TDBDropDown::Anbinden); nullptr without one.
    TDBDropDown* DropDownVon(int spalte) const;
    // The button of the current cell in viewport coordinates; empty while it shows none.
    QRect KnopfRechteck() const;

    // Posts a message number; PostEvent hands it back after the current event.
    void PostMsg(int nummer);

    // ----- print engine -------------------------------------------------------------------
    TDBDruckeinstellungen PrintInfo;
    // Paints the visible columns, the rows and the footers page by page.
    int Drucken(QPrinter& drucker);

    // ----- events that the handler answers --------------------------------------------------
    std::function<void(int& keyCode, int shift)> KeyDown;
    std::function<void(int& keyAscii)> KeyPress;
    // A released key of the rows, the cell editor or a filter cell (not the repeats of a held key);
    // a code the handler sets to 0 goes no further.
    std::function<void(int& keyCode, int shift)> KeyUp;
    // Tip of a place: column, row (-1 heading, -6 footer); the handler sets the text.
    std::function<void(int spalte, int zeile, QString& tip)> FetchCellTips;
    // Tip while the user drags a scroll bar (1 horizontal, 2 vertical): the left-most visible
    // column and the row at the thumb; the handler sets the text, empty for none.
    std::function<void(int scrollBar, int spalte, const QByteArray& bookmark, QString& tip)> FetchScrollTips;
    std::function<void(long zeile, const QByteArray& bookmark, TDBZeilenstil& stil)> FetchRowStyle;
    // The colours of one cell (data row, grid column), asked after the row's style; a colour left
    // invalid keeps what the row and column give.
    std::function<void(long zeile, int spalte, TDBZeilenstil& stil)> FetchCellStyle;
    // Text of a cell of a column whose NumberFormat is FormatTextEreignis(): the handler gets the
    // column, the cell's value and the row's bookmark; `text` comes with the value's default form.
    std::function<void(int spalte, const Variant& wert, const QByteArray& bookmark, QString& text)> FormatText;

signals:
    // Sent first thing when the grid is destroyed, while it is still whole: whoever watches its
    // events lets go of it here.
    void Abbau();
    void HeadClick(int spalte);
    void FilterChange();
    void ColMove();
    void ColResize();
    void RowResize();
    void RowColChange();
    void SelChange();
    void PostEvent(int nummer);
    void MouseUpEvent(int knopf, QPoint punkt);
    void ClickEvent();
    void DblClick();
    void GotFocus();
    // An edited cell was taken into the array or the record.
    void AfterColUpdate(int spalte);
    // The button of the current cell was clicked.
    void ButtonClick(int spalte);
    // The database refused an edited cell (its error number and text); the cell keeps its value.
    void UpdateError(int nummer, const QString& beschreibung);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& aktuell, const QModelIndex& vorher) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyboardSearch(const QString&) override {}
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;
    // Tab and Shift+Tab (and the first cell, when none is current) by the cells that can be typed
    // into, in a grid whose cells are edited.
    QModelIndex moveCursor(CursorAction aktion, Qt::KeyboardModifiers modifiers) override;

private:
    friend class GridModell;
    friend class GridKopf;
    friend class GridFusszeile;
    friend class GridZellenDelegat;
    friend class TDBLayouts;
    friend class TDBDropDown;
    void neuAufbauen();
    // Tab by TabAction, with the cell of the column reached opened when `bearbeiten`; true when
    // it was handled here (TabAction 2 leaves it to the view).
    bool tabTaste(bool rückwärts, bool bearbeiten);
    // Enter in the open editor of a cell: false when the key goes its usual way (an open drop-down
    // list of the column takes it).
    bool enterImEditor(QWidget* editor, QKeyEvent* e);
    // The current cell is the last one of its row that Tab stops at (forward), in a grid that keeps
    // Tab for its cells and whose window saves the row there (Zeilenende).
    bool amZeilenende() const;
    // Completes the typed text of an editor from the column's drop-down list.
    void ergänzen(QLineEdit* editor, int spalte);
    std::vector<QPointer<QObject>> dropDowns_;   // the lists attached to this grid
    QMetaObject::Connection ergänzung_;          // the open editor's completion
    int feldIndex(int spalte) const;   // column of the recordset behind a grid column, -1
    bool gestreckt(int spalte) const;  // the last visible column, stretched to the edge
    QColor stilFarbe(const QString& name, QColor TDBStil::*farbe) const;
    bool zeigeTip(const QPoint& p, const QPoint& global);
    void scrollTipZeigen(int leiste, int wert);
    void scrollTipVerbergen();
    void mausLosMelden(const QMouseEvent* m, const QPoint& punkt);
    // Row edit: a typed cell into the buffer (false when refused), leaving a row, Esc.
    bool zellePuffern(long zeile, int spalte, const QString& text, Variant wert);
    bool pufferZeileVerlassen(const QModelIndex& aktuell, const QModelIndex& vorher);
    bool pufferTaste(QKeyEvent* e);
    // Takes the open editor's text into its cell; false when the cell's check refused it (the
    // editor stays open with the text selected).
    bool offeneZelleNehmen(QLineEdit* editor);
    // The record a row in edit or an open cell editor belongs to, noted as its edit began (before
    // any re-bind counts the rows again): the new row after the last one, or a record by its
    // identity (the array row's own, the recordset's bookmark) and the values it had then.
    struct Satzbezug {
        long zeile = -1;
        bool neu = false;
        uint64_t kennung = 0;           // identity of the array row
        std::vector<uint64_t> andere;   // identities of other rows of the array then
        QByteArray marke;               // bookmark of the recordset's record
        std::vector<Variant> werte;     // the record's values (an array's row, a recordset's columns)
        int gleiche = 0;                // rows with these values then, the record's own included (at most 2)
    };
    Satzbezug satzbezug(long zeile) const;
    // What became of a record after the rows changed: there as it was, there with other values,
    // gone, or no longer to be told from another record of the same values.
    enum class Verbleib { Da, Anders, Fort, Unklar };
    // The row the record stands in now (the new row for the new one), -1 when it is gone or cannot
    // be told apart.
    long satzWiederfinden(const Satzbezug& satz, Verbleib& verbleib) const;
    // The record's values as they are now, in the form Satzbezug keeps them.
    std::vector<Variant> satzwerte(long zeile) const;
    // Tells the user what became of the record in edit that a change from outside moved away or
    // changed: `eingaben` are the typed cells (column and text), `geändert` the shown columns the
    // change from outside gave other values.
    void satzverbleibMelden(Verbleib verbleib, const QStringList& eingaben, const QStringList& geändert);
    // A column as a message names it: its caption on one line, else its data field.
    QString spaltenname(int spalte) const;
    struct Puffer {
        long zeile = -1;
        std::vector<Variant> werte;
        std::vector<bool> geändert;
        Satzbezug satz;   // the record whose edit this is
    };
    std::optional<Puffer> puffer_;
    Puffer pufferAnlegen(long zeile) const;
    // The values of an array row as the array holds them (without the buffer).
    std::vector<Variant> arrayZeile(long zeile) const;
    // The record under the open editor, noted as it opened.
    Satzbezug editorSatz_;
    bool pufferSchreibt_ = false;
    bool zelleWirdGesetzt_ = false;   // inside the taking of a typed cell (its editor is closing)
    bool zelleAbgelehnt_ = false;     // the open editor's value was refused: it stays open
    bool ablehnungMeldet_ = false;    // the message of a refused cell is open
    QString gemeldeteEingabe_;        // the refused text reported in this action (none: null)
    // The cell being taken (row, column) while zelleWirdGesetzt_ is set.
    std::pair<long, int> gesetzteZelle_{-1, -1};
    // The editor of a cell whose taking re-bound the grid: it was closed before the new binding
    // and is neither taken nor closed again when its own commit ends.
    QPointer<QWidget> gelösterEditor_;
    // Before the model is reset: an editor whose cell is being taken is closed, so that the
    // reset does not take it from under its own commit.
    void editorVorNeuaufbauLösen();
    // The current cell set back to (zeile, spalte) without any handler seeing a move: after a
    // refused cell and after a re-bind.
    void zelleWiederSetzen(long zeile, int spalte);
    bool zelleWirdWiedergesetzt_ = false;
    // Marks the open editor of the cell (zeile, spalte) as refused, if there is one.
    void editorAbgelehnt(long zeile, int spalte);

    QString caption_;
    std::vector<TDBSpalte> spalten_;
    std::vector<TDBStil> stile_;
    dao::RecordsetPtr rs_;
    ArrayObjekt* array_ = nullptr;
    std::weak_ptr<const int> arrayLeben_;   // expired once the bound array is gone
    GridModell* modell_;
    GridKopf* kopf_;
    GridFusszeile* fusszeile_;
    bool filterBar_ = false;
    bool footers_ = false;
    int16_t marquee_ = 3;
    int letzteSpalte_ = -1;
    double breiteTwips_ = -1;
    bool imAufbau_ = false;
    double maßstab_ = 1.0;
    double grundzeile_ = -1;   // the row height in pixels at scale 1
    int gezeigteZeile_ = -1;   // the row height shown when it was last set here
    int spaltenPixel(double twips) const;
    int federBreite_ = -1;   // the width the column widths were last scaled to
    QString scrollTip_;
    std::vector<QByteArray> markiert_;
    QSet<QByteArray> markiertSet_;
    TDBLayouts layouts_{this};
    std::tuple<quint64, int, int, int> letztesMausLos_{0, 0, 0, 0};   // time, button and place of the last release
    bool mausImKopf_ = false;   // a mouse button is down on the heading or the record selectors
};
