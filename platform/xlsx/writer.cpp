#include "platform/xlsx/writer.h"

#include "platform/files/replacingfile.h"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <map>
#include <set>
#include <tuple>

namespace platform::xlsx {

StoredValue storedValue(const QString &text, const Style &style)
{
    StoredValue v;
    if (style.numFormat == kTextFormat)
        return v;
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]*[1-9])?$"));
    static const QRegularExpression grouped(QStringLiteral("^-?[1-9][0-9]{0,2}(,[0-9]{3})+$"));
    if (plain.match(text).hasMatch()) {
        if (text == QStringLiteral("-0"))
            return v;
        v.isNumber = true;
        v.number = text.toDouble();
    } else if (grouped.match(text).hasMatch()) {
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

void writeCell(lxw_worksheet *ws, FormatCache &formats, int row, int col, const Cell &cell)
{
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(col - 1);
    if (!cell.hasText || cell.text.isEmpty()) {
        worksheet_write_blank(ws, r, c, formats.get(cell.style));
        return;
    }
    const StoredValue v = storedValue(cell.text, cell.style);
    if (v.isNumber) {
        worksheet_write_number(ws, r, c, v.number, formats.get(cell.style, v.numFormat));
        return;
    }
    worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), formats.get(cell.style));
}

} // namespace

namespace {

void writeSheet(lxw_workbook *wb, FormatCache &formats, const Sheet &sheet, bool active)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.name().toUtf8().constData());
    if (!ws)
        return;

    worksheet_set_default_row(ws, sheet.defaultRowHeight(), LXW_FALSE);
    for (const auto &[row, height] : sheet.rowHeights())
        worksheet_set_row(ws, lxw_row_t(row - 1), height, nullptr);

    std::set<int> columns;
    for (const auto &[c, w] : sheet.columnWidths())
        columns.insert(c);
    for (const auto &[c, s] : sheet.columnStyles())
        columns.insert(c);
    for (const int c : columns) {
        const double width = sheet.columnWidth(c).value_or(LXW_DEF_COL_WIDTH);
        lxw_row_col_options options{};
        options.hidden = width <= 0 ? 1 : 0;
        lxw_format *f = sheet.columnStyles().count(c) ? formats.get(sheet.columnStyle(c)) : nullptr;
        worksheet_set_column_opt(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), width, f, &options);
    }

    // A merge writes its first cell; the other cells of the range follow with their own formats.
    std::set<std::pair<int, int>> merged;
    for (const auto &m : sheet.merges()) {
        const Cell *first = sheet.cell(m.row1, m.col1);
        const Cell blank;
        const Cell &c = first ? *first : blank;
        worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                              lxw_col_t(m.col2 - 1), c.text.toUtf8().constData(), formats.get(c.style));
        merged.insert({m.row1, m.col1});
    }
    for (const auto &[key, cell] : sheet.cells()) {
        if (merged.count(key))
            continue;
        writeCell(ws, formats, key.first, key.second, cell);
    }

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
    return writeWorkbook(path, std::vector<Sheet>{sheet}, 0, error);
}

bool writeWorkbook(const QString &path, const std::vector<Sheet> &sheets, int activeSheet, QString *error)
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
    lxw_workbook *wb = workbook_new(file.constData());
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
