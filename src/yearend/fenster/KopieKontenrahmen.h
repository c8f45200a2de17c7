#pragma once
// The dialog "Konten kopieren": accounts of a delivered chart of accounts copied into the open
// client's chart. The accounts master window opens it modally through its command "Import" (data:
// "Schrift" the font of its panel, "StammArt" its kind).
//
// Controls (objectName = name): "List1" (the charts), "Volltextsuche" (range or words), "TDBGrid1"
// (the accounts that will be copied; caption "Vorhandene Konten: " + count), "Combo2" (what
// happens to an account number the client has), "Command1(1)" "Importieren", "Command1(0)"
// "Schließen".
#include <array>
#include <memory>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"
#include "yearend/Kontenplaene.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDBGrid;
namespace comdlg {
class clsTooltip;
}

class KopieKontenrahmen : public QDialog {
public:
    explicit KopieKontenrahmen(QWidget* parent = nullptr);
    ~KopieKontenrahmen() override;

    static constexpr int HilfeKontext = 890;

    // The font every control takes; the kind has no effect.
    void SuchOptionen(const QFont& schrift, int art);
    // Reads the chosen chart with the search into the grid.
    void KontenplanAnzeigen();
    // The copy after the confirmation (the button "Importieren").
    void Importieren();

    // How many times the grid was read from the chart (tests).
    int Abfragen() const { return abfragen_; }

    Kontenplandatei Datei;
    ArrayObjekt KontenListe;
    bool Fensterbereit = false;
    QString SuchtextBeimEintritt;

    QGroupBox* C1Elastic1 = nullptr;
    QListWidget* List1 = nullptr;
    QLineEdit* Volltextsuche = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    QComboBox* Combo2 = nullptr;
    std::array<QPushButton*, 2> Command1{};

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void aufbauen();

    // What the last refresh selected: the copy takes exactly these accounts.
    QString importKontenplan_;
    Kontenplanbedingung importBedingung_;
    bool importBereit_ = false;
    int abfragen_ = 0;
    bool gespeichert_ = false;
    std::array<std::unique_ptr<comdlg::clsTooltip>, 3> tips_;
};
