#include "desk/printing/excelexport.h"

#include "platform/files/privatefiles.h"
#include "platform/settings/settings.h"
#include "platform/xlsx/writer.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <memory>

namespace desk::printing {

using platform::xlsx::FormatChange;
using platform::xlsx::HAlign;
using platform::xlsx::RowCells;
using platform::xlsx::Sheet;
using platform::xlsx::Style;
using platform::xlsx::VAlign;

namespace {

constexpr unsigned kBlue = 0x0000FF;
constexpr unsigned kWhite = 0xFFFFFF;
const unsigned kGrey = platform::xlsx::paletteColor(15);
const unsigned kBlockYellow = platform::xlsx::paletteColor(36);

void borders(Sheet &s, int row1, int col1, int row2, int col2)
{
    s.formatRange(row1, col1, row2, col2, [](Style &st) { st.border = true; });
}

// Whether grid column c is a key column: among the first `count` shown columns.
std::vector<bool> textColumns(const GridTable &grid, int count)
{
    std::vector<bool> text(std::size_t(grid.maxCols() + 1), false);
    int shown = 0;
    for (int c = 1; c < grid.maxCols(); ++c) {
        text[std::size_t(c)] = shown < count;
        if (grid.colWidth(c) > 0)
            ++shown;
    }
    return text;
}

// Sheet-wide settings and one sheet column per grid column (1 to MaxCols - 1).
void setUpColumns(Sheet &s, const GridTable &grid, int lastCol, int textCount)
{
    s.formatColumns(1, lastCol, [](Style &st) {
        st.vAlign = VAlign::Centre;
        st.hAlign = HAlign::Left;
        st.fontSize = 9;
    });
    s.setDefaultRowHeight(14.5);
    const std::vector<bool> text = textColumns(grid, textCount);
    for (int c = 1; c < grid.maxCols(); ++c) {
        const int align = grid.cell(c, 1).hAlign;
        s.formatColumns(c, c, [&](Style &st) {
            if (align == AlignRight)
                st.hAlign = HAlign::Right;
            else if (align == AlignCentre)
                st.hAlign = HAlign::Centre;
            else if (align == AlignLeft)
                st.hAlign = HAlign::Left;
            st.numFormat = text[std::size_t(c)] ? platform::xlsx::kTextFormat : platform::xlsx::kGeneralFormat;
        });
        s.setColumnWidth(c, grid.colWidth(c));
    }
}

// Title in row 1 and the four condition lines in rows 2 to 5, each merged over three columns
// from firstCol; borders from borderRow to row 5.
void titleBlock(Sheet &s, const ExcelReport &report, int firstCol, int borderRow)
{
    const int lastCol = firstCol + 2;
    s.formatRange(1, firstCol, 1, firstCol, [](Style &st) { st.bold = true; });
    for (int row = 1; row <= 5; ++row) {
        s.merge(row, firstCol, row, lastCol);
        s.formatRange(row, firstCol, row, lastCol,
                      [row](Style &st) { st.hAlign = row == 1 ? HAlign::Centre : HAlign::Left; });
    }
    s.select(1, firstCol);
    s.write(1, firstCol, report.title);
    s.setRowHeight(1, 20);
    for (int i = 0; i < 4; ++i)
        s.write(i + 2, firstCol,
                QStringLiteral(" - ") + report.labels[std::size_t(i)] + QStringLiteral(" : ") + report.values[std::size_t(i)]);
    borders(s, borderRow, firstCol, 5, lastCol);
}

// The format changes of a report's grid rows, each worked out once per format for all of them.
struct RowChanges {
    FormatChange grey{[](Style &st) { st.fill = kGrey; }};
    FormatChange centre{[](Style &st) { st.hAlign = HAlign::Centre; }};
    FormatChange border{[](Style &st) { st.border = true; }};
    FormatChange blue{[](Style &st) { st.fontColor = kBlue; }};
    FormatChange block{[](Style &st) { st.fill = kBlockYellow; }};
};

// Writes grid row r into the sheet row, columns fromCol to MaxCols, skipping columns of width
// minWidth or less; blue text stays blue.
void writeRow(RowCells &row, RowChanges &changes, const GridTable &grid, int r, int fromCol, double minWidth)
{
    for (int c = fromCol; c <= grid.maxCols(); ++c) {
        if (grid.colWidth(c) <= minWidth)
            continue;
        const GridCell &cell = grid.cell(c, r);
        if (cell.fore == kBlue)
            row.format(c, c, changes.blue);
        row.write(c, cell.text);
    }
}

// The grid's rows streamed into sheet rows from firstRow (its header row) on: header shaded and
// centred, each row written by writeGridRow, columns 1 to lastCol bordered. The grid is read while
// the workbook is written.
void streamGrid(Sheet &s, const GridTable &grid, int firstRow, int lastCol,
                std::function<void(RowCells &, RowChanges &, int r)> writeGridRow)
{
    auto changes = std::make_shared<RowChanges>();
    s.streamRows(firstRow, firstRow + grid.maxRows(), [=](RowCells &row) {
        const int r = row.row() - firstRow;
        if (r == 0) {
            row.format(1, lastCol, changes->grey);
            row.format(1, lastCol, changes->centre);
        }
        writeGridRow(row, *changes, r);
        row.format(1, lastCol, changes->border);
    });
    s.select(grid.maxRows() + 1, 1);
}

} // namespace

int lastReportColumn(const GridTable &grid)
{
    for (int c = grid.maxCols() - 1; c >= 1; --c) {
        if (grid.colWidth(c) > 0)
            return c;
    }
    return 1;
}

Sheet listSheet(const GridTable &grid, const ExcelReport &report)
{
    Sheet s;
    const int L = lastReportColumn(grid);
    setUpColumns(s, grid, L, report.keyColumns);
    int blockCol = 1;
    if (s.columnWidth(1).value_or(8.43) < 4) {
        // A narrow first column is the tick column: hidden, and the title moves right of it.
        s.setColumnWidth(1, 0);
        blockCol = 2;
    }
    titleBlock(s, report, blockCol, 1);
    streamGrid(s, grid, 7, L, [grid, L](RowCells &row, RowChanges &changes, int r) {
        writeRow(row, changes, grid, r, 1, 3);
        if (grid.cell(grid.maxCols(), r).back != kWhite)
            row.format(1, L, changes.grey);
    });
    return s;
}

Sheet employeeDutySheet(const GridTable &grid, const ExcelReport &report)
{
    Sheet s;
    const int L = lastReportColumn(grid);
    setUpColumns(s, grid, L, report.keyColumns + 1);
    titleBlock(s, report, 1, 1);
    // The last row holds the totals.
    streamGrid(s, grid, 6, L, [grid, L](RowCells &row, RowChanges &changes, int r) {
        writeRow(row, changes, grid, r, 1, 0);
        if (r == grid.maxRows())
            row.format(1, L, changes.grey);
    });
    return s;
}

Sheet summarySheet(const GridTable &grid, const ExcelReport &report)
{
    Sheet s;
    const int L = lastReportColumn(grid);
    setUpColumns(s, grid, L, report.keyColumns + 1);
    titleBlock(s, report, 1, 2);
    streamGrid(s, grid, 7, L, [grid, L](RowCells &row, RowChanges &changes, int r) {
        if (r == 0) {
            writeRow(row, changes, grid, r, 1, 0);
        } else {
            for (int c = 1; c <= 3 && c <= grid.maxCols(); ++c) {
                if (grid.cell(c, r).fore == kBlue)
                    row.format(c, c, changes.blue);
            }
            writeRow(row, changes, grid, r, 4, 0);
            // A key is written where it, or a key left of it, changes: a month's first row
            // carries the month, and each of its department rows its own name and head count.
            bool changed = r == 1;
            for (int c = 1; c <= 3; ++c) {
                changed = changed || grid.text(c, r) != grid.text(c, r - 1);
                if (changed)
                    row.write(c, grid.text(c, r));
            }
        }
        if (grid.cell(4, r).back != kWhite)
            row.format(1, L, changes.grey);
    });
    return s;
}

Sheet dailySheet(const GridTable &mainGrid, const GridTable &summaryGrid, const ExcelReport &report)
{
    Sheet s;
    const int L = lastReportColumn(mainGrid);
    setUpColumns(s, mainGrid, L, report.keyColumns + 1);
    titleBlock(s, report, 1, 1);

    // The summary block from row 6, then the main block after one empty row; the columns from C
    // to N of rows 6 to 36 are centred whatever lies there.
    const int e = summaryGrid.maxRows() + 6;
    const int b = e + 2;
    constexpr int kCentredTo = 36;
    auto changes = std::make_shared<RowChanges>();
    s.streamRows(6, std::max(kCentredTo, b + mainGrid.maxRows()), [=](RowCells &row) {
        const int sheetRow = row.row();
        if (sheetRow <= e) {
            const int r = sheetRow - 6;
            if (r == 0)
                row.format(1, L, changes->grey);
            writeRow(row, *changes, summaryGrid, r, 1, 0);
            // The first block's lines reach column N whatever the grid's width.
            row.format(1, std::max(L, 14), changes->border);
        } else if (sheetRow >= b && sheetRow <= b + mainGrid.maxRows()) {
            const int r = sheetRow - b;
            if (r == 0) {
                row.format(1, L, changes->grey);
                row.format(1, L, changes->centre);
            }
            writeRow(row, *changes, mainGrid, r, 1, 0);
            row.format(1, L, changes->border);
        }
        if (sheetRow <= kCentredTo)
            row.format(3, 14, changes->centre);
    });
    s.select(mainGrid.maxRows() + 1, 1);
    return s;
}

Sheet monthlySheet(const GridTable &grid, int rowsPerBlock, const ExcelReport &report)
{
    Sheet s;
    // The month grid has no filler column: its last column is the row total "소 계", and it
    // belongs to the block like every day column.
    int lastGridCol = 0;
    for (int c = grid.maxCols(); c >= 0; --c) {
        if (grid.colWidth(c) > 0) {
            lastGridCol = c;
            break;
        }
    }
    const int L = std::max(lastGridCol + 1, 3);
    s.formatColumns(1, L, [](Style &st) {
        st.vAlign = VAlign::Centre;
        st.hAlign = HAlign::Centre;
        st.fontSize = 9;
    });
    s.setDefaultRowHeight(14.5);
    s.formatColumns(2, 3, [](Style &st) { st.hAlign = HAlign::Left; });
    s.setColumnWidth(1, grid.colWidth(0));
    s.setColumnWidth(2, grid.colWidth(1));
    s.setColumnWidth(3, grid.colWidth(1));
    for (int c = 4; c <= L; ++c)
        s.setColumnWidth(c, grid.colWidth(4));
    s.formatColumns(1, L, [](Style &st) { st.numFormat = platform::xlsx::kTextFormat; });

    titleBlock(s, report, 1, 2);
    auto changes = std::make_shared<RowChanges>();
    auto lastMarker = std::make_shared<QString>();
    // A block's merged key cells may reach past the grid's last row.
    const int lastRow = grid.maxRows() + 7 + std::max(rowsPerBlock - 1, 0);
    s.streamRows(7, lastRow, [=](RowCells &row) {
        const int r = row.row() - 7;
        if (r > grid.maxRows())
            return;
        if (r == 0) {
            // The first row of every writing of the sheet starts the blocks afresh.
            lastMarker->clear();
            row.format(1, L, changes->grey);
            row.format(1, L, changes->centre);
        }
        for (int c = 0; c <= grid.maxCols(); ++c) {
            if (grid.colWidth(c) > 0)
                row.write(c + 1, grid.text(c, r));
        }
        const QString marker = grid.text(0, r);
        if (r >= 1 && !marker.trimmed().isEmpty() && marker != *lastMarker) {
            row.format(1, L, changes->block);
            if (rowsPerBlock > 2) {
                for (int c = 1; c <= 3; ++c)
                    row.merge(row.row() + 1, c, row.row() + rowsPerBlock - 1, c);
            }
            *lastMarker = marker;
        }
        row.format(1, L, changes->border);
    });
    if (grid.maxRows() > 10)
        s.select(grid.maxRows() + 1, 1);
    return s;
}

QString reportPath(const QString &title, const QDateTime &when)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = title.trimmed();
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("report");
    return platform::settings::programPath(QStringLiteral("Files/%1_%2.xlsx")
                                               .arg(name, when.toString(QStringLiteral("yyyyMMdd_HHmmss"))));
}

bool writeReport(const Sheet &sheet, const QString &path, QString *error)
{
    return writeReport(std::span<const Sheet>(&sheet, 1), 0, path, error);
}

bool writeReport(std::span<const Sheet> sheets, int activeSheet, const QString &path, QString *error)
{
    // A workbook that fails half-way leaves nothing of itself, and an earlier file stays.
    platform::files::makePrivateFolder(QFileInfo(path).absolutePath());
    return platform::xlsx::writeWorkbook(path, sheets, activeSheet, error);
}

} // namespace desk::printing
