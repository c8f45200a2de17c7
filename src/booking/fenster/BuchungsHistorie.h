#pragma once
// The history of one booking: its stored earlier versions, newest first, read-only, with print.
// The caller sets Daten and shows the dialog modally; every opening reads the history afresh.
#include <array>
#include <cstdint>
#include <functional>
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

    // Prints the history (report "HistorieEinzel" with the variable "Allgemeines.HistorieHauptbuchung");
    // without one installed the notice that this part is still to come shows.
    using Druck = std::function<void(int32_t lfdNr, dao::Recordset& daten, QWidget* fenster)>;
    static Druck DruckSetzen(Druck druck);

    void MButton1_Click(int index);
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
// "Für diese Buchung ist keine Historie vorhanden." is shown instead.
void BuchungshistorieZeigen(int32_t lfdNr, const QFont& schrift, QWidget* eltern);
