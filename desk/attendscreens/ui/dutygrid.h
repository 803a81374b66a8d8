// The columns the three attendance screens share, from the duty symbol to the row key: how
// they are headed and sized by the column switches, and how one day record fills them.
#pragma once

#include "desk/attendscreens/modDutyRows.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace platform::ui {
class Grid;
}

namespace dutygrid {

// Headers and widths of the nine minute columns under the switches A1..A9 (index 0..8).
QStringList minuteHeaders();
std::vector<double> minuteWidths(const std::array<int, 9> &switches);
// The width of the departure-date column.
double endDateWidth(const std::array<int, 9> &switches);

// Sets grid up as a read-only list with these headers (entry 0 the row-header column) and
// widths, every column centred except those in leftColumns.
void setUpGrid(platform::ui::Grid *grid, const QStringList &headers, const std::vector<double> &widths,
               const std::vector<int> &leftColumns = {});

// Writes a record into row: the duty symbol at symbolCol; from arrivalCol on the arrival time,
// the departure date and time (blue when the day ended on another date), the nine minute
// columns (special work and special overtime red), the reason and the row key.
void writeRecord(platform::ui::Grid *grid, int row, int symbolCol, int arrivalCol, const modDutyRows::DayRecord &record,
                 bool decimal);
// Writes nine minute values from column firstCol (the last two red).
void writeMinutes(platform::ui::Grid *grid, int row, int firstCol, const modDutyRows::Minutes &minutes, bool decimal);

// The same record for a list filled in one step: its texts go into texts (index col - 1, grown
// as needed), and colourRecord gives the filled row its colours afterwards.
void putRecord(std::vector<QString> &texts, int symbolCol, int arrivalCol, const modDutyRows::DayRecord &record,
               bool decimal);
void putMinutes(std::vector<QString> &texts, int firstCol, const modDutyRows::Minutes &minutes, bool decimal);
void colourRecord(platform::ui::Grid *grid, int row, int arrivalCol, const modDutyRows::DayRecord &record);
void colourMinutes(platform::ui::Grid *grid, int row, int firstCol);

// Empties the cells from firstCol to lastCol of row and resets their text colour.
void blankRow(platform::ui::Grid *grid, int row, int firstCol, int lastCol);

} // namespace dutygrid
