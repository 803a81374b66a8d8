/*
 * Searches the meal records between two dates and shows them as lines with subtotals in one grid
 * and as totals per meal kind in a second. The constructor builds the search inputs, then loads
 * the meal kinds, from which the grid takes its columns. GetData turns the inputs into filters for
 * modMealSum::periodRecords, has mealwin::writeLines fill the main grid and passes the values of
 * the last line to GetSumData. Printing and export work on what the main grid holds and caption it
 * from the search inputs.
 */
#include "desk/mealrecords/ui/frmMGabDuty.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/tickcolumn.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

using platform::ui::Grid;

frmMGabDuty::frmMGabDuty(QWidget *parent)
    : MealWindow(QStringLiteral("frmMGabDuty"), QStringLiteral("기간별 식수기록 관리"), parent)
{
    // The period starts out as the whole month of modMain::Today: for 2024-02-10 it runs from
    // 2024-02-01 to 2024-02-29.
    const QDate login = modError::ParseDate(modMain::Today);
    cmbSearch1 = comboRow(QStringLiteral("식수구분:"));
    cmbSearch2 = comboRow(QStringLiteral("메뉴구분:"));
    cmbSearch3 = comboRow(QStringLiteral("부서구분:"));
    cmbSearch4 = comboRow(QStringLiteral("사원구분:"));
    cmbSearch5 = comboRow(QStringLiteral("자료구분:"));
    cmbSearch6 = comboRow(QStringLiteral("집계구분:"));
    txtSearch1 = newNameBox();
    dtInsdate = newDate("dtInsdate", QDate(login.year(), login.month(), 1));
    dtEnddate = newDate("dtEnddate", QDate(login.year(), login.month(), login.daysInMonth()));
    addSearchRow(QStringLiteral("사원이름:"), txtSearch1);
    addSearchRow(QStringLiteral("식수기간:"), dtInsdate, dtEnddate);
    // Any new start moves the end to the end of the start's month.
    connect(dtInsdate, &QDateEdit::dateChanged, this,
            [this](const QDate &d) { dtEnddate->setDate(QDate(d.year(), d.month(), d.daysInMonth())); });

    fpSpread1 = newGrid("fpSpread1", windowTitle());
    fpSpread2 = newGrid("fpSpread2", QStringLiteral("식사구분별 합계"));
    Pic = new QWidget(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    pB = new QProgressBar(Pic);
    pB->setObjectName(QStringLiteral("pB"));
    auto *strip = new QHBoxLayout(Pic);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(pB);
    Pic->hide();
    auto *content = new QWidget(this);
    auto *right = new QVBoxLayout(content);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(Pic);
    right->addWidget(fpSpread1, 1);
    finishLayout(content, fpSpread2);
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);

    // loadMealKinds has to run before setUpGrid, which reads the headings and widths of the kind
    // columns from m_kinds.
    modError::Trap([this] {
        loadMealKinds(cmbSearch1);
        fillMenus(cmbSearch2);
        fillCodes(cmbSearch3, "E01", modCdLt::CodeOrder::Name);
        fillCodes(cmbSearch4, "E06", modCdLt::CodeOrder::Code);
        // GetData reads this box and cmbSearch6 by index and not by the number stored with an
        // entry, so the order of the addEntry calls matters. The index here goes to recordMeasure,
        // and index 1 of cmbSearch6 asks periodRecords for totals per day.
        cmbSearch5->addEntry(QStringLiteral("식수건수"), 0);
        cmbSearch5->addEntry(QStringLiteral("식수금액"), 1);
        cmbSearch6->addEntry(QStringLiteral("사원집계"), 0);
        cmbSearch6->addEntry(QStringLiteral("일자집계"), 1);
        cmbSearch5->setCurrentIndex(0);
        cmbSearch6->setCurrentIndex(0);
        // The first of the five leading columns is column 0, so the nine kinds fall on columns 5
        // to 13, the subtotal on 14 and a zero-width column on 15. GetData uses these numbers
        // directly and has to change together with this list.
        mealwin::setUpGrid(fpSpread1, m_kinds,
                           {{{QStringLiteral(" "), 4}, {QStringLiteral("사원번호"), 10}, {QStringLiteral("부서구분"), 13},
                             {QStringLiteral("사원이름"), 10}, {QStringLiteral("식사일자"), 10}},
                            8,
                            {{QStringLiteral("소    계"), 8}, {QStringLiteral(" "), 0}}});
        modSpread::InitListGrid(fpSpread2,
                                {QStringLiteral(" "), QStringLiteral("식사구분"), QStringLiteral("식사수량"),
                                 QStringLiteral("인 원 수"), QString()},
                                {3, 10.5, 10, 0, 0}, 4);
        fpSpread2->setColWidth(3, 0);
        fpSpread2->setOperationMode(platform::ui::OperationMode::ReadOnly);
    });
}

QSet<desk::ListOp> frmMGabDuty::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

void frmMGabDuty::GetData()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    modError::Trap([this] {
        const auto measure = modMealKinds::recordMeasure(cmbSearch5->currentIndex());
        const auto lines = modMealSum::periodRecords(
            m_kinds, measure,
            {modError::DateText(dtInsdate->date()), modError::DateText(dtEnddate->date()), chosenCode(cmbSearch1),
             chosenCode(cmbSearch2)},
            {chosenTCode(cmbSearch3), chosenTCode(cmbSearch4), txtSearch1->text()}, cmbSearch6->currentIndex() == 1);
        // Nothing found: the grids keep the previous search.
        if (lines.empty())
            return;
        // At least one line exists from here on. That also keeps the bar's maximum above 0, which
        // Qt would show as a busy indicator without an end.
        Pic->show();
        pB->setMaximum(int(lines.size()));
        pB->setValue(0);
        fpSpread1->setRedraw(false);
        fpSpread1->setMaxRows(0);
        mealwin::LineColumns at;
        // The meal day and the head figure share column 4. writeLines leaves the day there on data
        // lines and writes the head figure over the key on all other lines.
        at.key4 = 4;
        at.head = 4;
        at.firstKind = 5;
        at.total = 14;
        const Qt::Alignment align = mealwin::measureAlignment(measure);
        mealwin::writeLines(fpSpread1, lines, at, align, Qt::AlignCenter);
        // writeLines has already filled the visible cells. This pass adds the record number, where
        // a line has one, to the zero-width column 15 and moves the progress bar.
        for (int row = 1; row <= int(lines.size()); ++row) {
            if (lines[std::size_t(row - 1)].recordNum > 0)
                fpSpread1->setText(15, row, QString::number(lines[std::size_t(row - 1)].recordNum));
            pB->setValue(row);
        }
        fpSpread1->setRedraw(true);
        // The last line is taken as the total of the whole period, so periodRecords has to end its
        // result with that line.
        GetSumData(align, lines.back().values);
        Pic->hide();
    });
    // Repeated after the trapped block, so that a step failing inside it leaves neither the
    // drawing switched off nor the progress strip on screen.
    fpSpread1->setRedraw(true);
    Pic->hide();
}

// Writes nine rows, one per meal kind slot in the order of m_kinds, and a tenth for their total.
// The heading of column 2 takes the text of cmbSearch5, so it names the measure the figures are
// in.
void frmMGabDuty::GetSumData(Qt::Alignment align, const modMealKinds::Values &totals)
{
    fpSpread2->setText(2, 0, cmbSearch5->currentText());
    fpSpread2->setMaxRows(10);
    for (int row = 1; row <= 9; ++row) {
        const auto &slot = m_kinds[std::size_t(row - 1)];
        fpSpread2->setRowHeight(row, fpSpread2->rowHeight(0));
        fpSpread2->setText(1, row, slot.name);
        fpSpread2->setAlignment(1, row, Qt::AlignRight | Qt::AlignVCenter);
        // A slot without a code is not in use: it keeps its row, so that row numbers and slots
        // stay in step, but shows no figure.
        fpSpread2->setText(2, row,
                           slot.code.isEmpty() ? QString() : modMealKinds::formatNumber(totals.slot[std::size_t(row - 1)]));
        fpSpread2->setAlignment(2, row, align);
    }
    fpSpread2->setRowHeight(10, fpSpread2->rowHeight(0));
    fpSpread2->setText(1, 10, QStringLiteral("( 합  계 )"));
    fpSpread2->setAlignment(1, 10, Qt::AlignRight | Qt::AlignVCenter);
    fpSpread2->setText(2, 10, modMealKinds::formatNumber(totals.total()));
    fpSpread2->setAlignment(2, 10, align);
}

void frmMGabDuty::Print_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    previewGrid(*fpSpread1, {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("식수기간")},
                {cmbSearch3->currentText(), cmbSearch4->currentText(),
                                periodText(dtInsdate, dtEnddate, QStringLiteral(" - "))});
}

void frmMGabDuty::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    exportGrid(*fpSpread1,
               {windowTitle(),
                {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("집계구분"),
                 QStringLiteral("식수기간")},
                {cmbSearch3->currentText(), cmbSearch4->currentText(), cmbSearch6->currentText(),
                 periodText(dtInsdate, dtEnddate, QStringLiteral("-"))},
                20});
}
