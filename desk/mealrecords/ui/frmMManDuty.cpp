/*
 * Shows the meals of one employee over a pay period as a calendar with one row per day and a total
 * row, and lets a day be opened for editing, deleted, printed or exported. GetMonthData lays out
 * the calendar and sets m_periodStart and m_days, on which dayRow, readRecords and showRecords
 * depend, so it has to run before them. GetEmpInfo fills the employee list, and chooseEmployee
 * sets m_empid and loads that employee's records into the calendar. The day pane steps through the
 * calendar by m_dayRow and has the records read again when it closes with changes. printTicked
 * sends each ticked employee through the same grid in turn.
 */
#include "desk/mealrecords/ui/frmMManDuty.h"

#include "core/modCdLt.h"
#include "core/modMain.h"
#include "core/modUtil.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/mealrecords/ui/dayPane.h"
#include "desk/printing/ui/gridsource.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/tickcolumn.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::CellType;
using platform::ui::Grid;

namespace {

// Columns 0 to 2 hold the row heading, date and weekday, so the nine kinds take columns 3 to 11
// and the total column 12. Both numbers have to match the column list given to setUpGrid.
constexpr int kMManDutyFirstKind = 3;
constexpr int kMManDutyTotalCol = 12;
const QColor kGrey(240, 240, 240);
// Monday comes first because QDate::dayOfWeek counts Monday as 1 and Sunday as 7; GetMonthData
// subtracts 1 to get the index.
const char *kWeekdays[] = {"월요일", "화요일", "수요일", "목요일", "금요일", "토요일", "일요일"};

// Auto-default is switched off so that Enter in a dialog does not settle on one of these buttons.
QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmMManDuty::frmMManDuty(QWidget *parent)
    : MealWindow(QStringLiteral("frmMManDuty"), QStringLiteral("사원별 식수기록 관리"), parent)
{
    spTitle = new QLabel(this);
    spTitle->setObjectName(QStringLiteral("spTitle"));
    spTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    cmdB = button(this, QStringLiteral("←"), "cmdB");
    cmdReport = button(this, QString(), "cmdReport");
    cmdN = button(this, QStringLiteral("→"), "cmdN");
    // comboRow numbers the boxes in the order of the calls, so moving one of these lines changes
    // the object names of the boxes after it.
    cmbSearch1 = comboRow(QStringLiteral("식수구분:"));
    cmbSearch2 = comboRow(QStringLiteral("메뉴구분:"));
    cmbSearch3 = comboRow(QStringLiteral("재직구분:"));
    cmbSearch4 = comboRow(QStringLiteral("부서구분:"));
    cmbSearch5 = comboRow(QStringLiteral("사원구분:"));
    cmbSearch6 = comboRow(QStringLiteral("자료구분:"));
    cmdAllPrint = button(this, QStringLiteral("선택사원출력"), "cmdAllPrint");
    chkAll = new QCheckBox(this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setAccessibleName(QStringLiteral("전체선택"));

    fpSpread1 = newGrid("fpSpread1", QStringLiteral("월간 식수기록"));
    fpSpread2 = newGrid("fpSpread2", QStringLiteral("사원목록"));

    spMain = new mealwin::DayPane(QStringLiteral("1. 식수 수량이 [0]인 경우 식사항목이 삭제 됩니다."), this);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *printRow = new QHBoxLayout;
    printRow->addWidget(chkAll);
    printRow->addStretch(1);
    printRow->addWidget(cmdAllPrint);
    leftLayout->addLayout(printRow);
    leftLayout->addWidget(fpSpread2, 1);

    auto *content = new QWidget(this);
    auto *right = new QVBoxLayout(content);
    right->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(spTitle, 1);
    titleRow->addWidget(cmdB);
    titleRow->addWidget(cmdReport);
    titleRow->addWidget(cmdN);
    right->addLayout(titleRow);
    right->addWidget(spMain);
    right->addWidget(fpSpread1, 1);
    finishLayout(content, left);

    connect(cmdB, &QPushButton::clicked, this, [this] { moveMonth(-1); });
    connect(cmdN, &QPushButton::clicked, this, [this] { moveMonth(1); });
    connect(cmdAllPrint, &QPushButton::clicked, this, &frmMManDuty::printTicked);
    // Uses clicked and not toggled: Qt does not emit clicked when code sets the tick, so updating
    // chkAll from the list cannot start this loop and overwrite the single ticks.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        for (int r = 1; r <= fpSpread2->maxRows(); ++r)
            fpSpread2->setChecked(1, r, on);
    });
    // A click in the tick column flips the tick of that row, except for the employee now shown,
    // whose tick chooseEmployee sets. The row's colour then follows its tick. Clicks in other
    // columns change no tick, but every click resets m_dayRow, the position for stepping through
    // the days.
    connect(fpSpread2, &Grid::clickedAt, this, [this](int col, int row) {
        m_dayRow = 0;
        if (col != 1 || row < 1 || row > fpSpread2->maxRows())
            return;
        if (row != m_selectedRow)
            fpSpread2->setChecked(1, row, !fpSpread2->isChecked(1, row));
        fpSpread2->setRowBackColor(row, fpSpread2->isChecked(1, row) ? kGrey : QColor(Qt::white));
        platform::ui::showAllTicked(fpSpread2, chkAll);
    });
    connect(fpSpread2, &Grid::doubleClickedAt, this, [this](int, int row) { chooseEmployee(row); });
    connectRecordList(fpSpread1, [this](int row) {
        m_dayRow = row;
        GetDutyData(row);
    });
    selectRowsOnFocus(fpSpread1);
    selectRowsOnFocus(fpSpread2);
    // Row 1 is the first day, so the button is switched off once the step has reached it.
    connect(spMain->back(), &QPushButton::clicked, this, [this] {
        --m_dayRow;
        if (m_dayRow <= 0)
            return;
        spMain->back()->setEnabled(m_dayRow > 1);
        spMain->next()->setEnabled(true);
        GetDutyData(m_dayRow);
        fpSpread1->setActiveCell(1, m_dayRow);
    });
    // The last grid row is the total and not a day, so stepping ends one row before maxRows().
    // With 31 days there are 32 rows: on reaching row 31 the test 31 + 1 < 32 fails and the button
    // is switched off.
    connect(spMain->next(), &QPushButton::clicked, this, [this] {
        ++m_dayRow;
        if (m_dayRow <= 0 || m_dayRow >= fpSpread1->maxRows())
            return;
        spMain->next()->setEnabled(m_dayRow + 1 < fpSpread1->maxRows());
        spMain->back()->setEnabled(true);
        GetDutyData(m_dayRow);
        fpSpread1->setActiveCell(1, m_dayRow);
    });
    // The month is read again only when the pane reports a change, which brings the day cells and
    // the total row up to date together.
    connect(spMain->exit(), &QPushButton::clicked, this, [this] {
        if (spMain->takeChanged() && !m_empid.isEmpty())
            modError::Trap([this] { loadRecords(m_empid); });
    });

    const QDate login = modError::ParseDate(modMain::Today);
    // The month key is the first day of a month and stays so in moveMonth, so adding months never
    // has to shorten a day such as the 31st.
    m_monthKey = modError::DateText(QDate(login.year(), login.month(), 1));
    cmdReport->setText(QStringLiteral("%1년%2월").arg(login.year()).arg(login.month()));
    modError::Trap([this] {
        loadMealKinds(cmbSearch1);
        fillMenus(cmbSearch2);
        cmbSearch3->addEntry(QStringLiteral("정규사원"), 1);
        cmbSearch3->addEntry(QStringLiteral("퇴직사원"), 0);
        cmbSearch3->setCurrentIndex(0);
        fillCodes(cmbSearch4, "E01", modCdLt::CodeOrder::Name);
        fillCodes(cmbSearch5, "E06", modCdLt::CodeOrder::Code);
        cmbSearch6->addEntry(QStringLiteral("식수건수"), 0);
        cmbSearch6->addEntry(QStringLiteral("식수금액"), 1);
        cmbSearch6->setCurrentIndex(0);
        spMain->setChoices(cmbSearch1, cmbSearch2);
        // Needs m_kinds from loadMealKinds above. The two zero-width columns at the end, 13 and
        // 14, hold the date and compcode of a day's record; DelRow tests column 13 to see whether
        // the day has one.
        mealwin::setUpGrid(fpSpread1, m_kinds,
                           {{{QStringLiteral(" "), 3}, {QStringLiteral("근무일자"), 10}, {QStringLiteral("요   일"), 10}},
                            8,
                            {{QStringLiteral("소    계"), 9}, {QString(), 0}, {QString(), 0}}});
        modSpread::InitListGrid(fpSpread2, std::vector<modSpread::ListColumn>{{" ", 0, Qt::AlignCenter},
                                                                              {" ", 3, Qt::AlignCenter},
                                                                              {"사원번호", 10, Qt::AlignCenter},
                                                                              {"사원이름", 10.5, Qt::AlignLeft | Qt::AlignVCenter},
                                                                              {"", 0, Qt::AlignLeft}});
        fpSpread2->setColWidth(0, 0);
        // Lays out the calendar without an employee, so the day rows exist before anyone is
        // chosen.
        GetMonthData(modMain::DbRead());
    });
}

QSet<desk::ListOp> frmMManDuty::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Ins_Data, desk::ListOp::DelRow, desk::ListOp::Print_View,
            desk::ListOp::Excel_View};
}

bool frmMManDuty::paneShown() const { return !spMain->isHidden(); }
platform::ui::Grid *frmMManDuty::editGrid() const { return spMain->grid(); }

// Lays out the period from its start up to, but not including, the same day a month later. A
// period starting on 2024-01-21 runs to 2024-02-20, which gives m_days = 31 and 32 rows with the
// total. Kind columns stay empty until showRecords fills them.
void frmMManDuty::GetMonthData(const platform::db::Reader &db)
{
    m_periodStart = modCdLt::GetPayPeriodStart(QString(), m_monthKey);
    const QDate start = modError::ParseDate(m_periodStart);
    const QDate next = start.addMonths(1);
    m_days = int(start.daysTo(next));
    fpSpread1->setRedraw(false);
    // The rows go down to none before they are added again, so that the new month does not start
    // out with the rows of the previous one.
    fpSpread1->setMaxRows(0);
    fpSpread1->setMaxRows(m_days + 1);
    for (int i = 1; i <= m_days; ++i) {
        const QDate d = start.addDays(i - 1);
        fpSpread1->setRowHeight(i, fpSpread1->rowHeight(0));
        fpSpread1->setText(1, i, modError::DateText(d));
        fpSpread1->setText(2, i, QString::fromUtf8(kWeekdays[d.dayOfWeek() - 1]));
        fpSpread1->setForeColor(2, i, d.dayOfWeek() == 7 ? QColor(255, 0, 0) : d.dayOfWeek() == 6 ? QColor(0, 0, 255)
                                                                                                  : QColor(Qt::black));
    }
    const int totalRow = m_days + 1;
    fpSpread1->setRowHeight(totalRow, fpSpread1->rowHeight(0));
    fpSpread1->setText(1, totalRow, QStringLiteral("( 합   계 )"));
    fpSpread1->setRowBackColor(totalRow, kGrey);
    for (const auto &h : modMealSum::holidays(db, m_periodStart, modError::DateText(next))) {
        // A holiday's name replaces the weekday, and its red replaces the Saturday blue set above.
        // The range check protects the total row: a holiday on the first day after the period
        // would get row m_days + 1.
        const int row = dayRow(h.date);
        if (row >= 1 && row <= m_days) {
            fpSpread1->setText(2, row, h.name);
            fpSpread1->setForeColor(2, row, QColor(255, 0, 0));
        }
    }
    fpSpread1->setRedraw(true);
}

// Turns a date into its one-based calendar row: with a period start of 2024-01-21, 2024-01-25 is 4
// days later and gives row 5. Dates outside the period give a row below 1 or above m_days, so
// callers have to check the range before writing.
int frmMManDuty::dayRow(const QString &date) const
{
    const QDate start = modError::ParseDate(m_periodStart);
    const QDate d = modError::ParseDate(date);
    return int(start.daysTo(d)) + 1;
}

void frmMManDuty::moveMonth(int months)
{
    const QDate key = modError::ParseDate(m_monthKey).addMonths(months);
    m_monthKey = modError::DateText(key);
    cmdReport->setText(QStringLiteral("%1년 %2월").arg(key.year()).arg(key.month()));
    modError::Trap([this] {
        // One reader serves both the calendar and the records. The calendar has to come first,
        // because setTitle, readRecords and showRecords work from the period it sets.
        const auto one = modMain::DbRead();
        GetMonthData(one);
        if (!m_empid.isEmpty()) {
            setTitle();
            showRecords(readRecords(one, m_empid));
        }
    });
}

// Replaces the employee list according to the search boxes and forgets the selected row, since the
// old row number means nothing in the new list. m_empid is left alone, so the calendar goes on
// showing the employee chosen before.
void frmMManDuty::GetEmpInfo()
{
    fpSpread2->setMaxRows(0);
    m_selectedRow = 0;
    modError::Trap([this] {
        const auto list = modMealSum::people(int(cmbSearch3->currentNumber()), chosenTCode(cmbSearch4),
                                             chosenTCode(cmbSearch5));
        fpSpread2->setMaxRows(int(list.size()));
        int row = 0;
        for (const auto &p : list) {
            ++row;
            fpSpread2->setRowHeight(row, fpSpread2->rowHeight(0));
            fpSpread2->setCellType(1, row, CellType::Check);
            fpSpread2->setChecked(1, row, false);
            fpSpread2->setText(2, row, p.empid);
            fpSpread2->setText(3, row, p.name);
            fpSpread2->setAlignment(3, row, Qt::AlignLeft | Qt::AlignVCenter);
            fpSpread2->setText(4, row, p.compcode);
        }
    });
    // Stands outside the trapped block so that chkAll is matched to the list even when reading the
    // employees fails.
    platform::ui::showAllTicked(fpSpread2, chkAll);
}

void frmMManDuty::setTitle()
{
    spTitle->setText(m_empName + QStringLiteral("님의 ") + QString::number(modError::ParseDate(m_periodStart).month())
                     + QStringLiteral("월 기록정보"));
}

void frmMManDuty::chooseEmployee(int row)
{
    if (row < 1 || row > fpSpread2->maxRows())
        return;
    // The tick moves with the selection: the employee shown before loses it and the new one gets
    // it. Other rows keep their ticks, so a choice made for printing survives. When the same row
    // is chosen again, it is unticked here and ticked again below.
    if (m_selectedRow > 0 && m_selectedRow <= fpSpread2->maxRows())
        fpSpread2->setChecked(1, m_selectedRow, false);
    m_selectedRow = row;
    fpSpread2->setChecked(1, row, true);
    platform::ui::showAllTicked(fpSpread2, chkAll);
    m_empid = fpSpread2->text(2, row);
    m_empName = fpSpread2->text(3, row);
    setTitle();
    modError::Trap([this] { loadRecords(m_empid); });
}

void frmMManDuty::loadRecords(const QString &empid) { showRecords(readRecords(modMain::DbRead(), empid)); }

// Only reads and leaves the grid untouched, which lets printTicked fetch an employee's records
// apart from showing them. The end passed is the day after the period, computed from m_periodStart
// just as in GetMonthData.
std::vector<modMealSum::DayValues> frmMManDuty::readRecords(const platform::db::Reader &db, const QString &empid) const
{
    const QDate start = modError::ParseDate(m_periodStart);
    return modMealSum::employeeRecords(db, m_kinds, modMealKinds::recordMeasure(cmbSearch6->currentIndex()), empid,
                                       m_periodStart, modError::DateText(start.addMonths(1)));
}

// Clears from column 3 on, total row included, so dates, weekdays and holiday names stay. It then
// adds the records to their days and writes the totals; without records the total row keeps only
// its label.
void frmMManDuty::showRecords(const std::vector<modMealSum::DayValues> &records)
{
    const int totalRow = m_days + 1;
    fpSpread1->clearRange(3, 1, fpSpread1->maxCols(), totalRow);
    const Qt::Alignment align = mealwin::measureAlignment(modMealKinds::recordMeasure(cmbSearch6->currentIndex()));
    modMealKinds::Values sums;
    fpSpread1->setRedraw(false);
    for (const auto &r : records) {
        const int row = dayRow(r.date);
        if (row < 1 || row > m_days)
            continue;
        // Adds to what the cell already shows, so several records of one day end up as one figure:
        // 1 followed by 2 gives 3. Zero is not written, which leaves the cell blank when there is
        // nothing to show.
        const auto add = [&](int col, qint64 value) {
            if (value > 0)
                fpSpread1->setText(col, row, modMealKinds::formatNumber(qint64(modUtil::RoundToDecimals(fpSpread1->text(col, row), 0)) + value));
        };
        for (int k = 0; k < modMealKinds::kSlots; ++k)
            add(kMManDutyFirstKind + k, r.values.slot[std::size_t(k)]);
        add(kMManDutyTotalCol, r.values.total());
        for (int col = kMManDutyFirstKind; col <= 14; ++col)
            fpSpread1->setAlignment(col, row, align);
        // Marks the day as having a record, which DelRow relies on. If a day has several records,
        // the compcode of the last one stays in column 14.
        fpSpread1->setText(13, row, r.date);
        fpSpread1->setText(14, row, r.compcode);
        sums += r.values;
    }
    if (!records.empty()) {
        fpSpread1->setText(1, totalRow, QStringLiteral("( 합     계 )"));
        for (int k = 0; k < modMealKinds::kSlots; ++k) {
            fpSpread1->setText(kMManDutyFirstKind + k, totalRow, modMealKinds::formatNumber(sums.slot[std::size_t(k)]));
            fpSpread1->setAlignment(kMManDutyFirstKind + k, totalRow, align);
        }
        fpSpread1->setText(kMManDutyTotalCol, totalRow, modMealKinds::formatNumber(sums.total()));
        fpSpread1->setAlignment(kMManDutyTotalCol, totalRow, align);
    } else {
        fpSpread1->setText(1, totalRow, QStringLiteral("( 합   계 )"));
    }
    fpSpread1->setRowBackColor(totalRow, kGrey);
    fpSpread1->setRedraw(true);
}

// Turns away the total row, which is the last one, as well as any call made before an employee is
// chosen. The pane is opened with the date text in column 1.
void frmMManDuty::GetDutyData(int row)
{
    if (row <= 0 || row >= fpSpread1->maxRows() || m_empid.isEmpty())
        return;
    spMain->open(m_empName + QStringLiteral("사원 근무정보"), m_empid, fpSpread1->text(1, row));
}

void frmMManDuty::Ins_Data()
{
    // Taking the active row as m_dayRow makes the pane's back and next buttons step from the day
    // just opened.
    m_dayRow = fpSpread1->activeRow();
    GetDutyData(m_dayRow);
}

void frmMManDuty::DelRow()
{
    const int row = fpSpread1->activeRow();
    if (fpSpread1->maxRows() < 1 || row <= 0 || m_empid.isEmpty())
        return;
    // Column 13 is filled only for days with records, so this test turns away empty days and also
    // the total row, which never gets a date there.
    const QString day = fpSpread1->text(1, row);
    if (fpSpread1->text(13, row).isEmpty())
        return;
    if (!modError::AskYesNo(QStringLiteral("선택한 ") + m_empName + QStringLiteral("님의 ") + day
                                + QStringLiteral(" 식수기록을 삭제 하시겠습니까? "),
                            2)) {
        fpSpread1->setFocus();
        return;
    }
    modError::Trap([&] {
        // The cells are cleared only after deleteDay has returned, so a failed deletion leaves the
        // day on screen. Clearing through the last column also empties column 13, so another
        // delete on the same row stops at the test above.
        modMealSum::deleteDay(m_empid, day);
        fpSpread1->clearRange(3, row, fpSpread1->maxCols(), row);
    });
}

void frmMManDuty::Print_View()
{
    if (m_empid.isEmpty())
        return;
    const QString period = modError::FormatDateParts(m_monthKey, 3, QStringLiteral("/")) + QStringLiteral(" - ")
        + modError::FormatDateParts(modUtil::MonthPeriodEnd(m_monthKey), 3, QStringLiteral("/"));
    previewGrid(*fpSpread1, {QStringLiteral("사원번호"), QStringLiteral("사원이름"), QStringLiteral("근무일자")},
                {m_empid, m_empName, period}, m_empid, m_empName, true);
}

void frmMManDuty::Excel_View()
{
    // The fourth caption and value are blank because this window has only three to give.
    exportGrid(*fpSpread1,
               {windowTitle(),
                {QStringLiteral("사원번호"), QStringLiteral("사원이름"), QStringLiteral("근무일자"),
                 QString()},
                {m_empid, m_empName,
                 modError::ParseDate(m_monthKey).toString(QStringLiteral("yyyy년MM월")), QString()},
                mealwin::firstNarrowColumn(fpSpread1)}, desk::printing::Workbook::EmployeeDuty);
}

void frmMManDuty::printTicked()
{
    // The last day of the period is one month after its start, less a day: 2024-01-21 gives
    // 2024-02-20.
    const QString periodEnd = modError::DateText(modError::ParseDate(m_periodStart).addMonths(1).addDays(-1));
    // Works in two steps per employee: the outer function reads the records with the reader it is
    // given, and the function it returns shows them later. That one keeps its own copies of empid,
    // name and records but refers to periodEnd, so it has to run before printTicked returns.
    desk::printing::printTickedEmployees(this, *fpSpread2, [&](const platform::db::Reader &db, int row) {
        const QString empid = fpSpread2->text(2, row);
        const QString name = fpSpread2->text(3, row);
        return [this, &periodEnd, empid, name, records = readRecords(db, empid)] {
            // The printed table is taken from fpSpread1, so employee, title and records have to be
            // in place before tableOf runs. The window is left showing the employee handled last.
            m_empid = empid;
            m_empName = name;
            setTitle();
            showRecords(records);
            return desk::printing::DocumentPart{desk::printing::tableOf(*fpSpread1),
                                                {windowTitle(),
                                                 {QStringLiteral("사원번호"), QStringLiteral("사원이름"),
                                                  QStringLiteral("근무기간")},
                                                 {m_empid, m_empName, m_monthKey + QStringLiteral(" ~ ") + periodEnd}}};
        };
    });
}
