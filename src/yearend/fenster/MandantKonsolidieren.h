#pragma once
// The window "Mandanten-Konsolidierung": first a warning, then (after "Weiter") the input of the
// clients, years and options; the second "Weiter" asks and merges the clients into the open one.
#include <array>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class MandantKonsolidieren : public QDialog {
public:
    explicit MandantKonsolidieren(QWidget* parent = nullptr);

    QLabel* C1Label1 = nullptr;
    QGroupBox* C1Elastic2 = nullptr;
    std::array<QCheckBox*, 5> Check1{};
    QLineEdit* TDBText1 = nullptr;
    std::array<QLineEdit*, 2> TDBNumber1{};
    QLabel* StatusText = nullptr;
    QProgressBar* Statusanzeige = nullptr;
    std::array<QPushButton*, 2> Command1{};

    bool EingabeGezeigt() const { return eingabe_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Weiter();
    void EingabeZeigen();

    bool eingabe_ = false;
};

void MandantKonsolidierenRegistrieren();
