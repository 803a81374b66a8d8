/*
 * Drives the pay summary screens, the slip preview and the ledger export against a fixture
 * database and checks what the user would see. The fixture sets the login date to 2026-03-10 and
 * adds pay for February, the month the screens offer by default. Tests run a search through
 * GetData or GetDateData and then read the grid by column and row, in that order. Messages are
 * read back through prompts().
 */
#include "desk/paycalc/tests/pay_fixture.h"
#include "desk/payoutput/ui/frmNGabPay.h"
#include "desk/payoutput/ui/frmNPartPay.h"
#include "desk/payoutput/ui/frmNWolPay.h"
#include "desk/paycalc/modPaySlip.h"
#include "desk/paycalc/ui/frmEPayList.h"
#include "desk/paycalc/ui/payPrint.h"
#include "desk/printing/ui/frmDutyView.h"
#include "desk/printing/ui/printing.h"
#include "platform/testing/queryplan.h"
#include "platform/ui/grid.h"
#include "platform/testing/testing.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QToolButton>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::ui::Grid;

class PaySummaryScreens : public paytest::PayFixture {
protected:
    void SetUp() override
    {
        PayFixture::SetUp();
        // Default months and dates are derived from the login date, so it is set before a test
        // builds its screen.
        modMain::Today = QStringLiteral("2026-03-10");
        addFebruaryPay();
    }
};

TEST_F(PaySummaryScreens, EveryPayScreenOpensFillingTheWorkArea)
{
    // The main window gives a child that asks to be maximised the whole work area.
    std::vector<std::unique_ptr<QWidget>> screens;
    // The screens are not shown here, so the maximised state has to come from their construction.
    screens.push_back(std::make_unique<frmNWolPay>());
    screens.push_back(std::make_unique<frmNPartPay>());
    screens.push_back(std::make_unique<frmNGabPay>());
    screens.push_back(std::make_unique<frmEPayList>());
    for (const auto &screen : screens)
        EXPECT_TRUE(screen->windowState().testFlag(Qt::WindowMaximized)) << screen->objectName().toStdString();
}

TEST_F(PaySummaryScreens, ByEmployeeEndsWithATotalRow)
{
    frmNWolPay screen;
    screen.GetData();   // February 2026, the month before the login date
    Grid *g = child<Grid>(&screen, "fpSpread1");
    // Two employees and the total make three rows. ASSERT stops the test here when the count is
    // off, before cells of absent rows are read.
    ASSERT_EQ(g->maxRows(), 3);
    EXPECT_EQ(g->text(3, 2), QStringLiteral("이민호"));
    EXPECT_EQ(g->text(1, 3), QStringLiteral("( 소  계 )"));
    EXPECT_EQ(g->text(7, 3), QStringLiteral("48"));
    EXPECT_EQ(g->text(13, 3), QStringLiteral("3,570,000"));
    EXPECT_EQ(g->text(10, 3), QString());   // zero totals stay empty in this screen
}

// A search repeated on any pay summary lets the rows shown go before its queries run.
TEST_F(PaySummaryScreens, ASearchLetsTheOldRowsGoBeforeItsQueries)
{
    frmNWolPay byEmployee;
    frmNPartPay byGroup;
    frmNGabPay byPeriod;
    for (PaySearchScreen *screen : std::initializer_list<PaySearchScreen *>{&byEmployee, &byGroup, &byPeriod}) {
        SCOPED_TRACE(screen->objectName().toStdString());
        // The first search puts rows in the grid; without them the zero counts recorded below
        // would prove nothing.
        screen->GetData();
        Grid *g = child<Grid>(screen, "fpSpread1");
        ASSERT_GT(g->maxRows(), 0);
        std::vector<int> rowsAtQuery;
        {
            // The watch lives only in this block, so it sees the statements of the second search
            // alone and is gone before the checks.
            platform::testing::EngineWatch watch(modMain::DbConn());
            watch.onStatement([&](const QString &) { rowsAtQuery.push_back(g->maxRows()); });
            screen->GetData();
        }
        // With no statement seen, the comparison of two empty vectors below would pass by itself.
        ASSERT_FALSE(rowsAtQuery.empty());
        // The expected vector holds one zero per statement, so a single query that ran with rows
        // still in the grid fails the test.
        EXPECT_EQ(rowsAtQuery, std::vector<int>(rowsAtQuery.size(), 0));
        EXPECT_GT(g->maxRows(), 0);
    }
}

TEST_F(PaySummaryScreens, ByGroupNamesPayTypesFromItsCombo)
{
    frmNPartPay screen;
    // Index 2 matches the value of Grouping::PayType, whose group key is a code; the names
    // expected below therefore have to be looked up by the screen.
    child<QComboBox>(&screen, "cmbSearch3")->setCurrentIndex(2);   // by pay type
    screen.GetData();
    Grid *g = child<Grid>(&screen, "fpSpread1");
    ASSERT_EQ(g->maxRows(), 3);
    EXPECT_EQ(g->text(1, 1), QStringLiteral("월급제"));   // the employee's current pay type
    EXPECT_EQ(g->text(1, 2), QStringLiteral("일급제"));
    EXPECT_EQ(g->text(2, 3), QStringLiteral("2"));
    // A zero total is written as 0 here, unlike in the by-employee screen, where the cell stays
    // empty.
    EXPECT_EQ(g->text(7, 3), QStringLiteral("0"));
}

TEST_F(PaySummaryScreens, PeriodShowsAMonthBlockAndKeepsTheEndDateInStep)
{
    frmNGabPay screen;
    auto *start = child<QDateEdit>(&screen, "dtInsdate");
    auto *end = child<QDateEdit>(&screen, "dtEnddate");
    // From the login date of 2026-03-10 the range opens at the first of January and closes at the
    // last day of March.
    EXPECT_EQ(start->date(), QDate(2026, 1, 1));
    EXPECT_EQ(end->date(), QDate(2026, 3, 31));
    EXPECT_EQ(platform::testing::spokenName(&screen, QStringLiteral("dtInsdate")), QStringLiteral("지급일자 부터"));
    EXPECT_EQ(platform::testing::spokenName(&screen, QStringLiteral("dtEnddate")), QStringLiteral("지급일자 까지"));
    // A start beyond the current end pulls the end along to the last day of the start's month,
    // here from March 31 to April 30.
    start->setDate(QDate(2026, 4, 15));
    EXPECT_EQ(end->date(), QDate(2026, 4, 30));
    start->setDate(QDate(2026, 2, 1));
    screen.GetDateData();
    Grid *g = child<Grid>(&screen, "fpSpread1");
    // One line for the single February group and one for its subtotal.
    ASSERT_EQ(g->maxRows(), 2);
    EXPECT_EQ(g->text(1, 1), QStringLiteral("26년02월"));
    EXPECT_EQ(g->text(5, 1), QStringLiteral("3,600,000"));
    EXPECT_EQ(g->text(1, 2), QStringLiteral("( 소  계 )"));
    EXPECT_EQ(g->text(7, 2), QStringLiteral("0"));
}

TEST_F(PaySummaryScreens, NothingToPrintOrExportSaysSoAndWritesNoFile)
{
    desk::printing::setOpenReports(false);
    modPayList::PayFilter f;
    // The fixture's pay is in February, so May has nothing to print or export.
    f.month = QStringLiteral("2026-05-01");
    modSaleView::PrintPaySlips(nullptr, 0, f.month, f);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("인쇄 할 항목이 없습니다. 다시 확인 하세요. "));
    // Both calls give the same message; clearing the first one makes sure the next check reads the
    // message of the export.
    prompts().clear();
    EXPECT_TRUE(modSaleView::ExportPayLedgerToExcel(QStringLiteral("staff"), QStringLiteral("2026년5월 "), 3, f).isEmpty());
    EXPECT_EQ(prompts().lastText(), QStringLiteral("인쇄 할 항목이 없습니다. 다시 확인 하세요. "));
    EXPECT_TRUE(QDir(homePath() + QStringLiteral("/Files")).entryList({QStringLiteral("*.xlsx")}).isEmpty());

    // The same export with a month that has pay does write a file, which shows that the empty
    // result above came from the missing records and not from the other arguments.
    f.month = QStringLiteral("2026-02-01");
    const QString path = modSaleView::ExportPayLedgerToExcel(QStringLiteral("staff"), QStringLiteral("2026년2월 "), 3, f);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(PaySummaryScreens, SlipPreviewPagesThroughTheGivenPages)
{
    modPayList::PayFilter f;
    f.month = QStringLiteral("2026-02-01");
    // One slip per page turns the two February records into two pages.
    auto pages = modPaySlip::slipPages(modPaySlip::slipRows(f), modPaySlip::Layout::OnePerPage, f.month, QStringLiteral("본사"));
    frmDutyView view(pages, QStringLiteral("급여명세서"));
    view.show();
    EXPECT_EQ(view.pageCount(), 2);
    EXPECT_TRUE(view.shownPage().textsInReadingOrder().contains(QStringLiteral("김영수")));
    child<QToolButton>(&view, "cmdNext")->click();
    EXPECT_TRUE(view.shownPage().textsInReadingOrder().contains(QStringLiteral("이민호")));
    // On the last page the button is disabled, so paging does not wrap round to the first.
    EXPECT_FALSE(child<QToolButton>(&view, "cmdNext")->isEnabled());
}

} // namespace
