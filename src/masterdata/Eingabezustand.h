#pragma once
// The edit states of the master-data window as plain rules: which tools the band shows in
// browsing and in input mode (and how browsing gets back exactly the visibility it had), which
// tools need rows, which controls of a kind are enabled in each state, the two context menus,
// the width of the record list and the year-value table of an account. The window applies them
// to its controls by name.
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"

// One tool of the band "mitb" (a separator is a tool without a name).
struct Werkzeugstand {
    QString Name;
    QString Caption;
    QString Tooltip;
    bool Sichtbar = true;
    bool Aktiv = true;
};

// The edit state: browsing (both false), new record (both true), change (Eingabemodus only).
struct Bearbeitungsstand {
    bool Eingabemodus = false;
    bool Neueingabe = false;
};

// Switches the band between browsing (`blättern`) and input mode. Entering input mode keeps every
// tool's visibility in `toolZustände` (index = position in the band) and hides all but "Neu" and
// "Schließen"; browsing gives each tool back the visibility kept. "Neu" and "Schließen" change
// caption and tool tip; for the client record "Neu" is enabled exactly in input mode.
void EingabemodusWerkzeuge(std::vector<Werkzeugstand>& band, bool blättern, int16_t stammArt,
                           std::vector<bool>& toolZustände);

// Tools by the rows of the list: every tool but "Neu", "Suchen", "Schließen" and "Import" is
// enabled exactly when there are rows; with `alleEin` every tool is enabled and visible.
void WerkzeugeNachDatenbestand(std::vector<Werkzeugstand>& band, bool hatZeilen, bool alleEin);

// The navigator's caption when the list has no rows or a new record is entered.
inline QString KeineDatenText() { return QStringLiteral("Keine Daten vorhanden"); }
inline QString NeueingabeText() { return QStringLiteral("Neueingabe"); }

// Per-kind settings of EingabemodusSetzen, after every bound control was enabled exactly in
// input mode: controls set on or off by name, and the editing rights of the detail grids.
struct Steuerzustand {
    QString Name;
    bool Aktiv = false;
};
struct Gridrechte {
    QString Grid;
    QStringList Spalten;      // the columns that can be entered (empty: every column)
    bool Eingeben = false;
    bool Hinzufügen = false;
    bool Löschen = false;
    bool Ändern = false;
};
struct Eingabefreigaben {
    std::vector<Steuerzustand> Steuerelemente;
    std::vector<Gridrechte> Grids;
};
// `geladeneFormen`: the forms of the program that are loaded (main window and this one = 2).
Eingabefreigaben EingabeFreigaben(int16_t stammArt, bool blättern, bool neuerDatensatz, int geladeneFormen);

// Context menus as item texts for the popup selection ("caption;icon;disabled;checked").
struct Kontextlage {
    bool Eingabemodus = false;
    bool Neueingabe = false;
    bool HatZeilen = false;
    bool Löschsperre = false;
    bool SuchlisteVerborgen = false;
    bool BandVerborgen = false;
    int16_t StammArt = 0;
    QString Speicherfeld;
};
QStringList KontextmenüTexte(const Kontextlage& lage);

// The list width in percent as stored in the INI: the leading number of the text (point as the
// decimal separator, 0 when there is none); below 5 or above 70 it becomes 30.
float SuchlisteBreiteLesen(const QString& text);
// A width outside 5 … 70 becomes 30.
float SuchlisteBreiteBegrenzen(float breite);
// The stored form: a leading blank before a positive number, a point as decimal separator.
QString SuchlisteBreiteText(float breite);
// Whether Enter in a control bound to `feld` saves (the memory field, any letter case).
bool IstSpeicherfeld(const QString& feld, const QString& speicherfeld);

// The year-value table of an account: rows 1 … 14, columns 0 … 4; column 0 the long names of the
// fiscal months from the fiscal year's first month, then "Summe" and "Endsaldo"; columns 1 … 4
// amounts.
void JahreswerteTabelleAnlegen(ArrayObjekt& tabelle);
