#pragma once
// The chart window: draws the table another window hands it (Diagrammdaten) in the style and
// with the switches the user chooses, keeps them per calling context and prints the chart as a
// picture. Each call opens a window of its own.
//
// Controls (objectName = name): the tool bar "ActiveBar21" (tools "Drucken", "Optionen",
// "Schließen" and the tool "Einstellungen" holding the panel "VideoSoftElastic1"), the switches
// "SchalterWertanzeige", "SchalterLegend", "SchalterLabel", the lists "Combo1(0)" (row choice)
// and "Combo1(1)" (style), the panel "VSElastic1" with the chart "VtChart1".
#include <array>

#include <QWidget>

#include "reports/charts/Grafikdaten.h"

class Diagrammansicht;
class QCheckBox;
class QComboBox;
class QToolBar;
class clsMenuBar;

class Grafik1 : public QWidget {
public:
    explicit Grafik1(QWidget* parent = nullptr);

    static QString Werkzeugtext();
    static const QString Menüdatei;

    // Stores the table, key, row choice and title; call before Laden.
    void Daten(const Diagrammdaten& daten);
    void Laden();
    void GrafikZeichnen();
    void ActiveBar21_ToolClick(const QString& name);
    void GrafikPopupMenue();

    Diagrammdaten Werte;
    Grafikvorgaben Vorgaben;
    bool Gezeichnet = false;

    QToolBar* ActiveBar21 = nullptr;
    clsMenuBar* Menü = nullptr;
    QWidget* VideoSoftElastic1 = nullptr;
    QCheckBox* SchalterWertanzeige = nullptr;
    QCheckBox* SchalterLegend = nullptr;
    QCheckBox* SchalterLabel = nullptr;
    std::array<QComboBox*, 2> Combo1{};
    QWidget* VSElastic1 = nullptr;
    Diagrammansicht* VtChart1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void drucken();
    void optionen();
    bool geschlossen_ = false;
};

// Registers "Grafik1" (taking Diagrammdaten in the call's Daten) and "GrafikEA".
void GrafikfensterRegistrieren();
