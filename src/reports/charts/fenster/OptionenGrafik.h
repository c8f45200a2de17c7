#pragma once
// The dialog "Optionen Grafikanzeige": the chart defaults of all chart windows (background and
// gradient colour, gradient on or off, viewing angles, maximum number of series). The caller
// presets it with Vorgeben, shows it modally and takes the values back with Übernehmen when
// Bestätigt() says that "OK" closed it.
//
// Controls (objectName = name): "ElasticOne2" (the explanation), "Farbe(0)", "Farbe(1)" (colour
// fields; a click opens the colour dialog), "TDBNumber1(0)" … "TDBNumber1(2)", "Check1",
// "Command1(0)" ("Abbruch"), "Command1(1)" ("OK"), "Command1(2)" ("auf Grundwerte zurücksetzen").
#include <array>
#include <functional>

#include <QDialog>

#include "reports/charts/Grafikdaten.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TDBNumber;

class OptionenGrafik : public QDialog {
public:
    explicit OptionenGrafik(QWidget* parent = nullptr);

    void Vorgeben(const Grafikvorgaben& v);
    // The values of the controls; a number field left empty keeps the value of `bisher`.
    Grafikvorgaben Übernehmen(const Grafikvorgaben& bisher) const;
    // True when "OK" closed the dialog (the tag of Command1(1)).
    bool Bestätigt() const;

    void Farbe_Click(int index);
    void Command1_Click(int index);

    // The colour dialog; tests install a chooser of their own (nullopt: cancelled).
    using Farbwahl = std::function<std::optional<int32_t>(int32_t vorher, QWidget* eltern)>;
    static Farbwahl FarbwahlSetzen(Farbwahl wahl);

    QLabel* ElasticOne2 = nullptr;
    std::array<QPushButton*, 2> Farbe{};
    std::array<TDBNumber*, 3> TDBNumber1{};
    QCheckBox* Check1 = nullptr;
    std::array<QPushButton*, 3> Command1{};

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void farbeZeigen(int index, int32_t farbe);
    std::array<int32_t, 2> farben_{16777215, 8421504};
};
