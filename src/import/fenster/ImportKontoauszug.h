#pragma once
// The bank-statement import window "Kontoauszug importieren": layout, folder, file and bank
// account on the first page, the word list and further options on the second, the statement
// lines in the grid below (booking columns on the left, the statement's own columns on the right)
// and the buttons to save, load and post them.
#include <array>
#include <memory>

#include <QColor>
#include <QSet>
#include <QWidget>

#include "import/kontoauszug/Importtabelle.h"
#include "import/kontoauszug/KontoauszugBuchen.h"
#include "import/kontoauszug/KontoauszugLesen.h"
#include "import/kontoauszug/Wortliste.h"

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;
class TDBCombo;
class TDBDropDown;
class TDBList;
class TDBGrid;
class clsTDBCombo;
class clsTDBDropDown;

// The statement-line grid: split 0 shows the eight booking columns, split 1 the statement
// columns; both show the one table of statement lines, scroll together and share the current
// row. Each split scrolls sideways on its own when its columns are wider than it.
class Auszugsgitter : public QWidget {
    Q_OBJECT
public:
    explicit Auszugsgitter(QWidget* parent = nullptr);
    TDBGrid* Split(int i) const { return i == 0 ? links_ : rechts_; }
    QSplitter* Teiler() const { return teiler_; }
    // Number of splits (always two once the grid is set up).
    int Splits() const { return 2; }

private:
    QSplitter* teiler_;
    TDBGrid* links_;
    TDBGrid* rechts_;
    bool zeileFolgt_ = false;
};

class ImportKontoauszug : public QWidget {
    Q_OBJECT
public:
    explicit ImportKontoauszug(QWidget* parent = nullptr);
    ~ImportKontoauszug() override;

    // ----- controls, named as the window is designed
    QTabWidget* C1Tab1 = nullptr;
    QComboBox* Importformat = nullptr;
    QPushButton* Importlaufwerk = nullptr;
    QListWidget* File1 = nullptr;
    TDBCombo* Finanzkonto = nullptr;   // the bank account, looked up through BankkontoAuswahl
    std::array<QCheckBox*, 8> Check1{};
    QPushButton* Fehlerfarbe = nullptr;
    QSpinBox* StapelNr = nullptr;
    QLineEdit* StartbelegNr = nullptr;
    QComboBox* AnzeigeFormat = nullptr;
    std::array<QPushButton*, 7> Command1{};  // no index 4
    Auszugsgitter* TDBGrid1 = nullptr;
    TDBGrid* TDBGrid2 = nullptr;
    // The pick list: one row per word (its text), the line's accounts text beside it (PicklistenKonten).
    TDBList* TDBList1 = nullptr;
    static constexpr int PicklistenKonten = Qt::UserRole + 1;
    TDBDropDown* TDBDropDown1 = nullptr;  // accounts for "GegKto" (balance, expense, revenue, other)
    TDBDropDown* TDBDropDown2 = nullptr;  // accounts for "UStKto" (input and output tax)
    // The lookups behind the two drop-downs, and the drop-down of the current column.
    std::array<clsTDBDropDown*, 2> KontenDropDowns{};
    clsTDBCombo* BankkontoAuswahl = nullptr;
    // The account number of Finanzkonto: the chosen row's, or a typed number of a bank account;
    // empty otherwise.
    QString Bankkonto() const;
    TDBDropDown* AktuellesDropDown = nullptr;

    // ----- state the tests and the window's parts read
    Importtabelle& Tabelle() { return tabelle_; }
    Wortliste& Wortlistentabelle() { return wortliste_; }
    const Spaltenvariablen& Spalten() const { return spalten_; }
    QString Importverzeichnis() const { return importverzeichnis_; }
    void ImportverzeichnisSetzen(const QString& ordner);
    bool TabelleGeändert = false;
    QColor Fehlerfarbwert() const { return fehlerfarbe_; }
    void FehlerfarbeSetzen(const QColor& farbe);
    // Whether row z (from 1) is drawn in the error colour.
    bool ZeileFehlerhaft(int z) const;

    // ----- the window's routines
    void KontoauszugLesen();
    // Takes a cell still in its editor into the booking lines and a word-list rule still in edit
    // into the word list (before reading again, posting, saving and closing). False when a cell
    // was refused: the user has been told, and its editor keeps what was typed.
    bool BearbeitungAbschließen();
    // Cuts a start receipt number longer than the field Belegnummer to it, with a message.
    void StartbelegBegrenzen();
    void BelegnummernVergeben();
    void ImportspaltenEinrichten();
    void WortlistenbreitenSetzen();
    void AnzeigeformatAnwenden(int format);
    void SuchwortauswahlZeigen(bool ausSchaltfläche);
    void SuchwörterÜbernehmen();
    void PicklisteSchließen();
    void ImportDurchführen();
    void TabelleSpeichern(bool mitMeldung);
    void TabelleEinlesen(bool mitMeldung);
    void ZeilenLöschen();
    void TabellenPopup();
    // The saved-table file of the current layout and client.
    QString Tabellendatei() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void aufbauen();
    void laden();
    void entladen();
    void layoutGewählt(int index);
    void dateiGewählt();
    void optionGeklickt(int index);
    void kontenLaden();
    void gitterEinrichten();
    void statusHilfe(const QString& text);
    void gitterTaste(int split, int& taste, int umschalt);
    void dropDownsEinrichten();
    void spaltenAnwenden();
    void wortlistenTaste(int& taste, int umschalt);
    // Shows the rules in the word-list grid (the current cell at row `zeile`, column `spalte`
    // from 0, when given) and takes the rules back from it after a row was written there.
    void wortlisteAnzeigen(int zeile = -1, int spalte = -1);
    void wortlisteÜbernehmen();
    bool picklistenTaste(QKeyEvent* e);
    // Draws the pick list in its two columns: accounts text, then the word.
    void PicklistenspaltenEinrichten();
    void VorlageNachschlagen(int spalte);
    void fehlerfarbeWählen();
    void ordnerWählen();

    Importtabelle tabelle_;
    Wortliste wortliste_;
    Spaltenvariablen spalten_;
    QString importverzeichnis_;
    QString dateimuster_;
    QColor fehlerfarbe_ = QColor(255, 0, 0);
    QString startbelegAlt_;
    bool fensterAktiv_ = false;
    bool entladen_ = false;
    int textlänge_ = 50;
    int belegLänge_ = 0;   // size of the field Belegnummer
    int sortierSpalte_ = 0;
    bool sortierungAufsteigend_ = false;
    int wortlisteZeile_ = 0;
    int wortlistePosition_ = 0;
    int gelesenesFormat_ = -1;                 // the layout whose lines are shown
    QString gelesen_;                          // the file whose lines are shown (its name)
    QSet<QString> konten_;      // existing account numbers, for the immediate check
    Date jahrVon_, jahrBis_;    // the fiscal year of the booking year
    ArrayObjekt wortzellen_;   // the rules as the word-list grid shows them
};

// Whether a cell of the view is being edited (its editor has the focus).
bool ZelleInBearbeitung(const QAbstractItemView* v);

// Registers the window under "ImportKontoauszug" for the main window's command.
void ImportKontoauszugRegistrieren();
