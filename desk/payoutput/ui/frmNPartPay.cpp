/*
 * Shows the pay sums of one month per group, with a shaded total row at the end. search() keeps
 * the chosen month in m_searchMonth, turns the filters into a GroupQuery and fills the grid from
 * modPaySummary::byGroup(). Print_View() and Excel_View() pass that grid on and take the month
 * from m_searchMonth, so their month is the one the rows belong to even after the month boxes have
 * changed. Their other captions are read from the combos when they are called.
 */
#include "desk/payoutput/ui/frmNPartPay.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "desk/payoutput/modPaySummary.h"
#include "desk/paycalc/ui/payScreen.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QComboBox>
#include <QLineEdit>

using modSpread::ListColumn;
using payScreen::kCentre;
using payScreen::kLeft;
using payScreen::kRight;

namespace {


// The texts lambda in search() yields nine texts in the order of the titles from 집계구분 to 지급합계; the
// two lists have to change together.
const std::vector<ListColumn> &nPartPayColumns()
{
    static const std::vector<ListColumn> c = {
        {" ", 3, kCentre},        {"집계구분", 15, kLeft},  {"인 원", 6, kRight},     {"일 수", 6, kRight},
        {"기본합계", 10, kRight}, {"작업수당", 10, kRight}, {"일반수당", 10, kRight}, {"일반공제", 10, kRight},
        {"세금공제", 10, kRight}, {"지급합계", 10, kRight}, {"비    고", 10, kLeft},  {"", 0, kLeft},
    };
    return c;
}

} // namespace

frmNPartPay::frmNPartPay(QWidget *parent)
    : PaySearchScreen("frmNPartPay", QStringLiteral("부서별 급여집계표"), parent)
{
    cmbSearch1 = addWorkplaceCombo("cmbSearch1", QStringLiteral("업장구분:"));
    cmbSearch2 = addCodeCombo("cmbSearch2", QStringLiteral("급여구분:"), QStringLiteral("E04"), modCdLt::CodeOrder::Code);
    // search() casts the index of this combo to modPaySummary::Grouping, so the entries have to
    // stay in the order of that enum.
    cmbSearch3 = addCombo("cmbSearch3", QStringLiteral("집계구분:"),
                          {QStringLiteral("부서별 집계"), QStringLiteral("사원별 집계"), QStringLiteral("급여별 집계")});
    addMonthRow();
    finish([this] { modSpread::InitListGrid(fpSpread1, nPartPayColumns()); });
}

void frmNPartPay::search()
{
    m_searchMonth = payScreen::chosenMonth(cmbyear, cmbmonth);
    modPaySummary::GroupQuery q;
    q.grouping = modPaySummary::Grouping(cmbSearch3->currentIndex());
    // One date serves both as the day of employment and as the start of the records. The end is
    // the first day of the next month: 2024-12-01 gives 2025-01-01, so neither month lengths nor
    // the turn of the year need special handling.
    q.employedOn = m_searchMonth;
    q.recordsFrom = m_searchMonth;
    q.recordsBefore = modError::DateText(modError::ParseDate(m_searchMonth).addMonths(1));
    // With the first entry chosen, compcode keeps the default of GroupQuery.
    if (cmbSearch1->currentIndex() > 0)
        q.compcode = modError::GetComboItemDataPadded(cmbSearch1, 5);
    q.paytype = payScreen::chosenCode(cmbSearch2);
    clearLists({fpSpread1});
    // The query runs before redrawing is switched off, so an exception from it does not leave the
    // grid without repainting.
    const auto rows = modPaySummary::byGroup(modMain::DbRead(), q);

    fpSpread1->setRedraw(false);
    // Group rows and the total row share this lambda, which keeps their columns aligned. Both show
    // zeros as digits.
    const auto texts = [](const QString &caption, const modPaySummary::GroupRow &g) {
        QStringList t{caption, payMoney::withZero(payMoney::fromWon(g.count)), payMoney::withZero(payMoney::fromWon(g.workdate))};
        for (int k = 1; k <= 6; ++k)
            t << payMoney::withZero(g.sumpay[k]);
        return t;
    };
    for (const auto &g : rows) {
        // Pay type keys are codes and are looked up in cmbSearch2; the other groupings already
        // have a readable key.
        const QString caption = q.grouping == modPaySummary::Grouping::PayType ? payScreen::GetCodeName(cmbSearch2, g.key)
                                                                                : g.key;
        payScreen::appendRow(fpSpread1, nPartPayColumns(), texts(caption, g));
    }
    // The total row is appended even when no group was found, so a finished search leaves at least
    // one row.
    payScreen::shadeRow(fpSpread1, payScreen::appendRow(fpSpread1, nPartPayColumns(),
                                                        texts(QStringLiteral("( 소  계 )"), modPaySummary::totalOf(rows))));
    fpSpread1->setRedraw(true);
}

void frmNPartPay::Print_View()
{
    // A search month of 2024-03-01 is printed as 2024년03월.
    previewGrid(*fpSpread1, QStringLiteral("A"), QStringLiteral("A"),
                {QStringLiteral("급여구분"), QStringLiteral("집계구분"), QStringLiteral("급여일자")},
                {cmbSearch2->currentText(), cmbSearch3->currentText(),
                 modError::ParseDate(m_searchMonth).toString(QStringLiteral("yyyy년MM월"))});
}

void frmNPartPay::Excel_View()
{
    desk::printing::ExcelReport report;
    report.labels = {QStringLiteral("업장구분"), QStringLiteral("급여구분"), QStringLiteral("집계구분"),
                     QStringLiteral("지급일자")};
    report.values = {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(),
                     modError::ParseDate(m_searchMonth).toString(QStringLiteral("yyyy년MM월"))};
    // Matches the ten titled columns of nPartPayColumns(), from 집계구분 to 비고; adjust it when a
    // column is added or removed.
    report.keyColumns = 10;
    exportGrid(*fpSpread1, report, desk::printing::Workbook::Summary);
}
