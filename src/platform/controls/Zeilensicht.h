#pragma once
// Which rows of a grid are in view, and bringing one into view.

class TDBGrid;

// The rows that fit whole into the grid's viewport at its present size (at least 1).
long AngezeigteZeilen(const TDBGrid& grid);
// Whether the row lies whole within the viewport; false for a row that does not exist.
bool ZeileAngezeigt(const TDBGrid& grid, long zeile);
// Scrolls the grid vertically, as little as needed, until the row is displayed; the current cell
// and the columns stay. False when the row was displayed already or does not exist.
bool ZeileInSichtBringen(TDBGrid& grid, long zeile);
