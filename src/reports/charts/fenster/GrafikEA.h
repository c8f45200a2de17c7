#pragma once
// The income/expense chart window "Einnahme-Ausgaben-Grafik": four charts of one booking year
// (income accounts, expense accounts, overview, result per month), filled from the figures of
// EAGrafikBerechnen, with the period and style lists, four switches, the year back and forward,
// the zoom of one chart, the chart options and the print of all four pictures.
//
// Controls (objectName = name): "ActiveBar21" (tools "Drucken", "Optionen", "Jahr - 1",
// "Jahr + 1", "Zoom", "Schließen"), the panels "VSElastic1" and "VSElastic2", the charts
// "VtChart1(0)" … "VtChart1(3)", "Combo1(0)" (period), "Combo1(1)" (style), the switches
// "SchalterWertanzeige", "SchalterLabel", "SchalterVorjahr", "SchalterUSt".
#include <array>

#include <QWidget>

#include "reports/charts/Grafikdaten.h"

class Diagrammansicht;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QToolBar;
class clsMenuBar;

class GrafikEA : public QWidget {
public:
    explicit GrafikEA(QWidget* parent = nullptr);

    static QString Werkzeugtext();
    static const QString Menüdatei;

    void Laden();
    void GrafikenAktualisieren();
    void GrafikAuswählen(int i);
    void ActiveBar21_ToolClick(const QString& name);
    void GrafikPopupMenue();

    int16_t Auswertungsjahr = 0;
    int AktuelleGrafik = 0;
    bool Gezeichnet = false;
    bool Vergrößert = false;
    Grafikvorgaben Vorgaben;
    EAGrafikwerte Figuren;

    QToolBar* ActiveBar21 = nullptr;
    clsMenuBar* Menü = nullptr;
    QWidget* VSElastic1 = nullptr;
    QWidget* VSElastic2 = nullptr;
    std::array<Diagrammansicht*, 4> VtChart1{};
    std::array<QComboBox*, 2> Combo1{};
    QCheckBox* SchalterWertanzeige = nullptr;
    QCheckBox* SchalterLabel = nullptr;
    QCheckBox* SchalterVorjahr = nullptr;
    QCheckBox* SchalterUSt = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    void drucken();
    void optionen();
    void zoom();
    QAction* werkzeug(const QString& name) const;
    QGridLayout* raster_ = nullptr;
    bool geschlossen_ = false;
};
