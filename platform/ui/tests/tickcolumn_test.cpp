// The selection lists' pieces: the tick column with its tick-all box, and a grid read-only until
// it has the focus.
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using platform::ui::CellType;
using platform::ui::Grid;
using platform::ui::OperationMode;

// Hands the caller a shown grid with rows numbered from 1: column 1 holds the tick boxes, column 2
// the texts E1, E2 and so on, and column 3 stays empty. With rows at 0 the loop doesn't run and
// the grid has no rows.
std::unique_ptr<Grid> tickList(int rows)
{
    auto grid = std::make_unique<Grid>();
    grid->setMaxCols(3);
    grid->setMaxRows(rows);
    grid->setColType(1, CellType::Check);
    for (int r = 1; r <= rows; ++r)
        grid->setText(2, r, QStringLiteral("E%1").arg(r));
    // As the selection lists are: a row is chosen, no cell edited (the tick box's own toggle is off).
    grid->setOperationMode(OperationMode::SingleRow);
    grid->show();
    return grid;
}

void clickCell(Grid &grid, int col, int row) { platform::testing::clickCell(&grid, col, row); }

// The row colours the tests expect: grey for a ticked, painted row, white for an unticked one.
const QColor kGrey(240, 240, 240);
const QColor kWhite(255, 255, 255);

TEST(TickColumn, AClickTogglesTheRowAndPaintsItAndTheBoxTicksEveryRowAndFollowsThem)
{
    struct Case {
        const char *name;
        // An empty initializer leaves the defaults, and the first case expects them to tick column
        // 1, paint the row and take a click in column 3.
        platform::ui::TickColumn tick;
        int clickedColumn;
        bool toggles;
    };
    const Case cases[] = {
        {"anywhere in the row", {}, 3, true},
        {"the tick column only, clicked there", {.column = 1, .paintRows = true, .clickColumns = {1}}, 1, true},
        {"the tick column only, clicked elsewhere", {.column = 1, .paintRows = true, .clickColumns = {1}}, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = tickList(3);
        // Declared after the grid, so the box is destroyed first, while the grid it was installed
        // with still exists.
        QCheckBox all;
        all.show();
        platform::ui::installTickColumn(grid.get(), &all, c.tick);
        clickCell(*grid, c.clickedColumn, 2);
        EXPECT_EQ(grid->isChecked(1, 2), c.toggles);
        // Column 3 is read, not the tick column, to show that the paint covers the row.
        EXPECT_EQ(grid->backColor(3, 2), c.toggles ? kGrey : kWhite);
        // A second click undoes the first. In the third case neither click toggles, so all cases
        // reach the tick-all step with no row ticked.
        clickCell(*grid, c.clickedColumn, 2);
        EXPECT_FALSE(grid->isChecked(1, 2));
        EXPECT_EQ(grid->backColor(3, 2), kWhite);

        QTest::mouseClick(&all, Qt::LeftButton);
        for (int r = 1; r <= 3; ++r)
            EXPECT_TRUE(grid->isChecked(1, r)) << r;
        // Row 3 was not clicked itself, so its grey can come only from the tick-all box.
        EXPECT_EQ(grid->backColor(2, 3), kGrey);
        // The box shows whether every row is ticked; showing it ticks no row.
        clickCell(*grid, c.clickedColumn, 2);
        // In the first two cases the click unticks row 2, so the box goes off; in the third
        // nothing changed and it stays on.
        EXPECT_EQ(all.isChecked(), !c.toggles);
        EXPECT_TRUE(grid->isChecked(1, 1));
        // Ticks row 2 again where clicks toggle, so the box is on and the next click on it clears
        // every row.
        clickCell(*grid, c.clickedColumn, 2);
        EXPECT_TRUE(all.isChecked());
        QTest::mouseClick(&all, Qt::LeftButton);
        for (int r = 1; r <= 3; ++r)
            EXPECT_FALSE(grid->isChecked(1, r)) << r;
    }
}

TEST(TickColumn, UnpaintedColumnsKeepTheirRowsColoursAndTickApart)
{
    auto grid = tickList(2);
    grid->setColType(3, CellType::Check);
    grid->setRowBackColor(1, QColor(200, 220, 255));
    for (const int col : {1, 3})
        platform::ui::installTickColumn(grid.get(), nullptr, {.column = col, .paintRows = false, .clickColumns = {col}});
    clickCell(*grid, 3, 1);
    EXPECT_TRUE(grid->isChecked(3, 1));
    EXPECT_FALSE(grid->isChecked(1, 1));
    EXPECT_EQ(grid->backColor(2, 1), QColor(200, 220, 255));
    // Row 2 has no tick in either column yet, so its column 3 staying off shows that column 1
    // alone was filled.
    platform::ui::tickAll(grid.get(), true, 1, false);
    EXPECT_TRUE(grid->isChecked(1, 2));
    EXPECT_FALSE(grid->isChecked(3, 2));
}

// The box shows whether every row but the excepted one is ticked, without ticking any row itself.
TEST(TickColumn, TheBoxShowsWhetherEveryRowIsTicked)
{
    struct Case {
        const char *name;
        int rows;
        std::vector<int> ticked;
        // The row left out of the count; 0 leaves out none, as rows start at 1.
        int except;
        bool shown;
    };
    // With nothing left to count, as with no rows or with the excepted row alone, the box is
    // expected off.
    const Case cases[] = {
        {"no rows", 0, {}, 0, false},
        {"every row", 3, {1, 2, 3}, 0, true},
        {"all but one", 3, {1, 3}, 0, false},
        {"all but the excepted one", 3, {1, 3}, 2, true},
        {"the excepted row alone", 1, {}, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = tickList(c.rows);
        for (const int row : c.ticked)
            grid->setChecked(1, row, true);
        QCheckBox all;
        // Starts opposite to the expected state, so a call that did nothing would fail.
        all.setChecked(!c.shown);
        int clicks = 0;
        // Qt emits clicked for a user's click or click(), not for setChecked(), so the count stays
        // 0 when code sets the box.
        QObject::connect(&all, &QCheckBox::clicked, [&clicks] { ++clicks; });
        platform::ui::showAllTicked(grid.get(), &all, 1, c.except);
        EXPECT_EQ(all.isChecked(), c.shown);
        EXPECT_EQ(clicks, 0);
        for (int r = 1; r <= c.rows; ++r)
            EXPECT_EQ(grid->isChecked(1, r), std::count(c.ticked.begin(), c.ticked.end(), r) == 1) << r;
    }
}

TEST(ReadOnlyUntilFocused, TheGridTakesItsModeWithTheFocusAndTheDefaultButtonLetsGo)
{
    for (const OperationMode whileFocused : {OperationMode::SingleRow, OperationMode::Normal}) {
        QWidget window;
        auto *grid = new Grid(&window);
        grid->setMaxCols(2);
        grid->setMaxRows(2);
        auto *box = new QLineEdit(&window);
        auto *search = new QPushButton(QStringLiteral("검색"), &window);
        grid->setOperationMode(OperationMode::ReadOnly);
        platform::ui::readOnlyUntilFocused(grid, whileFocused, search);
        platform::testing::showActive(&window);
        // Puts the focus outside the grid first, so that the grid's setFocus() below is a real
        // change of focus.
        box->setFocus();
        // Made default before the grid takes the focus, so the later check sees that change take
        // it away.
        search->setDefault(true);
        grid->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(grid->operationMode(), whileFocused);
        EXPECT_FALSE(search->isDefault());
        box->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(grid->operationMode(), OperationMode::ReadOnly);
    }
}

// Short numbers are padded with zeros, 12 to 0012, while longer ones such as 123456 keep all their
// digits.
TEST(Counters, FourDigitsAtLeast)
{
    EXPECT_EQ(platform::ui::fourDigits(0), QStringLiteral("0000"));
    EXPECT_EQ(platform::ui::fourDigits(12), QStringLiteral("0012"));
    EXPECT_EQ(platform::ui::fourDigits(123456), QStringLiteral("123456"));
}

} // namespace
