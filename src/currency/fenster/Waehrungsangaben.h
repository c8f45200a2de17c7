#pragma once
// The dialog "Währungsangaben": the client's exchange rates (page "Wechselkurse", a grid over the
// table with import and print), the decimals of the main currency and the change of the main
// currency (page "Hauptwährung"), and the account for rounding differences. Registered as
// "Währungsangaben"; the dispatcher shows it modally once every other window is closed.
//
// Controls (objectName = name): "VideoSoftIndexTab1" (pages "Wechselkurse", "Hauptwährung"),
// "TDBGrid1", "Command1(0…3)", "Text1", "Combo1", "VSElastic2" with "VSElastic2Text" and
// "VSElastic2Gauge", "TDBNumber1(0|1)", "C1Label1", "TDBCombo1".
#include <array>

#include <QDialog>

#include "base/ArrayObjekt.h"
#include "currency/Kurstabelle.h"

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TDBCombo;
class TDBGrid;
class TDBNumber;
class clsTDBCombo;

class Währungsangaben : public QDialog {
public:
    explicit Währungsangaben(QWidget* parent = nullptr);
    ~Währungsangaben() override;

    static constexpr int HilfeKontext = 850;

    // The four buttons: 0 close, 1 change of the main currency, 2 import, 3 print.
    void Command1_Click(int index);
    // The rate check of the currency shown in Combo1.
    void Combo1_Click();
    // Re-reads the table into the copy and refills Combo1.
    void KurstabelleLaden();
    // Re-reads the grid's rows from the table.
    void GitterLaden();

    Kurstabelle Kurse;
    bool WährungslisteGeladen = false;
    ArrayObjekt Gitterdaten;

    QTabWidget* VideoSoftIndexTab1 = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    std::array<QPushButton*, 4> Command1{};
    QPlainTextEdit* Text1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QFrame* VSElastic2 = nullptr;
    QLabel* VSElastic2Text = nullptr;
    QProgressBar* VSElastic2Gauge = nullptr;
    std::array<TDBNumber*, 2> TDBNumber1{};
    QLabel* C1Label1 = nullptr;
    TDBCombo* TDBCombo1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aufbauen();
    void seitenwechsel(int seite);
    void gitterStatus();
    void gitterTaste(int& code, int shift);
    void zeilenLöschen(const std::vector<long>& zeilen);
    Kurszeile pufferZeile() const;
    void schließen();

    clsTDBCombo* rundungskonto_ = nullptr;
    bool geschlossen_ = false;
    int seite_ = 0;
};

// Registers the dialog under "Währungsangaben" and "Währungsumrechnung" in the window register.
void WährungsfensterRegistrieren();
