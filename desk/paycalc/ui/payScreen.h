// What the pay screens share: the pay-month combos (years from the login date back, the month
// before the login date chosen), the search frame's rows with their buddy captions, and the
// writing of a list row's cells with the column table's alignments.
#pragma once

#include "core/ui/modSpread.h"

#include <QString>

#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QWidget;

namespace platform::ui {
class CodeCombo;
class Grid;
}

namespace payScreen {

// The cell alignments of the pay grids' column tables.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// Years from the login year minus yearsBack to plus yearsAhead; months "1" to "12". With
// previousMonth the month before the login date is chosen, else the login month.
void fillMonthCombos(QComboBox *year, QComboBox *month, int yearsBack, int yearsAhead, bool previousMonth);
// The first day of the chosen month, "yyyy-mm-dd".
QString chosenMonth(const QComboBox *year, const QComboBox *month);
// "2006년5월 ": the year text, "년", the month text, "월 ".
QString monthLabel(const QComboBox *year, const QComboBox *month);

// The six-character code chosen in a code combo; empty text for its empty first entry.
QString chosenCode(const platform::ui::CodeCombo *combo);

// A drop-down combo with an object name.
QComboBox *namedCombo(QWidget *parent, const char *name);
// Adds a caption (buddy of input) and input as row r of a search frame's grid layout.
void addRow(QGridLayout *grid, int r, const QString &caption, QWidget *input, QWidget *second = nullptr);

// Appends a row of texts (from column 1) with the table's alignments and the header row's height.
int appendRow(platform::ui::Grid *grid, const std::vector<modSpread::ListColumn> &columns, const QStringList &texts);
// Gives the grid the width of its shown columns (and a vertical scroll bar), and with
// wholeRows also the height of all its rows, so that it shows them without empty space.
void fitToColumns(platform::ui::Grid *grid, bool wholeRows = false);
// Shades a row with the totals colour.
void shadeRow(platform::ui::Grid *grid, int row);

// The name a code combo shows for a code: the first entry whose number is the code's last three
// digits; empty text when none is.
QString GetCodeName(const QComboBox *combo, const QString &code);

} // namespace payScreen
