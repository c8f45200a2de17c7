#pragma once
// The dialog "Währungsumrechnung": revaluation of cost-centre values over a range of fiscal months.
// Opened from the GuV statement with Ctrl+W while the additional functions are on; the call's Daten
// is a map of "Schrift" (QFont), "ErsterMonat", "LetzterMonat" and "Jahr".
//
// Controls (objectName = name): "C1Elastic2" (frame "Umbewertungsangaben") with "Kurs",
// "Umbewertungskonto", "KostenstellenNr"; "TDBGrid1"; the buttons "Commask1(0…2)" (QZXPButton).
#include <array>
#include <memory>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QZXPButton;
class TDBGrid;
class TDBNumber;
namespace comdlg {
class clsTooltip;
}

class Währungsumrechnung : public QDialog {
public:
    explicit Währungsumrechnung(QWidget* parent = nullptr);
    ~Währungsumrechnung() override;

    // Font, first month (1 to 12, else 1), last month, year.
    void Daten(const QFont& schrift, int16_t ersterMonat, int16_t letzterMonat, int16_t jahr);
    // 0 close, 1 compute, 2 post and close.
    void Commask1_Click(int index);

    QFont Schrift;
    int16_t ErsterMonat = 1, LetzterMonat = 12, Jahr = 0;
    ArrayObjekt Werte;

    QGroupBox* C1Elastic2 = nullptr;
    TDBNumber* Kurs = nullptr;
    QLineEdit* Umbewertungskonto = nullptr;
    QLineEdit* KostenstellenNr = nullptr;
    QLabel* Gitterüberschrift = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    std::array<QZXPButton*, 3> Commask1{};

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void berechnen();
    void verbuchen();
    void schließen();

    std::array<std::unique_ptr<comdlg::clsTooltip>, 5> tips_;
    bool geschlossen_ = false;
    bool berechnet_ = false;
};
