/*
 * Lists the pay records of one month, a row per record, and sums them in a shaded last row.
 * search() collects the combos and the name box into a PayFilter, gets the rows from
 * modPaySummary::byEmployee() and adds up the totals itself while it fills the grid. Print_View()
 * sends the grid straight to a printer the user picks, without a preview, while Excel_View()
 * exports it with the month remembered in m_searchMonth.
 */
#include "desk/payoutput/ui/frmNWolPay.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "desk/payoutput/modPaySummary.h"
#include "desk/paycalc/ui/payScreen.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>

using modSpread::ListColumn;
using payScreen::kCentre;
using payScreen::kLeft;
using payScreen::kRight;

namespace {


// The rows built in search() carry fourteen texts in the order of the titles from 사원번호 to 비고, so a
// change of order here needs the same change there.
const std::vector<ListColumn> &nWolPayColumns()
{
    static const std::vector<ListColumn> c = {
        {" ", 3, kCentre},        {"사원번호", 10, kCentre}, {"부서구분", 13, kLeft},  {"사원이름", 10, kLeft},
        {"급여구분", 9, kCentre}, {"입사일자", 10.5, kCentre}, {"퇴사일자", 10.5, kCentre}, {"일수", 6, kRight},
        {"기본합계", 9, kRight},  {"작업수당", 9, kRight},   {"일반수당", 9, kRight},  {"일반공제", 9, kRight},
        {"세금공제", 9, kRight},  {"지급합계", 9, kRight},   {"비    고", 11, kLeft},  {"", 0, kLeft},
    };
    return c;
}

} // namespace

frmNWolPay::frmNWolPay(QWidget *parent)
    : PaySearchScreen("frmNWolPay", QStringLiteral("사원별 급여집계표"), parent)
{
    cmbSearch1 = addWorkplaceCombo("cmbSearch1", QStringLiteral("업장구분:"));
    cmbSearch2 = addCodeCombo("cmbSearch2", QStringLiteral("부서구분:"), QStringLiteral("E01"), modCdLt::CodeOrder::Name);
    cmbSearch3 = addCodeCombo("cmbSearch3", QStringLiteral("사원구분:"), QStringLiteral("E06"), modCdLt::CodeOrder::Code);
    cmbSearch4 = addCodeCombo("cmbSearch4", QStringLiteral("급여구분:"), QStringLiteral("E04"), modCdLt::CodeOrder::Code);
    addMonthRow();
    txtSearch1 = addNameBox(QStringLiteral("사원이름:"));
    finish([this] { modSpread::InitListGrid(fpSpread1, nWolPayColumns()); });
}

void frmNWolPay::search()
{
    m_searchMonth = payScreen::chosenMonth(cmbyear, cmbmonth);
    modPayList::PayFilter filter;
    filter.month = m_searchMonth;
    // The first entry leaves compcode at the filter's default, so the workplace is set only when
    // an entry after it is chosen.
    if (cmbSearch1->currentIndex() > 0)
        filter.compcode = modError::GetComboItemDataPadded(cmbSearch1, 5);
    filter.staff = payScreen::chosenCode(cmbSearch2);
    filter.service = payScreen::chosenCode(cmbSearch3);
    filter.paytype = payScreen::chosenCode(cmbSearch4);
    filter.name = txtSearch1->text();
    clearLists({fpSpread1});
    // The old rows are already cleared at this point, and redrawing is still on, so a failing
    // query leaves an empty grid that still repaints.
    const auto rows = modPaySummary::byEmployee(filter);

    fpSpread1->setRedraw(false);
    qint64 days = 0;
    // Seven elements let totals use the same index 1 to 6 as sumpay; element 0 stays zero and is
    // not shown.
    std::array<payMoney::Tenths, 7> totals{};
    for (const auto &r : rows) {
        QStringList texts{r.empid, r.staffname, r.name, r.payname, r.indate, r.endate,
                          payMoney::blankZero(payMoney::fromWon(r.workdate))};
        for (int k = 1; k <= 6; ++k) {
            texts << payMoney::blankZero(r.sumpay[k]);
            // Adds the amount as asShown() returns it, not the raw tenths, so that the total
            // agrees with the figures displayed in the column above it.
            totals[k] += payMoney::asShown(r.sumpay[k]);
        }
        texts << r.memo;
        payScreen::appendRow(fpSpread1, nWolPayColumns(), texts);
        days += r.workdate;
    }
    // The five empty texts hold the places from department to leaving date, which puts the day
    // total seventh, under 일수. No text is given for 비고.
    QStringList total{QStringLiteral("( 소  계 )"), QString(), QString(), QString(), QString(), QString(),
                      payMoney::blankZero(payMoney::fromWon(days))};
    for (int k = 1; k <= 6; ++k)
        total << payMoney::blankZero(totals[k]);
    payScreen::shadeRow(fpSpread1, payScreen::appendRow(fpSpread1, nWolPayColumns(), total));
    fpSpread1->setRedraw(true);
}

void frmNWolPay::Print_View()
{
    modError::Trap([this] {
        QPrinter printer;
        // When no printer is chosen the method ends before a request is built.
        if (!desk::printing::choosePrinter(this, printer))
            return;
        desk::printing::DirectRequest request;
        request.title = payScreen::monthLabel(cmbyear, cmbmonth) + windowTitle();
        request.labels = {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("급여구분")};
        request.values = {cmbSearch2->currentText(), cmbSearch3->currentText(), cmbSearch4->currentText()};
        QString error;
        // A failed print is reported only if it left an error text; a false result with an empty
        // text ends silently.
        if (!desk::printing::printGridToPrinter(*fpSpread1, request, printer, &error) && !error.isEmpty())
            modError::ShowError(error, 0);
    });
}

void frmNWolPay::Excel_View()
{
    desk::printing::ExcelReport report;
    report.labels = {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("급여구분"),
                     QStringLiteral("지급일자")};
    report.values = {cmbSearch2->currentText(), cmbSearch3->currentText(), cmbSearch4->currentText(),
                     modError::ParseDate(m_searchMonth).toString(QStringLiteral("yyyy년MM월"))};
    // Equals the fourteen titled columns of nWolPayColumns(), without the blank first and the
    // zero-width last one.
    report.keyColumns = 14;
    exportGrid(*fpSpread1, report, desk::printing::Workbook::Summary);
}
