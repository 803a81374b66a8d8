// Filling the list grids of the codes area's windows.
#pragma once

#include "platform/ui/grid.h"

namespace desk::codes {

// Appends one row as high as the header row and returns its number.
int appendRow(platform::ui::Grid *grid);

} // namespace desk::codes
