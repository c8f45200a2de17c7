#pragma once
// The delivered form projects of the EÜR: one card project "EÜR<year>.CRD" per form year (2005 to
// 2025), marked as a form so that the whole EÜR grid is one record. Each form line is one row:
// its number, its text and its two values, taken from the grid by the line number
// ("«Text57»", "«Allgemeines.EÜRSpalte2Zeile57|#,##0.00»"); the business data stand on page 1.
// The lines are spread evenly over the pages of the year. These are plain sheets of the figures,
// not the picture of the official form.
#include <QString>

#include "reports/Reportnamen.h"

// The pages of the form of a year: 4 for 2005 and from 2019, 3 from 2006 to 2018.
int EURFormularSeiten(int formjahr);
// The form's name: EURFormularname (reports/Reportnamen.h).
// The project file text of the form year (JSON, UTF-8 when written).
QString EURFormularprojekt(int formjahr);
