#pragma once
// The inner parts of TDBGrid: the model that reads rows on demand, the heading with the filter
// bar, the footer and the cell painter.
#include <list>
#include <unordered_map>

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QWidget>

#include "platform/controls/TDBGrid.h"

// A column's and a style's settings in a stored layout (shared by the grids and the lookup
// lists). Reading takes what the object holds and leaves the rest as it was.
QJsonObject SpalteAlsJson(const TDBSpalte& s);
void SpalteAusJson(TDBSpalte& s, const QJsonObject& c);
QJsonObject StilAlsJson(const TDBStil& s);
void StilAusJson(TDBStil& s, const QJsonObject& o);

// Set while Enter moves on from a cell: the cursor goes on by the cells that take input as Tab does
// with TabAction 2 (across the row, then into the next row; past the grid's last such cell out of
// the grid), also in a grid whose Tab leaves it (TabAction 0) or its row (TabAction 1).
inline bool& EnterZellenweise()
{
    static bool an = false;
    return an;
}

// A cell Tab goes to: its row (the row past the last one for the new row that writing a typed new
// row makes) and column; row -1 for none.
struct Tabzelle {
    long zeile = -1;
    int spalte = -1;
};
// The cell Tab (Shift+Tab) goes to from the current one: the next cell in reading order that Tab
// stops at (one that can be typed into, in a grid whose cells are edited). None past the grid's
// last such cell (before its first): Tab then leaves the grid.
Tabzelle Tabziel(const TDBGrid& g, bool rückwärts);
// The first cell Tab stops at, where the cursor starts; none without one.
Tabzelle ErsteTabzelle(const TDBGrid& g);
// Tab on the last cell of a row that Tab stops at (Shift+Tab on the first) with TabAction 2: the
// row is written and the cursor goes on into the row with the next such cell (the row before)
// instead of wrapping round to the top. True when it handled the key (also when the row was
// refused: the cursor then stays); false when the next cell is in the same row.
bool TabZeilenwechsel(TDBGrid& g, bool rückwärts);
// Whether the next cell Tab stops at (Shift+Tab) lies in another row.
bool AmZeilenrand(const TDBGrid& g, bool rückwärts);
// Whether the current cell is the grid's last cell Tab stops at (its first, `rückwärts`), or the
// grid has none: Tab with TabAction 2 then leaves the grid for the next (previous) control.
bool AmGridende(const TDBGrid& g, bool rückwärts);

// Reads rows in blocks through a clone of the recordset (by position) or from the array.
class GridModell : public QAbstractTableModel {
public:
    explicit GridModell(TDBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    void binden(const dao::RecordsetPtr& rs);
    void neuLaden();   // rows and columns again, cache emptied
    int rowCount(const QModelIndex& = {}) const override;
    int columnCount(const QModelIndex& = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes an edited cell: the text is read by the type of the column's field (or array column)
    // and written into the array or, through the clone, into the record. False when the text is
    // no value of that type or the database refuses it; the cell then stays as it was.
    bool setData(const QModelIndex& index, const QVariant& wert, int role) override;

    Variant wert(long zeile, int spalte) const;
    QString text(long zeile, int spalte) const;
    // Rows of the array (without the new row of AllowAddNew).
    int arrayZeilen() const;
    // The model learns of rows the buffer appended or the deletion removed.
    void zeilenGeändert()
    {
        zurücksetzenBeginnen();
        endResetModel();
    }
    void zeileAngefügt(int zeile) { beginInsertRows({}, zeile, zeile); endInsertRows(); }
    QByteArray marke(long zeile) const;
    // The row was deleted at another station after the list was read.
    bool gelöscht(long zeile) const;
    long zeileVon(const QByteArray& marke) const;
    int16_t feldTyp(int feld) const;
    int feldVon(const QString& dataField) const;
    QStringList feldNamen() const;
    long anzahl() const { return anzahl_; }
    // Blocks read since the model was bound (for the benchmark and tests of on-demand reading).
    long gelesenBloecke = 0;

    static constexpr int Blockgroesse = 64;
    static constexpr size_t MaxBloecke = 64;

private:
    // beginResetModel, after the grid has let go of an editor whose cell it is taking.
    void zurücksetzenBeginnen();
    struct Block {
        std::vector<std::vector<Variant>> werte;   // [row][field]
        std::vector<QByteArray> marken;
        std::vector<bool> gelöscht;
    };
    const Block& block(long nummer) const;

    TDBGrid* grid_;
    dao::RecordsetPtr klon_;
    long anzahl_ = 0;
    std::vector<int16_t> typen_;
    QStringList namen_;
    mutable std::unordered_map<long, Block> bloecke_;
    mutable std::list<long> lru_;
};

// The heading: captions with the sort arrow of their style, and the filter bar below them.
class GridKopf : public QHeaderView {
public:
    explicit GridKopf(TDBGrid* grid);
    QSize sizeHint() const override;
    void editorenAufbauen();
    void editorenAnordnen();
    int filterHoehe() const;
    int kopfHoehe() const;
    int titelHoehe() const;   // the caption bar above the headings (0 without a caption)
    std::vector<QLineEdit*> editoren;
    int fokusSpalte() const;
    bool bearbeitung = false;
    bool abbau = false;   // the grid is being destroyed: no more calls into it

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TDBGrid* grid_;
};

// The footers of the columns, at the bottom of the rows.
class GridFusszeile : public QWidget {
public:
    explicit GridFusszeile(TDBGrid* grid) : QWidget(grid), grid_(grid) {}
    int hoehe() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TDBGrid* grid_;
};

// Paints merged cells (equal neighbours shown once) and red negative numbers.
class GridZellenDelegat : public QStyledItemDelegate {
public:
    explicit GridZellenDelegat(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Cells are edited as the text they show; the model reads it by the column's type.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // An external editor goes back to its window hidden; the grid's own is deleted.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // The cell, less the button of a column that shows one.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The column's external editor over the cell, or nullptr for the grid's own.
    QWidget* externerEditor(QWidget* parent, const QModelIndex& index) const;
    void knopfMalen(QPainter* p, const QModelIndex& index) const;
    // The width of a cell's button.
    static int knopfBreite(const QRect& zelle) { return std::min(zelle.height(), 18); }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // A key released in an open cell reaches the grid's KeyUp once.
    bool eventFilter(QObject* editor, QEvent* e) override;

public:
    // The text an editor was opened with (a property of the editor).
    static constexpr const char* Anfangstext = "qzZellenAnfangstext";

private:
    TDBGrid* grid_;
};

