#pragma once
// The global change of the plan figures of one year: delete them, raise or lower them by a
// percentage or a fixed amount, or take over the previous year's, for every account or cost
// centre the plan figures window lists. Computed amounts are exact and rounded half away from
// zero to the main currency's decimals. The whole run is one transaction: it changes every row it
// takes or none.
#include <cstdint>
#include <vector>

#include <QString>

#include "base/Currency.h"
#include "platform/dao/Dao.h"

// Kinds of change: 0 delete, 3 previous year, 11/21 raise/lower by a percentage, 12/22 raise/lower
// by a fixed amount.
namespace Planänderungsart {
inline constexpr int Löschen = 0;
inline constexpr int Vorjahresübertrag = 3;
inline constexpr int ErhöhenProzent = 11;
inline constexpr int ErhöhenBetrag = 12;
inline constexpr int VermindernProzent = 21;
inline constexpr int VermindernBetrag = 22;
}  // namespace Planänderungsart

// The kind of change from the chosen option (0 delete, 1 raise, 2 lower, 3 previous year) and the
// two inputs: the percentage wins when both are given. -1 when raising or lowering has neither
// (the window asks for one of them); -2 for an unknown option.
int PlanänderungsartErmitteln(int option, Currency prozent, Currency festwert);

struct Planänderung {
    int Art = Planänderungsart::Löschen;
    Currency Prozent;                 // 11, 21
    Currency Festwert;                // 12, 22
    bool VorhandeneBehalten = false;  // 3: a year that has a value keeps it
    int16_t Jahr = 0;                 // the year changed; 3 takes year − 1
    bool Kostenstellen = false;       // cost centres (no monthly values) instead of accounts
};

// One listed account or cost centre: its key, the plan value of the year and of the year before
// as the window shows them. PlanwerteGlobalÄndern writes the new value of the year into `Wert`.
struct Planzeile {
    QString Schlüssel;
    Currency Wert;
    Currency Vorjahr;
};

// P ± P × p / 100 and M ± A / 12, exact, rounded half away from zero to `stellen` decimals.
Currency PlanwertMitProzent(Currency wert, Currency prozent, bool erhöhen, int stellen);
Currency PlanwertMitBetrag(Currency wert, Currency betrag, int teiler, bool erhöhen, int stellen);

// The decimals of the main currency (the amount format of the open client; 2 without one).
int PlanwertStellen();

// Runs the change over the rows, in their order, in one transaction. False and `meldung` when the
// database refused: then no row of the database and no value of `zeilen` has changed.
bool PlanwerteGlobalÄndern(dao::Database& db, const Planänderung& änderung, std::vector<Planzeile>& zeilen,
                           QString& meldung);
