/*
 * Grows a grid at its end; row 0 is the header, so an empty grid's first row is 1.
 */
#include "desk/codes/ui/listgrid.h"

namespace desk::codes {

int appendRow(platform::ui::Grid *grid)
{
    const int row = grid->maxRows() + 1;
    grid->setMaxRows(row);
    grid->setRowHeight(row, grid->rowHeight(0));
    return row;
}

} // namespace desk::codes
