/*
 * Holds a worksheet as rows of cells that grow on demand, with each distinct format kept once in a
 * table and named by its index. Writing and formatting reach cells through cellRef, which gives a
 * new cell its column's format; format changes then pass through changed and intern to get an
 * index for the result. RowCells does the same for a single streamed row and adds its formats to
 * the same table. Entries are neither removed nor reordered, so a StyleId stays good within its
 * sheet.
 */
#include "platform/xlsx/sheet.h"

#include <algorithm>

namespace platform::xlsx {

unsigned paletteColor(int index)
{
    // The default palette, indexes 1 to 56.
    static const unsigned palette[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    // An index outside the palette gives white. Index 3 reads palette[2], 0xFF0000.
    if (index < 1 || index > 56)
        return 0xFFFFFF;
    return palette[index - 1];
}

QString columnLetter(int column)
{
    QString letters;
    while (column > 0) {
        // Letters have no zero digit, hence the minus one here and in the division. For 28 the
        // first round gives B and leaves 1, the second gives A, so the result is "AB".
        const int rem = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return letters;
}

int columnNumber(const QString &letters)
{
    // Three letters at most keep the number within 18278 ("ZZZ"), far from overflow.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (const QChar ch : letters) {
        const QChar up = ch.toUpper();
        if (up < u'A' || up > u'Z')
            return 0;
        // Each letter counts from 1 to 26: "BC" is 2 * 26 + 3 = 55. Lower case gives the same
        // number.
        n = n * 26 + (up.unicode() - u'A' + 1);
    }
    return n;
}

// The table starts with one default style, so index 0 is valid from the start for cells and
// columns without a format.
Sheet::Sheet(QString name) : m_name(std::move(name)), m_styles(1) {}

// Const because streamed rows reach it through a const Sheet. Adding a style can move the table,
// so a reference from styleAt must not be held across a format change.
StyleId Sheet::intern(const Style &style) const
{
    // Reports use a few dozen formats at most; a range change looks each up once.
    for (std::size_t i = 0; i < m_styles.size(); ++i) {
        if (m_styles[i] == style)
            return StyleId(i);
    }
    m_styles.push_back(style);
    return StyleId(m_styles.size() - 1);
}

// The pairs in seen belong to one change function and one sheet's table; reusing the list with
// another of either would return wrong formats.
StyleId Sheet::changed(StyleId id, const std::function<void(Style &)> &change,
                       std::vector<std::pair<StyleId, StyleId>> &seen) const
{
    for (const auto &[from, to] : seen) {
        if (from == id)
            return to;
    }
    // Works on a copy, since other cells may share the table's entry and must keep their format.
    Style style = m_styles[id];
    change(style);
    const StyleId to = intern(style);
    seen.emplace_back(id, to);
    return to;
}

StyleId Sheet::columnStyleId(int column) const
{
    const auto it = m_columnStyles.find(column);
    return it == m_columnStyles.end() ? 0 : it->second;
}

void Sheet::setColumnWidth(int column, double width)
{
    // A negative width is stored as 0.
    m_widths[column] = width < 0 ? 0 : width;
}

std::optional<double> Sheet::columnWidth(int column) const
{
    const auto it = m_widths.find(column);
    if (it == m_widths.end())
        return std::nullopt;
    return it->second;
}

void Sheet::formatColumns(int first, int last, const std::function<void(Style &)> &change)
{
    std::vector<std::pair<StyleId, StyleId>> seen;
    for (int c = first; c <= last; ++c)
        m_columnStyles[c] = changed(columnStyleId(c), change, seen);
    for (std::vector<Cell> &row : m_rows) {
        const int end = std::min(last, int(row.size()));
        // Limited to the slots the row really has. Gaps are passed over: they take the column's
        // new format if a cell is created there later.
        for (int c = std::max(first, 1); c <= end; ++c) {
            Cell &cell = row[std::size_t(c - 1)];
            if (cell.present)
                cell.style = changed(cell.style, change, seen);
        }
    }
}

Style Sheet::columnStyle(int column) const
{
    return m_styles[columnStyleId(column)];
}

std::optional<double> Sheet::rowHeight(int row) const
{
    const auto it = m_rowHeights.find(row);
    if (it == m_rowHeights.end())
        return std::nullopt;
    return it->second;
}

// Returns the cell, creating it if needed. The reference holds only until the next call, which may
// resize the vectors and move the cells.
Cell &Sheet::cellRef(int row, int column)
{
    if (row < 1 || column < 1) {
        // Off the sheet: no file can hold it, so it takes changes and keeps none.
        m_offSheet = Cell{};
        return m_offSheet;
    }
    // Growing leaves empty rows and gaps behind: on an empty sheet, cell (5, 3) makes five rows,
    // the last with two gaps before the cell, and lastRow becomes 5.
    if (int(m_rows.size()) < row)
        m_rows.resize(std::size_t(row));
    std::vector<Cell> &cells = m_rows[std::size_t(row - 1)];
    if (int(cells.size()) < column)
        cells.resize(std::size_t(column));
    Cell &cell = cells[std::size_t(column - 1)];
    // The column's format is taken only at creation, so a later write does not undo the cell's own
    // format.
    if (!cell.present) {
        cell.present = true;
        cell.style = columnStyleId(column);
    }
    return cell;
}

void Sheet::write(int row, int column, const QString &text)
{
    Cell &c = cellRef(row, column);
    c.text = text;
    // Set for an empty text too, which keeps a written empty cell apart from one that is only
    // formatted.
    c.hasText = true;
}

void Sheet::formatRange(int row1, int col1, int row2, int col2, const std::function<void(Style &)> &change)
{
    std::vector<std::pair<StyleId, StyleId>> seen;
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            Cell &cell = cellRef(r, c);
            cell.style = changed(cell.style, change, seen);
        }
    }
}

void Sheet::merge(int row1, int col1, int row2, int col2)
{
    if (row1 == row2 && col1 == col2)
        return;
    // Makes sure the top-left cell exists, with its column's format, even if nothing is written to
    // it.
    cellRef(row1, col1);
    m_merges.push_back({row1, col1, row2, col2});
}

void Sheet::streamRows(int first, int last, std::function<void(RowCells &)> fill)
{
    if (first < 1 || last < first)
        return;
    // Keeps the ranges sorted by first row, so they may be registered in any order.
    const auto at = std::lower_bound(m_streamed.begin(), m_streamed.end(), first,
                                     [](const StreamedRows &r, int row) { return r.first < row; });
    m_streamed.insert(at, StreamedRows{first, last, std::move(fill)});
}

Cell &RowCells::cellRef(int column)
{
    if (column < 1) {
        m_offSheet = Cell{};
        return m_offSheet;
    }
    if (int(m_cells.size()) < column)
        m_cells.resize(std::size_t(column));
    Cell &cell = m_cells[std::size_t(column - 1)];
    if (!cell.present) {
        cell.present = true;
        cell.style = m_sheet.columnStyleId(column);
    }
    return cell;
}

void RowCells::write(int column, const QString &text)
{
    Cell &c = cellRef(column);
    c.text = text;
    c.hasText = true;
}

void RowCells::merge(int row1, int col1, int row2, int col2)
{
    if (row1 == row2 && col1 == col2)
        return;
    // Unlike Sheet::merge this creates no cell, because the range may start on a later row than
    // the one held here.
    m_merges.push_back({row1, col1, row2, col2});
}

void RowCells::format(int col1, int col2, FormatChange &change)
{
    // Ids mean nothing in another sheet's table. While the sheet stays the same the pairs are
    // kept, so later rows reuse the results of earlier ones.
    if (change.m_owner != &m_sheet) {
        change.m_seen.clear();
        change.m_owner = &m_sheet;
    }
    for (int c = col1; c <= col2; ++c) {
        Cell &cell = cellRef(c);
        cell.style = m_sheet.changed(cell.style, change.m_change, change.m_seen);
    }
}

const std::vector<Cell> &Sheet::rowCells(int row) const
{
    // One shared empty row, so that a reference can be returned for rows the sheet does not hold.
    static const std::vector<Cell> none;
    if (row < 1 || row > int(m_rows.size()))
        return none;
    return m_rows[std::size_t(row - 1)];
}

// Gives null for a gap as well as for a position outside the stored cells. The pointer holds only
// until cells are next added.
const Cell *Sheet::cell(int row, int column) const
{
    const std::vector<Cell> &cells = rowCells(row);
    if (column < 1 || column > int(cells.size()) || !cells[std::size_t(column - 1)].present)
        return nullptr;
    return &cells[std::size_t(column - 1)];
}

QString Sheet::text(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->text : QString();
}

Style Sheet::style(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? m_styles[c->style] : columnStyle(column);
}

} // namespace platform::xlsx
