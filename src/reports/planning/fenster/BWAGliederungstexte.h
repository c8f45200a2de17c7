#pragma once
// "BWA-Gliederungstexte bearbeiten": the lines of one BWA outline in their order, each shown on
// the page of its kind (heading, account selection, variable output, percent columns). Lines are
// made, changed, moved and deleted in the list; "Alles Speichern" writes the outline with the
// deletions and their plan figures in one transaction and closes. The outline list chooses another
// outline, which becomes the client's active BWA outline; whole outlines are copied, made anew
// from the default lines, deleted with their plan figures and renamed.
#include <array>
#include <vector>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"
#include "platform/dao/Dao.h"
#include "reports/planning/BWAGliederungseditor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class Aufklappeditor;
class Optionsgruppe;
class SSTab;
class TDBGrid;

class BWAGliederungstexte : public QDialog {
public:
    explicit BWAGliederungstexte(QWidget* parent = nullptr);
    ~BWAGliederungstexte() override;

    // The font, the line list (edited in place), the outline database and the outline's name.
    void Daten(const QFont& schrift, ArrayObjekt& definition, dao::Database& db, const QString& gliederungsname);

    // Buttons by index: 0 Neu, 1 Ändern, 2 Löschen, 3/4 line up/down, 5 Alles Speichern/Speichern,
    // 6 Abbruch, 7/8 account assign/take back, 9 variable to the K line, 10/11 variable as plus/minus,
    // 12 Variable löschen, 13 variable as the 100 % reference.
    std::array<QPushButton*, 14> Command1{};
    TDBGrid* TDBGrid1 = nullptr;
    std::array<TDBGrid*, 2> TDBGrid2{};
    SSTab* C1Tab1 = nullptr;
    std::array<QLineEdit*, 3> Zeilentext{};
    std::array<QLineEdit*, 2> Variablentext{};
    std::array<QListWidget*, 4> List1{};
    Optionsgruppe* SSDBOptSet1 = nullptr;
    QLineEdit* KostenstellenText = nullptr;
    Aufklappeditor* KostenstellenAufklapp = nullptr;   // its drop-down editing window
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QLineEdit* ProzSpalteText = nullptr;
    QLineEdit* ProzVarText = nullptr;
    QComboBox* Combo1 = nullptr;
    // Commands on whole outlines: 0 Neu kopieren, 1 Neu Standard, 2 Löschen, 3 Umbenennen.
    std::array<QPushButton*, 4> Command2{};

    bool Geändert() const { return geändert_; }
    bool Bearbeitung() const { return ändern_ || neu_; }
    const std::vector<int32_t>& Löschliste() const { return gelöscht_; }
    static constexpr int Hilfekontext = 252;

    void Command1_Click(int index);
    void Command2_Click(int index);
    void ZeileAnzeigen();
    // Loads the outline of entry `index` of the outline list (the user's choice in Combo1).
    void GliederungWählen(int index);
    const QString& Gliederungsname() const { return name_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void VariablenlistenFüllen();
    void ZeilenSchalterSetzen();
    void BearbeitungsmodusSetzen(bool ändern, bool neu);
    void KontenlistenAnzeigen();
    int AktuelleZeile() const;
    void Löschen();
    void Verschieben(bool hoch);
    void Schließen(bool speichern);
    void NeuKopieren();
    void NeuStandard();
    void GliederungLöschen();
    void Umbenennen();
    QStringList Gliederungsnamen() const;

    ArrayObjekt* zeilen_ = nullptr;
    dao::Database* db_ = nullptr;
    QString name_;
    std::vector<BWAKonto> kontenplan_;
    ArrayObjekt zugewiesen_, frei_;
    Prozentspalten spalten_{}, spaltenKopie_{};
    bool ändern_ = false, neu_ = false, geändert_ = false, aktiviert_ = false, pZeileÄndern_ = false;
    int gewählt_ = -1;   // the entry of the outline list whose outline is loaded
    std::vector<int32_t> gelöscht_;
};

// Makes BWAGliederungstexte the editor the BWA list opens.
void BWAGliederungseditorInstallieren();
