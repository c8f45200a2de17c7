// Page step of the record navigator and the rows a grid shows.

#include "Eingabefelder.h"
#include "TDBGrid.h"
#include "Zeilensicht.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

// Measures a grid in whole rows: how many its viewport shows, whether a given row stands there in
// full, and how far to scroll to bring it in. Without a fixed page size the navigator steps by
// that count, so its page follows the window's size and the row heights. The count is at least 1,
// so paging still moves in a grid too low for one row.
long AngezeigteZeilen(const TDBGrid& grid)
{
    const long anzahl = grid.ZeilenAnzahl();
    const int unten = grid.viewport()->height();
    if (anzahl <= 0)
        return std::max(1L, long(unten) / std::max(1, grid.verticalHeader()->defaultSectionSize()));
    // Rows of their own height count as they stand; below the last row the default height.
    long zeilen = 0;
    const int erste = std::max(0, grid.rowAt(0));
    int y = grid.rowViewportPosition(erste);
    for (long z = erste; z < anzahl; ++z) {
        if (grid.isRowHidden(int(z)))
            continue;
        y = grid.rowViewportPosition(int(z));
        const int h = grid.rowHeight(int(z));
        if (y + h > unten)
            return std::max(1L, zeilen);
        // A row cut off at the top has a negative y and is not counted.
        if (y >= 0)
            ++zeilen;
        y += h;
    }
    const int rest = unten - y;
    // Rows ending at 150 in a viewport of 200 leave 50 pixels; at a default height of 20 that adds
    // two rows.
    zeilen += std::max(0, rest) / std::max(1, grid.verticalHeader()->defaultSectionSize());
    return std::max(1L, zeilen);
}

bool ZeileAngezeigt(const TDBGrid& grid, long zeile)
{
    if (zeile < 0 || zeile >= grid.ZeilenAnzahl() || grid.isRowHidden(int(zeile)))
        return false;
    const int y = grid.rowViewportPosition(int(zeile));
    return y >= 0 && y + grid.rowHeight(int(zeile)) <= grid.viewport()->height();
}

bool ZeileInSichtBringen(TDBGrid& grid, long zeile)
{
    if (zeile < 0 || zeile >= grid.ZeilenAnzahl() || ZeileAngezeigt(grid, zeile))
        return false;
    QScrollBar* leiste = grid.verticalScrollBar();
    const int vorher = leiste->value();
    const int y = grid.rowViewportPosition(int(zeile));
    // The shorter way is taken: at y 190 and height 20 in a viewport of 200, the bar moves on by
    // 10.
    if (y < 0)
        leiste->setValue(vorher + y);
    else
        leiste->setValue(vorher + y + grid.rowHeight(int(zeile)) - grid.viewport()->height());
    return leiste->value() != vorher;
}

void SSDBData::SetPageValue(long zeilen)
{
    seite_ = std::max(0L, zeilen);
}

long SSDBData::Seitenschritt() const
{
    if (seite_ > 0)
        return seite_;
    return grid_ ? AngezeigteZeilen(*grid_) : 1;
}
