#pragma once
// "Budgetwerte bearbeiten": the yearly budget of one account with its twelve monthly budgets.
// The dialog writes nothing: the caller reads the values back with Rückwerte. Once the dialog is
// shown, every change of a month makes the total the sum of the months that are not empty.
#include <array>

#include <QDialog>
#include <QFont>

#include "base/Currency.h"

class QGroupBox;
class QLabel;
class QPushButton;
class TDBNumber;

class Budgetwerte : public QDialog {
public:
    explicit Budgetwerte(QWidget* parent = nullptr);
    ~Budgetwerte() override;

    void Daten(const QFont& schrift, const QString& konto, const QString& suchname, Currency aktwert, int16_t jahr);
    // Element 0 the total, 1 to 12 the fiscal months: each input that is not empty overwrites
    // its element. True when the dialog was cancelled.
    bool Rückwerte(std::array<Currency, 13>& werte) const;

    std::array<TDBNumber*, 13> TDBNumber1{};
    std::array<QLabel*, 13> Beschriftung{};
    std::array<QPushButton*, 2> Command1{};
    QGroupBox* C1Elastic2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MonatGeändert();

    bool abgebrochen_ = true;
    bool aktiviert_ = false;
};
