#pragma once
// The foreign-data import window "Import aus Fremddaten": on the first page the data format, the
// folder and file (or Access table) of the source and the text options; on the second the target
// table, its fields, the source fields and the assignments between them, the batch number, the
// first receipt number and the assignment files. "Import durchführen" hands the state to the
// import run and, after imported bookings, has every year posted again.
#include <array>
#include <memory>

#include <QHash>
#include <QWidget>

#include "import/fremddaten/Fremddatenimport.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TDBNumber;

class ImportFremddaten : public QWidget {
    Q_OBJECT
public:
    explicit ImportFremddaten(QWidget* parent = nullptr);
    ~ImportFremddaten() override;

    // ----- controls, named as the window is designed
    QTabWidget* C1Tab1 = nullptr;
    QLabel* C1Label1 = nullptr;                 // the chosen file's full path
    std::array<QComboBox*, 5> Combo1{};         // format, assignment file, target, Access table, separator
    QPushButton* Dir1 = nullptr;                // the source folder, chosen by a click
    QListWidget* File1 = nullptr;
    QCheckBox* Check1 = nullptr;                // "ASCII --> ANSI-Umwandlung"
    QCheckBox* Check2 = nullptr;                // "Automatische Feldzuweisung"
    QCheckBox* Check3 = nullptr;                // "Feldnamen in 1. Zeile"
    QCheckBox* Check4 = nullptr;                // "Felder in Anführungszeichen"
    QCheckBox* Check5 = nullptr;                // "UTF-8 --> ANSI-Umwandlung"
    TDBNumber* TDBNumber1 = nullptr;            // "Stapel-Nr"
    QLineEdit* StartBelegNr = nullptr;
    std::array<QPushButton*, 6> Command1{};
    std::array<QListWidget*, 3> List1{};        // target fields, source fields, assignments
    QFrame* VSElastic6 = nullptr;               // the progress panel of a run
    QLabel* VSElastic6Text = nullptr;
    QProgressBar* VSElastic6Gauge = nullptr;

    // ----- state the tests read
    QString Verzeichnis() const { return verzeichnis_; }
    void VerzeichnisSetzen(const QString& ordner);
    bool BuchungenImportiert = false;
    // The progress values the last run showed (0 … 100), in order.
    const std::vector<int>& Fortschrittswerte() const { return fortschritte_; }

    // ----- the window's routines
    void FelderAutomatischZuweisen();
    void QuellfelderLesen();
    void ZuweisungLaden(const QString& name);
    void ZuweisungSpeichern(const QString& name);
    void ImportDurchführen();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aufbauen();
    void laden();
    void formatGewählt();
    void zielGewählt();
    void accessTabelleGewählt();
    void zuweisungsdateiGewählt();
    void dateiGewählt();
    void ordnerWählen();
    void dateienListen();
    void zuweisungHinzufügen();
    void zuweisungLöschen();
    void zuweisungBearbeiten();
    void speichernUnter();
    void zuweisungsdateiLöschen();
    void importKnopf();
    void speichernSetzen();
    void journalfelderSetzen();
    void quelleSchließen();
    QString gewählteDatei() const;
    void status(QWidget* w, const QString& text);

    QString verzeichnis_;
    std::shared_ptr<Fremdtabelle> quelle_;   // the open dBase or Access table
    int ziel_ = -1;                          // the target code shown
    bool bereit_ = false;                    // change handlers run only once the window is set up
    QHash<QObject*, QString> statustexte_;
    std::vector<int> fortschritte_;
};

// Registers the window under "ImportFremddaten" for the main window's command.
void ImportFremddatenRegistrieren();
