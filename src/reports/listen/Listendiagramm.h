#pragma once
// The chart of a computed list without its window: from the rows of the list, the grid's captions,
// its current column and the user's row and column selection, the table the chart window draws
// (value rows by positions), the value choice, the title and the key of the stored chart settings.
// Lists that have no chart give an empty table and an empty title.
#include "reports/charts/Grafikdaten.h"
#include "reports/listen/Listendruck.h"

Diagrammdaten ListenDiagramm(const Listenzustand& zustand, const Listenangaben& angaben);
