#pragma once
// A bound record source: what a window's data control does for the input controls bound to it.
//
// A control is bound by its data field: the member DataField of number, date and text fields,
// the property "DataField" of every other control (lookup combos, check boxes, option groups).
// The source refills every control of its window that is bound (at that moment: clearing a
// DataField unbinds) from the current row of its recordset, keeps one changed mark per control
// (set by the user's input, cleared by every refill and by SetDataChanged), and reads the
// controls out into a plain record, field name → value, which the window hands to its engine.
// It never writes to the database: saving belongs to the engine, by the record's key.
//
// Values per control: TDBNumber and TDBDate their Value (Null when empty); TDBText its text;
// TDBCombo its BoundText; QCheckBox True/False; Optionsgruppe the stored value of the chosen
// option, taken from the property "Optionswerte" (a QStringList, one stored value per option in
// order; without it the option's index), Null when none is chosen. A Boolean field reads as
// "-1"/"0" for an option group, and an option group's value goes out as the field's type
// (Boolean, a number or text) when the recordset has the field.
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "base/Satzwerte.h"
#include "base/Variant.h"
#include "platform/dao/Dao.h"

class QWidget;

class Datensteuerung : public QObject {
    Q_OBJECT
public:
    // `formular`: the window whose children are bound (found again at every refill).
    explicit Datensteuerung(QWidget* formular, QObject* parent = nullptr);

    // The recordset; the controls are refilled from its current row.
    void RecordsetSetzen(const dao::RecordsetPtr& rs);
    dao::RecordsetPtr Recordset() const { return rs_; }
    long RecordCount() const;
    // Whether there is a current row.
    bool HatAktuelleZeile() const;

    // The controls of the window bound now, in the window's order.
    std::vector<QWidget*> Steuerelemente() const;
    // Refills every bound control from the current row (empty without one); marks cleared.
    void UpdateControls();
    // Empties every bound control (a new record); marks cleared.
    void Leeren();
    // Sets one control's value as the user would not: its mark stays as it is.
    void WertSetzen(QWidget* steuerelement, const Variant& wert);

    bool DataChanged(const QWidget* steuerelement) const;
    void SetDataChanged(QWidget* steuerelement, bool geändert);
    // The fields of the controls whose mark is set.
    QStringList GeänderteFelder() const;

    // Every bound control's value by its field (with `nurGeänderte` only the marked ones).
    Satzwerte Auslesen(bool nurGeänderte = false) const;

    // ----- one control ----------------------------------------------------------------------
    static QString DataField(const QWidget* steuerelement);
    static void SetDataField(QWidget* steuerelement, const QString& feld);
    static Variant Wert(const QWidget* steuerelement);
    static void SetWert(QWidget* steuerelement, const Variant& wert);

signals:
    // A refill from the current row has happened.
    void Reposition();

private:
    void beobachten(QWidget* w) const;
    Variant ausgeben(const QWidget* w) const;

    QPointer<QWidget> formular_;
    dao::RecordsetPtr rs_;
};
