#pragma once
// Lookup lists: the combo (TDBCombo), a QComboBox whose popup is a table of the recordset's
// columns, and the plain list (TDBList). Both read their rows from a recordset and show the
// ListField in the edit part; BoundText is the BoundColumn's value of the chosen row.
// The combo's popup columns carry the settings of grid columns (TDBSpalte: caption, order,
// width, visibility, number format, value items …); they are kept over a new recordset once
// they exist, and the popup shows each cell as its column formats it.
#include <functional>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QListWidget>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Dao.h"

class QTableView;

class TDBCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TDBCombo(QWidget* parent = nullptr);
    static QString TypeName() { return QStringLiteral("TDBCombo"); }

    // Fills the list from the recordset: one column per field, or the given fields.
    void DatenQuelleSetzen(const dao::RecordsetPtr& rs, const QStringList& felder = {});
    // Fills the list from an array (the combo keeps the pointer; the owner keeps the array alive):
    // one column per array column, its data field the column's number ("0", "1", …), so that
    // ListField and BoundColumn name them as a recordset's fields.
    void ArraySetzen(ArrayObjekt* array);
    // Reads the array's rows again; the chosen row, the text and the changed flag stay, and no
    // change is signalled.
    void ArrayNeuLesen();
    ArrayObjekt* Array() const { return array_; }
    QString ListField;    // shown in the edit part
    QString BoundColumn;  // BoundText comes from here
    QString BoundText() const;
    // Selects the row whose BoundColumn holds the text; without one the text is shown as typed.
    void SetBoundText(const QString& text);
    QString Text() const { return currentText(); }
    void SetText(const QString& text);
    bool DataChanged = false;
    QTableView* Tabelle() const { return tabelle_; }

    // ----- columns of the popup ----------------------------------------------------------
    int SpaltenAnzahl() const { return int(spalten_.size()); }
    TDBSpalte& Columns(int index) { return spalten_.at(size_t(index)); }
    const TDBSpalte& Columns(int index) const { return spalten_.at(size_t(index)); }
    TDBSpalte* Spalte(const QString& dataField);
    int SpaltenIndex(const QString& dataField) const;
    // Display position of a column (0 over all columns) and moving it there.
    int Order(int index) const;
    void SetOrder(int index, int position);
    // After a change of column properties: captions, widths, visibility and texts of the popup.
    void SpaltenAnwenden();
    // One column per field of the bound recordset, all default properties.
    void ClearFields();
    // The value behind a cell of the popup (row and column from 0).
    Variant Wert(int zeile, int spalte) const;
    // The list's width in twips (the popup's width; the combo's own width until one is set).
    double WidthTwips() const;
    void SetWidthTwips(double tw);
    // The SQL expression of a computed column by its data field (the list's built-in columns).
    std::function<QString(const QString& dataField)> SpaltenAusdruck;

    // ----- appearance -------------------------------------------------------------------
    QString Caption;
    int16_t HeadLines = 1;
    bool ExtendRightColumn = false;
    bool AllowRowSizing = false;
    int16_t Appearance = 1;          // 0 flat, 1 3-D, 2 3-D scroll bars and flat rest
    QColor BackColor, ForeColor;
    TDBStil HighlightRowStyle, EvenRowStyle, OddRowStyle, FooterStyle;
    bool ColumnFooters = false;
    TDBStil* Styles(const QString& name);
    TDBStil& AddStyle(const QString& name, const QString& parent = QStringLiteral("Heading"));

    // ----- the lookup's behaviour: layouts, list state, keys and events (TDBComboListe.cpp) --
    // Layouts in the grids' layout file: the popup's columns (data field, caption, order, width,
    // visibility, heading style, format, alignment) and the alternating rows, under LayoutName.
    QString LayoutFileName;
    QString LayoutName;
    // Set when the stored layout was removed while the window is open: nothing is stored then.
    bool LayoutZurückgesetzt = false;
    QByteArray LayoutAlsJson() const;
    bool LayoutAnwenden(const QByteArray& json);
    // Applies the layout named LayoutName from LayoutFileName; false when there is none.
    bool LoadLayout();
    // Stores the current layout under LayoutName (replacing one of that name); false on failure.
    bool LayoutSpeichern();
    bool LayoutVorhanden() const;
    // The sort column the stored layout marks ("Aufsteigend" → "ASC", "Absteigend" → "DESC").
    bool LayoutSortierung(QString& dataField, QString& richtung) const;
    // Design mode: heading clicks select instead of sorting; columns may be moved.
    bool AllowColSelect = false;
    bool AllowColMove() const;
    void SetAllowColMove(bool an);
    bool AlternatingRowStyle = false;
    // The typed text must be a value of the list (NotInList when it is not).
    bool LimitToList = false;
    int MaxComboItems() const { return maxVisibleItems(); }
    void SetMaxComboItems(int n) { setMaxVisibleItems(std::max(0, n)); }
    QColor EditBackColor() const;
    void SetEditBackColor(const QColor& farbe);
    bool IsOpen() const;
    void showPopup() override;
    void hidePopup() override;
    void Öffnen() { showPopup(); }
    void Schließen() { hidePopup(); }
    // Caret position and selection length in the text box.
    int SelStart() const;
    void SetSelStart(int position);
    int SelLength() const;
    void SetSelLength(int länge);
    // Posts a message number; PostEvent hands it back after the current event.
    void PostMsg(int nummer);
    // Key events of the text box by their key codes (8 Backspace, 13 Enter, 40 Down, 114 F3 …);
    // a handler that sets the code to 0 consumes the key.
    std::function<void(int& keyCode, int shift)> KeyDown, KeyUp;
    std::function<void(int& keyAscii)> KeyPress;
    // The values of a column of the list, by data field, in row order.
    QStringList ListenTexte(const QString& dataField) const;

signals:
    void HeadClick(int spalte);
    void ColMove();
    void ColResize();
    void RowResize();
    void PostEvent(int nummer);
    void MouseUpEvent(int knopf, QPoint punkt);
    void ItemChange();
    void NotInList();
    void CloseUp();
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void verhaltenEinrichten();
    bool fokus_ = false;

private:
    int spalteVon(const QString& feld) const;
    void sichtAnwenden();
    void zeilenAusArray();
    void spaltenFolgen();   // the columns follow felder_, keeping the settings of those kept
    ArrayObjekt* array_ = nullptr;
    QTableView* tabelle_;
    QStandardItemModel modell_;
    QStringList felder_;
    std::vector<TDBSpalte> spalten_;
    std::vector<int> sicht_;               // column indexes in display order
    std::vector<std::vector<Variant>> werte_;   // [row][field]
    std::vector<TDBStil> stile_;
    double breiteTwips_ = -1;
};

class TDBList : public QListWidget {
    Q_OBJECT
public:
    explicit TDBList(QWidget* parent = nullptr) : QListWidget(parent) {}
    static QString TypeName() { return QStringLiteral("TDBList"); }
    void DatenQuelleSetzen(const dao::RecordsetPtr& rs, const QString& listField, const QString& boundColumn);
    QString BoundText() const;

private:
    QStringList gebunden_;
};
