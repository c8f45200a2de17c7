#pragma once
// "Historie-Daten": the stored GuV/Bilanz history sets of the client, deletion of sets with the
// Delete key, and the storing flag and rate for the next storing.
#include <vector>

#include <QDialog>

#include "reports/Historiedaten.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

class HistorieEinstellungen : public QDialog {
public:
    explicit HistorieEinstellungen(QWidget* parent = nullptr);
    // Font, statement ("GuV"/"Bilanz"), data basis, storing flag and rate; then the list is read.
    void EinstellungÜbergeben(const QFont& schrift, const QString& auswertung, const QString& datenbasis, bool speichern, double kurs);
    // The rate; `speichern` receives the check box.
    double EinstellungRückgabeKurs(bool& speichern) const;
    // Deletes the current row's set (the Delete key).
    void ZeileLöschen();

    QGroupBox* C1Elastic2;
    QCheckBox* Check1;
    QDoubleSpinBox* Kurs;
    QTableWidget* TDBGrid1;
    QPushButton* Command1;

private:
    void keyReleaseEvent(QKeyEvent* e) override;
    void Füllen();
    std::vector<Historiesatz> sätze_;
};
