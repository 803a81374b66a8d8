#include "desk/codes/ui/listgrid.h"

namespace desk::codes {

void initListGrid(platform::ui::Grid *grid, const QStringList &headers, const std::vector<double> &widths)
{
    grid->setSelBackColor(QColor(240, 240, 240));
    grid->setGridLocked(true);
    grid->setOperationMode(platform::ui::OperationMode::SingleRow);
    grid->setFontSize(9);
    grid->setMaxCols(int(headers.size()) - 1);
    grid->setMaxRows(0);
    grid->setRowHeight(0, 13);
    grid->setDefaultAlignment(Qt::AlignCenter);
    for (int i = 0; i < headers.size(); ++i) {
        grid->setText(i, 0, headers.at(i));
        grid->setColWidth(i, headers.at(i).isEmpty() ? 0 : widths.at(size_t(i)));
    }
}

int appendRow(platform::ui::Grid *grid)
{
    const int row = grid->maxRows() + 1;
    grid->setMaxRows(row);
    grid->setRowHeight(row, grid->rowHeight(0));
    return row;
}

} // namespace desk::codes
