#pragma once
// Picture probe of a grid's highlight: the rows whose cells are painted in the highlight colour,
// read from a picture of the grid as the user sees it.
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include "platform/controls/TDBGrid.h"

inline std::vector<long> HervorgehobeneZeilen(TDBGrid& grid)
{
    QApplication::processEvents();
    const QColor hell = grid.HighlightRowStyle.BackColor.isValid() ? grid.HighlightRowStyle.BackColor
                                                                   : grid.palette().color(QPalette::Highlight);
    const QImage bild = grid.viewport()->grab().toImage();
    const double faktor = bild.width() / double(std::max(1, grid.viewport()->width()));
    const int spalte = grid.columnAt(2);
    std::vector<long> zeilen;
    if (spalte < 0)
        return zeilen;
    for (long z = std::max(0, grid.rowAt(0)); z < grid.ZeilenAnzahl(); ++z) {
        const QRect r = grid.visualRect(grid.model()->index(int(z), spalte));
        if (r.top() >= grid.viewport()->height())
            break;
        // A point inside the cell that no text or grid line covers.
        const QPoint p(int((r.left() + 4) * faktor), int((r.top() + 3) * faktor));
        // The style may shade the focused current cell a little: near the highlight colour counts.
        const QColor c = p.y() < bild.height() ? bild.pixelColor(p) : QColor();
        if (c.isValid() && std::abs(c.red() - hell.red()) + std::abs(c.green() - hell.green()) + std::abs(c.blue() - hell.blue()) < 24)
            zeilen.push_back(z);
    }
    return zeilen;
}

// Widens a column as the user does: dragging the right edge of its heading with the mouse.
inline void SpalteZiehen(TDBGrid& grid, int spalte, int neueBreite)
{
    QHeaderView* kopf = grid.horizontalHeader();
    QWidget* v = kopf->viewport();
    const int y = 5;
    const int rand = kopf->sectionViewportPosition(spalte) + kopf->sectionSize(spalte) - 1;
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(rand, y));
    QTest::mouseMove(v, QPoint(rand + (neueBreite - kopf->sectionSize(spalte)), y));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(rand + (neueBreite - kopf->sectionSize(spalte)), y));
    QApplication::processEvents();
}
