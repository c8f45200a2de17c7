#pragma once
// "USt-Sondervorauszahlung": the special prepayment of a year from the prior year's prepayments.
// Protocol: the caller puts the year into `Tag` before showing the window; afterwards `Tag` is
// empty when the user confirmed (the figures are stored) and "-1" when cancelled (nothing stored).
// The window also keeps `Tag` as its property "Tag" for callers that reach it through the register.
#include <array>
#include <optional>

#include <QDialog>

#include "base/Currency.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;

class UStSonder : public QDialog {
public:
    explicit UStSonder(QWidget* parent = nullptr);

    QString Tag;
    std::array<QDoubleSpinBox*, 5> TDBNumber1;
    std::array<QLabel*, 5> Beschriftung;
    std::array<QPushButton*, 2> Commask1;

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Füllen();
    void SummenBerechnen(int modus);
    static Currency Wert(const QDoubleSpinBox* feld);
    static void Setzen(QDoubleSpinBox* feld, Currency betrag);
    bool gefüllt_ = false;
    bool rechnet_ = false;
    int16_t mSonderJahr = 0, mVorjahr = 0;
    std::optional<Currency> vorjahreszahlung_;
};
