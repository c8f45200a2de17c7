#pragma once
// The list types of the list window: what is a property of the type and not of the user's choice
// (names, query, base condition, sort and key fields, lock mode, help id, tools), the period
// entries of the journal lists and the keys under which the window keeps its options.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Date.h"
#include "reports/listen/Listenzustand.h"

// One list type of the window.
struct Listentyp {
    int16_t Code;
    const char* Listenname;   // caption of the window
    const char* Symbolname;   // base name of the window's icon
    const char* Reportname;
    const char* Tabelle;      // master table, table of the stored search templates
    bool Berechnet;           // computed list (grid 2) instead of a record list (grid 1)
    int16_t Hilfe;            // help context id
};

// The 24 list types that a command may open, in the order of their codes.
const std::vector<Listentyp>& Listentypen();
// The list type of a code (708 is the one of 707); nullptr for an unknown code.
const Listentyp* ListentypVon(int16_t code);
// Whether the list is computed by the evaluation (grid 2) or read by a query (grid 1).
bool IstBerechneteListe(int16_t code);

// Fills the state of a new window of the list type (the window's `Daten`): names, query, base
// condition, sort and key fields, master-data kind, lock mode, help id and tool-bar layout file.
// An unknown code leaves the names empty; nothing fails.
void ListeDaten(Listenzustand& zustand, int16_t code);

// The tool text of the list type's tool bar (clsMenuBar::theBar): "name;caption;icon;tip;keys"
// entries joined by "|", an empty entry for a separator.
QString Werkzeugtext(int16_t listenart);

// The entries of the period list of the journal lists: 0 the year, 1..12 the fiscal months,
// 13..16 the quarters (each with its year), 17 "<Von/Bis-Datum>".
QStringList Zeitraumeinträge();
// First and last day of a period code of that list, in the booking year; nothing for 17 (the
// free period) and other codes.
std::optional<std::pair<Date, Date>> DatumsbereichAusZeitraum(int16_t zeitraum);

// Client setting that keeps the period of the list ("KontenAuswertung" + code; 708 under 707).
QString ZeitraumSchlüssel(int16_t listenart);
// "4,6" for the months 4 to 6, and back; a text that is no pair gives 1 and 12.
QString MonateText(int16_t von, int16_t bis);
void MonateLesen(const QString& text, int16_t& von, int16_t& bis);
// Client setting of the extended sort of a list name.
QString SortierungSchlüssel(const QString& listenname);
