// Page layouts of the preview and of direct printing, checked as placed items (mm) with a fixed
// text measure of 2 mm per character.
#include "desk/printing/directlayout.h"
#include "desk/printing/previewlayout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace desk::printing;
using platform::print::LineItem;
using platform::print::Orientation;
using platform::print::Page;
using platform::print::TextItem;

namespace {

// Feeds small grids through the two layout paths and looks up the resulting texts and lines by
// content and position. In the preview path, previewModel derives orientation, scaled widths and
// page count from a grid, and previewPage then lays out one page from that model, so both need the
// same grid. The direct path does all of it in one call, directPages, which returns no value when
// there is nothing to print. Print time and text measure are passed in, so the expected
// coordinates can be worked out by hand.
const QDateTime kPrinted(QDate(2006, 4, 20), QTime(9, 30, 5));

// Point size and weight are ignored, so centred and right-aligned positions follow from the text
// length alone: "right" has 5 characters and measures 10 mm.
double fixedMeasure(const QString &text, double, bool)
{
    return 2.0 * text.size();
}

// A grid with the given printed column widths plus the filler column the list screens end with.
GridTable makeGrid(const std::vector<double> &widths, int rows)
{
    // One column more than there are widths, for the filler; row 0 takes the headings H1, H2 and
    // so on.
    GridTable g(int(widths.size()) + 1, rows);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        g.setColWidth(int(i) + 1, widths[i]);
        g.setText(int(i) + 1, 0, QStringLiteral("H%1").arg(i + 1));
    }
    g.setColWidth(int(widths.size()) + 1, 40);   // the filler column never prints
    // The text names its row and column, so finding r46c1 on a page tells which row stands there.
    // The filler column gets no text.
    for (int r = 1; r <= rows; ++r)
        for (std::size_t i = 0; i < widths.size(); ++i)
            g.setText(int(i) + 1, r, QStringLiteral("r%1c%2").arg(r).arg(i + 1));
    return g;
}

// Returns the first exact match, or null. The pointer leads into the page, so with a temporary
// page it may be used only within the same expression.
const TextItem *findText(const Page &page, const QString &text)
{
    for (const auto &t : page.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

// Allows 0.001 mm for floating-point error. The ends are compared in drawing order, so a line
// drawn from y2 up to y1 does not match.
bool hasVertical(const Page &page, double x, double y1, double y2)
{
    return std::any_of(page.lines.begin(), page.lines.end(), [&](const LineItem &l) {
        return std::abs(l.x1 - x) < 1e-3 && std::abs(l.x2 - x) < 1e-3 && std::abs(l.y1 - y1) < 1e-3
            && std::abs(l.y2 - y2) < 1e-3;
    });
}

PrintRequest request(HeaderVariant variant, const QString &title = QStringLiteral("사원명부목록"))
{
    PrintRequest r;
    r.title = title;
    r.labels = {QStringLiteral("재직구분"), QStringLiteral("부서구분"), QStringLiteral("사원구분")};
    r.values = {QStringLiteral("재직"), QStringLiteral("전체"), QStringLiteral("정규직")};
    r.variant = variant;
    return r;
}

} // namespace

TEST(PreviewModel, OrientationFollowsTheExactWidthSum)
{
    struct Case { std::vector<double> widths; Orientation orientation; int rows; int width; int top; };
    // The first two cases stand on either side of the limit: 47.45 twice is 94.9 and stays
    // portrait, although it would round to 95, while 47.5 twice is exactly 95 and turns the page.
    // The filler's 40 is not counted, or the first case would turn too.
    const Case cases[] = {
        {{47.45, 47.45}, Orientation::Portrait, 45, 192, 15},
        {{47.5, 47.5}, Orientation::Landscape, 32, 275, 5},
        {{10, 10}, Orientation::Portrait, 45, 192, 15},
        {{60, 60}, Orientation::Landscape, 32, 275, 5},
    };
    for (const Case &c : cases) {
        const PreviewModel m = previewModel(makeGrid(c.widths, 1));
        EXPECT_EQ(m.orientation, c.orientation) << c.widths[0];
        EXPECT_EQ(m.rowsPerPage, c.rows);
        EXPECT_EQ(m.pageWidth, c.width);
        EXPECT_EQ(m.top, c.top);
    }
}

TEST(PreviewModel, PagesAndTheirRows)
{
    struct Case { double width; int rows; std::vector<int> perPage; };
    // A portrait page holds 45 rows and a landscape page 32, so 100 rows give 45 + 45 + 10. A grid
    // without rows has no preview page at all.
    const Case cases[] = {
        {30, 45, {45}}, {30, 46, {45, 1}}, {30, 100, {45, 45, 10}}, {100, 32, {32}}, {100, 33, {32, 1}}, {30, 0, {}},
    };
    for (const Case &c : cases) {
        const GridTable g = makeGrid({c.width}, c.rows);
        const PreviewModel m = previewModel(g);
        ASSERT_EQ(m.pageCount, int(c.perPage.size())) << c.rows;
        for (int p = 0; p < m.pageCount; ++p) {
            // The page index counts from 0 and both returned rows belong to the page, hence the +
            // 1 in the count.
            const auto [first, last] = pageRows(g, m, p);
            EXPECT_EQ(last - first + 1, c.perPage[std::size_t(p)]) << c.rows << " page " << p;
        }
    }
}

TEST(PreviewModel, RoundedRunningSumScalesTheColumns)
{
    // 10.5 rounds to 10, then 20.5 to 20: each column is 192 * 10.5 / 20 wide.
    const PreviewModel m = previewModel(makeGrid({10.5, 10.5}, 1));
    EXPECT_EQ(m.orientation, Orientation::Portrait);
    EXPECT_NEAR(m.widths[1], 100.8, 1e-4);
    const Page page = previewPage(makeGrid({10.5, 10.5}, 1), request(HeaderVariant::Keyed), m, 0, kPrinted, fixedMeasure);
    // The columns start at x = 4, so the second one ends at 4 + 2 * 100.8 = 205.6. That lies
    // beyond 196 = 4 + 192, because the widths add up to 21 but are scaled by a rounded sum of 20.
    EXPECT_TRUE(hasVertical(page, 205.6, 41, 46));
    EXPECT_TRUE(hasVertical(page, 196, 41, 46));
}

TEST(PreviewPage, TitleStandsByVariantAndOrientation)
{
    struct Case { HeaderVariant variant; double width; double x; };
    // A width of 30 gives a portrait page, 100 a landscape one. Centred titles stand at half the
    // page width less n: 192 / 2 - 16 = 80 and 275 / 2 - 16 = 121.5. Keyed titles stand at 105 -
    // 16 = 89 in both orientations.
    const Case cases[] = {
        {HeaderVariant::Centred, 30, 80}, {HeaderVariant::Centred, 100, 121.5},
        {HeaderVariant::Keyed, 30, 89},   {HeaderVariant::Keyed, 100, 89},
    };
    const QString title = QStringLiteral("근무기록현황표");   // with "A" below: 8 characters, n = 16
    for (const Case &c : cases) {
        const GridTable g = makeGrid({c.width}, 1);
        const Page page = previewPage(g, request(c.variant, title + QStringLiteral("A")), previewModel(g), 0, kPrinted,
                                      fixedMeasure);
        const TextItem *t = findText(page, title + QStringLiteral("A"));
        ASSERT_TRUE(t);
        EXPECT_DOUBLE_EQ(t->x, c.x);
        EXPECT_EQ(t->points, 18);
        EXPECT_TRUE(t->bold);
    }
    // An empty first key or the pair A and A gives the centred title. A with an empty second key
    // is already keyed, so both keys count.
    EXPECT_EQ(headerVariantFor(QString(), QStringLiteral("x")), HeaderVariant::Centred);
    EXPECT_EQ(headerVariantFor(QStringLiteral("A"), QStringLiteral("A")), HeaderVariant::Centred);
    EXPECT_EQ(headerVariantFor(QStringLiteral("A"), QString()), HeaderVariant::Keyed);
    EXPECT_EQ(headerVariantFor(QStringLiteral("1001"), QStringLiteral("홍길동")), HeaderVariant::Keyed);
}

TEST(PreviewPage, EveryPageCarriesTheWholeHeader)
{
    const GridTable g = makeGrid({30}, 100);
    const PreviewModel m = previewModel(g);
    // Page index 1 is the second page, printed as 2 of 3: 100 rows at 45 a page.
    const Page page = previewPage(g, request(HeaderVariant::Keyed), m, 1, kPrinted, fixedMeasure);
    const TextItem *pageText = findText(page, QStringLiteral("Page : 2 of 3"));
    ASSERT_TRUE(pageText);
    EXPECT_DOUBLE_EQ(pageText->x, 175);
    EXPECT_DOUBLE_EQ(pageText->y, 15);
    const TextItem *line1 = findText(page, QStringLiteral("재직구분 : 재직"));
    ASSERT_TRUE(line1);
    EXPECT_DOUBLE_EQ(line1->y, 15);
    EXPECT_TRUE(findText(page, QStringLiteral("사원구분 : 정규직")));
    const TextItem *when = findText(page, QStringLiteral("출력일자 : 2006-04-20 09:30:05"));
    ASSERT_TRUE(when);
    EXPECT_DOUBLE_EQ(when->y, 30);
    // Page 2 starts with row 46 at y = 41.
    const TextItem *firstRow = findText(page, QStringLiteral("r46c1"));
    ASSERT_TRUE(firstRow);
    // Text stands 1 mm below the top of its row: 41 + 1.
    EXPECT_DOUBLE_EQ(firstRow->y, 42);
    EXPECT_FALSE(findText(page, QStringLiteral("r45c1")));

    const GridTable wide = makeGrid({100}, 1);
    const Page landscape = previewPage(wide, request(HeaderVariant::Keyed), previewModel(wide), 0, kPrinted, fixedMeasure);
    ASSERT_TRUE(findText(landscape, QStringLiteral("Page : 1 of 1")));
    // The page number keeps 17 mm from the page width in both orientations: 192 - 17 = 175 and 275
    // - 17 = 258.
    EXPECT_DOUBLE_EQ(findText(landscape, QStringLiteral("Page : 1 of 1"))->x, 258);

    // A condition with neither label nor value keeps its line, which then consists of the
    // separator alone.
    PrintRequest empty = request(HeaderVariant::Keyed);
    empty.labels[2].clear();
    empty.values[2].clear();
    EXPECT_TRUE(findText(previewPage(g, empty, m, 0, kPrinted, fixedMeasure), QStringLiteral(" : ")));
}

TEST(PreviewPage, CellsFollowAlignmentAndHiddenColumnsLeaveNoGap)
{
    // Column 2 has width 0 and is hidden, so the three printed columns share the 192 mm equally.
    GridTable g = makeGrid({20, 0, 20, 20}, 1);
    g.setText(1, 0, QStringLiteral("  이름  "));
    g.cell(1, 1) = {QStringLiteral("right"), AlignRight};
    g.cell(3, 1) = {QStringLiteral(" left"), AlignLeft};
    g.cell(4, 1) = {QStringLiteral("mid"), AlignCentre};
    const PreviewModel m = previewModel(g);
    const double w = m.widths[1];   // 192 * 20 / 60 = 64
    ASSERT_NEAR(w, 64, 1e-4);
    const Page page = previewPage(g, request(HeaderVariant::Keyed), m, 0, kPrinted, fixedMeasure);

    // Headings are trimmed before they are centred: two characters are left, 4 mm wide, giving 4 +
    // 30 = 34.
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("이름"))->x, 4 + (64 - 4) / 2.0);
    // Right-aligned text ends 1 mm before the column's edge: 68 - 10 - 1 = 57.
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("right"))->x, 4 + 64 - 10 - 1);
    // Unlike a heading, a cell keeps its leading space. Column 3 is the second printed one and
    // starts at 68, right where column 1 ends.
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral(" left"))->x, 4 + 64 + 1);
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("mid"))->x, 4 + 128 + (64 - 6) / 2.0);
    EXPECT_FALSE(findText(page, QStringLiteral("r1c2")));
    EXPECT_FALSE(findText(page, QStringLiteral("H5")));   // the filler column
    // Separators at 68, 132, 196 only: the hidden column adds none.
    int rowSeparators = 0;
    for (const auto &l : page.lines)
        if (l.x1 == l.x2 && l.y1 == 41 && l.x1 > 4 && l.x1 < 196)
            ++rowSeparators;
    // The strict bounds leave out the edges at 4 and 196, so 68 and 132 are counted.
    EXPECT_EQ(rowSeparators, 2);
}

TEST(DirectModel, OrientationAndScaledWidths)
{
    // Direct printing turns the page later than the preview does: a sum of 95 is still portrait
    // here, 95.5 is landscape.
    EXPECT_EQ(directModel(makeGrid({47.5, 47.5}, 1)).orientation, Orientation::Portrait);
    EXPECT_EQ(directModel(makeGrid({47.5, 48}, 1)).orientation, Orientation::Landscape);

    const GridTable g = makeGrid({10, 20, 64.6}, 1);
    const DirectModel m = directModel(g);
    // 94.6 rounds to 95, and the widths are scaled by that: 192 * 10 / 95 = 20.21.
    EXPECT_EQ(m.roundedSum, 95);
    EXPECT_NEAR(m.widths[1], 20.21, 0.005);
    EXPECT_NEAR(m.widths[2], 40.42, 0.005);
    EXPECT_NEAR(m.widths[3], 130.56, 0.005);
    const auto pages = directPages(g, {}, kPrinted, 0, fixedMeasure);
    ASSERT_TRUE(pages);
    const Page &p = pages->front();
    // Lines stand on tenths of a millimetre: 2 + 20.21 gives 22.2, and 40.42 more gives 62.6. The
    // last is at 2 + 192 = 194, not at the 193.19 the widths add up to.
    for (const double x : {2.0, 22.2, 62.6, 194.0})
        EXPECT_TRUE(hasVertical(p, x, 46, 51)) << x;
}

TEST(DirectPages, PageBreaksAndTheFirstPageBlock)
{
    DirectRequest req;
    req.title = QStringLiteral("사원별근무기록");
    req.labels = {QStringLiteral("사원번호"), QStringLiteral("사원이름"), QStringLiteral("근무기간")};
    req.values = {QStringLiteral("1001"), QStringLiteral("홍길동"), QStringLiteral("2006-04-01 ~ 2006-04-30")};

    struct Case { std::vector<double> widths; int rows; int pages; };
    // Rows per page are those of the preview, 45 or 32, but a grid without rows still gives one
    // page here.
    const Case cases[] = {{{30}, 45, 1}, {{30}, 46, 2}, {{30}, 90, 2}, {{100}, 32, 1}, {{100}, 33, 2}, {{30}, 0, 1}};
    for (const Case &c : cases) {
        const auto pages = directPages(makeGrid(c.widths, c.rows), req, kPrinted, 0, fixedMeasure);
        ASSERT_TRUE(pages);
        EXPECT_EQ(int(pages->size()), c.pages) << c.rows;
    }

    const auto pages = *directPages(makeGrid({30}, 46), req, kPrinted, 0, fixedMeasure);
    EXPECT_TRUE(findText(pages[0], QStringLiteral("사원별근무기록")));
    // Seven characters measure 14 mm, so a title centred on 105 starts 7 mm to its left.
    EXPECT_DOUBLE_EQ(findText(pages[0], QStringLiteral("사원별근무기록"))->x, 105 - 7);
    EXPECT_TRUE(findText(pages[0], QStringLiteral("출력쪽수 : 1")));
    EXPECT_TRUE(findText(pages[0], QStringLiteral("근무기간 : 2006-04-01 ~ 2006-04-30")));
    // The first data row starts at 15 + 31 = 46, and row 45 lies 44 rows of 5 mm further down; the
    // last 1 is the text's distance from the top of its row.
    EXPECT_DOUBLE_EQ(findText(pages[0], QStringLiteral("r45c1"))->y, 15 + 31 + 44 * 5 + 1);
    // Title and print time stay on the first page, while the page number and the headings are
    // repeated on the second.
    EXPECT_FALSE(findText(pages[1], QStringLiteral("사원별근무기록")));
    EXPECT_FALSE(findText(pages[1], QStringLiteral("출력일자 : 2006-04-20 09:30:05")));
    EXPECT_TRUE(findText(pages[1], QStringLiteral("출력쪽수 : 2")));
    EXPECT_TRUE(findText(pages[1], QStringLiteral("H1")));
    // Rows start at 46 here too, although the block above them is missing, so both pages have room
    // for the same number of rows.
    EXPECT_DOUBLE_EQ(findText(pages[1], QStringLiteral("r46c1"))->y, 47);

    const auto empty = *directPages(makeGrid({30}, 0), req, kPrinted, 0, fixedMeasure);
    // Without rows, the page carries just the title, the conditions and the print time: no
    // headings and no page number.
    EXPECT_EQ(empty[0].textsInReadingOrder(),
              (QStringList{QStringLiteral("사원별근무기록"), QStringLiteral("사원번호 : 1001"),
                           QStringLiteral("사원이름 : 홍길동"), QStringLiteral("근무기간 : 2006-04-01 ~ 2006-04-30"),
                           QStringLiteral("출력일자 : 2006-04-20 09:30:05")}));
}

TEST(DirectPages, WidthsRoundingToNothingPrintNothing)
{
    // The widths add up to 0.4, which rounds to 0, and nothing can be scaled by a sum of 0. The
    // result is no value at all rather than an empty list of pages.
    EXPECT_FALSE(directPages(makeGrid({0.2, 0.2}, 3), {}, kPrinted, 0, fixedMeasure));
}
