#pragma once
// Lookup lists: the combo (TDBCombo), a QComboBox whose popup is a table of the recordset's
// columns, and the plain list (TDBList). Both read their rows from a recordset and show the
// ListField in the edit part; BoundText is the BoundColumn's value of the chosen row.
#include <QComboBox>
#include <QListWidget>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

#include "platform/dao/Dao.h"

class QTableView;

class TDBCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TDBCombo(QWidget* parent = nullptr);
    static QString TypeName() { return QStringLiteral("TDBCombo"); }

    // Fills the list from the recordset: one column per field, or the given fields.
    void DatenQuelleSetzen(const dao::RecordsetPtr& rs, const QStringList& felder = {});
    QString ListField;    // shown in the edit part
    QString BoundColumn;  // BoundText comes from here
    QString BoundText() const;
    // Selects the row whose BoundColumn holds the text; without one the text is shown as typed.
    void SetBoundText(const QString& text);
    QString Text() const { return currentText(); }
    void SetText(const QString& text);
    bool DataChanged = false;
    QTableView* Tabelle() const { return tabelle_; }

private:
    int spalteVon(const QString& feld) const;
    QTableView* tabelle_;
    QStandardItemModel modell_;
    QStringList felder_;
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
