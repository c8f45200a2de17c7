#pragma once
// The dialog "Datenlaufwerk einstellen" (form "DatenLWEinstellen"): changes the data directory by
// the folder dialog, by a search of a start folder for client databases (activated where they lie
// or copied into the current data directory), or from the history of data directories; and the
// dialog "Erweitertes Sicherheitskonzept" (form "Sicherheitskonzept"): the options of the dated
// safety copies and the restore of the open client from one of them.
//
// Controls of "DatenLWEinstellen" (objectName = name): "C1Tab1" (pages "&1-Datensuche",
// "&2-Historie"), "Drive1" (start folders), "Suchnummer", "TDBGrid1" with its caption
// "TDBGrid1Titel", "TDBGrid2" with "TDBGrid2Titel", "TDBNumber1", "AltesVerzeichnis",
// "commask(0)" … "commask(6)".
// Controls of "Sicherheitskonzept": "Option1(0|1)", "Tage", "List1", "Label1", "commask(0|1)".
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDialog>

#include "admin/Datenlaufwerk.h"
#include "admin/DatenlaufwerkHistorie.h"
#include "admin/Sicherheitskopien.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TDBNumber;

// Registers both dialogs under their form names.
void DatenlaufwerkfensterRegistrieren();

class DatenLWEinstellen : public QDialog {
public:
    explicit DatenLWEinstellen(QWidget* parent = nullptr);
    ~DatenLWEinstellen() override;

    static constexpr int HilfeKontext = 440;

    // The folder dialog (prompt, title, start folder) → the chosen folder; replaced by tests.
    using Ordnerwahl = std::function<std::optional<QString>(const QString& hinweis, const QString& titel, const QString& start)>;
    static void OrdnerwahlSetzen(Ordnerwahl wahl);

    // The one click handler of the button array.
    void commask_Click(int index);
    // A click on a column header of the result.
    void Spaltenkopf_Click(int spalte);

    QTabWidget* C1Tab1 = nullptr;
    QComboBox* Drive1 = nullptr;
    TDBNumber* Suchnummer = nullptr;
    QTableWidget* TDBGrid1 = nullptr;
    QLabel* TDBGrid1Titel = nullptr;
    QTableWidget* TDBGrid2 = nullptr;
    QLabel* TDBGrid2Titel = nullptr;
    TDBNumber* TDBNumber1 = nullptr;
    QLabel* AltesVerzeichnis = nullptr;
    std::array<QPushButton*, 7> commask{};

    // The state of the window.
    std::vector<Mandantenfund> Suchergebnis;
    int Sortierspalte = FundOrdner;
    int Sortierrichtung = 0;
    bool SucheLäuft() const { return suche_ != nullptr; }
    DatenlaufwerkHistorie Historie;
    std::vector<Suchstart> Startordner;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* seiteSuche();
    QWidget* seiteHistorie();
    void suchen();
    void ergebnisZeigen();
    void historieZeigen();
    int historieAnzahl() const;
    const Mandantenfund* markierterFund() const;
    bool imFenster(QObject* o) const;

    Mandantensuche* suche_ = nullptr;
    bool schließenNachSuche_ = false;
    bool erstmalsAktiviert_ = false;
};

class Sicherheitskonzept : public QDialog {
public:
    explicit Sicherheitskonzept(QWidget* parent = nullptr);

    static constexpr int HilfeKontext = 445;

    void commask_Click(int index);

    std::array<QRadioButton*, 2> Option1{};
    TDBNumber* Tage = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QPushButton*, 2> commask{};

    // The copies listed from position 1 on.
    std::vector<Sicherheitskopie> Kopien;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void listeFüllen();
};
