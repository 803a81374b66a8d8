/*
 * Keeps a list grid's column widths and cells in flat vectors with one slot more than each
 * maximum, so that row 0 and column 0 fit. A table built with a reader holds no cells and asks the
 * reader on each const read instead. setRow() writes through setText() and the non-const cell(),
 * so texts meant for places outside the grid are dropped.
 */
#include "desk/printing/gridtable.h"

#include <utility>

namespace desk::printing {

GridTable::GridTable(int maxCols, int maxRows)
    : m_maxCols(maxCols < 0 ? 0 : maxCols)
    , m_maxRows(maxRows < 0 ? 0 : maxRows)
    , m_widths(std::size_t(m_maxCols + 1), 0.0)
    , m_cells(std::size_t(m_maxCols + 1) * std::size_t(m_maxRows + 1))
{
}

GridTable::GridTable(int maxCols, int maxRows, CellReader reader)
    : m_maxCols(maxCols < 0 ? 0 : maxCols)
    , m_maxRows(maxRows < 0 ? 0 : maxRows)
    , m_widths(std::size_t(m_maxCols + 1), 0.0)
    , m_reader(std::move(reader))
{
}

double GridTable::colWidth(int col) const
{
    if (col < 0 || col > m_maxCols)
        return 0;
    return m_widths[std::size_t(col)];
}

void GridTable::setColWidth(int col, double width)
{
    if (col >= 0 && col <= m_maxCols)
        m_widths[std::size_t(col)] = width;
}

GridCell GridTable::cell(int col, int row) const
{
    if (col < 0 || col > m_maxCols || row < 0 || row > m_maxRows)
        return {};
    if (m_reader)
        return m_reader(col, row);
    return m_cells[std::size_t(row) * std::size_t(m_maxCols + 1) + std::size_t(col)];
}

GridCell &GridTable::cell(int col, int row)
{
    // All tables share this one throwaway cell; each use resets it, so references to it must not
    // be kept.
    static GridCell scratch;
    if (m_reader || col < 0 || col > m_maxCols || row < 0 || row > m_maxRows) {
        scratch = GridCell{};
        return scratch;
    }
    return m_cells[std::size_t(row) * std::size_t(m_maxCols + 1) + std::size_t(col)];
}

void GridTable::setRow(int row, const std::vector<QString> &texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        setText(int(i) + 1, row, texts[i]);
}

} // namespace desk::printing
