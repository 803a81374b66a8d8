// The node grids of the model-50 windows: the management layout (one node per row) and the
// check-list layout (a tick box in front), filled from the server's node list; and the tick
// boxes of the list grids, toggled by a click on their cell.
#pragma once

#include "porticowindows/nodeStatus.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QCheckBox;
class QWidget;

namespace platform::ui {
class Grid;
}

namespace nodeGrid {

enum class Layout { Management, CheckList };

// wideStatus: room for the terminal's own state names of the option windows.
void Init(platform::ui::Grid *grid, Layout layout, bool wideStatus = false);

// Lists the server's nodes. False, with the grid as it was, when the server refused the list
// (the message is shown with title); a list of no nodes empties the grid. allBox, when given,
// is cleared.
bool Fill(platform::ui::Grid *grid, Layout layout, modNode::StatusTexts texts, const QString &title,
          QCheckBox *allBox = nullptr);

// The node ids of the rows ticked in column 1 of a check-list grid.
std::vector<int> TickedNodes(platform::ui::Grid *grid);
// How a message names the node of a grid with ids in column 2 and names in column 3:
// "name[id]", or "[id]" when no row shows it.
QString NodeLabel(platform::ui::Grid *grid, int nodeId);

// A click on a data cell of one of the columns toggles its tick; the grid is single-row while
// it has the focus and read-only otherwise. allBox, when given, ticks or unticks the first of the
// columns in every row, and shows whether every row is ticked there.
void ToggleOnClick(platform::ui::Grid *grid, std::initializer_list<int> columns, QCheckBox *allBox = nullptr);

// The settings of one part of a node for the setting windows; nothing, after the message (title:
// the window's caption), when the node cannot be read or is out of synchronisation.
std::optional<portico::NodeValues> ReadSettings(int nodeId, portico::NodePart part, const QString &title);

// A double click or Enter on a row of a check-list grid loads its node and then ticks the row,
// whatever the load gave; allBox, when given, then shows whether every row is ticked.
void LoadOnActivate(platform::ui::Grid *grid, std::function<void(int nodeId)> load, QCheckBox *allBox = nullptr);

} // namespace nodeGrid
