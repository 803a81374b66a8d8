// What printing and export read of a list grid, as plain values: every column (hidden ones
// with width 0) and every row, header row 0 and row-header column 0 included. Filled from the
// screen's grid by the windows' side (ui/gridsource.h), or directly by tests.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace desk::printing {

// Horizontal alignment codes of a grid cell, as the layouts test them.
enum HAlignCode { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };

struct GridCell {
    QString text;
    int hAlign = AlignLeft;
    unsigned fore = 0x000000;   // 0xRRGGBB
    unsigned back = 0xFFFFFF;
};

// Addressed column first, like the grid: cell(col, row).
class GridTable {
public:
    // Reads a cell of the source the table stands for.
    using CellReader = std::function<GridCell(int col, int row)>;

    GridTable() = default;
    GridTable(int maxCols, int maxRows);
    // A table that holds no cells: each one is read from its source when asked for (a workbook of
    // a long list streams the screen's rows without a second copy of them). The source must
    // outlive the table; cells cannot be changed.
    GridTable(int maxCols, int maxRows, CellReader reader);

    int maxCols() const { return m_maxCols; }
    int maxRows() const { return m_maxRows; }

    // Width in the grid's character units; 0 for a hidden column; 0 outside the grid.
    double colWidth(int col) const;
    void setColWidth(int col, double width);

    GridCell cell(int col, int row) const;
    GridCell &cell(int col, int row);
    QString text(int col, int row) const { return cell(col, row).text; }
    void setText(int col, int row, const QString &text) { cell(col, row).text = text; }

    // Convenience for tests and fixtures: one row of texts from column 1.
    void setRow(int row, const std::vector<QString> &texts);

private:
    int m_maxCols = 0;
    int m_maxRows = 0;
    std::vector<double> m_widths;
    std::vector<GridCell> m_cells;   // (maxRows + 1) rows of (maxCols + 1) cells; none with a reader
    CellReader m_reader;
};

} // namespace desk::printing
