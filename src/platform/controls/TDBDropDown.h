#pragma once
// TDBDropDown: the list a grid drops down below its current cell to offer the values of a master
// table for that column. It is a data grid of its own (columns, styles, layouts, heading clicks)
// shown as a frameless window that never takes the keyboard focus: the grid keeps the focus and
// its keys reach the open list through the grid.
//
// A window attaches the list to columns of its grid (Anbinden). Alt+Down or F4 in such a column
// then open it. While it is open, the grid's KeyDown handler still runs first (so a wrapper
// can consume keys); what it leaves goes to the list: Up, Down, Page keys move the list's row,
// Enter takes the row into the cell, Esc closes the list.
//
// The grid cell is reached through three functions the window provides, because the window
// decides how its cells are edited: ZellenText (the cell's text; default: the text the grid
// shows), ZellenSelStart (the caret in it; default: the text's length) and ZelleSchreiben (writes
// a chosen value; default: nothing).
#include <functional>

#include <QPointer>
#include <QSet>

#include "platform/controls/TDBGrid.h"

class TDBDropDown : public TDBGrid {
    Q_OBJECT
public:
    explicit TDBDropDown(QWidget* parent = nullptr);
    ~TDBDropDown() override;
    static QString TypeName() { return QStringLiteral("TDBDropDown"); }

    // The column whose value a chosen row writes into the cell.
    QString ListField;

    // The grid and the columns (by data field) the list serves.
    void Anbinden(TDBGrid* grid, const QStringList& dataFields);
    TDBGrid* Grid() const { return grid_; }
    bool DientSpalte(int spalte) const;

    // Opens the list below the grid's current cell, or closes it. Nothing while no grid is attached.
    void Öffnen();
    void Schließen();
    bool Visible() const { return isVisible(); }

    // The list's text: the grid cell's text when the list opened.
    QString Text() const { return text_; }
    // The list field's value in a row; Null without one.
    Variant ListFieldWert(long zeile) const;
    // The row the user chose in the open list, -1 while none is chosen.
    long GewählteZeile() const { return Row(); }
    void ZeileWählen(long zeile);
    // The first row shown at the top of the list.
    long ErsteSichtbareZeile() const;
    // Height of the dropped list in twips.
    double HeightTwips() const;
    void SetHeightTwips(double tw);

    // The grid cell.
    std::function<QString()> ZellenText;
    std::function<int()> ZellenSelStart;
    std::function<void(const Variant&)> ZelleSchreiben;
    QString AktuellerZellenText() const;
    int AktuellerZellenSelStart() const;
    // Writes the list field's value of the row into the cell.
    void ZeileÜbernehmen(long zeile);

signals:
    void DropDownOpen();
    void DropDownClose();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool listenTaste(int taste);

    QPointer<TDBGrid> grid_;
    QSet<QString> felder_;
    QString text_;
};
