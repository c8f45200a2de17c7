#pragma once
// Inside the BWA: the one loop over an outline's lines that every variant runs with its own value
// slots, and the small helpers of the variants.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "posting/Monatswerte.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Journalsummen.h"

// One value slot: a range of fiscal months of one booking year, booked values or (Plan) the
// line's plan figures. A slot that is not Aktiv stays 0 for account lines.
struct BWASlot {
    int16_t Jahr = 0;
    int16_t Von = 1, Bis = 12;
    bool Plan = false;
    bool Aktiv = true;
};

// What the loop hands the variant for a line that gets values.
struct BWAZeilenwerte {
    int Zeile = 0;                  // row of the result
    bool Konto = false;             // "K" line (else "V")
    std::vector<Currency> Werte;    // one per slot
    bool Ausgewertet = true;        // "V": false while no variable exists (nothing was computed)
};

// The state of one evaluation.
struct BWALauf {
    BWALauf(const ArrayObjekt& zeilen, Listenergebnis& e, std::vector<BWASlot> slotListe)
        : Zeilen(zeilen), E(e), Slots(std::move(slotListe))
    {
    }
    const ArrayObjekt& Zeilen;
    Listenergebnis& E;
    std::vector<BWASlot> Slots;
    dao::Recordset* Planzahlen = nullptr;

    // Variables in the order of their creation, names upper case; one amount per slot.
    std::vector<std::pair<QString, std::vector<Currency>>> Variablen;
    std::array<std::pair<QString, QString>, 4> Prozentspalten;   // title, formula

    // The value of a formula for slot s; nullopt while no variable exists.
    std::optional<Currency> Formel(const QString& formel, size_t s) const;

    // Month arrays already loaded, by account and year (nullopt: no row).
    std::map<std::pair<QString, int16_t>, std::optional<Monatswertetabelle>> Monatswertecache;
    // The journal's sums of every cost centre by fiscal month, read once per year.
    std::map<int16_t, std::map<QString, Kostenstellenmonate>> Kostenstellencache;
    // The value of one entry of a cost-centre selection for a slot (as JournalSummeErmitteln).
    Currency Kostenstellenwert(const BWASlot& slot, bool soll, const QString& element);
};

// Runs the loop: every line gets its row (text in column 0, kind in the last column); the variant
// writes the values of "K" and "V" lines through `schreiben`. Fills E.BWAZeilenliste.
void BWAZeilenDurchlaufen(BWALauf& lauf, const std::function<void(ArrayObjekt&, const BWAZeilenwerte&)>& schreiben);

// Reading cells of the line array.
QString BWAText(const ArrayObjekt& a, int r, int c);
bool BWAFlag(const ArrayObjekt& a, int r, int c);

// The result and the grid emptied for `spalten` columns (0 .. spalten - 1): rows from 1, column 0
// text, the last column text (the line kind, hidden), the others amounts; two heading lines.
void BWAGitterVorbereiten(Listenergebnis& e, int spalten);
// Column c of the grid.
Listenspalte& BWASpalteSetzen(Listenergebnis& e, int c, const QString& caption, const QString& feld,
                              const QString& format);

// Entry i of the client's number formats (2 amounts, 3 percent).
QString BWAZahlenformat(int i);
const QString& Zeilenumbruch();
