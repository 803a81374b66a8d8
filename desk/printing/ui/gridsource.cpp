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
    return c.isValid() ? unsigned(c.rgb() & 0xFFFFFF) : fallback;
}

} // namespace

GridTable tableOf(const platform::ui::Grid &grid)
{
    GridTable t(grid.maxCols(), grid.maxRows());
    for (int c = 0; c <= grid.maxCols(); ++c)
        t.setColWidth(c, grid.isColHidden(c) ? 0 : grid.colWidth(c));
    for (int r = 0; r <= grid.maxRows(); ++r) {
        for (int c = 0; c <= grid.maxCols(); ++c) {
            GridCell &cell = t.cell(c, r);
            cell.text = grid.text(c, r);
            cell.hAlign = alignCode(grid.alignment(c, r));
            cell.fore = rgbOf(grid.foreColor(c, r), 0x000000);
            cell.back = rgbOf(grid.backColor(c, r), 0xFFFFFF);
        }
    }
    return t;
}

} // namespace desk::printing
