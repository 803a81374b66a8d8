/*
 * Turns a grid into ruled pages measured in millimetres. directModel picks the orientation, the
 * rows per page and the column widths from the grid's width sum. directDocument refuses a grid
 * whose widths round to nothing, and otherwise returns a page count with a function that draws one
 * page on request. That function finds its rows from the page index alone and passes the header
 * row and the data rows to drawBand, so pages can be drawn in any order. directPages takes the
 * same route and draws them all at once.
 */
#include "desk/printing/directlayout.h"

#include <algorithm>
#include <cmath>

namespace desk::printing {

using platform::print::Orientation;
using platform::print::Page;

namespace {

// Height in mm of the header band and of one data row.
constexpr double kBand = 5;
constexpr double kBandCellPad = 1;   // mm kept clear between a cell's text and its borders

// The ruled cells of one band: left borders, texts placed by their alignment inside the borders.
void drawBand(Page &page, const GridTable &grid, const DirectModel &m, int row, double bandTop, bool trim,
              const Measure &measure)
{
    float x = 0;
    for (int c = 1; c < grid.maxCols(); ++c) {
        if (grid.colWidth(c) <= 0)
            continue;
        const GridCell &cell = grid.cell(c, row);
        const QString text = trim ? cell.text.trimmed() : cell.text;
        const double width = m.widths[std::size_t(c)];
        page.line(x + 2, bandTop, x + 2, bandTop + kBand);
        // Borders advance in steps rounded to 0.1 mm: a width of 24.04 moves x by 24.0. The steps
        // need not add up to tableWidth exactly.
        const float next = x + std::nearbyint(float(width) * 10.0f) / 10.0f;
        if (!text.isEmpty()) {
            // The cell runs to the next border, and no further than the table's right edge.
            const double cellWidth = double(std::min(next, float(m.tableWidth)) - x);
            const PlacedText placed =
                placeInCell(text, x + 2, cellWidth, cell.hAlign, 8, false, measure, kBandCellPad);
            page.text(placed.x, bandTop + 1, text, placed.points);
        }
        x = next;
    }
    // The right edge is taken from tableWidth and not from x, so it meets the ends of the
    // horizontal rules even when the rounded columns stop short of them or run past.
    page.line(m.tableWidth + 2, bandTop, m.tableWidth + 2, bandTop + kBand);
}

} // namespace

DirectModel directModel(const GridTable &grid)
{
    DirectModel m;
    float sum = 0;
    for (int c = 1; c < grid.maxCols(); ++c)
        sum += float(grid.colWidth(c));
    const bool portrait = sum <= 95.0f;
    m.orientation = portrait ? Orientation::Portrait : Orientation::Landscape;
    m.rowsPerPage = portrait ? 45 : 32;
    m.tableWidth = portrait ? 192 : 275;
    m.pageHeight = portrait ? 275 : 192;
    m.top = portrait ? 15 : 5;
    m.roundedSum = int(std::nearbyint(sum));
    m.widths.assign(std::size_t(grid.maxCols() + 1), 0.0);
    // In portrait with a width sum of 80, a column of width 10 becomes 192 * 10 / 80 = 24 mm. A
    // rounded sum of 0 skips the division and leaves the widths at 0.
    if (m.roundedSum != 0) {
        for (int c = 1; c < grid.maxCols(); ++c)
            m.widths[std::size_t(c)] = double(float(m.tableWidth) * float(grid.colWidth(c)) / float(m.roundedSum));
    }
    return m;
}

std::optional<platform::print::Document> directDocument(const GridTable &grid, const DirectRequest &request,
                                                         const QDateTime &printedAt, double printableWidth,
                                                         const Measure &measureIn)
{
    const Measure measure = measureOrDefault(measureIn);
    const DirectModel m = directModel(grid);
    bool anyColumn = false;
    for (int c = 1; c < grid.maxCols(); ++c)
        anyColumn = anyColumn || grid.colWidth(c) > 0;
    // A single column of width 0.4 ends here, because its sum rounds to 0. A grid with no shown
    // column at all passes this test.
    if (anyColumn && m.roundedSum <= 0)
        return std::nullopt;
    if (printableWidth <= 0)
        printableWidth = platform::print::a4Size(m.orientation).width();

    // A page per rowsPerPage rows, begun only when a row needs it, so a full last page leaves no
    // blank one; the first page stands without rows too.
    const int count = std::max(1, (grid.maxRows() + m.rowsPerPage - 1) / m.rowsPerPage);
    // grid is captured by reference and the rest by value. In portrait, 46 rows make (46 + 44) /
    // 45 = 2 pages, and page index 1 begins at row 46.
    const auto page = [&grid, request, printedAt, printableWidth, measure, m](int index) {
        Page out;
        out.orientation = m.orientation;
        const double top = m.top;
        if (index == 0) {
            out.text(printableWidth / 2 - measure(request.title, 18, true) / 2, top, request.title, 18, true);
            for (int i = 0; i < 3; ++i)
                out.text(2, top + 5 * (i + 1),
                         request.labels[std::size_t(i)] + QStringLiteral(" : ") + request.values[std::size_t(i)]);
            out.text(2, top + 20, QStringLiteral("출력일자 : ") + printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        const int first = index * m.rowsPerPage + 1;
        const int last = std::min(grid.maxRows(), first + m.rowsPerPage - 1);
        // Happens when the grid has no rows: page 0 then has first 1 and last 0, and keeps just
        // its title block.
        if (first > last)
            return out;
        out.text(2, top, QStringLiteral("출력쪽수 : %1").arg(index + 1));
        out.line(2, top + 25, m.tableWidth + 2, top + 25);
        drawBand(out, grid, m, 0, top + 25, true, measure);
        out.line(2, top + 30, m.tableWidth + 2, top + 30);
        out.line(2, top + 30.5, m.tableWidth + 2, top + 30.5);
        // In portrait the rows start at 15 + 31 = 46 mm, so 45 rows of 5 mm end at 271 mm.
        double bandTop = top + 31;
        for (int r = first; r <= last; ++r) {
            drawBand(out, grid, m, r, bandTop, false, measure);
            out.line(2, bandTop + kBand, m.tableWidth + 2, bandTop + kBand);
            bandTop += kBand;
        }
        return out;
    };
    return platform::print::Document{count, page};
}

std::optional<std::vector<Page>> directPages(const GridTable &grid, const DirectRequest &request,
                                             const QDateTime &printedAt, double printableWidth,
                                             const Measure &measure)
{
    const auto document = directDocument(grid, request, printedAt, printableWidth, measure);
    if (!document)
        return std::nullopt;
    return platform::print::pagesOf(*document);
}

} // namespace desk::printing
