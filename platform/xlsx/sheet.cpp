#include "platform/xlsx/sheet.h"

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
    if (index < 1 || index > 56)
        return 0xFFFFFF;
    return palette[index - 1];
}

QString columnLetter(int column)
{
    QString letters;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return letters;
}

int columnNumber(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (const QChar ch : letters) {
        const QChar up = ch.toUpper();
        if (up < u'A' || up > u'Z')
            return 0;
        n = n * 26 + (up.unicode() - u'A' + 1);
    }
    return n;
}

void Sheet::setColumnWidth(int column, double width)
{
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
    for (int c = first; c <= last; ++c) {
        auto it = m_columnStyles.find(c);
        if (it == m_columnStyles.end())
            it = m_columnStyles.emplace(c, Style{}).first;
        change(it->second);
    }
    for (auto &[key, cell] : m_cells) {
        if (key.second >= first && key.second <= last)
            change(cell.style);
    }
}

Style Sheet::columnStyle(int column) const
{
    const auto it = m_columnStyles.find(column);
    return it == m_columnStyles.end() ? Style{} : it->second;
}

std::optional<double> Sheet::rowHeight(int row) const
{
    const auto it = m_rowHeights.find(row);
    if (it == m_rowHeights.end())
        return std::nullopt;
    return it->second;
}

Cell &Sheet::cellRef(int row, int column)
{
    auto it = m_cells.find({row, column});
    if (it == m_cells.end()) {
        Cell fresh;
        fresh.style = columnStyle(column);
        it = m_cells.emplace(std::make_pair(row, column), fresh).first;
    }
    return it->second;
}

void Sheet::write(int row, int column, const QString &text)
{
    Cell &c = cellRef(row, column);
    c.text = text;
    c.hasText = true;
}

void Sheet::formatRange(int row1, int col1, int row2, int col2, const std::function<void(Style &)> &change)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            change(cellRef(r, c).style);
}

void Sheet::merge(int row1, int col1, int row2, int col2)
{
    if (row1 == row2 && col1 == col2)
        return;
    cellRef(row1, col1);
    m_merges.push_back({row1, col1, row2, col2});
}

const Cell *Sheet::cell(int row, int column) const
{
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? nullptr : &it->second;
}

QString Sheet::text(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->text : QString();
}

Style Sheet::style(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->style : columnStyle(column);
}

} // namespace platform::xlsx
