#pragma once
// The dialog "Allgemeine Einstellungen" (form "OptionenAllgemeines"): five pages of general
// options, taken over by "OK" and stored (admin/Optionsformular.h), explained by hints. The window
// only moves values between its controls and the record Optionsformular.
//
// Controls (objectName = name): "VSIndexTab1" (pages 0 to 4), "Check1(i)", "Option1(i)",
// "Commask1(i)" (0 to 23 without 19), "MskText(0|1)" with "PasswortEntfernen(0|1)",
// "Benutzerhinweis", "Passworthinweis", "Combo1", "Combo2", "List1(0|1)", "TDBNumber1(0)",
// "VideoleisteFarbe", "SchriftInfo", "SchriftInfoSymbolleiste", "Speicherort(0…3)",
// "TDBGrid1(0)" (table statistics), "TDBGrid2" (action protocol). The buttons "Commask1(i)" are QZXPButton.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include <QDialog>

#include "admin/Optionsformular.h"
#include "base/ArrayObjekt.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QZXPButton;
class TDBGrid;
class TDBNumber;
namespace comdlg {
class clsTooltip;
}

class OptionenAllgemeines : public QDialog {
public:
    explicit OptionenAllgemeines(QWidget* parent = nullptr);
    ~OptionenAllgemeines() override;

    static constexpr int HilfeKontext = 405;

    // The one click handler of the button array.
    void Commask1_Click(int index);
    // The folder choice of a storage location (its panel or its "..." button).
    void Speicherort_Click(int i);
    // The colour choice of the record-navigation bar.
    void VideoleisteFarbe_Click();
    // The record as the controls hold it now.
    Optionsformular FormularLesen() const;
    // The number of hints attached.
    int Hinweisanzahl() const { return int(hinweise_.size()); }

    QTabWidget* VSIndexTab1 = nullptr;
    std::map<int, QCheckBox*> Check1;
    std::map<int, QRadioButton*> Option1;
    std::array<QZXPButton*, 24> Commask1{};
    std::array<QLineEdit*, 2> MskText{};
    std::array<QPushButton*, 2> PasswortEntfernen{};
    QLabel* Benutzerhinweis = nullptr;
    QLabel* Passworthinweis = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    std::array<QListWidget*, 2> List1{};
    TDBNumber* TDBNumber1 = nullptr;
    QLabel* VideoleisteFarbe = nullptr;
    QLabel* SchriftInfo = nullptr;
    QLabel* SchriftInfoSymbolleiste = nullptr;
    std::array<QLabel*, 4> Speicherort{};
    TDBGrid* TDBGrid1 = nullptr;   // table statistics, bound to TabellenStatistik
    TDBGrid* TDBGrid2 = nullptr;   // action protocol, bound to Protokoll

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aufbauen();
    QWidget* seiteAllgemeines();
    QWidget* seiteMenü();
    QWidget* seiteSpeicherorte();
    QWidget* seiteDrucken();
    QWidget* seiteInfo();
    void laden();
    void schriftInfoAnzeigen();
    void farbeAnzeigen();
    void passwortHinweis(int i);
    void symbolleistenLaden();
    void layoutsLaden();
    void listeLöschen(int liste, bool alle);
    void speichern();
    void hauptfensterAnpassen(const Optionsübernahme& e);
    void protokollDrucken();
    void benutzerverwaltung();
    QString statustext(QWidget* w) const;

    Optionsformular beiLaden_;
    Schriftangabe schrift_, symbolschrift_;
    int32_t farbeHintergrund_ = 0, farbeText_ = 0;
    std::array<QString, 4> speicherortNeu_;
    std::array<bool, 2> passwortEntfernen_{};
    bool fensterAktiviert_ = false;
    TDBGrid* layoutgitter_ = nullptr;
    ArrayObjekt TabellenStatistik, Protokoll;
    std::vector<std::unique_ptr<comdlg::clsTooltip>> hinweise_;
};

// The small dialog of the outgoing mail server of report e-mails (form "EMailEinstellungen"):
// "Server", "Port", "Verschluesselung", "Benutzer", "Absender", "OK", "Abbruch". It reads and
// writes the settings of the report mail; no password is stored.
class EMailEinstellungen : public QDialog {
public:
    explicit EMailEinstellungen(QWidget* parent = nullptr);
    // Stores the values (the OK button).
    void Speichern();

    QLineEdit* Server = nullptr;
    QLineEdit* Port = nullptr;
    QComboBox* Verschluesselung = nullptr;
    QLineEdit* Benutzer = nullptr;
    QLineEdit* Absender = nullptr;
};

// Registers the general options, the e-mail dialog and the field-length window.
void OptionenfensterRegistrieren();
