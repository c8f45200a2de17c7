#pragma once
// The booking check window: a work window that runs the checks of the posted data of one check
// year on five pages (quick check, single bookings, single accounts, VAT by accounts, VAT by
// journal), shows each page's result in its grid, changes the check year, runs the repair,
// opens a result's booking or account sheet, and prints a page through a report project or as
// a table.
//
// Controls (objectName = name): the tool bar host "ActiveBar21" with the band "mitb", the panels
// "VSElastic1(0)" … "VSElastic1(5)", the tab control "VideoSoftIndexTab1", the grids
// "TDBGrid1(0)" … "TDBGrid1(4)" and the info panels "Infotext(0)" … "Infotext(3)" (info panel k
// belongs to page k + 1).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

#include "posting/Pruefung.h"
#include "reports/Druckparameter.h"

class C1Elastic;
class QAction;
class QFrame;
class QMainWindow;
class QTabWidget;
class QToolBar;
class TDBGrid;
class clsMenuBar;
struct TDBZeilenstil;
namespace comdlg {
class clsTooltip;
}

class BuchungsPrüfung : public QWidget {
public:
    explicit BuchungsPrüfung(QWidget* parent = nullptr);
    ~BuchungsPrüfung() override;

    // The tool text the tool bar is built from, and its layout file.
    static QString Werkzeugtext();
    static const QString Menüdatei;
    // The help text of a page (lines joined by CR), the report kind of its report print (empty
    // for page 2) and the project kind its print dialog lists.
    static QString Seitenhilfe(int seite);
    static QString Reportart(int seite);
    static int32_t Projektart(int seite);

    // Opens a new booking entry window on a booking; installed by the main window's side.
    using Buchungsöffner = std::function<void(int32_t lfdNr)>;
    static Buchungsöffner BuchungsöffnerSetzen(Buchungsöffner öffner);
    // Shows the calculator modally over the window (without taking its result over).
    using Rechneröffner = std::function<void(QWidget* fenster)>;
    static Rechneröffner RechneröffnerSetzen(Rechneröffner öffner);

    // ----- state ----------------------------------------------------------------------------
    Prüfungsrechner& Prüfung() { return rechner_; }
    int16_t Prüfungsjahr() const { return rechner_.Prüfungsjahr; }
    int Seite() const;
    // The page whose help tip is showing (-1: none) and the tip.
    int HilfeSeite() const { return hilfeSeite_; }
    comdlg::clsTooltip* Hilfetip() const { return hilfetip_.get(); }

    // ----- procedures -----------------------------------------------------------------------
    // Runs the check of the page shown for the check year (refused while one runs).
    void PrüfungBerechnen();
    void PrüfungTitelSetzen();
    void DruckenFreigeben();
    // The tool commands by the tool's name.
    void ActiveBar21_ToolClick(const QString& name);
    void TDBGrid1_DblClick(int seite);
    void TDBGrid1_FetchRowStyle(int seite, long zeile, TDBZeilenstil& stil);
    // The page under a point of the tab bar (-1 over no tab) takes the help tip.
    void VideoSoftIndexTab1_MouseMove(int seite);
    // Closes the window as the tool "Schließen" does.
    void Schließen();

    // ----- printing -------------------------------------------------------------------------
    void ReportDruck();
    void TabellenDruck();
    // The report variables of a page up to the print (entries 1 … 4, the client's variables and,
    // on page 0, the 13 entries of the card) and the grid as the print reads it.
    Variablenliste Druckvariablen(int seite) const;
    Reportgitter Druckgitter(int seite) const;

    // ----- controls -------------------------------------------------------------------------
    QMainWindow* ActiveBar21 = nullptr;
    QToolBar* Band = nullptr;
    std::array<QFrame*, 6> VSElastic1{};
    QTabWidget* VideoSoftIndexTab1 = nullptr;
    std::array<TDBGrid*, 5> TDBGrid1{};
    std::array<C1Elastic*, 4> Infotext{};
    clsMenuBar* Menüleiste = nullptr;
    QAction* Werkzeug(const QString& name) const;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;

private:
    void laden();
    void seiteEinrichten(int seite);
    void spaltenbreitenSetzen(int seite);
    void laufBeendet(int16_t seite);
    void infotexteZeigen();
    void schriftenAnpassen();
    bool tasteGedrückt(QObject* objekt, QKeyEvent* taste);
    bool tasteLosgelassen(QObject* objekt, QKeyEvent* taste);
    void reparatur();
    void tastenbeobachtungEinrichten();
    int gridSeite(QObject* objekt) const;

    Prüfungsrechner rechner_;
    std::array<std::vector<double>, 5> anteile_;   // column widths as fractions of the grid width
    std::unique_ptr<comdlg::clsTooltip> hilfetip_;
    int hilfeSeite_ = -1;
    bool schließenNachLauf_ = false;   // closing was asked while a check ran
    bool escHatGestoppt_ = false;      // the Esc that stopped a run is not released yet
    bool geladen_ = false;
    double panelhöhe_ = 0;             // height of VSElastic1(0) the fonts were scaled from
    double schriftgröße_ = 0;
};
