#pragma once
// The dialog "Abschluss-Assistent": closes the booking year in one confirmed run (see
// yearend/Abschlusslauf.h) over its carry-forward table (yearend/Saldentabelle.h). The
// booking-year window shows it modally; it has no public data.
//
// Controls (objectName = name): "C1Elastic2" (the three actions "Check1(0)" to "Check1(2)"),
// "C1Elastic4" (display options "Check1(4)" input lock, "Check1(3)" S/H format, "Option1(0)"
// "Nur Saldierungskonten", "Option1(1)" "Alle Bestandskonten"), "C1Elastic3" (the grid "TDBGrid1"),
// "Infotext", "Commask(1)" "Aktionen durchführen", "Commask(0)" "Abbruch".
#include <array>
#include <cstdint>
#include <functional>

#include <QDialog>

#include "base/ArrayObjekt.h"
#include "yearend/Abschlusslauf.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDBGrid;

class AbschlussAssistent : public QDialog {
public:
    explicit AbschlussAssistent(QWidget* parent = nullptr);

    static constexpr int HilfeKontext = 161;

    // Builds the table anew from the database (the account choice and the input lock), after the
    // balance being typed was taken into the table; false when the table refused it (nothing
    // was built).
    bool SaldentabelleFüllen();
    // The run of the button "Aktionen durchführen".
    void Durchführen();
    // The choices as the controls show them.
    Abschlussoptionen Optionen() const;
    // How many times the table was built (tests).
    int Tabellenaufbauten() const { return aufbauten_; }
    bool LaufAktiv() const { return laufAktiv_; }

    // The year archive the run writes; installed by the program (tests install their own).
    using Archivierer = std::function<QString(int16_t jahr, const std::array<QString, 3>& zusatztexte)>;
    static void ArchiviererSetzen(Archivierer a);

    ArrayObjekt Saldentabelle;
    bool Fensterbereit = false;
    QString Saldenformat;

    QGroupBox* C1Elastic2 = nullptr;
    QGroupBox* C1Elastic3 = nullptr;
    QGroupBox* C1Elastic4 = nullptr;
    std::array<QCheckBox*, 5> Check1{};
    std::array<QRadioButton*, 2> Option1{};
    TDBGrid* TDBGrid1 = nullptr;
    QLabel* Infotext = nullptr;
    std::array<QPushButton*, 2> Commask{};

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void aufbauen();
    void formatSetzen();
    void sperreAnwenden();
    void zeileBearbeitet(int spalte);
    void spaltenhilfe();

    int16_t jahr_ = 0;
    int aufbauten_ = 0;
    bool saldenGeändert_ = false;   // balances typed or ticked since the table was built
    bool laufAktiv_ = false;
    bool gespeichert_ = false;
};

// Registers "AbschlussAssistent" and "KopieKontenrahmen" in the window register.
void AbschlussfensterRegistrieren();
