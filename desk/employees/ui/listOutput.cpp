/*
 * Passes the grid, its title and its condition lines on to the printing module, which does the
 * preview and the export.
 */
#include "desk/employees/ui/listOutput.h"

#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"

namespace emplist {

void showPreview(platform::ui::Grid *grid, const QString &title, const QString &key1, const QString &key2,
                 const std::array<QString, 3> &labels, const std::array<QString, 3> &values)
{
    // The two keys only select the header variant; the grid's parent widget is handed over as the
    // preview's parent.
    desk::printing::printView(grid->parentWidget(), *grid,
                              {title, labels, values, desk::printing::headerVariantFor(key1, key2)});
}

void exportList(platform::ui::Grid *grid, const QString &title, int keyColumns, const std::array<QString, 4> &labels,
                const std::array<QString, 4> &values)
{
    desk::printing::excelList(*grid, {title, labels, values, keyColumns});
}

} // namespace emplist
