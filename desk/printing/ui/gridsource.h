// Reads a screen's grid into the plain table that layouts and exports work on.
#pragma once

#include "desk/printing/gridtable.h"

namespace platform::ui {
class Grid;
}

namespace desk::printing {

// Every column (hidden ones with width 0) and every row, header row and row-header column
// included, with each cell's text, horizontal alignment and colours.
GridTable tableOf(const platform::ui::Grid &grid);
// The same table read from the grid as it is asked for, holding no copy: for a workbook or a
// print-out, which read the cells as they are written or drawn. The grid must outlive the table
// and stay unchanged.
GridTable viewOf(const platform::ui::Grid &grid);

} // namespace desk::printing
