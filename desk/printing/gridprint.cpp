/*
 * Prints a grid with its headers and footers, and translates the control strings that describe
 * those. parseHeaderString turns a control string into cells, and headerString writes cells back
 * into a string. gridPrintDocument measures the header and footer first, fits the table into the
 * space left between them by scaling, splits columns and rows into pages, and returns a function
 * that draws a page by index. rangedDocument then narrows such a document to the pages asked for.
 * Lengths are in mm, while the margins arrive in twips and the grid's widths in characters.
 */
#include "desk/printing/gridprint.h"

#include "desk/printing/previewlayout.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace desk::printing {

using platform::print::Orientation;
using platform::print::Page;

namespace {

// 1440 twips make one inch of 25.4 mm, about 56.7 twips per mm.
constexpr double kTwipsPerMm = 1440.0 / 25.4;
constexpr double kMmPerChar = 1.9;    // one character of the grid's 8-point font
constexpr double kRowMm = 5.0;
constexpr double kPointMm = 25.4 / 72.0;

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The codes after /n set up a right-hand cell in row 2 that has no text. bandLines stops at the
// last row with text, so that row adds no height to the header.
QString previewHeader(const QString &title)
{
    return QStringLiteral("/c/fb1/fz\"18\"") + title + QStringLiteral("/n/fz\"8\"/fb0/fu0/r");
}

// The font codes stand before /r, and the font stays pending until /c, so the date on the right
// and the page number in the centre share it.
QString previewFooter(int size)
{
    return QStringLiteral("/fz\"%1\"/fb0/fu0/r출력일자: /date /time/c/p").arg(size);
}

GridPrintSettings previewSettings(const GridTable &grid, const QString &title)
{
    GridPrintSettings s;
    s.header = previewHeader(title);
    s.footer = previewFooter(8);
    // The running sum is kept whole, as the grid adds widths up.
    double sum = 0;
    // Column 0, the row header, counts too. Rounding after each addition differs from rounding the
    // total: 10.4 + 10.4 gives 10, then 20, not 21.
    for (int c = 0; c <= grid.maxCols(); ++c)
        sum = std::nearbyint(sum + grid.colWidth(c));
    const double pageWidthTwips = 210.0 * kTwipsPerMm;
    // A width unit counts as 2.54 mm here, not as kMmPerChar. The A4 width of 210 mm is about
    // 11906 twips, so a sum of 82 (about 11810) stays portrait and 83 (about 11953) turns
    // landscape.
    s.orientation = sum * 2.54 * 56.7 > pageWidthTwips ? Orientation::Landscape : Orientation::Portrait;
    return s;
}

// Reads the string from left to right, keeping a current row, a current column and a pending font.
// An empty string is valid and gives an empty grid. On failure the cells read so far stay in grid,
// and error, which may be null, receives the message.
bool parseHeaderString(const QString &text, HeaderGrid &grid, QString *error)
{
    grid = HeaderGrid{};
    if (text.isEmpty())
        return true;
    int row = 1;
    int col = 1;
    HeaderFont pending;
    // Rows beyond kRows give null: their codes are still read and checked, but their text is
    // dropped.
    const auto cell = [&]() -> HeaderCell * { return row >= 1 && row <= HeaderGrid::kRows ? &grid.at(row, col) : nullptr; };
    const auto fail = [&](const char *message) {
        if (error)
            *error = QString::fromLatin1(message);
        return false;
    };
    const int n = int(text.size());
    int pos = 0;
    while (pos < n - 1) {
        if (text[pos] != QLatin1Char('/')) {
            const int slash = int(text.indexOf(QLatin1Char('/'), pos));
            // A run of text must be followed by a slash within 99 characters. "/cABC" fails
            // because nothing ends its text, whereas "/cABC/n" is accepted.
            if (slash < 0 || slash - pos > 99)
                return fail("Error parsing TEXT");
            // Text after a page, date or time code belongs to the same cell ("출력일자: /date /time").
            if (HeaderCell *c = cell())
                c->text += text.mid(pos, slash - pos);
            pos = slash;
            continue;
        }
        const QChar code = text[pos + 1];
        if (code == u'n') {
            // The column is kept, so text after /n without an alignment code goes into the same
            // column of the next row.
            ++row;
            pos += 2;
        } else if (code == u'l' || code == u'c' || code == u'r') {
            // Left, centre and right are columns 1, 3 and 5. The cell takes the pending font at
            // this moment; font codes read later apply from the next alignment code on.
            col = code == u'l' ? 1 : code == u'c' ? 3 : 5;
            if (HeaderCell *c = cell())
                c->font = pending;
            pos += 2;
        } else if (code == u'p' || code == u'd' || code == u't') {
            if (HeaderCell *c = cell()) {
                c->placeholder = true;
                c->text += code == u'p' ? kPagePlaceholder : code == u'd' ? kDatePlaceholder : kTimePlaceholder;
            }
            // /date and /time are recognised by their first letter and skipped as five characters,
            // /p as two.
            pos += code == u'p' ? 2 : 5;
        } else if (code == u'f' && pos + 2 < n) {
            const QChar kind = text[pos + 2];
            if (kind == u'n' || kind == u'z') {
                const int open = pos + 3;
                const int close = open + 1 < n ? int(text.indexOf(QLatin1Char('"'), open + 1)) : -1;
                if (open >= n || text[open] != QLatin1Char('"') || close < 0 || close - open - 1 > 100)
                    return fail(kind == u'n' ? "Error parsing FONT NAME" : "Error parsing FONT SIZE");
                const QString value = text.mid(open + 1, close - open - 1);
                if (kind == u'n')
                    pending.face = value;
                else
                    pending.size = int(std::nearbyint(value.toDouble()));
                pos = close + 1;
            } else if (kind == u'b' || kind == u'i' || kind == u'u' || kind == u'k') {
                // Any character other than 0 switches the style on; a string that ends here
                // switches it off.
                const bool on = pos + 3 < n && text[pos + 3] != QLatin1Char('0');
                (kind == u'b' ? pending.bold : kind == u'i' ? pending.italic : kind == u'u' ? pending.underline
                                                                                         : pending.strike) = on;
                pos += 4;
            } else {
                pos += 3;
            }
        } else {
            pos += 2;
        }
    }
    return true;
}

// Writes the font codes before the alignment code, because parseHeaderString gives a cell the font
// that is pending when its alignment code is read.
QString headerCellString(const HeaderCell &cell, int col)
{
    QString s = QStringLiteral("/fn\"") + cell.font.face + QStringLiteral("\"/fz\"") + QString::number(cell.font.size)
        + QStringLiteral("\"/fb") + flag(cell.font.bold) + QStringLiteral("/fi") + flag(cell.font.italic)
        + QStringLiteral("/fu") + flag(cell.font.underline) + QStringLiteral("/fk") + flag(cell.font.strike);
    s += col == 1 ? QStringLiteral("/l") : col == 3 ? QStringLiteral("/c") : QStringLiteral("/r");
    // Placeholders become their codes where they stand, so text around them is kept.
    QString rest = cell.text;
    while (!rest.isEmpty()) {
        int at = -1;
        QString code;
        int length = 0;
        for (const auto &[placeholder, c] : {std::pair{kPagePlaceholder, QStringLiteral("/p")},
                                             std::pair{kDatePlaceholder, QStringLiteral("/date")},
                                             std::pair{kTimePlaceholder, QStringLiteral("/time")}}) {
            const int i = int(rest.indexOf(placeholder));
            // Keeps the placeholder that stands furthest left in the rest of the text, so the
            // pieces come out in their original order whichever kind comes first.
            if (i >= 0 && (at < 0 || i < at)) {
                at = i;
                code = c;
                length = int(placeholder.size());
            }
        }
        if (at < 0) {
            s += rest;
            break;
        }
        s += rest.left(at) + code;
        rest = rest.mid(at + length);
    }
    return s;
}

QString headerString(const HeaderGrid &grid)
{
    int last = 0;
    for (int r = 1; r <= HeaderGrid::kRows; ++r)
        for (int c : {1, 3, 5})
            if (!grid.at(r, c).text.isEmpty())
                last = r;
    QString s;
    for (int r = 1; r <= last; ++r) {
        for (int c : {1, 3, 5})
            if (!grid.at(r, c).text.isEmpty())
                s += headerCellString(grid.at(r, c), c);
        // Empty rows above the last filled one get their /n too, which keeps the row numbers. The
        // final /n also supplies the slash that parseHeaderString needs to end the last text.
        s += QStringLiteral("/n");
    }
    return s;
}

namespace {

// The lines of a header or footer with the placeholders filled in; the height of each line.
struct BandLine {
    // Left, centre and right cell, from grid columns 1, 3 and 5.
    std::array<HeaderCell, 3> cells;
    double height = 0;
};

std::vector<BandLine> bandLines(const QString &control)
{
    HeaderGrid grid;
    // The result is not looked at: when the string has an error, the cells read before it still
    // make up the band.
    parseHeaderString(control, grid);
    int last = 0;
    for (int r = 1; r <= HeaderGrid::kRows; ++r)
        for (int c : {1, 3, 5})
            if (!grid.at(r, c).text.isEmpty())
                last = r;
    std::vector<BandLine> lines;
    for (int r = 1; r <= last; ++r) {
        BandLine line;
        double points = 0;
        for (int i = 0; i < 3; ++i) {
            line.cells[std::size_t(i)] = grid.at(r, i * 2 + 1);
            points = std::max(points, double(line.cells[std::size_t(i)].font.size > 0 ? line.cells[std::size_t(i)].font.size : 8));
        }
        // The largest font of the row sets its height in mm, with 30% added as leading: 8 points
        // give 8 * 0.353 * 1.3, about 3.7 mm. Cells without text count as well, so an empty row
        // between filled ones keeps its space.
        line.height = points * kPointMm * 1.3;
        lines.push_back(line);
    }
    return lines;
}

QString fill(QString text, int page, const QDateTime &when)
{
    text.replace(kPagePlaceholder, QString::number(page));
    text.replace(kDatePlaceholder, when.toString(QStringLiteral("yyyy-MM-dd")));
    text.replace(kTimePlaceholder, when.toString(QStringLiteral("HH:mm:ss")));
    return text;
}

// Draws the lines downwards from top. Text is neither wrapped nor shortened, so a long centred or
// right-aligned text can start left of the given left edge.
void gridprintDrawBand(Page &page, const std::vector<BandLine> &lines, double top, double left, double width, int pageNo,
              const QDateTime &when)
{
    double y = top;
    for (const BandLine &line : lines) {
        for (int i = 0; i < 3; ++i) {
            const HeaderCell &cell = line.cells[std::size_t(i)];
            if (cell.text.isEmpty())
                continue;
            const QString text = fill(cell.text, pageNo, when);
            const double points = cell.font.size > 0 ? cell.font.size : 8;
            const double w = platform::print::textWidthMm(text, points, cell.font.bold);
            const double x = i == 0 ? left : i == 1 ? left + (width - w) / 2 : left + width - w;
            platform::print::TextItem t;
            t.x = x;
            t.y = y;
            t.text = text;
            t.points = points;
            t.bold = cell.font.bold;
            t.italic = cell.font.italic;
            t.underline = cell.font.underline;
            t.strikeOut = cell.font.strike;
            t.family = cell.font.face;
            page.texts.push_back(t);
        }
        y += line.height;
    }
}

double bandHeight(const std::vector<BandLine> &lines)
{
    double h = 0;
    for (const auto &l : lines)
        h += l.height;
    return h;
}

} // namespace

// The work that depends on the whole table, such as scale and page breaks, is done once here; the
// returned function draws single pages from it. It refers to grid, which must outlive the
// document.
platform::print::Document gridPrintDocument(const GridTable &grid, const GridPrintSettings &s, const QDateTime &printedAt)
{
    const Measure measure = measureOrDefault({});
    const QSizeF paper = platform::print::a4Size(s.orientation);
    const double left = s.marginLeft / kTwipsPerMm, right = s.marginRight / kTwipsPerMm;
    const double top = s.marginTop / kTwipsPerMm, bottom = s.marginBottom / kTwipsPerMm;
    const auto header = bandLines(s.header);
    const auto footer = bandLines(s.footer);
    const double areaW = std::max(10.0, paper.width() - left - right);
    const double areaTop = top + bandHeight(header) + 2;
    // The header and footer each keep 2 mm clear of the table. The floor of 10 mm keeps the area
    // positive when margins or bands use up the paper.
    const double areaH = std::max(10.0, paper.height() - bottom - bandHeight(footer) - 2 - areaTop);

    int c1 = 1, c2 = grid.maxCols(), r1 = 1, r2 = grid.maxRows();
    if (s.range == PrintRange::CellRange) {
        // The corners may come in either order. The upper limit of at least 1 keeps the clamp
        // valid for an empty grid, where r1 = 1 and r2 = 0 then give no data rows.
        c1 = std::clamp(std::min(s.col, s.col2), 1, std::max(1, grid.maxCols()));
        c2 = std::clamp(std::max(s.col, s.col2), 1, grid.maxCols());
        r1 = std::clamp(std::min(s.row, s.row2), 1, std::max(1, grid.maxRows()));
        r2 = std::clamp(std::max(s.row, s.row2), 0, grid.maxRows());
    }
    std::vector<int> cols;
    for (int c = c1; c <= c2; ++c)
        if (grid.colWidth(c) > 0)
            cols.push_back(c);
    // The row header is at least 4 characters wide, 7.6 mm, even if grid column 0 is narrower or
    // hidden.
    const double rowHeaderW = s.rowHeaders ? std::max(grid.colWidth(0), 4.0) * kMmPerChar : 0;
    double tableW = rowHeaderW;
    for (int c : cols)
        tableW += grid.colWidth(c) * kMmPerChar;
    const int dataRows = std::max(0, r2 - r1 + 1);
    const double tableH = (dataRows + (s.colHeaders ? 1 : 0)) * kRowMm;

    // SmartPrint shrinks a table that is too wide and never enlarges: 380 mm on an area of 190 mm
    // gives 0.5. BestFit can also enlarge, up to the tighter of its width and height limits. A
    // zoom factor of 0 or less counts as 1.
    double scale = 1.0;
    if (s.scaling == PrintScaling::Zoom)
        scale = s.zoomFactor > 0 ? s.zoomFactor : 1.0;
    else if (s.scaling == PrintScaling::SmartPrint && tableW > areaW)
        scale = areaW / tableW;
    else if (s.scaling == PrintScaling::BestFit)
        scale = std::min(areaW * std::max(1, s.bestFitWide) / std::max(tableW, 1.0),
                         areaH * std::max(1, s.bestFitTall) / std::max(tableH, 1.0));
    scale = std::clamp(scale, 0.1, 4.0);
    const double rowH = kRowMm * scale;
    const double points = 8 * scale;

    // Column groups that fit across a page, row groups that fit down; pages go down, then across.
    std::vector<std::vector<int>> groups(1);
    double used = rowHeaderW * scale;
    for (int c : cols) {
        const double w = grid.colWidth(c) * kMmPerChar * scale;
        // The test for an empty group lets a column wider than the page stand alone instead of
        // opening groups endlessly. With 190 mm and three columns of 80 mm, the third would reach
        // 240 mm and starts the second group.
        if (!groups.back().empty() && used + w > areaW) {
            groups.emplace_back();
            used = rowHeaderW * scale;
        }
        groups.back().push_back(c);
        used += w;
    }
    // The repeated column header takes one row from each page: 250 mm with 5 mm rows holds 49 data
    // rows, so 100 rows need 3 pages. At least one row goes on a page, however large the scale.
    const int perPage = std::max(1, int((areaH - (s.colHeaders ? rowH : 0)) / rowH));
    const int rowPages = std::max(1, (dataRows + perPage - 1) / perPage);

    // Page i is row page i % rowPages of column group i / rowPages, laid out when it is drawn.
    const auto page = [&grid, s, printedAt, measure, paper, left, top, bottom, header, footer, areaW, areaTop, areaH,
                       r1, r2, rowHeaderW, scale, rowH, points, groups, perPage, rowPages](int index) {
        // With 3 row pages, index 4 is column group 1, row page 1.
        const std::vector<int> &group = groups[std::size_t(index / rowPages)];
        const int rp = index % rowPages;
        double groupW = rowHeaderW * scale;
        for (int c : group)
            groupW += grid.colWidth(c) * kMmPerChar * scale;
        Page page;
        page.orientation = s.orientation;
        const int pageNo = index + 1;
        gridprintDrawBand(page, header, top, left, areaW, pageNo, printedAt);
        gridprintDrawBand(page, footer, paper.height() - bottom - bandHeight(footer), left, areaW, pageNo, printedAt);
        const int first = r1 + rp * perPage;
        const int last = std::min(r2, first + perPage - 1);
        const int lines = (last - first + 1) + (s.colHeaders ? 1 : 0);
        // Centring uses the width of this column group and the rows on this page, so a short last
        // page is centred by its own height.
        const double x0 = left + (s.centreH ? std::max(0.0, (areaW - groupW) / 2) : 0);
        const double y0 = areaTop + (s.centreV ? std::max(0.0, (areaH - lines * rowH) / 2) : 0);
        const auto drawRow = [&](int r, double y) {
            double x = x0;
            // Draws a cell at x with its left grid line and moves x on, so the calls must follow
            // the column order. The right and bottom lines are added after the last cell.
            const auto put = [&](const GridCell &cell, double w) {
                if (s.gridLines)
                    page.line(x, y, x, y + rowH);
                if (!cell.text.isEmpty()) {
                    // Titles are centred unless their cell is right-aligned.
                    const int align = r == 0 && cell.hAlign != AlignRight ? int(AlignCentre) : cell.hAlign;
                    const PlacedText placed = placeInCell(cell.text, x, w, align, points, r == 0, measure, 0.8);
                    page.text(placed.x, y + 0.8 * scale, cell.text, placed.points, r == 0);
                }
                x += w;
            };
            if (s.rowHeaders) {
                GridCell head = grid.cell(0, r);
                // A data row without header text of its own shows its grid row number, which runs
                // on across pages.
                if (r > 0 && head.text.isEmpty())
                    head.text = QString::number(r);
                head.hAlign = AlignCentre;
                put(head, rowHeaderW * scale);
            }
            for (int c : group)
                put(grid.cell(c, r), grid.colWidth(c) * kMmPerChar * scale);
            if (s.gridLines) {
                page.line(x, y, x, y + rowH);
                page.line(x0, y + rowH, x, y + rowH);
            }
        };
        double y = y0;
        if (s.colHeaders) {
            drawRow(0, y);
            y += rowH;
        }
        // After the loop y is the bottom of the last row, which the border below relies on.
        for (int r = first; r <= last; ++r, y += rowH)
            drawRow(r, y);
        // The grid lines draw nothing above the first row; the top edge comes from this border.
        if (s.border && lines > 0) {
            page.line(x0, y0, x0 + groupW, y0);
            page.line(x0, y, x0 + groupW, y);
            page.line(x0, y0, x0, y);
            page.line(x0 + groupW, y0, x0 + groupW, y);
        }
        return page;
    };
    // There is at least one column group and one row page, so an empty grid still gives one page
    // with header and footer.
    return {int(groups.size()) * rowPages, page};
}

// Lays out all pages at once, so memory grows with the page count; gridPrintDocument draws them
// one by one.
std::vector<Page> gridPrintPages(const GridTable &grid, const GridPrintSettings &s, const QDateTime &printedAt)
{
    return platform::print::pagesOf(gridPrintDocument(grid, s, printedAt));
}

// Wraps the document without drawing anything. Pages keep the numbers printed on them in the full
// document. A cell range is not handled here, because gridPrintDocument has applied it already.
platform::print::Document rangedDocument(const platform::print::Document &document, const GridPrintSettings &s)
{
    int from = 1, to = document.count;
    if (s.range == PrintRange::CurrentPage)
        from = to = s.currentPage;
    else if (s.range == PrintRange::PageRange) {
        // The two ends may come in either order.
        from = std::min(s.pageStart, s.pageEnd);
        to = std::max(s.pageStart, s.pageEnd);
    }
    from = std::max(1, from);
    to = std::min(to, document.count);
    // Of 10 pages, a range of 8 to 20 becomes 8 to 10: three pages, with index 0 drawing page
    // index 7. A range of 12 to 15 lies past the end and gives a count of 0.
    return {std::max(0, to - from + 1), [document, from](int index) { return document.page(from - 1 + index); }};
}

std::vector<Page> rangedPages(const std::vector<Page> &pages, const GridPrintSettings &s)
{
    return platform::print::pagesOf(rangedDocument(platform::print::documentOf(pages), s));
}

QStringList previewZoomTexts()
{
    return {QStringLiteral("200%"),      QStringLiteral("150%"),        QStringLiteral("100%"),
            QStringLiteral("75%"),       QStringLiteral("50%"),         QStringLiteral("25%"),
            QStringLiteral("10%"),       QStringLiteral("Page Width"),  QStringLiteral("Page Height"),
            QStringLiteral("Whole Page"), QStringLiteral("Two Pages"),  QStringLiteral("Three Pages"),
            QStringLiteral("Four Pages"), QStringLiteral("Six Pages")};
}

} // namespace desk::printing
