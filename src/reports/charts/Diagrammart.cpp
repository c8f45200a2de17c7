/*
 * Maps a style index to its drawing form; an index without a case of its own, negative ones
 * included, is drawn as vertical bars, so callers get a usable form.
 */
#include "reports/charts/Diagrammart.h"

Diagrammart DiagrammartVonStil(int stil)
{
    switch (stil) {
    case 2: case 3: case 6: case 7:
        return Diagrammart::Linie;
    case 4: case 5:
        return Diagrammart::Fläche;
    case 10: case 11:
        return Diagrammart::Querbalken;
    case 13: case 14:
        return Diagrammart::Torte;
    case 15:
        return Diagrammart::Ring;
    case 16: case 19: case 25:
        return Diagrammart::Punkte;
    case 17: case 18:
        return Diagrammart::Polar;
    default:
        return Diagrammart::Balken;
    }
}
