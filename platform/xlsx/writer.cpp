#include "platform/xlsx/writer.h"

#include "platform/files/replacingfile.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

namespace platform::xlsx {

namespace {

bool isAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// -?(0|[1-9][0-9]{0,14})(\.[0-9]*[1-9])?: an integer part without leading zeros and a fraction
// without trailing ones.
bool isPlainNumber(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && t[i] == u'-')
        ++i;
    if (i >= n || !isAsciiDigit(t[i]))
        return false;
    if (t[i] == u'0') {
        ++i;
    } else {
        const qsizetype start = i;
        while (i < n && isAsciiDigit(t[i]))
            ++i;
        if (i - start > 15)
            return false;
    }
    if (i == n)
        return true;
    if (t[i] != u'.')
        return false;
    ++i;
    const qsizetype fraction = i;
    while (i < n && isAsciiDigit(t[i]))
        ++i;
    return i == n && i > fraction && t[n - 1] != u'0';
}

// -?[1-9][0-9]{0,2}(,[0-9]{3})+: thousands separated by commas.
bool isGroupedNumber(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && t[i] == u'-')
        ++i;
    if (i >= n || !isAsciiDigit(t[i]) || t[i] == u'0')
        return false;
    const qsizetype start = i;
    while (i < n && isAsciiDigit(t[i]))
        ++i;
    if (i - start > 3)
        return false;
    int groups = 0;
    while (i < n) {
        if (t[i] != u',' || n - i < 4)
            return false;
        for (qsizetype k = i + 1; k < i + 4; ++k) {
            if (!isAsciiDigit(t[k]))
                return false;
        }
        i += 4;
        ++groups;
    }
    return groups > 0;
}

} // namespace

StoredValue storedValue(const QString &text, const Style &style)
{
    StoredValue v;
    if (style.numFormat == kTextFormat)
        return v;
    if (isPlainNumber(text)) {
        if (text == QStringLiteral("-0"))
            return v;
        v.isNumber = true;
        v.number = text.toDouble();
    } else if (isGroupedNumber(text)) {
        v.isNumber = true;
        v.number = QString(text).remove(QLatin1Char(',')).toDouble();
        v.numFormat = QStringLiteral("#,##0");
    }
    return v;
}

namespace {

// Formats are made once per distinct style and owned by the workbook.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook *wb) : m_wb(wb) {}

    lxw_format *get(const Style &s, const QString &numFormatOverride = QString())
    {
        const QString num = numFormatOverride.isEmpty() ? s.numFormat : numFormatOverride;
        const auto key = std::make_tuple(s.fontSize, s.bold, s.fontColor.value_or(0x1000000), int(s.hAlign),
                                         int(s.vAlign), num.toStdString(), s.fill.value_or(0x1000000), s.border);
        const auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(m_wb);
        format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (s.fontColor)
            format_set_font_color(f, *s.fontColor);
        switch (s.hAlign) {
        case HAlign::General: break;
        case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case HAlign::Centre: format_set_align(f, LXW_ALIGN_CENTER); break;
        case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        }
        if (s.vAlign == VAlign::Centre)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (!num.isEmpty())
            format_set_num_format(f, num.toUtf8().constData());
        if (s.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, *s.fill);
        }
        if (s.border)
            format_set_border(f, LXW_BORDER_THIN);
        m_formats.emplace(key, f);
        return f;
    }

private:
    lxw_workbook *m_wb;
    std::map<std::tuple<double, bool, unsigned, int, int, std::string, unsigned, bool>, lxw_format *> m_formats;
};

// The workbook formats of one sheet's format ids, looked up once per id.
class SheetFormats {
public:
    SheetFormats(FormatCache &cache, const Sheet &sheet) : m_cache(cache), m_sheet(sheet) {}

    lxw_format *get(StyleId id, bool grouped = false)
    {
        std::vector<lxw_format *> &byId = grouped ? m_grouped : m_plain;
        if (byId.size() <= id)
            byId.resize(std::size_t(id) + 1, nullptr);
        if (!byId[id])
            byId[id] = m_cache.get(m_sheet.styleAt(id), grouped ? QStringLiteral("#,##0") : QString());
        return byId[id];
    }

private:
    FormatCache &m_cache;
    const Sheet &m_sheet;
    std::vector<lxw_format *> m_plain;
    std::vector<lxw_format *> m_grouped;
};

void writeCell(lxw_worksheet *ws, SheetFormats &formats, const Sheet &sheet, int row, int col, const Cell &cell)
{
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(col - 1);
    if (!cell.hasText || cell.text.isEmpty()) {
        worksheet_write_blank(ws, r, c, formats.get(cell.style));
        return;
    }
    const StoredValue v = storedValue(cell.text, sheet.styleAt(cell.style));
    if (v.isNumber) {
        worksheet_write_number(ws, r, c, v.number, formats.get(cell.style, !v.numFormat.isEmpty()));
        return;
    }
    worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), formats.get(cell.style));
}

// The merged ranges of a sheet, for writing row by row. The file keeps rows only in order, so
// a range is announced at its last row and every cell it covers is written with its row: the
// first cell holds the text in the first cell's format, the others are blanks in that format
// unless the sheet has a cell of its own there. Where ranges overlap the later one wins. Ranges
// of streamed rows join as their rows make them, and every range is forgotten with its last
// row, so a long streamed sheet holds only the ranges still open.
class MergePlan {
public:
    explicit MergePlan(const Sheet &sheet) : m_sheet(sheet)
    {
        for (const Sheet::Range &m : sheet.merges())
            add(m, false);
    }

    // A range that a streamed row made; its first cell is its top-left one, read when its row
    // is written.
    void addStreamed(const Sheet::Range &range) { add(range, true); }

    bool empty() const { return m_merges.empty(); }
    int lastColumn(int row) const
    {
        const auto it = m_lastCol.find(row);
        return it == m_lastCol.end() ? 0 : it->second;
    }
    void addRows(std::vector<int> &rows) const
    {
        for (const auto &[row, col] : m_lastCol)
            rows.push_back(row);
    }
    // The first cells of streamed ranges that start on row, which the row holds even when it
    // writes nothing there.
    void addFirstCells(RowCells &cells) const
    {
        for (const auto &[id, m] : m_merges) {
            if (m.streamed && m.box.row1 == cells.row())
                cells.add(m.box.col1);
        }
    }

    // Writes the cell at (row, col) when a range decides it; false leaves it to the row's cells.
    bool writeCovered(lxw_worksheet *ws, SheetFormats &formats, int row, int col, const std::vector<Cell> &cells)
    {
        const Cell *own = col <= int(cells.size()) && cells[std::size_t(col - 1)].present ? &cells[std::size_t(col - 1)]
                                                                                           : nullptr;
        const std::uint64_t k = key(row, col);
        const auto it = m_cover.find(k);
        if (it == m_cover.end() || (own && !m_firsts.count(k)))
            return false;
        Merge &m = m_merges.at(it->second);
        if (row == m.box.row1 && col == m.box.col1 && m.streamed) {
            m.firstText = own ? own->text : QString();
            m.firstStyle = own ? own->style : 0;
        } else if (!m.streamed) {
            const Cell *first = m_sheet.cell(m.given.row1, m.given.col1);
            m.firstText = first ? first->text : QString();
            m.firstStyle = first ? first->style : 0;
        }
        lxw_format *f = formats.get(m.firstStyle);
        if (row == m.box.row1 && col == m.box.col1)
            worksheet_write_string(ws, lxw_row_t(row - 1), lxw_col_t(col - 1), m.firstText.toUtf8().constData(), f);
        else
            worksheet_write_blank(ws, lxw_row_t(row - 1), lxw_col_t(col - 1), f);
        return true;
    }

    // The ranges whose last row is row.
    std::vector<Sheet::Range> endingAt(int row) const
    {
        std::vector<Sheet::Range> out;
        const auto it = m_endingAt.find(row);
        if (it != m_endingAt.end()) {
            for (const int id : it->second)
                out.push_back(m_merges.at(id).box);
        }
        return out;
    }

    // Forgets what a written row needed: its cells' ranges and the ranges that end on it.
    void rowWritten(int row)
    {
        const auto last = m_lastCol.find(row);
        if (last == m_lastCol.end())
            return;
        for (int c = 1; c <= last->second; ++c) {
            m_cover.erase(key(row, c));
            m_firsts.erase(key(row, c));
        }
        m_lastCol.erase(last);
        const auto ending = m_endingAt.find(row);
        if (ending != m_endingAt.end()) {
            for (const int id : ending->second)
                m_merges.erase(id);
            m_endingAt.erase(ending);
        }
    }

private:
    struct Merge {
        Sheet::Range box;     // top-left to bottom-right
        Sheet::Range given;   // as the sheet was given it: its first cell is the text's
        bool streamed = false;
        QString firstText;
        StyleId firstStyle = 0;
    };

    static std::uint64_t key(int row, int col) { return (std::uint64_t(std::uint32_t(row)) << 32) | std::uint32_t(col); }

    void add(const Sheet::Range &m, bool streamed)
    {
        const int id = m_next++;
        const Sheet::Range box{std::min(m.row1, m.row2), std::min(m.col1, m.col2), std::max(m.row1, m.row2),
                               std::max(m.col1, m.col2)};
        m_merges.emplace(id, Merge{box, m, streamed, QString(), 0});
        for (int r = box.row1; r <= box.row2; ++r) {
            for (int c = box.col1; c <= box.col2; ++c)
                m_cover[key(r, c)] = id;
            m_lastCol[r] = std::max(m_lastCol[r], box.col2);
        }
        m_firsts.insert(key(box.row1, box.col1));
        m_endingAt[box.row2].push_back(id);
    }

    const Sheet &m_sheet;
    int m_next = 0;
    std::unordered_map<int, Merge> m_merges;
    std::unordered_map<std::uint64_t, int> m_cover;
    std::set<std::uint64_t> m_firsts;
    std::map<int, int> m_lastCol;
    std::map<int, std::vector<int>> m_endingAt;
};

// Writes columns first to last of a row, as its cells and the sheet's merged ranges have them.
void writeRowCells(lxw_worksheet *ws, SheetFormats &formats, const Sheet &sheet, MergePlan &merges, int row,
                   const std::vector<Cell> &cells, int first, int last)
{
    for (int c = first; c <= last; ++c) {
        const Cell *cell = c <= int(cells.size()) && cells[std::size_t(c - 1)].present ? &cells[std::size_t(c - 1)]
                                                                                         : nullptr;
        if (!merges.empty() && merges.writeCovered(ws, formats, row, c, cells))
            continue;
        if (cell)
            writeCell(ws, formats, sheet, row, c, *cell);
    }
}

// A row's height, its cells, then the merged ranges that end on it.
void writeRow(lxw_worksheet *ws, SheetFormats &formats, const Sheet &sheet, MergePlan &merges, int row,
              const std::vector<Cell> &cells)
{
    if (const auto height = sheet.rowHeight(row))
        worksheet_set_row(ws, lxw_row_t(row - 1), *height, nullptr);
    writeRowCells(ws, formats, sheet, merges, row, cells, 1, std::max(int(cells.size()), merges.lastColumn(row)));
    for (const Sheet::Range &m : merges.endingAt(row)) {
        // Announcing the range blanks its cells; those of this row are written again.
        worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                              lxw_col_t(m.col2 - 1), "", formats.get(0));
        writeRowCells(ws, formats, sheet, merges, row, cells, m.col1, m.col2);
    }
    merges.rowWritten(row);
}

void writeSheet(lxw_workbook *wb, FormatCache &cache, const Sheet &sheet, bool active)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.name().toUtf8().constData());
    if (!ws)
        return;
    SheetFormats formats(cache, sheet);

    worksheet_set_default_row(ws, sheet.defaultRowHeight(), LXW_FALSE);

    std::set<int> columns;
    for (const auto &[c, w] : sheet.columnWidths())
        columns.insert(c);
    for (const auto &[c, id] : sheet.columnStyleIds())
        columns.insert(c);
    for (const int c : columns) {
        const double width = sheet.columnWidth(c).value_or(LXW_DEF_COL_WIDTH);
        lxw_row_col_options options{};
        options.hidden = width <= 0 ? 1 : 0;
        const auto styled = sheet.columnStyleIds().find(c);
        lxw_format *f = styled != sheet.columnStyleIds().end() ? formats.get(styled->second) : nullptr;
        worksheet_set_column_opt(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), width, f, &options);
    }

    // Rows go out strictly in order (the workbook is written in constant memory): the held rows,
    // and between them the streamed ones, each made as it is reached.
    MergePlan merges(sheet);
    std::vector<int> rows;
    for (int r = 1; r <= sheet.lastRow(); ++r) {
        if (!sheet.rowCells(r).empty())
            rows.push_back(r);
    }
    for (const auto &[row, height] : sheet.rowHeights())
        rows.push_back(row);
    merges.addRows(rows);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    std::size_t held = 0;
    const auto writeHeldUntil = [&](int end) {
        for (; held < rows.size() && rows[held] < end; ++held)
            writeRow(ws, formats, sheet, merges, rows[held], sheet.rowCells(rows[held]));
    };
    for (const Sheet::StreamedRows &streamed : sheet.streamedRows()) {
        writeHeldUntil(streamed.first);
        for (int r = streamed.first; r <= streamed.last; ++r) {
            RowCells cells(sheet, r);
            streamed.fill(cells);
            for (const Sheet::Range &m : cells.merges())
                merges.addStreamed(m);
            merges.addFirstCells(cells);
            writeRow(ws, formats, sheet, merges, r, cells.cells());
        }
        // Rows of the range are the range's: the sheet keeps only their heights.
        while (held < rows.size() && rows[held] <= streamed.last)
            ++held;
    }
    writeHeldUntil(std::numeric_limits<int>::max());

    const auto sel = sheet.selection();
    worksheet_set_selection(ws, lxw_row_t(sel.first - 1), lxw_col_t(sel.second - 1), lxw_row_t(sel.first - 1),
                            lxw_col_t(sel.second - 1));
    if (const auto &page = sheet.pageSetup()) {
        if (page->landscape)
            worksheet_set_landscape(ws);
        if (page->centreHorizontally)
            worksheet_center_horizontally(ws);
        worksheet_set_margins(ws, page->leftMargin, page->rightMargin, -1, -1);
        worksheet_set_print_scale(ws, uint16_t(page->scale));
    }
    if (active)
        worksheet_activate(ws);
}

} // namespace

bool writeWorkbook(const QString &path, const Sheet &sheet, QString *error)
{
    return writeWorkbook(path, std::span<const Sheet>(&sheet, 1), 0, error);
}

bool writeWorkbook(const QString &path, std::span<const Sheet> sheets, int activeSheet, QString *error)
{
    // Written beside the target and renamed over it only when complete: a failed write leaves
    // an earlier file of that name as it was.
    platform::files::ReplacingFile out(path);
    if (!out.open()) {
        if (error)
            *error = out.error();
        return false;
    }
    const QByteArray file = QFile::encodeName(out.tempPath());
    // Constant memory: each row goes to the file once the next one starts.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    if (!wb) {
        if (error)
            *error = platform::files::saveFailedText(path);
        return false;
    }
    FormatCache formats(wb);
    for (int i = 0; i < int(sheets.size()); ++i)
        writeSheet(wb, formats, sheets[i], i == activeSheet);

    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = platform::files::saveFailedText(path);
        return false;
    }
    if (!out.commit()) {
        if (error)
            *error = out.error();
        return false;
    }
    return true;
}

} // namespace platform::xlsx
