/*
 * Lists the meals of one day per employee, with figures per department and overall, and opens a
 * pane to edit or delete an employee's meals. A search fixes the day in m_searchDate; GetData
 * reads the list and the departments for it and keeps the filters in members. Editing, deleting
 * and the later recalculation of the sums work from that stored day and not from the date box.
 * Closing the pane after a save reloads everything, while a deletion blanks the row and renews
 * only the sums.
 */
#include "desk/mealrecords/ui/frmMDayDuty.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/mealrecords/ui/dayPane.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/tickcolumn.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

// Meal slot k stands in column 5 + k, in the employee list and the department grid alike. Nine
// slots fill columns 5 to 13.
constexpr int kFirstKind = 5;
// The total follows directly after the last slot, which lets DelRow clear a row's figures in one
// run from column 5 to 14.
constexpr int kTotalCol = 14;

} // namespace

frmMDayDuty::frmMDayDuty(QWidget *parent)
    : MealWindow(QStringLiteral("frmMDayDuty"), QStringLiteral("일일별 식수기록 관리"), parent)
{
    cmbSearch1 = comboRow(QStringLiteral("식사구분:"));
    cmbSearch2 = comboRow(QStringLiteral("메뉴구분:"));
    cmbSearch3 = comboRow(QStringLiteral("부서구분:"));
    cmbSearch4 = comboRow(QStringLiteral("사원구분:"));
    cmbSearch5 = comboRow(QStringLiteral("자료구분:"));
    txtSearch1 = newNameBox();
    dtDate = newDate("dtDate", modError::ParseDate(modMain::Today));
    addSearchRow(QStringLiteral("사원이름:"), txtSearch1);
    addSearchRow(QStringLiteral("식수일자:"), dtDate);

    fpSpread1 = newGrid("fpSpread1", QStringLiteral("일일 식수목록"));
    fpSpread2 = newGrid("fpSpread2", QStringLiteral("부서별 식수"));
    fpSpread3 = newGrid("fpSpread3", QStringLiteral("식수 합계"));

    spMain = new mealwin::DayPane(QStringLiteral("1. 식수 수량이 [0]인 경우 식사내용이 삭제 됩니다."), this);

    auto *content = new QWidget(this);
    auto *right = new QVBoxLayout(content);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(spMain);
    right->addWidget(fpSpread1, 3);
    right->addWidget(fpSpread2, 1);
    finishLayout(content, fpSpread3);

    // Remembers the row as well as opening it, because Back and Next count from m_currentRow.
    connectRecordList(fpSpread1, [this](int row) {
        m_currentRow = row;
        GetDutyData(row);
    });
    selectRowsOnFocus(fpSpread1);
    platform::ui::readOnlyUntilFocused(fpSpread2, platform::ui::OperationMode::SingleRow, cmdOK);
    connect(spMain->back(), &QPushButton::clicked, this, [this] { step(-1); });
    connect(spMain->next(), &QPushButton::clicked, this, [this] { step(1); });
    // The pane connected its own hide to this button in its constructor, and Qt calls slots in the
    // order of connection, so the pane is already hidden when the list reloads. Closing without a
    // save reads nothing.
    connect(spMain->exit(), &QPushButton::clicked, this, [this] {
        if (spMain->takeChanged())
            GetData();
    });

    modError::Trap([this] {
        loadMealKinds(cmbSearch1);
        fillMenus(cmbSearch2);
        fillCodes(cmbSearch3, "E01", modCdLt::CodeOrder::Name);
        fillCodes(cmbSearch4, "E06", modCdLt::CodeOrder::Code);
        cmbSearch5->addEntry(QStringLiteral("식수건수"), 0);
        cmbSearch5->addEntry(QStringLiteral("식수금액"), 1);
        cmbSearch5->setCurrentIndex(0);
        // Copies the entries of the first two combos, so it has to come after they are filled.
        spMain->setChoices(cmbSearch1, cmbSearch2);
        mealwin::setUpGrid(fpSpread1, m_kinds,
                           {{{QStringLiteral(" "), 3}, {QStringLiteral("사원번호"), 10}, {QStringLiteral("부서구분"), 13},
                             {QStringLiteral("사원이름"), 10}, {QStringLiteral("직급구분"), 10}},
                            8,
                            {{QStringLiteral("소    계"), 9}, {QStringLiteral(" "), 0}}});
        mealwin::setUpGrid(fpSpread2, m_kinds,
                           {{{QStringLiteral(" "), 3}, {QStringLiteral("구분"), 10}, {QStringLiteral("부서구분"), 13},
                             {QStringLiteral("인 원 수"), 10}, {QStringLiteral(" "), 10}},
                            8,
                            {{QStringLiteral("소    계"), 9}, {QString(), 0}}});
        setUpTotals();
    });
    // The search button runs the search of the date box's day.
    disconnect(cmdOK, nullptr, this, nullptr);
    // Connected only after the old connections are removed. In the other order this one would be
    // dropped too.
    connect(cmdOK, &QPushButton::clicked, this, &frmMDayDuty::search);
}

// Lays out the totals grid: row 1 for the head count, rows 2 to 10 for the nine meal kinds. The
// values in column 2 are filled in by showDepartments.
void frmMDayDuty::setUpTotals()
{
    modSpread::InitListGrid(fpSpread3, {QStringLiteral(" "), QStringLiteral("구    분"), QStringLiteral("인 원 수")},
                            {3, 12, 11}, 2);
    fpSpread3->setMaxRows(10);
    fpSpread3->setText(1, 1, QStringLiteral("정직원수"));
    for (int row = 1; row <= 10; ++row) {
        fpSpread3->setRowHeight(row, fpSpread3->rowHeight(0));
        fpSpread3->setAlignment(1, row, Qt::AlignRight | Qt::AlignVCenter);
        if (row >= 2)
            fpSpread3->setText(1, row, m_kinds[std::size_t(row - 2)].name);
    }
    fpSpread3->setOperationMode(platform::ui::OperationMode::ReadOnly);
}

QSet<desk::ListOp> frmMDayDuty::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Ins_Data, desk::ListOp::DelRow, desk::ListOp::Print_View,
            desk::ListOp::Excel_View};
}

bool frmMDayDuty::paneShown() const { return !spMain->isHidden(); }
platform::ui::Grid *frmMDayDuty::editGrid() const { return spMain->grid(); }

void frmMDayDuty::search()
{
    // An unreadable date stops here, before the pane is hidden or the stored day replaced, so the
    // earlier result stays usable.
    if (!platform::ui::readDateBoxes({dtDate}))
        return;
    spMain->hide();
    m_searchDate = modError::DateText(dtDate->date());
    GetData();
}

void frmMDayDuty::GetData()
{
    // The day of the last search; the date box only before the first one.
    if (m_searchDate.isEmpty()) {
        if (!platform::ui::readDateBoxes({dtDate}))
            return;
        m_searchDate = modError::DateText(dtDate->date());
    }
    // The rows are about to change, so the position for Back and Next is dropped; 0 means no row.
    m_currentRow = 0;
    // The day is given as both start and end of the period. Filters and measure are kept in
    // members so that GetSumData can later repeat the query with the same choices, even if the
    // combos have been changed since.
    m_meals = {m_searchDate, m_searchDate, chosenCode(cmbSearch1), chosenCode(cmbSearch2)};
    m_emps = {chosenTCode(cmbSearch3), chosenTCode(cmbSearch4), txtSearch1->text()};
    m_measure = modMealKinds::recordMeasure(cmbSearch5->currentIndex());
    const Qt::Alignment align = mealwin::measureAlignment(m_measure);
    // Emptied before the query, so a search that fails or finds nothing shows no rows from an
    // earlier day.
    fpSpread1->setMaxRows(0);
    std::vector<modMealSum::DayDepartment> depts;
    modError::Trap([&] {
        std::vector<modMealSum::DayEmployee> list;
        {
            // The inner block ends the life of this database handle before the grid is filled.
            // Both queries share it, and the departments are skipped when no employee was found.
            const auto one = modMain::DbRead();
            list = modMealSum::dayList(one, m_kinds, m_measure, m_meals, m_emps);
            if (!list.empty())
                depts = modMealSum::dayDepartments(one, m_kinds, m_measure, m_meals, m_emps);
        }
        // Painting is off while the rows are written. It is switched on again once more after the
        // trap, since an exception in between would skip the first call and leave the grid frozen.
        fpSpread1->setRedraw(false);
        fpSpread1->setMaxRows(int(list.size()));
        int row = 0;
        for (const auto &e : list) {
            ++row;
            fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
            fpSpread1->setText(1, row, e.empid);
            fpSpread1->setText(2, row, e.staffName);
            fpSpread1->setText(3, row, e.name);
            fpSpread1->setText(4, row, e.statName);
            fpSpread1->setAlignment(2, row, Qt::AlignLeft | Qt::AlignVCenter);
            fpSpread1->setAlignment(3, row, Qt::AlignLeft | Qt::AlignVCenter);
            for (int k = 0; k < modMealKinds::kSlots; ++k) {
                fpSpread1->setText(kFirstKind + k, row, modMealKinds::cellText(e.values.slot[std::size_t(k)]));
                fpSpread1->setAlignment(kFirstKind + k, row, align);
            }
            fpSpread1->setText(kTotalCol, row, modMealKinds::cellText(e.values.total()));
            fpSpread1->setAlignment(kTotalCol, row, align);
            // The company code goes in column 15, one past the total.
            fpSpread1->setText(15, row, e.compcode);
        }
        fpSpread1->setRedraw(true);
    });
    fpSpread1->setRedraw(true);
    // Called even with an empty list, which clears the department rows and the totals.
    showDepartments(depts);
}

// Recalculates the departments and totals after a deletion, using the filters of the last search.
// The sums are cleared first, so they stay empty if the query fails or the list has no rows.
void frmMDayDuty::GetSumData()
{
    showDepartments({});
    if (fpSpread1->maxRows() > 0)
        modError::Trap([this] {
            showDepartments(modMealSum::dayDepartments(modMain::DbRead(), m_kinds, m_measure, m_meals, m_emps));
        });
}

// Fills the department grid and adds its rows up into the totals grid. Old values are cleared
// before the early return, so an empty result leaves blanks.
void frmMDayDuty::showDepartments(const std::vector<modMealSum::DayDepartment> &depts)
{
    fpSpread2->setMaxRows(0);
    for (int row = 1; row <= 10; ++row)
        fpSpread3->setText(2, row, QString());
    if (depts.empty())
        return;
    const Qt::Alignment align = mealwin::measureAlignment(m_measure);
    fpSpread2->setMaxRows(int(depts.size()));
    qint64 heads = 0;
    modMealKinds::Values all;
    int row = 0;
    for (const auto &d : depts) {
        ++row;
        fpSpread2->setRowHeight(row, fpSpread2->rowHeight(0));
        fpSpread2->setText(1, row, QString::number(row));
        fpSpread2->setText(2, row, d.staffName);
        fpSpread2->setAlignment(2, row, Qt::AlignLeft | Qt::AlignVCenter);
        fpSpread2->setText(3, row, QString::number(d.rows));
        for (int k = 0; k < modMealKinds::kSlots; ++k) {
            fpSpread2->setText(kFirstKind + k, row, modMealKinds::formatNumber(d.values.slot[std::size_t(k)]));
            fpSpread2->setAlignment(kFirstKind + k, row, align);
        }
        fpSpread2->setText(kTotalCol, row, modMealKinds::formatNumber(d.values.total()));
        fpSpread2->setAlignment(kTotalCol, row, Qt::AlignRight | Qt::AlignVCenter);
        // The head count is the sum of the departments' row counts. Departments with 4 and 2 give
        // 6, shown as "6 ".
        heads += d.rows;
        all += d.values;
    }
    // A zero total becomes an empty cell; other figures get a trailing space that holds them off
    // the right edge.
    const auto blankZero = [](qint64 v) { return v == 0 ? QString() : modMealKinds::formatNumber(v) + QLatin1Char(' '); };
    fpSpread3->setText(2, 1, blankZero(heads));
    for (int k = 0; k < modMealKinds::kSlots; ++k)
        fpSpread3->setText(2, 2 + k, blankZero(all.slot[std::size_t(k)]));
    for (int r = 1; r <= 10; ++r)
        fpSpread3->setAlignment(2, r, Qt::AlignRight | Qt::AlignVCenter);
}

void frmMDayDuty::GetDutyData(int row)
{
    // Row 0 is the heading or no selection, and a row beyond the end may be left from a longer
    // list. Neither opens the pane.
    if (row <= 0 || row > fpSpread1->maxRows())
        return;
    spMain->open(fpSpread1->text(3, row) + QStringLiteral("의 기록정보"), fpSpread1->text(1, row), m_searchDate);
}

void frmMDayDuty::Ins_Data()
{
    // Stored so that Back and Next continue from the row opened here.
    m_currentRow = fpSpread1->activeRow();
    GetDutyData(m_currentRow);
}

void frmMDayDuty::step(int by)
{
    // A step past either end changes nothing. In a list of 5 rows, going on from row 4 reaches row
    // 5, which disables Next and leaves Back enabled. The list's active row moves along with the
    // pane.
    const int row = m_currentRow + by;
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    m_currentRow = row;
    spMain->back()->setEnabled(row > 1);
    spMain->next()->setEnabled(row < fpSpread1->maxRows());
    GetDutyData(row);
    fpSpread1->setActiveCell(1, row);
}

// Deletes the active employee's meals of the searched day after a question. The row itself stays
// in the list with its figures blanked, and the other rows keep their positions.
void frmMDayDuty::DelRow()
{
    const int row = fpSpread1->activeRow();
    if (fpSpread1->maxRows() < 1 || row <= 0 || row > fpSpread1->maxRows())
        return;
    const QString empid = fpSpread1->text(1, row);
    if (empid.isEmpty())
        return;
    const QString question = QStringLiteral("선택한 ") + fpSpread1->text(3, row) + QStringLiteral("님의 ") + m_searchDate
        + QStringLiteral(" 식수기록을 삭제 하시겠습니까? ");
    if (!modError::AskYesNo(question, 2)) {
        fpSpread1->setFocus();
        return;
    }
    modError::Trap([&] {
        // Runs before the cells are cleared, so a failed deletion leaves the figures standing.
        // Only employee and day are passed; the meal and menu filters play no part in what is
        // deleted.
        modMealSum::deleteDay(empid, m_searchDate);
        for (int col = kFirstKind; col <= kTotalCol; ++col)
            fpSpread1->setText(col, row, QString());
        GetSumData();
    });
    fpSpread1->setFocus();
}

void frmMDayDuty::Print_View()
{
    // The header prints the date from the box, so a date that cannot be read stops the printout.
    if (!platform::ui::readDateBoxes({dtDate}))
        return;
    previewGrid(*fpSpread1, {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("식수기간")},
                {cmbSearch3->currentText(), cmbSearch4->currentText(), mealwin::slashDate(dtDate)}, QString(),
                QString());
}

void frmMDayDuty::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtDate}))
        return;
    // Both the employee list and the department grid are handed over. The captions and the values
    // below them pair up by position, so a new filter needs an entry in each list.
    desk::printing::excelDaily(*fpSpread1, *fpSpread2,
                               {windowTitle(),
                                {QStringLiteral("식사구분"), QStringLiteral("메뉴구분"), QStringLiteral("부서구분"),
                                 QStringLiteral("식수일자")},
                                {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(),
                                 mealwin::slashDate(dtDate)},
                                14});
}
