#pragma once
// Shared between the phases of the statement computation.
#include <array>

#include "reports/statements/Abschluss.h"

// Footers of a side list: the totals of column `wertspalte` and the one after it.
void SeitenfußSetzen(Seitenliste& s, int wertspalte);
// The results from the totals of the two side tables, rounded to the footers' decimals; empty when
// a side could not be read.
Abschlussergebnis ErgebnisAusSeiten(bool istGuV, const std::array<Seitenliste, 2>& seiten, int wertspalte);
