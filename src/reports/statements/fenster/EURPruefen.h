#pragma once
// "EÜR-Formular prüfen": the checks of the EÜR account assignments on the assignment dialog's
// working table as it stands (saved or not), chosen in a list and printed as "EURPrüfung".
#include <functional>
#include <vector>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"
#include "reports/statements/EURPruefung.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

class EURPruefen : public QDialog {
public:
    explicit EURPruefen(QWidget* parent = nullptr);

    // The working table and the font of the assignment dialog; builds the single assignments and
    // reads the accounts of the client.
    void Daten(const ArrayObjekt& mArr, const QFont& mFt);

    // Runs the check chosen in Combo1 (only once the window has been shown).
    void Prüfen();
    // Prints the result through the report "EURPrüfung".
    void Drucken();

    QString Überschrift() const;
    const EURPrüfergebnis& Ergebnis() const { return ergebnis_; }

    QWidget* C1Elastic1;
    QComboBox* Combo1;
    QLabel* Ergebnistitel;
    QTableWidget* TDBGrid1;
    QPushButton* Command1[2];

private:
    void showEvent(QShowEvent* e) override;
    void Anzeigen();

    bool aktiviert_ = false;
    ArrayObjekt einzel_;
    std::vector<EURPrüfkonto> konten_;
    EURPrüfergebnis ergebnis_;
};
