/*
 * Shows a month's stored pay records with a total row and a small summary grid, and starts
 * calculation, editing, deletion, printing and export from there. search() keeps the filter it ran
 * with, and the slips and the Excel ledger reuse it through outputFilter(). The dialogs answer
 * through globals in modMain, so those are reset before a dialog opens and read after it closes.
 * Whenever the list has records its last row is the total, which row handling must leave alone.
 */
#include "desk/paycalc/ui/frmEPayList.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/paycalc/ui/frmEPayCell.h"
#include "desk/paycalc/ui/frmEPayChoice.h"
#include "desk/paycalc/ui/frmEPayMode.h"
#include "desk/paycalc/ui/payPrint.h"
#include "desk/paycalc/ui/payScreen.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using modSpread::ListColumn;
using payScreen::kCentre;
using payScreen::kLeft;
using payScreen::kRight;
using platform::ui::Grid;

namespace {

constexpr int kMonthCol = 16;
// This column has zero width: search() stores the record number in it, and DelRow reads it back to
// name the record to delete.
constexpr int kNumCol = 17;

const std::vector<ListColumn> &listColumns()
{
    // The order is shared with the texts built in search(), from column 1 on. Columns 9 to 14 take
    // the six sums, and DelRow relies on the employee number in 1 and the name in 3.
    static const std::vector<ListColumn> c = {
        {" ", 3, kCentre},       {"사원번호", 10, kCentre}, {"부서구분", 13, kLeft},  {"사원이름", 10, kLeft},
        {"급여구분", 9, kCentre}, {"사원구분", 9, kCentre}, {"입사일자", 10.5, kCentre}, {"퇴사일자", 10.5, kCentre},
        {"일수", 5, kRight},     {"기본합계", 9, kRight},  {"작업수당", 9, kRight},  {"일반수당", 9, kRight},
        {"일반공제", 9, kRight}, {"세금공제", 9, kRight},  {"지급합계", 9, kRight},  {"비    고", 11, kLeft},
        {"", 0, kLeft},          {"", 0, kLeft},
    };
    return c;
}

const std::vector<ListColumn> &summaryColumns()
{
    static const std::vector<ListColumn> c = {
        {"", 0, kCentre}, {"구   분", 6, kCentre}, {"부 서 명", 12, kLeft}, {"인원수", 5.5, kCentre}, {"지불금액", 9, kRight},
        {"", 0, kLeft},
    };
    return c;
}

} // namespace

frmEPayList::frmEPayList(QWidget *parent)
    : PaySearchScreen("frmEPayList", QStringLiteral("사원별 급여관리"), parent)
{
    cmbSearch1 = addCombo("cmbSearch1", QStringLiteral("재직구분:"));
    // The filter uses the attached value, not the index: the first entry carries 1 and the second
    // 0.
    cmbSearch1->addItem(QStringLiteral("재직사원"), 1);
    cmbSearch1->addItem(QStringLiteral("퇴직사원"), 0);
    cmbSearch2 = addCodeCombo("cmbSearch2", QStringLiteral("부서구분:"), QStringLiteral("E01"), modCdLt::CodeOrder::Name);
    cmbSearch3 = addCodeCombo("cmbSearch3", QStringLiteral("사원구분:"), QStringLiteral("E06"), modCdLt::CodeOrder::Code);
    cmbSearch4 = addCodeCombo("cmbSearch4", QStringLiteral("급여구분:"), QStringLiteral("E04"), modCdLt::CodeOrder::Code);
    addMonthRow();
    txtSearch1 = addNameBox(QStringLiteral("사원이름:"));

    auto *under = new QWidget(this);
    cmdResult = new QPushButton(QStringLiteral("급여정산"), under);
    cmdResult->setObjectName(QStringLiteral("cmdResult"));
    cmdResult->setAutoDefault(false);
    fpSpread2 = new Grid(under);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("급여 요약"));
    auto *underLayout = new QVBoxLayout(under);
    underLayout->setContentsMargins(0, 0, 0, 0);
    underLayout->addWidget(cmdResult);
    underLayout->addWidget(fpSpread2, 1);

    connect(cmdResult, &QPushButton::clicked, this, &frmEPayList::cmdResult_Click);
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { openRecord(row); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { openRecord(row); });
    // Comes last, as it is handed the finished lower panel and the step that sets up both grids.
    finish(
        [this] {
            modSpread::InitListGrid(fpSpread1, listColumns());
            modSpread::InitListGrid(fpSpread2, summaryColumns());
            fpSpread2->setOperationMode(platform::ui::OperationMode::ReadOnly);
            payScreen::fitToColumns(fpSpread2);
        },
        under, true);
}

QSet<desk::ListOp> frmEPayList::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::DelRow, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

modPayList::PayFilter frmEPayList::currentFilter() const
{
    modPayList::PayFilter f;
    f.month = payScreen::chosenMonth(cmbyear, cmbmonth);
    f.employment = cmbSearch1->currentData().toInt();
    f.staff = payScreen::chosenCode(cmbSearch2);
    f.service = payScreen::chosenCode(cmbSearch3);
    f.paytype = payScreen::chosenCode(cmbSearch4);
    f.name = txtSearch1->text();
    return f;
}

// After a search, output follows the filter of that search, even if the boxes were changed since.
// The employment value is replaced by -1, which neither combo entry carries, so the current or
// retired choice has no influence on the output.
modPayList::PayFilter frmEPayList::outputFilter() const
{
    modPayList::PayFilter f = m_searched ? m_filter : currentFilter();
    f.employment = -1;
    return f;
}

// Rebuilds each entry's full code from the combo's tag and its number padded to three digits: tag
// E06 with number 7 gives E06007. Entry 0 is skipped, and an unknown code returns an empty string,
// which leaves the cell blank.
QString frmEPayList::serviceName(const QString &code) const
{
    for (int i = 1; i < cmbSearch3->count(); ++i)
        if (cmbSearch3->tag() + QStringLiteral("%1").arg(cmbSearch3->number(i), 3, 10, QLatin1Char('0')) == code)
            return cmbSearch3->itemText(i);
    return QString();
}

// Both queries finish before either grid is cleared, so a read that throws leaves the rows on
// screen. The summary is queried only when there are records.
void frmEPayList::search()
{
    m_filter = currentFilter();
    m_searched = true;
    std::vector<modPayList::ListRow> rows;
    std::vector<modPayList::SummaryRow> summary;
    {
        // The block ends the life of this handle before the grids are filled, so it is held just
        // for the two queries.
        const auto one = modMain::DbRead();
        rows = modPayList::listRecords(one, m_filter);
        if (!rows.empty())
            summary = modPayList::summarize(one, m_filter);
    }
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    fpSpread2->setMaxRows(0);
    for (const auto &r : rows) {
        QStringList texts{r.empid, r.staffname, r.name, r.payname, serviceName(r.service), r.indate, r.endate,
                          payMoney::blankZero(payMoney::fromWon(r.workdate))};
        // The sums are indexed from 1 to 6, not from 0, and go to columns 9 to 14.
        for (int k = 1; k <= 6; ++k)
            texts << payMoney::blankZero(r.sumpay[k]);
        texts << r.memo << r.insdate << QString::number(r.num);
        payScreen::appendRow(fpSpread1, listColumns(), texts);
    }
    if (!rows.empty()) {
        const auto t = modPayList::totalsOf(rows);
        // The caption takes the employee number's column and the name stays empty, which is how
        // DelRow recognises this row. The texts stop at column 14, so it has no record number
        // either.
        QStringList texts{QStringLiteral("( 합   계 )"), QString(), QString(), QString(), QString(), QString(), QString(),
                          payMoney::withZero(payMoney::fromWon(t.workdate))};
        for (int k = 1; k <= 6; ++k)
            texts << payMoney::withZero(t.sumpay[k]);
        const int row = payScreen::appendRow(fpSpread1, listColumns(), texts);
        fpSpread1->setAlignment(1, row, kCentre);
        payScreen::shadeRow(fpSpread1, row);
        for (const auto &s : summary)
            payScreen::appendRow(fpSpread2, summaryColumns(),
                                 {s.payname, s.staffname, QString::number(s.count), payMoney::blankZero(s.basic)});
    }
    fpSpread1->setRedraw(true);
}

void frmEPayList::cmdResult_Click()
{
    // The flag is global and may still be set from earlier, which would reload the list although
    // nothing was calculated.
    modMain::Proceed = false;
    frmEPayCell *dialog = nullptr;
    // If the constructor throws, Trap reports failure and dialog stays null, so there is nothing
    // to run or delete.
    if (!modError::Trap([&] { dialog = new frmEPayCell(modMain::MainForm ? modMain::MainForm : this); }))
        return;
    dialog->exec();
    delete dialog;
    if (modMain::Proceed)
        modError::Trap([this] { GetData(); });
}

// The test is row >= maxRows, because the last row is the total: with 5 records there are 6 rows,
// and only 1 to 5 open.
void frmEPayList::openRecord(int row)
{
    if (fpSpread1->maxRows() <= 0 || row < 1 || row >= fpSpread1->maxRows())
        return;
    // The editor is given the grid but not the row, so the row is set here before the editor is
    // built.
    modMain::SelRow = row;
    frmEPayMode editor(fpSpread1, modMain::MainForm ? modMain::MainForm : this);
    editor.exec();
}

// The total row is within the range check but has no name, so the empty-name test turns it away.
// After a deletion the list is reloaded, which also renews the totals; if the deletion throws, the
// reload is skipped.
void frmEPayList::DelRow()
{
    const int row = fpSpread1->activeRow();
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    const QString name = fpSpread1->text(3, row);
    if (name.isEmpty())
        return;
    if (!modError::AskYesNo(name + QStringLiteral("님의 급여를 삭제 하시겠습니까?"), 2))
        return;
    modError::Trap([&] {
        modPayList::deleteRecord(fpSpread1->text(1, row), fpSpread1->text(kNumCol, row).toLongLong());
        GetData();
    });
}

void frmEPayList::Print_View()
{
    modMain::DialogChoice = 0;
    frmEPayExport choice(modMain::MainForm ? modMain::MainForm : this);
    choice.exec();
    const int answer = modMain::DialogChoice;
    if (answer == 1) {
        // The list print is made from the grid, so it needs rows. The slips are given a month and
        // a filter instead and skip this test.
        if (fpSpread1->maxRows() <= 0)
            return;
        previewGrid(*fpSpread1, QStringLiteral("A"), QString(),
                    {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("지급일자")},
                    {cmbSearch2->currentText(), cmbSearch3->currentText(), payScreen::monthLabel(cmbyear, cmbmonth)});
    } else if (answer == 2 || answer == 3) {
        modError::Trap([&] {
            // Answers 2 and 3 become 0 and 1, the index of the layout in the dialog's second
            // combo.
            modSaleView::PrintPaySlips(this, answer - 2, payScreen::chosenMonth(cmbyear, cmbmonth), outputFilter());
        });
    }
}

void frmEPayList::Excel_View()
{
    modMain::DialogChoice = -1;
    frmEPayExcel choice(modMain::MainForm ? modMain::MainForm : this);
    choice.exec();
    const int answer = modMain::DialogChoice;
    // The order has to match the grouping entries of frmEPayExcel, since the answer carries only
    // the position.
    static const char *const groups[] = {"staff", "paytype", "service", "station", "sex"};
    // Undoes the dialog's encoding: 41 gives group 3, "station", and the remainder 1 selects the
    // second view, passed on as 2; a remainder of 0 is passed on as 3. A cancelled -1 is turned
    // away by the test that follows.
    const int group = answer / 10 - 1;
    if (answer < 0 || group < 0 || group > 4)
        return;
    modError::Trap([&] {
        modSaleView::ExportPayLedgerToExcel(QLatin1String(groups[group]), payScreen::monthLabel(cmbyear, cmbmonth),
                                            answer % 10 == 0 ? 3 : 2, outputFilter());
    });
}
