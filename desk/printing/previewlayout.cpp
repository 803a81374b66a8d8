/*
 * Turns a grid into preview pages of lines and texts in millimetres. previewModel() first picks
 * the orientation and scales the columns; previewPage() then draws one page from that model,
 * taking its rows from pageRows() and fitting each cell text with placeInCell(). The model must
 * come from the same grid, because its widths are indexed by grid column. Nothing is kept between
 * calls, so pages can be drawn in any order.
 */
#include "desk/printing/previewlayout.h"

#include <algorithm>
#include <cmath>

namespace desk::printing {

using platform::print::Orientation;
using platform::print::Page;

namespace {

constexpr double kTextPoints = 8;
constexpr double kTitlePoints = 18;
constexpr double kRowHeight = 5;
constexpr double kCellPad = 1;   // mm kept clear between a cell's text and its borders

} // namespace

// Calling an empty std::function throws, so previewPage() resolves its measure here once before
// placing texts.
Measure measureOrDefault(const Measure &measure)
{
    if (measure)
        return measure;
    return [](const QString &text, double points, bool bold) {
        return platform::print::textWidthMm(text, points, bold);
    };
}

PlacedText placeInCell(const QString &text, double left, double width, int align, double points, bool bold,
                       const Measure &measure, double pad)
{
    // With width 20 and pad 1 the room is 18; a text 24 mm wide at 8 points is tried at 8 * 18 /
    // 24 = 6 points. Without room, or with a text of no width, the size stays as given.
    const double room = width - 2 * pad;
    double size = points;
    double textWidth = measure(text, size, bold);
    if (textWidth > room && room > 0 && textWidth > 0) {
        // Widths grow nearly, not exactly, in proportion to the size: the proportional size
        // first, then down in small steps until the text fits (a point is the floor, for a
        // measure that does not scale).
        constexpr double smallest = 1;
        size = std::max(smallest, points * room / textWidth);
        textWidth = measure(text, size, bold);
        while (textWidth > room && size > smallest) {
            size = std::max(smallest, size - 0.1);
            textWidth = measure(text, size, bold);
        }
    }
    // The x of right and centred texts uses the width measured at the final size, so shrinking
    // must come first.
    double x = left + pad;
    if (align == AlignRight)
        x = left + width - pad - textWidth;
    else if (align == AlignCentre)
        x = left + (width - textWidth) / 2;
    return {x, size};
}

HeaderVariant headerVariantFor(const QString &key1, const QString &key2)
{
    if (key1.isEmpty())
        return HeaderVariant::Centred;
    if (key1 == QStringLiteral("A") && key2 == QStringLiteral("A"))
        return HeaderVariant::Centred;
    return HeaderVariant::Keyed;
}

PreviewModel previewModel(const GridTable &grid)
{
    PreviewModel m;
    float exact = 0;
    // The grid's last column is left out here and in every loop over columns below, even when it
    // has a width.
    for (int c = 1; c < grid.maxCols(); ++c)
        exact += float(grid.colWidth(c));
    const bool portrait = exact < 95.0f;
    m.orientation = portrait ? Orientation::Portrait : Orientation::Landscape;
    // 45 rows of 5 mm below the 26 mm header end at 15 + 26 + 225 = 266 mm of A4's 297; in
    // landscape 32 rows end at 5 + 26 + 160 = 191 of 210.
    m.rowsPerPage = portrait ? 45 : 32;
    m.pageWidth = portrait ? 192 : 275;
    m.top = portrait ? 15 : 5;
    m.left = 4;
    // A part-filled last page counts: 46 portrait rows give 2 pages, 45 give 1 and none give 0.
    m.pageCount = grid.maxRows() / m.rowsPerPage + (grid.maxRows() % m.rowsPerPage != 0 ? 1 : 0);

    // The running sum is kept whole (halves to even) on the way, so the scaled widths need not
    // add up to the table width; the right border stays where it is regardless.
    float whole = 0;
    // Widths 10.5 and 10.5 run 10, then 20, where the exact sum is 21.
    for (int c = 1; c < grid.maxCols(); ++c)
        whole = std::nearbyint(float(grid.colWidth(c)) + whole);
    m.widths.assign(std::size_t(grid.maxCols() + 1), 0.0);
    // A grid whose printed widths round to nothing prints no columns rather than dividing by 0.
    if (whole > 0) {
        for (int c = 1; c < grid.maxCols(); ++c) {
            if (grid.colWidth(c) > 0)
                m.widths[std::size_t(c)] = double(float(m.pageWidth) * float(grid.colWidth(c)) / whole);
        }
    }
    return m;
}

std::pair<int, int> pageRows(const GridTable &grid, const PreviewModel &model, int pageIndex)
{
    // Page index 1 of 50 portrait rows gives 46 to 50.
    const int first = pageIndex * model.rowsPerPage + 1;
    const int end = (pageIndex + 1) * model.rowsPerPage;
    const int last = grid.maxRows() <= end ? grid.maxRows() : end;
    return {first, last};
}

Page previewPage(const GridTable &grid, const PrintRequest &request, const PreviewModel &m, int pageIndex,
                 const QDateTime &printedAt, const Measure &measureIn)
{
    const Measure measure = measureOrDefault(measureIn);
    Page page;
    page.orientation = m.orientation;
    const double T = m.top;
    const double right = m.pageWidth + m.left;

    // Half the title's width is taken as 2 mm a character: six characters start 12 mm left of the
    // middle, at 84 in a centred portrait title and 93 in a keyed one.
    const double n = 2.0 * request.title.size();
    const double titleX = request.variant == HeaderVariant::Centred ? m.pageWidth / 2.0 - n : 105.0 - n;
    page.text(titleX, T, request.title, kTitlePoints, true);
    page.text(m.pageWidth - 17, T,
              QStringLiteral("Page : %1 of %2").arg(pageIndex + 1).arg(m.pageCount));
    for (int i = 0; i < 3; ++i)
        page.text(4, T + 5 * i, request.labels[std::size_t(i)] + QStringLiteral(" : ") + request.values[std::size_t(i)]);
    page.text(4, T + 15, QStringLiteral("출력일자 : ") + printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    page.line(4, T + 20, right, T + 20);
    page.line(4, T + 20, 4, T + 26);
    double x = 4;
    for (int c = 1; c < grid.maxCols(); ++c) {
        const double w = m.widths[std::size_t(c)];
        if (w <= 0)
            continue;
        const QString title = grid.text(c, 0).trimmed();
        const PlacedText placed = placeInCell(title, x, w, AlignCentre, kTextPoints, false, measure, kCellPad);
        page.text(placed.x, T + 21, title, placed.points);
        x += w;
        page.line(x, T + 20, x, T + 26);
    }
    page.line(right, T + 20, right, T + 26);
    // The band closes with a double rule, and the row lines start at its lower one.
    page.line(4, T + 25.5, right, T + 25.5);
    page.line(4, T + 26, right, T + 26);

    const auto [first, last] = pageRows(grid, m, pageIndex);
    double y = T + 26;
    for (int r = first; r <= last; ++r) {
        page.line(4, y, 4, y + kRowHeight);
        page.line(right, y, right, y + kRowHeight);
        double cx = 4;
        for (int c = 1; c < grid.maxCols(); ++c) {
            const double w = m.widths[std::size_t(c)];
            if (w <= 0)
                continue;
            // The const table returns the cell by value; the reference keeps that copy alive to
            // the end of the loop body.
            const GridCell &cell = grid.cell(c, r);
            if (!cell.text.isEmpty()) {
                const PlacedText placed =
                    placeInCell(cell.text, cx, w, cell.hAlign, kTextPoints, false, measure, kCellPad);
                page.text(placed.x, y + 1, cell.text, placed.points);
            }
            cx += w;
            page.line(cx, y, cx, y + kRowHeight);
        }
        page.line(m.left, y + kRowHeight, m.pageWidth + m.left, y + kRowHeight);
        y += kRowHeight;
    }
    return page;
}

std::vector<Page> previewPages(const GridTable &grid, const PrintRequest &request, const QDateTime &printedAt,
                               const Measure &measure)
{
    const PreviewModel m = previewModel(grid);
    std::vector<Page> pages;
    for (int p = 0; p < m.pageCount; ++p)
        pages.push_back(previewPage(grid, request, m, p, printedAt, measure));
    return pages;
}

} // namespace desk::printing
