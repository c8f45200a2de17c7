#pragma once
// The GuV/Bilanz work window: five pages (month overview, account listing, outline, the EÜR form,
// categories; a Bilanz shows the first three), the period lists and options, the result fields and
// the tool bar with print, proof, chart, export and the year commands. The window reads its
// controls into Auswertungsoptionen and hands them to the statement engine (reports/statements).
//
// Controls (objectName = name, arrays as "Name(i)"): "ActiveBar21" with the tools "Drucken",
// "Jahr - 1", "Jahr + 1", "KontenNachweis", "Grafik", "Export", "Schließen"; "Zeitraum(0..1)",
// "Check1(0..7, 9)", "Command1(0, 1, 3, 4)", "TDBNumber1(0..6)", "GliederungName",
// "Hochzählfolge", "Betriebsangaben(0..3)", "TDBGrid1(0..8)" (9 only while an account proof
// prints), "C1Tab1", "C1Elastic1(0..6)".
#include <array>
#include <cstdint>
#include <functional>

#include <QString>
#include <QWidget>

#include "base/ArrayObjekt.h"
#include "platform/dao/Dao.h"
#include "reports/Textexport.h"
#include "reports/charts/Grafikdaten.h"
#include "reports/listen/Listenergebnis.h"
#include "reports/statements/Abschluss.h"
#include "reports/statements/Abschlussbefehle.h"

class C1Elastic;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class TDBGrid;
class TDBNumber;
class clsMenuBar;

class GuvBilanz : public QWidget {
public:
    explicit GuvBilanz(QWidget* parent = nullptr);
    ~GuvBilanz() override;

    static const QString Menüdatei;
    static QString Werkzeugtext();

    // The kind, set before Laden: GuV (true) or Bilanz (false); takes the booking year.
    void Daten(bool guv);
    // The load: controls, stored options, outline names, grids, the first page.
    void Laden();

    // Computes the page shown unless it is current. A request that arrives while a page is being
    // computed runs once after it.
    void AnzeigeBerechnen();
    // The tool-bar commands, by the tool's exact name; a disabled or hidden tool does nothing.
    void ActiveBar21_ToolClick(const QString& name);
    QAction* Werkzeug(const QString& name) const;

    // The controls as the engine reads them.
    Auswertungsoptionen Optionen() const;
    QString Fenstertitel() const;

    // Events (public so that the form page and the tests can raise them).
    void Zeitraum_Click(int index);
    void Check1_Click(int index);
    void Command1_Click(int index);
    void Seitenwechsel(int neu);
    void TDBGrid1_DblClick(int index);
    void TDBGrid1_GotFocus(int index);

    // The dialogs the window opens: replaceable by tests (they must not block).
    using Exportdialog = std::function<void(const QString& kontext, const Exportgitter& gitter, QWidget* fenster)>;
    static Exportdialog ExportdialogSetzen(Exportdialog dialog);

    // ----- state ------------------------------------------------------------------------------
    bool IstGuV = true;
    int16_t Auswertungsjahr = 0;
    std::array<bool, 5> TabBerechnet{};
    bool FensterBereit = false;
    bool KontoListeTauschen = false;
    int LetztesKontenfeld = -1;
    int AktiveTabelle = 1;
    int32_t NachweisKategorieNr = -1;
    int16_t AuswertungVonMonat = 1, AuswertungBisMonat = 12;
    int Berechnungen = 0;                 // computations run so far (one per page computed)

    Monatsübersicht Monatswerte_;
    Kontenauflistung Auflistung;
    Kategorienauswertung Kategorien;
    Listenergebnis Gliederung;
    ArrayObjekt EURZeilentabelle;
    dao::DatabasePtr Gliederungsdatenbank;

    // ----- controls ---------------------------------------------------------------------------
    QToolBar* ActiveBar21 = nullptr;
    clsMenuBar* Menüleiste = nullptr;
    std::array<QComboBox*, 2> Zeitraum{};
    std::array<QCheckBox*, 10> Check1{};        // 8 is not used
    std::array<QPushButton*, 5> Command1{};     // 2 is not used
    std::array<TDBNumber*, 7> TDBNumber1{};
    std::array<QLabel*, 7> TDBNumber1Label{};
    QComboBox* GliederungName = nullptr;
    QComboBox* Hochzählfolge = nullptr;
    std::array<QLineEdit*, 4> Betriebsangaben{};
    std::array<TDBGrid*, 10> TDBGrid1{};        // 9 only during an account proof
    QTabWidget* C1Tab1 = nullptr;
    std::array<C1Elastic*, 7> C1Elastic1{};

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    void Aufbauen();
    void Entladen();
    void Berechnen(int tab);
    void ÜbersichtAnzeigen();
    void AuflistungAnzeigen();
    void GliederungAnzeigen();
    void FormularAnzeigen();
    void KategorienAnzeigen();
    void ErgebnisAnzeigen(const Abschlussergebnis& e, int jahrFeld, int vorjahrFeld, int änderungFeld, int prozentFeld);
    void SeitengitterAnzeigen(TDBGrid& g, Seitenliste& s, const std::vector<Listenspalte>& spalten, bool mitVorjahr);
    void Jahreslabels();
    void SchriftenAnpassen();
    bool TasteAnwenden(QObject* objekt, QKeyEvent* e, bool losgelassen);
    void KontextmenüZeigen();
    void FokusStatus(QObject* objekt);
    void Drucken();
    void KontenNachweis();
    void Grafik();
    void Exportieren();
    void JahrWechseln(int schritt);
    Druckzeitraum Zeitraumangaben() const;
    Druckangaben DruckangabenLesen() const;
    TDBGrid* Seitengitter(int seite) const;

    bool geladen_ = false;
    bool entladen_ = false;
    bool rechnet_ = false;
    bool nachholen_ = false;
    int16_t formularjahr_ = 0;   // the year the EÜR form shows
    std::array<int, 2> zeitraumGezeigt_{-1, -1};   // the period of the pages computed last
    double panelhöhe_ = 0;      // the options panel's height and font size at the first scaling
    double schriftgröße_ = 0;
};

// Registers the window under "GuvBilanz" (Daten: true for GuV, false for Bilanz).
void StatementfensterInstallieren();
