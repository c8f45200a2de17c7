#pragma once
// The commands of the statement window as plain requests: which grid a page prints, exports and
// charts, the report name, project type and page count of its print, the variables it adds, the
// previous-year notice, the export context, the chart table, and the print passes that run one
// request through the print dialog and the print job (again after the designer, until the user
// prints or cancels).
#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "base/ArrayObjekt.h"
#include "reports/Druckparameter.h"
#include "reports/statements/Abschluss.h"
#include "reports/charts/Grafikdaten.h"
#include "reports/listen/Listenergebnis.h"

// The grids of the window: columns with caption, report name (DataField), format and width share.
// `kontenfelder` are the captions of the Konten fields that grid 3 carries hidden before its own.
std::vector<Listenspalte> Abschlussspalten(int gitter, bool istGuV, const QStringList& kontenfelder = {});
// The grid as the print job reads it.
Reportgitter AbschlussReportgitter(const std::vector<Listenspalte>& spalten, const ArrayObjekt& tabelle);

// The grid a page prints and exports: 0, 3 (the full account list), 4, 5, 6 (the full category list).
int Druckgitter(int seite);

// The rows the listing and the categories page print: their full list side by side, each side
// closed by a row of its total as the side's grid shows it in its footer ("Summe Erlös"), and a
// row of the result last ("Ergebnis (Erlös - Aufwand)"); a figure of 0 in a row or a total and
// every previous year's figure without `mitVorjahr` stay empty, as the side grids leave them, while
// the result row holds the result of each year as the result box shows it, 0 included. Columns of
// `liste`: `text` the row's text, `wert` the year and the next one the previous year, `seite` the
// side's code.
ArrayObjekt Seitendruckzeilen(const ArrayObjekt& liste, const std::array<Seitenliste, 2>& seiten, const Abschlussergebnis& ergebnis,
                              bool istGuV, bool mitVorjahr, int text, int wert, int seite);

// What the window holds that a print reads.
struct Druckangaben {
    bool IstGuV = true;
    int16_t Jahr = 0;
    QString Fenstertitel;
    std::array<QString, 4> Spaltentitel;      // grid 0, columns 1 to 4
    std::array<QString, 4> Betriebsangaben;
    bool Grundstücksentnahme = false, VerkaufAufgabe = false, UnentgeltlicheÜbertragung = false;
    QString Gliederungsname;
    bool MitVorjahreswerten = false;
    int32_t NachweisKategorieNr = -1;
    Abschlussergebnis Ergebnis;   // of the listing page
};

// One run of the print passes.
struct Reportlauf {
    QString Reportname;
    int32_t Reportart = 2;        // requested project type: 2 list, 3 card
    int16_t Seitenzahl = 0;       // pages per record of a card project (0: one)
    Variablenliste Seitenvariablen;   // added before the dialog
    Variablenliste Nachweisvariablen; // added after the period and client variables
    bool Vorjahreshinweis = false;    // the page may show the previous-year notice
};

// "Drucken" of a page.
Reportlauf DruckauftragErmitteln(int seite, const Druckangaben& a);
// "KontenNachweis" of pages 2 to 4; an empty report name for the other pages.
Reportlauf NachweisauftragErmitteln(int seite, const Druckangaben& a);

// The EÜR form of a year: "EÜR2005" (to 2005, 4 pages), "EÜR" + year (2006 to 2018, 3 pages;
// 2019 to 2024, 4 pages), "EÜR2025" (from 2025, 4 pages).
QString EURReportname(int16_t jahr);
int16_t EURSeitenzahl(int16_t jahr);
// The business data and the yearly flags as the form's variables, each from the year it exists.
Variablenliste EURVariablen(const Druckangaben& a);

// The stock reports made for the previous year's figures.
bool VorjahresreportDatei(const QString& reportdatei);
QString VorjahreshinweisText();

// "GUV" or "BIL" directly followed by the page's caption.
QString Exportkontext(bool istGuV, int seite);

// The chart of the month overview: the three columns, or with `prozent` the share in percent points.
Diagrammdaten MonatsgrafikErmitteln(const ArrayObjekt& monatstabelle, const std::array<QString, 4>& spaltentitel, bool prozent,
                                    bool istGuV, const QString& fenstertitel);
// The chart of a side list of the listing (page 1: label column 1, values from column 2) or the
// categories page (page 4: label column 0, values from column 1).
Diagrammdaten SeitengrafikErmitteln(int seite, const ArrayObjekt& tabelle, const QString& gittertitel, bool mitVorjahr,
                                    int16_t jahr, bool istGuV, const QString& fenstertitel);

// The period of the last computation as the print variables take it.
struct Druckzeitraum {
    int16_t Jahr = 0, VonMonat = 1, BisMonat = 12;
    QString VonText, BisText;
};
// Runs the passes: print dialog (cancel ends), period and client variables, the notice, the print
// job with the grid; again while the user chose the designer.
void ReportlaufAusführen(const Reportlauf& lauf, const Reportgitter& gitter, const Druckzeitraum& zeitraum, const QString& formular);
