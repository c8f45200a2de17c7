#pragma once
// The dialog that fills the missing entry dates of all bookings from their document dates by one
// of three rules. The caller shows it modally; it closes itself after a run or on "Abbruch".
#include <array>

#include <QDialog>

#include "booking/Erfassungsdatum.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class ErfassungsdatumKorrektur : public QDialog {
public:
    explicit ErfassungsdatumKorrektur(QWidget* parent = nullptr);

    // The random source of the "Im Bereich" rule (tests); none: the program's own.
    static Zufallsquelle ZufallsquelleSetzen(Zufallsquelle quelle);

    void Option1_Click();
    void Command1_Click(int index);
    Erfassungsvorgaben Vorgaben() const;

    QLabel* C1Label1 = nullptr;
    std::array<QRadioButton*, 3> Option1{};   // 0 "Plus", 1 "Im Bereich", 2 "Letzter Tag des Monats"
    std::array<QSpinBox*, 4> PlusTage{};      // D, F, T, M
    std::array<QPushButton*, 2> Command1{};   // 0 "Abbruch", 1 "OK"

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
