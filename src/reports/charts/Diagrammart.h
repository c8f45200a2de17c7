#pragma once
// How each of the 27 chart styles of the style list is drawn. A 3-D style draws its 2-D form;
// the styles without a drawing of their own here (Gantt, Hi-Lo, surface, contour, 3-D XYZ) draw
// as bars. The style index itself is kept as the user chose it.
#include <cstdint>

enum class Diagrammart : uint8_t {
    Balken,        // vertical bars, rows as categories, one bar set per series
    Querbalken,    // horizontal bars
    Linie,         // one line per series over the categories (step styles too)
    Fläche,        // areas under the lines
    Torte,         // one pie per row, a slice per series
    Ring,          // the pie with a hole
    Punkte,        // points per series (XY, bubble, scatter)
    Polar,         // lines on a polar plot (polar, radar)
};

Diagrammart DiagrammartVonStil(int stil);
