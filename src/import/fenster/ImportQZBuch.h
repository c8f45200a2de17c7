#pragma once
// The dialog "Import aus QZ-Buch": accounts, templates, assets, bookings and cost centres of
// another client, or the accounts of a delivered chart, copied into the open client.
//
// Controls (objectName = name): "Combo1(0)" the other clients, "Combo1(1)" the delivered charts,
// "Check1(0)" … "Check1(4)" the kinds, "Combo2(0)" … "Combo2(4)" their actions for an equal
// number, "TDBDate1(0)"/"TDBDate1(1)" the journal's dates, "RecStatus(k)" the rows stored,
// "KopierStatus(k)" the source rows and the percentage bar, "Command1(1)" "Importieren",
// "Command1(0)" "Schließen", the labels "C1Label1(0)" … "C1Label1(7)" and the two panels
// "VideoSoftElastic2(0)"/"VideoSoftElastic2(1)".
#include <array>

#include <QDialog>

#include "import/mandant/Mandantimport.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TDBDate;

class ImportQZBuch : public QDialog {
public:
    explicit ImportQZBuch(QWidget* parent = nullptr);
    ~ImportQZBuch() override;

    static constexpr int HilfeKontext = 1410;

    // 0 no run, 1 a run is under way, 2 Escape was pressed during the run.
    int Importlaufstatus = 0;

    std::array<QComboBox*, 2> Combo1{};
    std::array<QCheckBox*, ImportartAnzahl> Check1{};
    std::array<QComboBox*, ImportartAnzahl> Combo2{};
    std::array<TDBDate*, 2> TDBDate1{};
    std::array<QLabel*, ImportartAnzahl> RecStatus{};
    std::array<QProgressBar*, ImportartAnzahl> KopierStatus{};
    std::array<QPushButton*, 2> Command1{};
    std::array<QLabel*, 8> C1Label1{};
    std::array<QGroupBox*, 2> VideoSoftElastic2{};

    // The run behind "Importieren".
    void Importieren();
    // What the last run did (tests).
    const Importergebnis& LetztesErgebnis() const { return ergebnis_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void aufbauen();
    void laden();
    void quelleGewählt(int index);
    void freigeben();

    Kontenplanquelle kontenpläne_;
    std::vector<Importmandant> mandanten_;
    Importergebnis ergebnis_{};
    bool wahlLäuft_ = false;
};

// Registers the dialog under "ImportQZBuch" for the main window's command.
void ImportQZBuchRegistrieren();
