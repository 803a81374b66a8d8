// The employee list handed to the page preview and to the workbook export.
#pragma once

#include <QString>

#include <array>

namespace platform::ui {
class Grid;
}

namespace emplist {

// Shows the page preview of grid, titled title, with three "label : value" header lines.
void showPreview(platform::ui::Grid *grid, const QString &title, const QString &key1, const QString &key2,
                 const std::array<QString, 3> &labels, const std::array<QString, 3> &values);
// Writes grid to a workbook under Files/ with the title and four condition lines; keyColumns
// leading columns are stored as text.
void exportList(platform::ui::Grid *grid, const QString &title, int keyColumns,
                const std::array<QString, 4> &labels, const std::array<QString, 4> &values);

} // namespace emplist
