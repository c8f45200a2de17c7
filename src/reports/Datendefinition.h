#pragma once
// How the print job hands values to the engine: the fields of a list project (one set per row),
// the variables of a label or card project, from a recordset or a grid, with sample values in the
// definition phase and real values (only those the project uses) in the print phase, and the
// generic column mode of the list window.
#include <QString>

#include "platform/report/Reportengine.h"
#include "reports/Druckparameter.h"

namespace dao {
class Field;
class Recordset;
}

// Engine type code of a database field type (0 for a kind that is not passed).
int32_t FeldTypcode(int16_t feldtyp);
// Engine type code of an array column type.
int32_t SpaltenTypcode(int16_t spaltentyp);
// The print value of a field and of a grid cell.
QString FeldDruckwert(const dao::Field& f);
// The print value of a field's value of the engine type `typcode` (FeldTypcode).
QString FeldDruckwert(const Variant& wert, int32_t typcode);
// A cell of a percent column (its format holds "%") prints as the percentage number (the fraction
// times 100, without the sign); an empty cell prints as the empty text.
QString ZellenDruckwert(const Variant& zelle, int16_t spaltentyp, const QString& zahlenformat);
// The sample value of a name of a kind.
QString Musterwert(const QString& name, int32_t typcode);

struct Datendefinition {
    Reportengine& job;
    bool druckphase;
    bool liste;
    bool spaltenmodus;
    // A form: a grid's cells are offered also under the field name followed by the value of the
    // row's first column.
    bool formular = false;

    // Defines the current row: recordset fields or grid cells of row `zeile` (from 1); for a label
    // or card project fed from a grid all rows, after which `zeilenanzahl` becomes 1.
    void Daten(dao::Recordset* rs, const Reportgitter* gitter, int zeile, int& zeilenanzahl);
    // The fields of a recordset as list fields (the used ones in the print phase).
    void RecordsetFelder(dao::Recordset& rs);
    // The account-sheet journal's sample fields.
    void JournalMuster(bool monatssummen);
};
