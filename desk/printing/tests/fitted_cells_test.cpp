// Every printout keeps each cell's text whole inside the cell: a figure wider than its column is
// set smaller instead of running over the border or into the next figure, in the preview, the
// direct print and the grid's own print alike. Measured with the face the pages are printed in.
#include "desk/printing/directlayout.h"
#include "desk/printing/gridprint.h"
#include "desk/printing/previewlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace desk::printing;
using platform::print::Page;
using platform::print::TextItem;

namespace fitted_cells {

const QDateTime kPrinted(QDate(2026, 3, 10), QTime(9, 0));

// The widths of the by-employee pay summary and the widest texts its columns may show: days,
// amounts in the billions and a negative net total beyond them, a long remark.
const std::vector<double> kWidths = {3, 10, 6, 9, 9, 9, 11};
const std::vector<QString> kWidest = {
    QStringLiteral("가"),          QStringLiteral("( 소  계 )"),       QStringLiteral("20,525"),
    QStringLiteral("1,784,098,190"), QStringLiteral("999,999,999,999"), QStringLiteral("-1,999,999,999,998"),
    QStringLiteral("급여에서 공제된 가불금과 상조회비")};

GridTable widestGrid()
{
    GridTable g(int(kWidths.size()) + 1, 2);
    for (std::size_t i = 0; i < kWidths.size(); ++i) {
        const int c = int(i) + 1;
        g.setColWidth(c, kWidths[i]);
        g.setText(c, 0, QStringLiteral("지급합계"));
        for (int r = 1; r <= 2; ++r)
            g.cell(c, r) = {kWidest[i], i == 6 ? AlignLeft : i == 1 ? AlignCentre : AlignRight};
    }
    g.setColWidth(int(kWidths.size()) + 1, 0);
    return g;
}

double widthOf(const TextItem &t) { return platform::print::textWidthMm(t.text, t.points, t.bold); }

// Each of the grid's texts on the page lies between two borders with none through it, and
// leaves room before the next text of its line.
void expectWholeInTheirCells(const Page &page)
{
    int checked = 0;
    for (const TextItem &t : page.texts) {
        if (std::find(kWidest.begin(), kWidest.end(), t.text) == kWidest.end())
            continue;
        ++checked;
        const double from = t.x, to = t.x + widthOf(t), y = t.y + 1;
        bool borderBefore = false, borderAfter = false;
        for (const auto &l : page.lines) {
            if (l.x1 != l.x2 || y < std::min(l.y1, l.y2) || y > std::max(l.y1, l.y2))
                continue;
            EXPECT_FALSE(l.x1 > from - 0.3 && l.x1 < to + 0.3)
                << t.text.toStdString() << " [" << from << ", " << to << "] crosses the border at " << l.x1;
            borderBefore = borderBefore || l.x1 <= from;
            borderAfter = borderAfter || l.x1 >= to;
        }
        EXPECT_TRUE(borderBefore && borderAfter) << t.text.toStdString() << " is not between two borders";
        for (const TextItem &other : page.texts) {
            if (&other == &t || std::abs(other.y - t.y) > 0.01)
                continue;
            const double otherTo = other.x + widthOf(other);
            EXPECT_TRUE(otherTo < from - 0.5 || other.x > to + 0.5)
                << t.text.toStdString() << " meets " << other.text.toStdString();
        }
    }
    EXPECT_EQ(checked, 2 * int(kWidest.size()));
}

TEST(FittedCells, EveryLayoutKeepsTheWidestFiguresWholeInTheirCells)
{
    const GridTable g = widestGrid();
    PrintRequest preview;
    preview.title = QStringLiteral("기간별 급여집계표");
    DirectRequest direct;
    direct.title = QStringLiteral("사원별 급여집계표");
    const std::vector<std::pair<const char *, std::function<std::vector<Page>()>>> layouts = {
        {"preview", [&] { return previewPages(g, preview, kPrinted); }},
        {"direct", [&] { return directPages(g, direct, kPrinted).value_or(std::vector<Page>{}); }},
        {"grid print", [&] { return gridPrintPages(g, previewSettings(g, preview.title), kPrinted); }},
    };
    for (const auto &[name, pages] : layouts) {
        SCOPED_TRACE(name);
        const std::vector<Page> laid = pages();
        ASSERT_EQ(laid.size(), 1u);
        expectWholeInTheirCells(laid.front());
    }
}

// A text that fits keeps its size and stands by its alignment, pad clear of the borders; one that
// does not is set at the largest size that fits.
TEST(FittedCells, PlacesByAlignmentAndShrinksOnlyWhatDoesNotFit)
{
    const Measure twoPerCharAtEight = [](const QString &text, double points, bool) {
        return 2.0 * double(text.size()) * points / 8;
    };
    struct Case {
        const char *text;
        double width;
        int align;
        double x, points;
    };
    const Case cases[] = {
        {"12345", 20, AlignRight, 10 + 20 - 1 - 10, 8}, {"12345", 20, AlignLeft, 11, 8},
        {"12345", 20, AlignCentre, 15, 8},              {"12345", 12, AlignRight, 11, 8},
        {"1234567890", 12, AlignRight, 11, 4},          {"1234567890", 12, AlignLeft, 11, 4},
        {"1234567890", 12, AlignCentre, 11, 4},         {"12345678901234567890", 12, AlignRight, 11, 2},
    };
    for (const Case &c : cases) {
        const PlacedText placed =
            placeInCell(QLatin1String(c.text), 10, c.width, c.align, 8, false, twoPerCharAtEight, 1);
        EXPECT_NEAR(placed.x, c.x, 1e-9) << c.text << " in " << c.width << " align " << c.align;
        EXPECT_NEAR(placed.points, c.points, 1e-9) << c.text << " in " << c.width;
    }
}

// A face whose widths do not grow in proportion to the size (a fixed part per character, as
// spacing and hinting add): the size in proportion still leaves the text too wide, and the text
// is set smaller until it fits, at the largest such size within a tenth of a point.
TEST(FittedCells, ATextIsSetSmallerUntilItFitsWhereWidthsDoNotScaleWithTheSize)
{
    const Measure notInProportion = [](const QString &text, double points, bool) {
        return double(text.size()) * (0.2 * points + 0.4);
    };
    for (const double width : {12.0, 16.0, 20.0}) {
        const QString text = QStringLiteral("1,784,098,190");
        const PlacedText placed = placeInCell(text, 10, width, AlignRight, 8, false, notInProportion, 1);
        const double room = width - 2;
        EXPECT_LE(notInProportion(text, placed.points, false), room + 1e-9) << "in " << width;
        EXPECT_GT(notInProportion(text, placed.points + 0.1, false), room) << "smaller than needed, in " << width;
        EXPECT_NEAR(placed.x, 10 + width - 1 - notInProportion(text, placed.points, false), 1e-9);
    }
}

} // namespace fitted_cells
