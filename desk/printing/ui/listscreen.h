// The preview and the workbook of a list screen with three search conditions.
#pragma once

#include <QString>

#include <array>

class QWidget;
namespace platform::ui {
class Grid;
}

namespace desk::printing {

// Previews the grid under the screen's caption with the three conditions; the page header
// follows the screen's hidden key boxes (key1, key2). Nothing happens for an empty grid.
void printListScreen(QWidget *screen, const platform::ui::Grid &grid, const QString &key1, const QString &key2,
                     const std::array<QString, 3> &labels, const std::array<QString, 3> &values);

// Writes the grid as a list workbook under the screen's caption: the three conditions and the
// print date ("출력일자", yyyy/mm/dd) at the top. Returns the file's path (empty on failure).
QString excelListScreen(QWidget *screen, const platform::ui::Grid &grid, const std::array<QString, 3> &labels,
                        const std::array<QString, 3> &values, int keyColumns);

} // namespace desk::printing
