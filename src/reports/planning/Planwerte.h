#pragma once
// The plan figures of the client, per account (Kontenwerte) or per cost centre
// (KostenstellenPlanzahlen), as the plan figures window shows them: one row per account or cost
// centre, then for the plan year and each comparison year its plan value beside its actual value,
// and one last column the grid does not show with the plan value of the year before the oldest
// shown one (so column 4 always holds the plan value of the year before the plan year).
#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "base/Variant.h"

// Columns of the plan array: 0 key, 1 name, 2 + 2k plan and 3 + 2k actual value of year
// plan year − k (k = 0 … n), 4 + 2n the hidden plan value of year plan year − n − 1.
namespace Planspalte {
inline constexpr int Schlüssel = 0;
inline constexpr int Name = 1;
constexpr int Plan(int k) { return 2 + 2 * k; }
constexpr int Ist(int k) { return 3 + 2 * k; }
constexpr int Verborgen(int vergleichsjahre) { return 4 + 2 * vergleichsjahre; }
}  // namespace Planspalte

// The rows: every cost centre by key, or the expense and revenue accounts (kinds A and E) by
// number, without the hidden ones when `nurAktive`. The array gets rows 0 … and the columns key
// and name; values come with PlanjahreFüllen. False and `meldung` when the query failed (the
// array is then empty).
bool PlanzeilenLaden(ArrayObjekt& planwerte, bool kostenstellen, bool nurAktive, QString& meldung);

// Widens the array to the columns of `vergleichsjahre` comparison years and fills every plan and
// actual value from the database (a year without a stored row shows 0; a cost centre's empty
// budget stays empty). Rows and the key and name columns stay as they are. Reads each year's
// values in one statement, not row by row.
void PlanjahreFüllen(ArrayObjekt& planwerte, bool kostenstellen, int16_t planjahr, int vergleichsjahre);

// The year of a plan column from its caption: its last four characters; 0 when they are no year.
int16_t PlanspaltenJahr(const QString& caption);

// A typed plan value as it is stored: a number rounded half away from zero to the main currency's
// decimals; Null for an empty cell. Nothing (no value) for a text that is no number.
std::optional<Variant> PlanwertAusEingabe(const Variant& eingabe);

// Stores the yearly plan value of one account or cost centre for a year: the row is made when the
// year has none (only its key, year and budget set); the monthly budgets are not touched. False
// and `meldung` (the database's error) when it could not be written; then nothing changed.
bool PlanwertSpeichern(bool kostenstellen, const QString& schlüssel, int16_t jahr, const Variant& wert, QString& meldung);

// Stores the yearly budget (element 0) and the twelve monthly budgets of an account as the monthly
// budget dialog returns them, in one statement; an element of 0 is stored as Null. False and
// `meldung` when refused.
bool MonatsbudgetsSpeichern(const QString& konto, int16_t jahr, const std::array<Currency, 13>& werte, QString& meldung);
