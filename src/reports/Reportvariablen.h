#pragma once
// The standard report variables: client master data, report date, output currency, year and
// month range, from/to dates and the period text. Each builder appends to the caller's list.
#include <cstdint>

#include <QString>

#include "reports/Druckparameter.h"

void ReportMandantVariablen(Variablenliste& liste);
void ReportWährungVariablen(Variablenliste& liste);
// Year, first and last fiscal month, and the months as the caller words them.
void ReportZeitraumVariablen(Variablenliste& liste, int16_t jahr, int16_t vonMonat, int16_t bisMonat, const QString& vonText,
                             const QString& bisText);
// First and last date (a date or Null) and the period text.
void ReportDatumVariablen(Variablenliste& liste, const Variant& von, const Variant& bis, const QString& zeitraum);

// The report date of every output, the one the print dialog shows and its OK stores: the day of
// the program's start until the dialog changes it.
Date& AusgabeReportDatum();
