#pragma once
// Panes of one table side by side: grids bound to the same data, each showing some of its
// columns, that keep one current row and one vertical scroll position. The grids stay separate
// widgets; each is set up (columns, captions, locking) by its window.
#include <vector>

class TDBGrid;

// From now on a change of the current row or of the vertical scroll position in any of the grids
// is applied to the others.
void GridbereicheKoppeln(const std::vector<TDBGrid*>& bereiche);
