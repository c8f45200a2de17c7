#pragma once
// The program's table print for the plain tables of the ELSTER windows: header texts and cells as
// the window shows them (a drop-down cell by its chosen text), through the print preview of the
// data grids with the page header and page set-up of every table print.
#include <QString>

class QTableWidget;

void TabelleDrucken(QTableWidget& tabelle, const QString& titel);
