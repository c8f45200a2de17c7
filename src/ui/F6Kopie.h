#pragma once
// Earlier field contents: F6 in a data-bound input lists what the same column already holds in its
// table, each content once and sorted; the chosen one goes straight into the input. The list
// `F6Kopie` ("Feldinhalt kopieren") also serves as a general pick list: a window sets its
// recordset, font and caption, shows it modally and reads Auswahl(). Nothing travels through the
// clipboard or as key strokes.
#include <optional>

#include <QDialog>

#include "base/Variant.h"
#include "platform/dao/Dao.h"

class TDBGrid;

class F6Kopie : public QDialog {
    Q_OBJECT
public:
    explicit F6Kopie(QWidget* parent = nullptr);
    ~F6Kopie() override;

    // The rows to choose from: the value is the first column of the chosen row.
    void DatenQuelleSetzen(const dao::RecordsetPtr& rs);
    // The value chosen (by double-click or Enter), or nothing after Esc.
    const std::optional<Variant>& Auswahl() const { return auswahl_; }

    TDBGrid* TDBGrid1;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void showEvent(QShowEvent* ev) override;

private:
    void wählen();

    dao::RecordsetPtr rs_;
    std::optional<Variant> auswahl_;
    bool geladen_ = false;
};

// The query of the earlier contents of column `feld` of table `tabelle` for a column of the type:
// DISTINCT and sorted, blanks left out; a memo column every content in table order; empty for
// Boolean and OLE-object columns, which offer nothing.
QString FeldinhaltAbfrage(const QString& feld, const QString& tabelle, int16_t typ);

// The bound column of an input: DataField of the program's input fields, else the property
// "DataField" (lists and other controls carry it there); empty when the input is not bound.
QString GebundenesFeld(const QWidget* eingabe);

// Shows the earlier contents of the input's column (table of the recordset's first field; `db` the
// database to query, the open client's when none) and puts the chosen one into the input: a number
// or date input takes it as its value, a list input as its text and then its own text as its bound
// value, any other as its text. A column that offers nothing, a query that fails or a list closed
// without a choice leave the input as it was. Returns whether a value was taken.
bool FeldinhaltKopieren(QWidget* eingabe, const dao::RecordsetPtr& rs, dao::Database* db = nullptr);

// The save-field choice: a popup "Speicherfeld" with "Kein Speicherfeld benutzen", a separator and
// every field of the recordset, the current one ticked (compared exactly). The choice becomes the
// save field (the first entry: none); no choice or the separator leave it as it was.
void SpeicherfeldAuswahl(const dao::RecordsetPtr& rs, QString& speicherfeld);
