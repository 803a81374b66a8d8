// Pieces of the selection lists: a tick column that a click toggles with a box that ticks every
// row, a grid that is read-only until it has the focus, and the counters beside them.
#pragma once

#include "platform/ui/grid.h"

#include <QColor>
#include <QString>

#include <vector>

class QAbstractButton;
class QPushButton;

namespace platform::ui {

// How a list's tick column behaves.
struct TickColumn {
    int column = 1;
    // A ticked row is painted light grey across all its columns, an unticked one white.
    bool paintRows = true;
    // The columns a click toggles the tick from; empty: a click anywhere in the row.
    std::vector<int> clickColumns;
};

// The background of a ticked row.
inline const QColor TickedRowColor(240, 240, 240);

// Ticks or unticks one row of the tick column, painting the row when paintRows.
void setTicked(Grid *grid, int row, bool ticked, int column = 1, bool paintRows = true);
// Ticks or unticks every row.
void tickAll(Grid *grid, bool ticked, int column = 1, bool paintRows = true);
// A click on a row (within the click columns) toggles its tick; all, when given, ticks or
// unticks every row when the user clicks it, and after a click on a row shows whether every row
// is ticked. A screen that ticks or unticks rows itself (a reload, a save) shows it with
// showAllTicked.
void installTickColumn(Grid *grid, QAbstractButton *all, const TickColumn &tick = {});
// Shows on all whether every row but except (0: none) is ticked; a list without such rows shows
// it unticked. The box's clicked signal, which ticks the rows, is not sent.
void showAllTicked(Grid *grid, QAbstractButton *all, int column = 1, int except = 0);

// The grid is read-only (no selection bar, no editing) until it gets the focus, then in mode
// whileFocused until it loses it; notDefault, when given, stops being the window's default
// button while the grid has the focus (Enter then stays in the grid).
void readOnlyUntilFocused(Grid *grid, OperationMode whileFocused = OperationMode::SingleRow,
                          QPushButton *notDefault = nullptr);

// A counter label's text: at least four digits ("0012").
QString fourDigits(qint64 n);

} // namespace platform::ui
