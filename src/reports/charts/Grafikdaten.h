#pragma once
// The charts without their windows: the table a caller hands to the chart window, the chart
// defaults shared by all chart windows and the stored choices of each window, and the figures of
// the income/expense chart of one booking year.
#include <array>
#include <optional>
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "base/Currency.h"
#include "base/Variant.h"

// A table of figures to draw: rows 0..R and columns 0..C. Cell (i, 0) is the label of row i (a
// category), cell (0, j) the label of column j (a series), cell (i, j) a value; (0, 0) is unused.
struct Diagrammdaten {
    std::vector<std::vector<Variant>> Werte;
    QString SpeicherTitelText;        // key of the caller's stored style and switches
    bool MitWertAuswahlAnzeige = false;
    QString WertAuswahlTexte;         // entries of the row choice, ";"-separated; 0 = all rows
    QString DruckTitel;               // caption and chart title

    int Zeilen() const { return Werte.empty() ? 0 : int(Werte.size()) - 1; }
    int Spalten() const { return Werte.empty() ? 0 : int(Werte.front().size()) - 1; }
    // An empty table of R rows and C columns (labels and values Empty).
    static Diagrammdaten Leer(int zeilen, int spalten);
    // The value of a cell as a number; nothing for a cell that is no number.
    std::optional<double> Zahl(int zeile, int spalte) const;
    QString Beschriftung(int zeile, int spalte) const;
};

// The table as a caller hands it in a window call: a Diagrammdaten, or a map with the keys
// "Werte" (a list of rows, each a list of cells), "SpeicherTitelText", "MitWertAuswahlAnzeige",
// "WertAuswahlTexte" and "DruckTitel". Anything else gives an empty table.
Diagrammdaten DiagrammdatenAusAufruf(const QVariant& daten);

// The chart defaults of all chart windows, stored in QZBUCH.INI, section "Grafik1", key "Vorgaben".
struct Grafikvorgaben {
    int32_t Hintergrundfarbe = 16777215;   // RGB as 0x00BBGGRR
    float Blickwinkel = 30;
    float Rotationswinkel = 60;
    bool Farbverlauf = false;
    int32_t Verlaufsfarbe = 8421504;
    int32_t MaxWertreihen = 30;
};
inline const QString GrafikSektion = QStringLiteral("Grafik1");
// "16777215;30;60;False;8421504;30".
QString GrafikvorgabenText(const Grafikvorgaben& v);
// An empty text gives the defaults; otherwise each part that is missing or no value of its type
// leaves zero (false); a MaxWertreihen of 0 becomes 30.
Grafikvorgaben GrafikvorgabenLesen(const QString& text);
Grafikvorgaben GrafikvorgabenLaden();
void GrafikvorgabenSpeichern(const Grafikvorgaben& v);

// The style and switches the chart window keeps per calling context: "Stil;Werte;Label;Legende".
struct Grafikschalter {
    int16_t Stil = 0;
    bool Werte = true, Label = true, Legende = true;
};
QString GrafikschalterText(const Grafikschalter& s);
// Parts read as numbers; a missing or unreadable part leaves its switch, a style outside 0..26 style 0.
Grafikschalter GrafikschalterLesen(const QString& text, Grafikschalter vorher = {});

// The choices of the income/expense chart window: "Stil;Werte;Label;Vorjahr;USt" (key
// "GesamtÜbersicht"); empty: labels on, the rest off, style 0.
struct Gesamtübersicht {
    int16_t Stil = 0;
    bool Werte = false, Label = true, Vorjahr = false, USt = false;
};
QString GesamtübersichtText(const Gesamtübersicht& g);
Gesamtübersicht GesamtübersichtLesen(const QString& text);

// Number of chart styles (codes 0..26).
inline constexpr int Diagrammtypanzahl = 27;

// ----- income/expense figures ---------------------------------------------------------------

struct GrafikKonto {
    QString KontoNr, Bezeichnung;
    Currency Wert, Vorjahreswert;
};

struct EAGrafikwerte {
    std::vector<GrafikKonto> Erlöse, Aufwände;   // ascending KontoNr
    // Per fiscal month 1..12 (index 0..11): expense, income of the year; expense, income of the
    // year before.
    std::array<std::array<Currency, 4>, 12> Monatsergebnisse{};
    Currency ErlösJahr, AufwandJahr, ErlösVorjahr, AufwandVorjahr;
    int16_t VonMonat = 1, BisMonat = 12;
    QString Zeitraumtext, Vorjahrestext;
    bool MitVorjahr = false;
    int16_t Jahr = 0;
};

// The figures of booking year `jahr` for period `periode` (0 year, 1..12 fiscal month, 13..16
// quarter): income (kind E, with `mitUSt` also M) and expense (A, with `mitUSt` also V) accounts
// with their balance of the period, the monthly results of the whole year and the totals.
// `periodenname` is the name of the period as the window lists it ("Jahr 2024", "März").
EAGrafikwerte EAGrafikBerechnen(int16_t jahr, int16_t periode, const QString& periodenname, bool mitUSt,
                                bool mitVorjahr);

// The four charts of the figures as tables: 0 income accounts, 1 expense accounts, 2 overview,
// 3 result per month. With `mitLabel` off all labels are empty.
std::array<Diagrammdaten, 4> EAGrafiktabellen(const EAGrafikwerte& w, bool mitLabel);
