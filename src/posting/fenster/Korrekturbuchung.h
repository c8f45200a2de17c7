#pragma once
// The input dialog of a general reversal: document date, receipt number, ident number and text.
// The caller presets it with Daten, shows it modally, reads DatenAbbruch and the fields, then
// deletes it (which keeps its position for the next time).
#include <array>

#include <QDialog>
#include <QFont>
#include <QLineEdit>

#include "base/Date.h"
#include "base/Variant.h"

class QPushButton;
class TDBDate;

class Korrekturbuchung : public QDialog {
    Q_OBJECT
public:
    explicit Korrekturbuchung(QWidget* parent = nullptr);
    ~Korrekturbuchung() override;

    // Presets the dialog: the date (kept to be put back after an entry that is no date), the
    // receipt number of the booking for the text "Generalumkehr zu Beleg …", the font of every
    // control and the ident number.
    void Daten(Date bDatum, const QString& bBelegNr, const QFont& mFnt, const QString& bIdentNr);
    // True when the dialog was left with "Abbruch" or Esc, false after "OK".
    bool DatenAbbruch() const { return abbruch_; }

    TDBDate* TDBDate1;   // German dates ("31.3.2024", "31.03.24") within the fiscal year
    std::array<QLineEdit*, 3> Text1{};        // receipt number, ident number, booking text
    std::array<QPushButton*, 2> Command1{};   // 0 "Abbruch", 1 "OK"

    static constexpr int HilfeKontext = 620;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void reject() override;

private:
    void Laden();
    void Hilfe();
    void DatumVerlassen();
    void Hervorheben(QWidget* feld, bool an);
    Date von_, bis_;   // the range the date must lie in (none when both are unset)

    bool abbruch_ = true;
    Date vorgabeDatum_;
    Variant letztesDatum_;
    QFont schrift_;
    bool geladen_ = false;
    bool prüftDatum_ = false;
};
