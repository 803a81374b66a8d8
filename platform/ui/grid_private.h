// The grid's internals shared by its source files: the model roles under which it keeps its
// per-cell properties, and its column defaults and state.
#pragma once

#include "platform/ui/grid.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {

class GridModel;

enum GridRole {
    TypeRole = Qt::UserRole + 1, // CellType as int; absent: the column's type
    LockRole,                    // bool; absent: the column's or the grid's lock
    ValueRole,                   // number cells: the double shown
    ComboItemsRole,              // QStringList; absent: the column's entries
    ComboIndexRole,              // int, -1 for no entry
    DecimalsRole,                // number cells: decimals; absent: the column's
    SeparatorsRole,              // number cells: thousands separators; absent: the column's
    RowHeightRole,               // on column 0: the row's height in points
    RowHiddenRole,               // on column 0: the row is hidden
    KindRole,                    // int index into Private::cellKinds; absent: the column's kind
};

constexpr double kDefaultColWidth = 8;
constexpr double kDefaultRowHeight = 13;
constexpr double kDefaultFontSize = 9;
// Room for the cell's own margins, so that a width of n characters shows n characters.
constexpr int kCellPadding = 4;


struct Grid::ColumnDefaults {
    double width = kDefaultColWidth;
    bool hidden = false;
    std::optional<CellType> type;
    std::optional<Qt::Alignment> alignment;
    std::optional<bool> locked;
    QStringList comboItems;
    int decimals = 0;
    bool separators = false;
    bool merge = false;
    std::shared_ptr<const InputKind> kind;
    int contentPixels = 0;   // the widest data cell's text with the cell's margins
};

struct Grid::Private {
    std::vector<ColumnDefaults> cols{ColumnDefaults{}};
    Qt::Alignment defaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool gridLocked = false;
    double headerHeight = kDefaultRowHeight;
    OperationMode mode = OperationMode::Normal;
    bool permanentEdit = false;
    bool sortOnHeader = false;
    int sortCol = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool redraw = true;
    bool spansDirty = false;
    bool spansQueued = false;
    std::vector<GridSpan> explicitSpans;
    bool keyConsumed = false;
    bool settingGeometry = false;
    GridDelegate *delegate = nullptr;
    std::vector<std::shared_ptr<const InputKind>> cellKinds;
    // A refused edit whose editor the grid closed: commitEdit reports it once more.
    bool refusalPending = false;
    int refusedCol = 0;
    int refusedRow = 0;
    QString refusalMessage;
    GridModel *model = nullptr;
    // Of the grid font and style, in pixels: the advance of each ASCII character, the widest
    // common character beyond them, and the margin the delegate keeps on either side of a text.
    std::array<double, 128> asciiWidths{};
    double widestChar = 1;
    int textMargin = 0;
};

} // namespace platform::ui
