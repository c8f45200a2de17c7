/*
 * Describes the grid's columns for printing and for export and lets both use one array, either the
 * grid's own or a copy filled cell by cell.
 */
#include "reports/fenster/Gitterquelle.h"

#include "platform/controls/TDBGrid.h"

int16_t ArraytypVonFeldtyp(int16_t feldtyp)
{
    switch (feldtyp) {
    case 1:
        return Arraytyp::Boolean;
    case 3:
        return Arraytyp::Integer;
    case 4:
        return Arraytyp::Long;
    case 5:
        return Arraytyp::Currency;
    case 6:
        return Arraytyp::Single;
    case 7:
        return Arraytyp::Double;
    case 8:
        return Arraytyp::Date;
    default:
        return Arraytyp::String;
    }
}

Gitterquelle::Gitterquelle(const TDBGrid& grid)
{
    const int spalten = grid.SpaltenAnzahl();
    for (int i = 0; i < spalten; ++i) {
        const TDBSpalte& s = grid.Columns(i);
        // Column i has the same index in all three lists.
        report_.Spalten.push_back({s.DataField, s.Caption, s.NumberFormat, s.Merge != 0});
        export_.Überschriften << s.Caption;
        export_.Zahlenformate << s.NumberFormat;
    }
    const ArrayObjekt* array = grid.Array();
    if (!array) {
        const int zeilen = int(grid.ZeilenAnzahl());
        // Rows count from 1 here and from 0 in the grid, so grid row 0 goes to array row 1;
        // CellValue takes the column first, SetValue the row.
        kopie_.ReDim(1, zeilen, 0, spalten - 1);
        for (int i = 0; i < spalten; ++i)
            kopie_.SetDefaultColumnType(i, ArraytypVonFeldtyp(grid.FeldTyp(i)));
        for (int z = 0; z < zeilen; ++z)
            for (int i = 0; i < spalten; ++i)
                kopie_.SetValue(z + 1, i, grid.CellValue(i, z));
        array = &kopie_;
    }
    report_.Array = array;
    export_.Array = array;
}
