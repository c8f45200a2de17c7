#pragma once
// The list window: every list and evaluation of the open client in one window. `Daten` fixes the
// list type; loading builds the option panel of the type (Listenpanel), restores the stored
// options, builds the tool bar and runs the first refresh. Each option the user changes refreshes
// the list at once: a record list opens its statement (Listenauswahl) into grid 1, a computed list
// is computed by the evaluation (AuswertungBerechnen) and shown in grid 2. The options the panel
// keeps are stored when the window closes. The window opens read-only; the commands of its tool
// bar reach ActiveBar21_ToolClick.
#include <array>
#include <functional>

#include <QPointer>
#include <QWidget>

#include "platform/dao/Dao.h"
#include "reports/listen/Listenergebnis.h"
#include "reports/listen/Listendruck.h"
#include "reports/listen/Listenpanel.h"
#include "reports/listen/Listenzustand.h"
#include "ui/Suchangaben.h"

class C1Elastic;
class clsGrid;
class clsGridArray;
class clsMenuBar;
class Optionsgruppe;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QMainWindow;
class QPushButton;
class QToolBar;
class SSDBData;
class TDBDate;
class TDBGrid;
class TDBNumber;
class TDBText;
struct TDBZeilenstil;

class StammTabellen : public QWidget {
    Q_OBJECT
public:
    explicit StammTabellen(QWidget* parent = nullptr);
    ~StammTabellen() override;

    // The list type; written once before the window is shown.
    void Daten(int16_t listenart);

    const Listenzustand& Zustand() const { return z_; }
    const Listenergebnis& Ergebnis() const { return e_; }
    const Listenpanel& Panel() const { return panel_; }
    int HelpContextID() const { return z_.Hilfekontext; }

    // The refresh: selection, statement or computation, binding, tools.
    void DatenNeuErmitteln();
    // Enables the tools by whether the list has rows; `alle` enables and shows every tool.
    void WerkzeugeAktivieren(bool alle);
    // The date inputs from a period code of the journal lists (17 leaves them).
    void DatumsbereichAusZeitraum(int16_t zeitraum);
    // The command of a tool (its name); the commands that are not here yet show their notice.
    void ActiveBar21_ToolClick(const QString& name);
    QAction* Werkzeug(const QString& name) const;
    // A mouse button released over the extended-sort panel.
    void SortErweiterung_MouseUp(Qt::MouseButton knopf);
    // The context menu of the window (right mouse button over the panels, Ctrl+Shift+K).
    void KontextmenüZeigen();

    // The commands of the tool bar, installed by the list commands (tests may install their own).
    using Befehl = std::function<bool(StammTabellen& fenster, const QString& name)>;
    static Befehl& Befehlshandler();

    // Controls, named as the list window's form names them.
    QMainWindow* ActiveBar21 = nullptr;
    QToolBar* Band = nullptr;
    C1Elastic* C1Elastic1 = nullptr;
    C1Elastic* C1Elastic2 = nullptr;
    std::array<QComboBox*, 3> Combo1{};
    std::array<QCheckBox*, 4> Check1{};
    std::array<Optionsgruppe*, 2> SSDBOptSet1{};
    std::array<TDBDate*, 2> VonBisDatum{};
    TDBText* NrVonBis = nullptr;
    QComboBox* NrSuchvorlage = nullptr;
    QComboBox* TDBCombo1 = nullptr;
    TDBNumber* Sonderzahlung = nullptr;
    TDBText* StartbelegNr = nullptr;
    QCheckBox* SelektivDruck = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* SortErweiterung = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    SSDBData* SSDBData1 = nullptr;
    TDBGrid* TDBGrid2 = nullptr;
    std::array<QGroupBox*, 7> VSElastic1{};
    std::array<QLabel*, 13> C1Summen{};
    clsGrid* GridNeuSortSelekt = nullptr;
    clsGridArray* GridNeuSelektArray = nullptr;
    clsMenuBar* Menüleiste = nullptr;
    dao::RecordsetPtr Data1;

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aufbauen();
    QWidget* eingabe(QWidget* steuerung, const QString& name);
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void panelAnwenden();
    void Suchen();
    void TDBGrid1_DblClick();
    void rechnerZeigen();
    void suchlisteZeigen();
    void nächstesFenster();
    void zeilenstil(const QByteArray& bookmark, TDBZeilenstil& stil) const;
    void monateAbgleichen(int index);
    void kennziffernLaden();
    // Focus moves of Enter, Tab and Down in the grids and option inputs; true when the key was taken.
    bool tasteWeitergeben(QWidget* w, const QKeyEvent& k);
    // The number input: the basis of the special prepayment (710) or the batch number (806).
    void Sonderzahlung_Change();
    void Sonderzahlung_LostFocus();
    void Sonderzahlung_DropOpen();
    QString sonderzahlungSchlüssel() const;
    void panelHöheAnpassen();
    void FiltervorlagenLaden();
    void kostenstellenLaden();
    ListeOptionen optionenLesen() const;
    void panelWerteLesen();
    void tabelleAnzeigen(const ListeOptionen& o);
    void berechnungAnzeigen(const ListeOptionen& o);
    void sortierungAnzeigen();
    void ergebnisAnwenden();
    void refreshEnde();
    void wertGeändert(const QString& name);
    void optionsgruppeGeändert(int index);
    void zeitraumGewählt();
    void tagAnzeigen(QWidget* w, const QString& tag);
    int16_t gridCode() const;

    // The list commands (StammTabellenBefehle.cpp): true when the name is one of them.
    bool listenbefehl(const QString& name);
    Listenangaben druckangaben(const ListeOptionen& o) const;
    Listengitter gitterLesen() const;
    void drucken();
    void exportieren();
    void belegdruck();
    void grafik();
    void kontoblatt();
    void kontenNachweis();
    void maskeÖffnen(const QString& name);
    TDBGrid* sichtbaresGitter() const;
    // A field of the current record of the record grid; a cell of the current row of the array
    // grid by its caption or, as digits, its column number. Empty when there is none.
    Variant feldDerZeile(const QString& feld) const;
    Variant zelleDerZeile(const QString& spalte) const;

    Listenzustand z_;
    Suchangaben suchangaben_;
    Listenergebnis e_;
    Listenpanel panel_;
    std::map<QString, QWidget*> rahmen_;   // the labelled frame of each input
    std::map<QString, QLabel*> beschriftung_;
    bool daten_ = false;
    bool formGeladen_ = false;
    bool layoutGeladen_ = false;
    bool gridGebunden_ = false;
    std::vector<float> spaltenbreiten_;
    QVariant wertBeiFokus_;
    Variant zahlBeiFokus_ = Variant::null();
    bool inRefresh_ = false;
};

// Registers the list window as "StammTabellen" with the window register.
void ListenfensterRegistrieren();
