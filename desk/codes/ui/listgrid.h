// The read-only list-grid look of the codes area's windows.
// TODO: replace with modSpread::InitListGrid once the core's list-grid set-up lands.
#pragma once

#include "platform/ui/grid.h"

#include <QStringList>

#include <vector>

namespace desk::codes {

// Headers and widths are indexed from column 0 (the row-header column); an empty header hides
// its column. The grid ends up with no data rows, read-only, one whole row selected at a time.
void initListGrid(platform::ui::Grid *grid, const QStringList &headers, const std::vector<double> &widths);

// Appends one row as high as the header row and returns its number.
int appendRow(platform::ui::Grid *grid);

} // namespace desk::codes
