/*
 * Puts the statement lines and the word-list rules into the table form that Qt's views ask for,
 * and supplies the editor for account cells. Both models keep only a reference to the window's own
 * table or rule list, so nothing is copied here and that object must outlive its model. Edits go
 * through setData; after a change made past a model, Neu() makes its views read everything again.
 */
#pragma once
// The models behind the two grids of the import window.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include "import/kontoauszug/Importtabelle.h"
#include "import/kontoauszug/Wortliste.h"

class ImportKontoauszug;

class Auszugsmodell : public QAbstractTableModel {
    Q_OBJECT
public:
    Auszugsmodell(ImportKontoauszug& fenster, Importtabelle& tabelle) : fenster_(fenster), t_(tabelle) {}
    int rowCount(const QModelIndex& = {}) const override { return t_.Zeilenanzahl(); }
    int columnCount(const QModelIndex& = {}) const override { return t_.Spaltenanzahl(); }
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int s, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    bool setData(const QModelIndex& i, const QVariant& wert, int role) override;
    // Call it after the table has changed: the empty reset makes the views drop current cell and
    // selection and ask for sizes and cells afresh.
    void Neu() { beginResetModel(); endResetModel(); }
    bool Sofortprüfung = true;
    // Read by flags() and, through it, by setData(), so it opens or closes the date column for
    // both.
    bool DatumÄnderbar = false;
    int Textlänge = 50;

private:
    ImportKontoauszug& fenster_;
    Importtabelle& t_;
};

class Wortlistenmodell : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Wortlistenmodell(Wortliste& liste) : w_(liste) {}
    // One more row than rules: the empty row at the end takes a new rule.
    int rowCount(const QModelIndex& = {}) const override { return w_.Anzahl() + 1; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int s, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable; }
    bool setData(const QModelIndex& i, const QVariant& wert, int role) override;
    void Neu() { beginResetModel(); endResetModel(); }
    // Longest booking text in characters; setData() cuts the third column to it and leaves the
    // other two alone.
    int Textlänge = 50;

private:
    Wortliste& w_;
};

// The account lists of "GegKto" and "UStKto": an editable combo box filled from the window's
// drop-down of the column.
class Kontendelegat : public QStyledItemDelegate {
    Q_OBJECT
public:
    Kontendelegat(ImportKontoauszug& fenster, QObject* parent) : QStyledItemDelegate(parent), fenster_(fenster) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ImportKontoauszug& fenster_;
};
