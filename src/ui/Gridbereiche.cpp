/*
 * Couples a group of grids through signal handlers, so that a row change or a vertical scroll in
 * one is passed to the rest. Each handler keeps its own copy of the pointer list, so the grids
 * must live equally long.
 */
#include "ui/Gridbereiche.h"

#include <memory>

#include <QScrollBar>

#include "platform/controls/TDBGrid.h"

void GridbereicheKoppeln(const std::vector<TDBGrid*>& bereiche)
{
    // One guard for the group: a row set in one pane must not come back from the others.
    auto gleichlauf = std::make_shared<bool>(false);
    for (TDBGrid* g : bereiche) {
        QObject::connect(g, &TDBGrid::RowColChange, g, [g, bereiche, gleichlauf] {
            if (*gleichlauf)
                return;
            *gleichlauf = true;
            for (TDBGrid* andere : bereiche)
                if (andere != g && andere->Row() != g->Row())
                    andere->SetRow(g->Row());
            *gleichlauf = false;
        });
        // Panes already at the value are skipped, which ends the echo without a guard.
        QObject::connect(g->verticalScrollBar(), &QScrollBar::valueChanged, g, [g, bereiche](int wert) {
            for (TDBGrid* andere : bereiche)
                if (andere != g && andere->verticalScrollBar()->value() != wert)
                    andere->verticalScrollBar()->setValue(wert);
        });
    }
}
