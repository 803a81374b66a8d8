// What printing and export read of a list grid, as plain values: every column (hidden ones
// with width 0) and every row, header row 0 and row-header column 0 included. Filled from the
// screen's grid by the windows' side (ui/gridsource.h), or directly by tests.
#pragma once

#include <QString>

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
    GridTable() = default;
    GridTable(int maxCols, int maxRows);

    int maxCols() const { return m_maxCols; }
    int maxRows() const { return m_maxRows; }

    // Width in the grid's character units; 0 for a hidden column; 0 outside the grid.
    double colWidth(int col) const;
    void setColWidth(int col, double width);

    const GridCell &cell(int col, int row) const;
    GridCell &cell(int col, int row);
    QString text(int col, int row) const { return cell(col, row).text; }
    void setText(int col, int row, const QString &text) { cell(col, row).text = text; }

    // Convenience for tests and fixtures: one row of texts from column 1.
    void setRow(int row, const std::vector<QString> &texts);

private:
    int m_maxCols = 0;
    int m_maxRows = 0;
    std::vector<double> m_widths;
    std::vector<GridCell> m_cells;   // (maxRows + 1) rows of (maxCols + 1) cells
};

} // namespace desk::printing
