#pragma once
// "Planzahlen bearbeiten": the yearly plan values of the accounts or cost centres for a plan year
// and its comparison years beside their actual values. A typed plan value is stored at once in
// the year of its column; in account mode F4 on a plan cell opens the monthly budgets of that
// year. Below the grid the global change of the plan year (delete, raise, lower, previous year),
// the print of the grid and the close button.
#include <array>
#include <functional>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"

class QCheckBox;
class QLabel;
class QPushButton;
class Optionsgruppe;
class TDBGrid;
class TDBNumber;

class Planzahlen : public QDialog {
public:
    explicit Planzahlen(QWidget* parent = nullptr);
    ~Planzahlen() override;

    // The font of every control, cost centres (true) or accounts, and the booking year: the plan
    // year is the year after it.
    void Daten(const QFont& schrift, bool kostenstellen, int16_t aktJahr);

    // The table in two panes under one caption: key and name ("Allgemeine Angaben"), then the
    // year values (TDBGrid1, where they are edited), keeping one current row.
    QLabel* Tabellentitel = nullptr;
    TDBGrid* TDBGrid1Allgemein = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    TDBNumber* TDBNumber1 = nullptr;               // "Vergleichsjahre"
    TDBNumber* TDBNumber2 = nullptr;               // "Startjahr"
    std::array<TDBNumber*, 2> TDBNumber3{};         // "Prozent", "Festbetrag"
    Optionsgruppe* SSDBOptSet1 = nullptr;
    QCheckBox* VorhandeneWerte = nullptr;
    QCheckBox* NurAktiveKonten = nullptr;
    std::array<QPushButton*, 3> Command1{};
    std::array<QLabel*, 4> Beschriftung{};          // of TDBNumber1, TDBNumber2, TDBNumber3(0), (1)

    bool KostenstellenModus() const { return kostenstellen_; }
    int16_t Planjahr() const { return planjahr_; }
    const ArrayObjekt& Planwerte() const { return planwerte_; }
    int Hilfekontext() const { return kostenstellen_ ? 299 : 320; }

    void Command1_Click(int index);
    // The monthly budgets of the current row for the year of the current column (F4).
    void MonatsbudgetsBearbeiten();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void ZeilenLaden();
    // Makes the columns of the plan year and the comparison years anew and fills them from the
    // database, after the figure being typed was taken (refused, nothing happens); the cursor goes
    // to the first plan figure.
    void JahreswerteAnzeigen();
    void PlanwertGeändert(int spalte);
    void GlobalÄndern();
    void Kontextmenü(int knopf, QPoint punkt);
    void Drucken();
    void ProzentOderBetragGeändert(int index);
    void EinstellungenSchreiben();
    bool BearbeitungÜbernehmen();

    bool kostenstellen_ = false;
    int16_t planjahr_ = 0;
    int vergleichsjahre_ = 0;   // the comparison years the columns show
    bool aufgebaut_ = false;
    bool aufbauAngefordert_ = false;
    bool gespeichert_ = false;
    bool gegenseitig_ = false;
    ArrayObjekt planwerte_;
};

// Shows the monthly budget dialog modally (tests answer it here); returns the dialog's result.
using PlanzahlenDialoganzeige = std::function<int(QDialog&)>;
PlanzahlenDialoganzeige PlanzahlenDialoganzeigeSetzen(PlanzahlenDialoganzeige anzeige);

// Registers "Planzahlen" (call data: font name, point size, cost centres, booking year) and
// "BWAPlanzahlen" (call data: the year and the outline lines as LfdNr and text in turn).
void PlanungsfensterInstallieren();
