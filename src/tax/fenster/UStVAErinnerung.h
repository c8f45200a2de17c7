#pragma once
// "Umsatzsteuer-Voranmeldung Erinnerungsfunktion": the reminder at client opening, the warning
// before a repeated output, and the log of the months output in a year, which the user can correct.
// Every way of closing the window and every change of the year saves.
#include <array>

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QLabel;

class UStVAErinnerung : public QDialog {
public:
    explicit UStVAErinnerung(QWidget* parent = nullptr);
    // The year whose log is shown.
    void Anzeigejahr(int16_t jahr);
    int16_t Anzeigejahr() const { return mAnzeigejahr; }

    QListWidget* List1;
    QSpinBox* Tage;
    std::array<QCheckBox*, 2> Check1;
    QLabel* Gitterüberschrift;
    QTableWidget* TDBGrid1;
    std::array<QPushButton*, 3> commask;

    void done(int r) override;

private:
    void ErinnerungslisteFuellen();
    void ErinnerungEinstellungenSpeichern();
    int16_t mAnzeigejahr = 0;
};
