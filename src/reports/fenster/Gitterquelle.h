#pragma once
// A window's grid as the print job (Reportgitter) and the data export (Exportgitter) read it:
// every column from the first to the last with its data-field name, caption and number format,
// and the rows. A grid bound to an array hands on that array; a grid bound to a recordset is
// copied into an array of its own, numbered from row 1, each column typed by its field (text,
// yes/no, whole number, currency, fractional number, date), so that a list shown from a
// recordset prints and exports the rows the user sees.
#include "base/ArrayObjekt.h"
#include "reports/Druckparameter.h"
#include "reports/Textexport.h"

class TDBGrid;

class Gitterquelle {
public:
    explicit Gitterquelle(const TDBGrid& grid);
    Gitterquelle(const Gitterquelle&) = delete;
    Gitterquelle& operator=(const Gitterquelle&) = delete;

    // Both point into this object (or the grid's array): keep it while they are used.
    const Reportgitter& Report() const { return report_; }
    const Exportgitter& Export() const { return export_; }

private:
    ArrayObjekt kopie_;
    Reportgitter report_;
    Exportgitter export_;
};

// The array column type of a recordset field type (String for any other).
int16_t ArraytypVonFeldtyp(int16_t feldtyp);
