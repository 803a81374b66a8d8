// The columns the three attendance screens share, from the duty symbol to the row key: how
// they are headed and sized by the column switches, and how one day record fills them.
#pragma once

#include "desk/attendscreens/modDutyRows.h"

#include <QColor>
#include <QHash>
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

// The texts a long list repeats from row to row, each made once per search and shared by every
// cell that shows it: minute values (in the list's format) and short dates.
class ListTexts {
public:
    explicit ListTexts(bool decimal) : m_decimal(decimal) {}
    // modError::FormatMinutes of minutes.
    const QString &minutes(qint64 minutes);
    // modDutyRows::ShortDateText of date.
    const QString &shortDate(const QString &date);

private:
    bool m_decimal;
    QHash<qint64, QString> m_minutes;
    QHash<QString, QString> m_dates;
};

// The same record for a list filled in one step: its texts go into texts (index col - 1, grown
// as needed); the row's colours come from the styles of addRowStyles (styleOf).
void putRecord(std::vector<QString> &texts, int symbolCol, int arrivalCol, const modDutyRows::DayRecord &record,
               ListTexts &shared);
void putMinutes(std::vector<QString> &texts, int firstCol, const modDutyRows::Minutes &minutes, ListTexts &shared);

// The row styles of such a list, whose departure date is at arrivalCol + 1: a record's
// departure black, or blue when the day ended on another date; a subtotal's background. Each
// also colours the minute columns from arrivalCol + 3 as writeMinutes does.
struct RowStyles {
    int record = 0;
    int otherDay = 0;
    int subtotal = 0;
    int styleOf(const modDutyRows::DayRecord &record) const
    {
        return modDutyRows::EndsOnOtherDay(record) ? otherDay : this->record;
    }
};
RowStyles addRowStyles(platform::ui::Grid *grid, int arrivalCol, const QColor &subtotalBack);

// Empties the cells from firstCol to lastCol of row and resets their text colour.
void blankRow(platform::ui::Grid *grid, int row, int firstCol, int lastCol);

} // namespace dutygrid
