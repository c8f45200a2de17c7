#pragma once
// The history of one booking: its stored earlier versions, newest first, read-only, with print.
// The caller sets Daten and shows the dialog modally; every opening reads the history afresh.
#include <array>
#include <cstdint>
#include <vector>

#include <QDialog>
#include <QFont>

#include "platform/dao/Dao.h"

class QPushButton;
class QWidget;
class TDBGrid;

class BuchungsHistorie : public QDialog {
public:
    explicit BuchungsHistorie(QWidget* parent = nullptr);
    ~BuchungsHistorie() override;

    void Daten(int32_t lfdNr, const QFont& schrift);

    void MButton1_Click(int index);
    // Prints the rows through the print dialog of "HistorieEinzel" (list projects only) with the
    // variable "Allgemeines.HistorieHauptbuchung"; the dialog comes back after the layout was designed.
    void Drucken();
    void Kontextmenü();

    QWidget* C1Elastic1 = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    std::array<QPushButton*, 2> MButton1{};   // 0 "Schließen", 1 "Drucken"
    dao::RecordsetPtr Data1;
    int32_t LfdNr = 0;

    static constexpr int HilfeKontext = 223;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void spaltenStrecken();
    bool aktiviert_ = false;
    std::vector<double> anteile_;   // the widths the layout gave the columns, as their shares
};

// Opens the history of booking `lfdNr` modally; without stored history the notice
// "Für die aktuelle Buchung ist keine Buchungshistorie vorhanden." is shown instead, with a second
// line when the protocol of changes is switched off.
void BuchungshistorieZeigen(int32_t lfdNr, const QFont& schrift, QWidget* eltern);
