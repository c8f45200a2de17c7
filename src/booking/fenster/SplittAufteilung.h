#pragma once
// "Splittbuchung Betragsaufteilung": asks for the one amount that the split-line entry then
// distributes, over the lines of a percentage template (mode 0, one field) or over an account line
// and its automatic VAT and private-share lines on the Soll or the Haben side (modes 1 and 2).
// Each use makes a fresh dialog: Daten, exec(), then Rückwert.
#include <array>
#include <cstdint>

#include <QDialog>
#include <QFont>

#include "base/Currency.h"

class C1Elastic;
class QLabel;
class QPushButton;
class TDBNumber;

class SplittAufteilung : public QDialog {
public:
    explicit SplittAufteilung(QWidget* parent = nullptr);
    ~SplittAufteilung() override;

    // gFnt the font of every control; gAction 0 template percentages, 1 Haben focused first,
    // 2 Soll focused first. Places the dialog (FensterPosition, section "SplittAufteilung").
    void Daten(const QFont& gFnt, int16_t gAction);
    // The amount entered (0 when cancelled or none); in modes 1 and 2 sollFlag tells its side
    // and stays as the caller set it when the result is 0. Saves the dialog's place.
    Currency Rückwert(bool& sollFlag);

    int16_t Aufteilungsmodus = 0;
    bool AufteilungAbgebrochen = true;

    C1Elastic* ElasticOne2 = nullptr;           // the explanation
    std::array<TDBNumber*, 2> TDBNumber1{};     // 0 Haben or single amount, 1 Soll
    std::array<QPushButton*, 2> Command1{};     // 0 "Abbruch", 1 "OK"
    C1Elastic* Statusbar = nullptr;

    static constexpr int HilfeKontext = 630;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void geändert(int feld);
    QLabel* sollText_ = nullptr;
    QLabel* habenText_ = nullptr;
    bool gespeichert_ = false;
    bool ändert_ = false;
};
