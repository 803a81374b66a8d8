// Header and footer control strings and the grid's own print-out.
#include "desk/printing/gridprint.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace desk::printing;

// The round trip gives back the same string only because the input is already in the order
// headerString writes: face, size, the four flags with zeros included, alignment, text, line end.
TEST(HeaderString, ParsesAndSavesTheSameString)
{
    const QString text = QStringLiteral("/fn\"Arial\"/fz\"10\"/fb1/fi0/fu0/fk0/c근무현황/n");
    HeaderGrid grid;
    ASSERT_TRUE(parseHeaderString(text, grid));
    // A cell is addressed by line and then column, both from 1. The tests here find /l text in
    // column 1, /c text in column 3 and /r text in column 5.
    const HeaderCell &c = grid.at(1, 3);
    EXPECT_EQ(c.text, QStringLiteral("근무현황"));
    EXPECT_EQ(c.font.face, QStringLiteral("Arial"));
    EXPECT_EQ(c.font.size, 10);
    EXPECT_TRUE(c.font.bold);
    EXPECT_FALSE(c.font.italic);
    EXPECT_EQ(headerString(grid), text);
}

TEST(HeaderString, PlaceholdersAndEmptyLines)
{
    HeaderGrid grid;
    grid.at(2, 5).text = kDatePlaceholder;
    grid.at(2, 5).placeholder = true;
    grid.at(2, 5).font.face = QStringLiteral("Arial");
    grid.at(2, 5).font.size = 8;
    EXPECT_EQ(headerString(grid), QStringLiteral("/n/fn\"Arial\"/fz\"8\"/fb0/fi0/fu0/fk0/r/date/n"));

    HeaderGrid footer;
    ASSERT_TRUE(parseHeaderString(previewFooter(8), footer));
    EXPECT_EQ(footer.at(1, 5).text, QStringLiteral("출력일자: <Date> <Time>"));
    EXPECT_EQ(footer.at(1, 5).font.size, 8);
    EXPECT_EQ(footer.at(1, 3).text, kPagePlaceholder);
    EXPECT_TRUE(footer.at(1, 3).placeholder);
    // Saved by the editor and read again, the footer keeps its text around the codes.
    HeaderGrid again;
    // The cells are compared here, not the strings, so the saved form may differ from what
    // previewFooter wrote.
    ASSERT_TRUE(parseHeaderString(headerString(footer), again));
    EXPECT_EQ(again.at(1, 5).text, footer.at(1, 5).text);
    EXPECT_EQ(again.at(1, 3).text, kPagePlaceholder);

    // Font codes after the alignment code go to the next cell chosen.
    HeaderGrid header;
    ASSERT_TRUE(parseHeaderString(previewHeader(QStringLiteral("사원명부")), header));
    EXPECT_EQ(header.at(1, 3).text, QStringLiteral("사원명부"));
    EXPECT_FALSE(header.at(1, 3).font.bold);
    EXPECT_EQ(header.at(2, 5).font.size, 8);
}

TEST(HeaderString, BrokenStringsStopTheParse)
{
    struct Case { QString text; const char *error; };
    // In turn: a text with no code to end it, a text that is ended but 100 characters long, a face
    // without its closing quote, and a size without quotes.
    const Case cases[] = {
        {QStringLiteral("/cabc"), "Error parsing TEXT"},
        {QStringLiteral("/c") + QString(100, QLatin1Char('x')) + QStringLiteral("/n"), "Error parsing TEXT"},
        {QStringLiteral("/fn\"Arial/c"), "Error parsing FONT NAME"},
        {QStringLiteral("/fz8/c"), "Error parsing FONT SIZE"},
    };
    for (const Case &c : cases) {
        HeaderGrid grid;
        QString error;
        EXPECT_FALSE(parseHeaderString(c.text, grid, &error)) << c.text.toStdString();
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
    HeaderGrid grid;
    // The error argument may be left out. A size with a fraction is accepted and kept as a whole
    // number, 8.25 becoming 8.
    EXPECT_TRUE(parseHeaderString(QStringLiteral("/fz\"8.25\"/lx/n"), grid));
    EXPECT_EQ(grid.at(1, 1).font.size, 8);
}

TEST(GridPrint, PagesRangesAndPlaceholders)
{
    // Row 0 holds the column titles, and data rows and columns count from 1. 120 rows are enough
    // to fill at least three pages.
    GridTable g(3, 120);
    for (int c = 1; c <= 3; ++c) {
        g.setColWidth(c, 12);
        g.setText(c, 0, QStringLiteral("열%1").arg(c));
    }
    for (int r = 1; r <= 120; ++r)
        g.setText(1, r, QStringLiteral("row%1").arg(r));
    GridPrintSettings s = previewSettings(g, QStringLiteral("목록"));
    EXPECT_EQ(s.orientation, platform::print::Orientation::Portrait);
    const QDateTime when(QDate(2006, 4, 20), QTime(9, 0, 0));
    const auto pages = gridPrintPages(g, s, when);
    ASSERT_GE(pages.size(), 3u);
    const QStringList first = pages[0].textsInReadingOrder();
    EXPECT_TRUE(first.contains(QStringLiteral("목록")));
    EXPECT_TRUE(first.contains(QStringLiteral("열1")));
    EXPECT_TRUE(first.contains(QStringLiteral("row1")));
    // contains() compares whole strings, so "row1" cannot satisfy this: the page number has to be
    // a text of its own.
    EXPECT_TRUE(first.contains(QStringLiteral("1")));
    EXPECT_TRUE(first.contains(QStringLiteral("출력일자: 2006-04-20 09:00:00")));
    EXPECT_TRUE(pages[1].textsInReadingOrder().contains(QStringLiteral("2")));

    s.range = PrintRange::PageRange;
    s.pageStart = 2;
    s.pageEnd = 3;
    // The page range picks from pages already laid out, counted from 1 with both ends included: 2
    // to 3 gives two pages.
    EXPECT_EQ(rangedPages(pages, s).size(), 2u);
    // A cell range acts in the layout itself, so the pages are laid out again. Both ends are
    // included, and the titles of columns outside the range are dropped too.
    s.range = PrintRange::CellRange;
    s.row = 5;
    s.row2 = 6;
    s.col = 1;
    s.col2 = 1;
    const auto cells = gridPrintPages(g, s, when);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_TRUE(cells[0].textsInReadingOrder().contains(QStringLiteral("row6")));
    EXPECT_FALSE(cells[0].textsInReadingOrder().contains(QStringLiteral("row7")));
    EXPECT_FALSE(cells[0].textsInReadingOrder().contains(QStringLiteral("열2")));

    GridTable wide(3, 1);
    for (int c = 1; c <= 3; ++c)
        wide.setColWidth(c, 40);
    // The orientation follows the column widths: three columns of 12, 36 in all, stay portrait
    // above, while three of 40, 120 in all, turn the page.
    EXPECT_EQ(previewSettings(wide, QString()).orientation, platform::print::Orientation::Landscape);
}

// A list wider than a page prints in column groups that fit across it, each over every row: every
// cell of every column is printed exactly once, the pages going down the rows before across.
TEST(GridPrint, AListWiderThanAPagePrintsEveryColumnOnce)
{
    const int cols = 16, rows = 80;
    GridTable g(cols, rows);
    for (int c = 1; c <= cols; ++c) {
        g.setColWidth(c, 12);
        g.setText(c, 0, QStringLiteral("열%1").arg(c));
        // Each cell's text is unique, which lets the test tell from the text alone where a cell
        // was printed and how often.
        for (int r = 1; r <= rows; ++r)
            g.setText(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    const auto pages =
        gridPrintPages(g, previewSettings(g, QStringLiteral("목록")), QDateTime(QDate(2006, 4, 20), QTime(9, 0)));
    // One entry is added per occurrence, so a cell printed twice on the same page shows up as two
    // entries.
    std::map<QString, std::vector<int>> printedOn;
    for (std::size_t i = 0; i < pages.size(); ++i)
        for (const QString &text : pages[i].textsInReadingOrder())
            printedOn[text].push_back(int(i));
    // The page a cell is printed on, or -1 when it is not printed exactly once.
    const auto pageOf = [&](int r, int c) {
        // Looking up a text that was never printed adds an empty list, which gives -1 like a
        // duplicate does.
        const std::vector<int> &on = printedOn[QStringLiteral("r%1c%2").arg(r).arg(c)];
        return on.size() == 1 ? on.front() : -1;
    };
    // Failing cells are collected and reported once; a check per cell could give 1280 failures.
    QStringList notOnce;
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r)
            if (pageOf(r, c) < 0)
                notOnce << QStringLiteral("r%1c%2").arg(r).arg(c);
    EXPECT_TRUE(notOnce.isEmpty()) << notOnce.size() << " cells not printed once, the first "
                                   << notOnce.value(0).toStdString();
    // A first cell that is missing would give -1 and pass here, but the check above has then
    // already failed.
    EXPECT_LT(pageOf(rows, 1), pageOf(1, cols))
        << "the first columns' last rows come before the last columns' first rows";
    // The last cell stands on the last page, so no empty page trails the list.
    EXPECT_EQ(pageOf(rows, cols), int(pages.size()) - 1);
}

// A column title is centred in its cell, unless the cell is right-aligned: set against a data
// cell of the same text, a left-aligned title shares the centre of a centred one and a
// right-aligned title the right edge of a right-aligned one.
TEST(GridPrint, TitlesCentredUnlessRightAligned)
{
    GridTable g(2, 1);
    const QString left = QStringLiteral("왼쪽"), right = QStringLiteral("오른쪽");
    g.setColWidth(1, 12);
    g.setColWidth(2, 12);
    g.cell(1, 0) = {left, AlignLeft};
    g.cell(1, 1) = {left, AlignCentre};
    g.cell(2, 0) = {right, AlignRight};
    g.cell(2, 1) = {right, AlignRight};
    const auto pages = gridPrintPages(g, previewSettings(g, QStringLiteral("목록")), QDateTime(QDate(2006, 4, 20), QTime(9, 0)));
    ASSERT_EQ(pages.size(), 1u);
    // Title and data cell share their text and are told apart by bold, which titles are printed
    // in. Each width is measured at the item's own size and weight, since the left edges may
    // differ where the centres or right edges agree.
    const auto edges = [&](const QString &text, bool title) {
        for (const platform::print::TextItem &t : pages[0].texts)
            if (t.text == text && t.bold == title) {
                const double w = platform::print::textWidthMm(t.text, t.points, t.bold);
                return std::pair(t.x + w / 2, t.x + w);
            }
        // ASSERT macros return without a value and cannot be used in a lambda that returns one, so
        // the failure is recorded and zeros are returned.
        ADD_FAILURE() << text.toStdString() << (title ? " title" : " cell") << " not printed";
        return std::pair(0.0, 0.0);
    };
    EXPECT_NEAR(edges(left, true).first, edges(left, false).first, 0.01);
    EXPECT_NEAR(edges(right, true).second, edges(right, false).second, 0.01);
}
