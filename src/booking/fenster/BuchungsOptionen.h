#pragma once
// The dialog "Optionen Buchungsmaske": the options of booking entry, the receipt-number circles of
// the booking year, the mandatory fields and the labels, help texts, colours, visibility and input
// order of the booking mask. Registered as "BuchungsOptionen"; the call's Daten is the restricted
// mode (true from the booking table: the pages "Maskenaufbau" and "Pflichtfelder" are off and
// neither loaded nor saved). OK saves everything; "Abbruch" and every other way of closing drop
// the edits. A text a table refuses stops every way with its message.
//
// Controls (objectName = name): the tab control "VideoSoftIndexTab1" with the pages
// "Allgemeines", "Maskenaufbau", "Prüfen / Belege", "Pflichtfelder"; check boxes "Check1(0…22)",
// the check list "Kopierfelder", "Combo1(0|1)", "Combo2", "Combo3", "TDBNumber1(0|1)", option sets
// "Vorlage", "BelegDoku", "BelegAktion" (buttons "<set>.Option(i)"), "List1(0|1)", "Text1(0|1)",
// "FeldAusblenden", colour buttons "Farbe(0…4)", "TDBText1", the grids "TDBGrid1" (circles) and
// "TDBGrid2" (mandatory fields), the buttons "Commask1(0…4)".
#include <array>
#include <memory>
#include <vector>

#include <QDialog>

#include "booking/fenster/BuchungsoptionenModell.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
namespace comdlg {
class clsTooltip;
}

class BuchungsOptionen : public QDialog {
public:
    explicit BuchungsOptionen(bool aufrufSperre, QWidget* parent = nullptr);
    ~BuchungsOptionen() override;

    static constexpr int HilfeKontext = 625;

    void Commask1_Click(int index);
    void List1_Click(int index);
    void Farbe_Click(int index);
    // The element shown on the mask page (1…41).
    int GewähltesElement() const;
    // The cells being typed in the two tables taken into their cells; false when a table refused
    // its text (the user has been told, and the cell keeps it).
    bool TabellenzellenNehmen();
    // Drops the edits ("Abbruch", Esc, the close box); not over a refused cell.
    void reject() override;

    BuchungsoptionenModell Modell;

    QTabWidget* VideoSoftIndexTab1 = nullptr;
    std::array<QCheckBox*, BuchungsoptionenSchalter> Check1{};
    QListWidget* Kopierfelder = nullptr;
    std::array<QComboBox*, 2> Combo1{};
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo3 = nullptr;
    std::array<QSpinBox*, 2> TDBNumber1{};
    std::array<QRadioButton*, 3> Vorlage{};
    std::array<QRadioButton*, 3> BelegDoku{};
    std::array<QRadioButton*, 3> BelegAktion{};
    std::array<QListWidget*, 2> List1{};
    std::array<QLineEdit*, 2> Text1{};
    QCheckBox* FeldAusblenden = nullptr;
    std::array<QPushButton*, 5> Farbe{};
    QLineEdit* TDBText1 = nullptr;
    QTableWidget* TDBGrid1 = nullptr;
    QTableWidget* TDBGrid2 = nullptr;
    std::array<QPushButton*, 5> Commask1{};

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aufbauen();
    void anzeigen();
    void elementAnzeigen();
    void eingabefolgeAnzeigen(int zeile);
    void farbfeldZeigen(int index);
    void übernehmen();
    void tipsEinrichten();

    bool lädt_ = false;
    std::vector<std::unique_ptr<comdlg::clsTooltip>> tips_;
};

void BuchungsoptionenRegistrieren();
