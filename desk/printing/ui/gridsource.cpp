/*
 * Turns a grid into a GridTable, either by copying each cell up front (tableOf) or by giving the
 * table a function that reads a cell on request (viewOf). Both set the column widths immediately,
 * so in a view only the cells are read late.
 */
#include "desk/printing/ui/gridsource.h"

#include "platform/ui/grid.h"

namespace desk::printing {

namespace {

int alignCode(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return AlignRight;
    if (a & Qt::AlignHCenter)
        return AlignCentre;
    return AlignLeft;
}

unsigned rgbOf(const QColor &c, unsigned fallback)
{
    // The mask drops the alpha byte that rgb() carries: opaque red 0xFFFF0000 becomes 0xFF0000. An
    // unset colour takes the fallback, black for text and white for background.
    return c.isValid() ? unsigned(c.rgb() & 0xFFFFFF) : fallback;
}

GridCell cellOf(const platform::ui::Grid &grid, int c, int r)
{
    return GridCell{grid.text(c, r), alignCode(grid.alignment(c, r)), rgbOf(grid.foreColor(c, r), 0x000000),
                    rgbOf(grid.backColor(c, r), 0xFFFFFF)};
}

void setWidths(GridTable &t, const platform::ui::Grid &grid)
{
    for (int c = 0; c <= grid.maxCols(); ++c)
        t.setColWidth(c, grid.isColHidden(c) ? 0 : grid.colWidth(c));
}

} // namespace

GridTable tableOf(const platform::ui::Grid &grid)
{
    GridTable t(grid.maxCols(), grid.maxRows());
    setWidths(t, grid);
    for (int r = 0; r <= grid.maxRows(); ++r)
        for (int c = 0; c <= grid.maxCols(); ++c)
            t.cell(c, r) = cellOf(grid, c, r);
    return t;
}

GridTable viewOf(const platform::ui::Grid &grid)
{
    GridTable t(grid.maxCols(), grid.maxRows(), [&grid](int c, int r) { return cellOf(grid, c, r); });
    setWidths(t, grid);
    return t;
}

} // namespace desk::printing
