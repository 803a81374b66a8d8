/*
 * Shows one employee's attendance as a grid with a row per day of the period and a totals row at
 * the bottom, next to a list in which employees are searched, ticked and selected. The month is
 * held as a date in the "tag" property of cmdReport; GetMonthData turns it into m_period and
 * rebuilds the day rows, and showDays then writes the records of m_empid into them. That order
 * matters, because rows are found by date through m_period and holidays through a marker
 * GetMonthData leaves in the grid. Editing goes through the pane spMain, which calls back for row
 * details and reloads, while printing several employees runs each of them through the same grid.
 */
#include "desk/attendscreens/ui/frmEManDuty.h"

#include "desk/attendrecords/modEAbsence.h"
#include "desk/attendrecords/ui/attendui.h"
#include "desk/attendscreens/ui/DutyPane.h"
#include "desk/attendscreens/ui/calcdialogs.h"
#include "desk/attendscreens/ui/dutygrid.h"
#include "core/modMain.h"
#include "desk/employees/modEmpList.h"
#include "core/modUtil.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/gridsource.h"
#include "desk/printing/ui/listscreen.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

const QString EManDutyCaption = QStringLiteral("사원별 근무관리");
// Holds the attendance date of the record shown in a row, written by showDays. An empty cell means
// that the row shows no record, and DelRow relies on that.
constexpr int kDateCol = 18;
// Holds "10" on holiday rows and nothing on others. It lies past kDateCol, where the blanking in
// showDays ends, so the marker outlives a change of employee and goes only when GetMonthData
// rebuilds the rows.
constexpr int kMarkCol = 19;
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kEManDutyGrey(240, 240, 240);

} // namespace

frmEManDuty::frmEManDuty(QWidget *parent) : ListScreenBase(QStringLiteral("frmEManDuty"), EManDutyCaption, parent)
{
    // The widgets must exist before anything else here: the filters, the grids and the month tag
    // set below all work on pointers that buildUi fills.
    buildUi();
    platform::ui::installInputBehaviour(this);
    modError::Trap([&] {
        attendui::fillCodeFilters(cmbSearch2, cmbSearch3);
        spMain->SetUp();
        const auto switches = modDutyRows::ColumnSwitches(modMain::DbConn());
        const auto minuteWidths = dutygrid::minuteWidths(switches);
        // A position in widths and headers is a grid column number, with 0 for the row header.
        // Seven entries come before the minute columns, so those start at column 7, the column
        // showDays passes to writeMinutes. The three trailing widths of 0 belong to columns with
        // empty headings that carry data for the code.
        std::vector<double> widths{3, 10.5, 9, 4, 8, dutygrid::endDateWidth(switches), 8};
        widths.insert(widths.end(), minuteWidths.begin(), minuteWidths.end());
        widths.insert(widths.end(), {12, 0, 0, 0});
        QStringList headers{QStringLiteral(" "),        QStringLiteral("근무일자"), QStringLiteral("요   일"),
                            QStringLiteral("타임"),     QStringLiteral("출근시간"), QStringLiteral("퇴근일자"),
                            QStringLiteral("퇴근시간")};
        headers << dutygrid::minuteHeaders() << QStringLiteral("비 고") << QString() << QString() << QString();
        dutygrid::setUpGrid(fpSpread1, headers, widths);
        // Column 1 is the tick, 2 the employee number and 3 the name; selectEmployee and
        // printTicked read the cells by these numbers.
        dutygrid::setUpGrid(fpSpread2, {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("사원번호"),
                                        QStringLiteral("사원이름")},
                            {3, 3, 8, 9.5}, {3});
        fpSpread2->setColType(1, platform::ui::CellType::Check);
        fpSpread2->setOperationMode(platform::ui::OperationMode::SingleRow);
        // The tag must be set before GetMonthData, which reads it. Starting on the first of the
        // login day's month also keeps stepMonth exact, since adding months to a day 1 never has
        // to shorten the date.
        cmdReport->setProperty("tag", modError::FirstDayOfMonth(modError::DateText(attendui::loginDay())));
        GetMonthData(modMain::DbRead());
    });
}

void frmEManDuty::buildUi()
{
    spTitle = new QLabel(this);
    spTitle->setObjectName(QStringLiteral("spTitle"));
    spTitle->setFrameShape(QFrame::Panel);
    spTitle->setFrameShadow(QFrame::Sunken);
    spTitle->setAlignment(Qt::AlignCenter);
    spTitle->setMinimumHeight(26);
    cmdDate = attendui::button(this, QStringLiteral("근무계산"), "cmdDate");
    cmdB = attendui::button(this, QStringLiteral("←"), "cmdB");
    // Serves as the month display between the two arrows: its text is the label and its "tag"
    // property the date that the period is computed from. No click is connected to it here.
    cmdReport = new QPushButton(this);
    cmdReport->setObjectName(QStringLiteral("cmdReport"));
    cmdReport->setFocusPolicy(Qt::NoFocus);
    cmdN = attendui::button(this, QStringLiteral("→"), "cmdN");
    for (QPushButton *b : {cmdB, cmdN})
        b->setFixedWidth(32);
    connect(cmdB, &QPushButton::clicked, this, [this] { stepMonth(-1); });
    connect(cmdN, &QPushButton::clicked, this, [this] { stepMonth(1); });
    connect(cmdDate, &QPushButton::clicked, this, [this] {
        // Proceed stays false while the calculation dialog and the reload after it run, and is set
        // back to true at the end. The reload is trapped on its own, so a failed read there still
        // reaches the line that restores the flag.
        modMain::Proceed = false;
        if (calcdialogs::runDutyCell(this) && !m_empid.isEmpty())
            modError::Trap([&] { GetData(m_empid); });
        modMain::Proceed = true;
    });

    cmbSearch1 = new QComboBox(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    // The item data, not the position, goes to the employee filter as the state: 1 for current and
    // 0 for retired employees.
    cmbSearch1->addItem(QStringLiteral("재직사원"), 1);
    cmbSearch1->addItem(QStringLiteral("퇴직사원"), 0);
    cmbSearch2 = attendui::codeCombo(this, "cmbSearch2");
    cmbSearch3 = attendui::codeCombo(this, "cmbSearch3");
    // decimal() tests for index 1, so the order of these two entries matters. The choice is read
    // each time showDays runs.
    cmbSearch4 = attendui::comboBox(this, "cmbSearch4", {QStringLiteral("00:00"), QStringLiteral("00.00")});
    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(50);
    attendui::SearchFrame search(this);
    search.frame()->setObjectName(QStringLiteral("Frame8"));
    search.addRow(QStringLiteral("재직구분:"), cmbSearch1);
    search.addRow(QStringLiteral("부서구분:"), cmbSearch2);
    search.addRow(QStringLiteral("사원구분:"), cmbSearch3);
    search.addRow(QStringLiteral("시간형식:"), cmbSearch4);
    search.addRow(QStringLiteral("사원이름:"), txtSearch1);

    cmdOK = attendui::button(this, QStringLiteral("검색"), "cmdOK");
    // A search starts from no selection. The employee fields and the pane's EditDay are cleared
    // before the list is refilled, because m_empRow is a row number and would point at a different
    // employee in the new list. The month rows are rebuilt as well, which removes the previous
    // employee's records from the grid, and both steps use the same read.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        cmdOK->setDefault(false);
        m_empid.clear();
        m_name.clear();
        m_empRow = 0;
        spMain->EditDay.clear();
        spTitle->setText(QStringLiteral("사원선택"));
        modError::Trap([&] {
            const auto one = modMain::DbRead();
            GetMonthData(one);
            GetEmpInfo(one);
        });
    });
    attendui::defaultOnFocus(txtSearch1, cmdOK);
    cmdAllPrint = attendui::button(this, QStringLiteral("선택사원출력"), "cmdAllPrint");
    connect(cmdAllPrint, &QPushButton::clicked, this, &frmEManDuty::printTicked);
    chkAll = new QCheckBox(this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setToolTip(QStringLiteral("모두선택"));
    // Uses clicked rather than toggled, since Qt emits clicked only for a user's action. When code
    // changes the box to match the rows, this handler does not run and overwrite the single ticks.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        for (int row = 1; row <= fpSpread2->maxRows(); ++row)
            fpSpread2->setChecked(1, row, on);
    });

    fpSpread2 = attendui::grid(this, "fpSpread2");
    // A click toggles the tick in column 1 except on the row of the selected employee, whose tick
    // stays while that employee is selected. showAllTicked then brings chkAll in line with the
    // rows.
    connect(fpSpread2, &Grid::clickedAt, this, [this](int col, int row) {
        if (col == 1 && row >= 1 && row <= fpSpread2->maxRows() && row != m_empRow) {
            fpSpread2->setChecked(1, row, !fpSpread2->isChecked(1, row));
            platform::ui::showAllTicked(fpSpread2, chkAll);
        }
    });
    connect(fpSpread2, &Grid::doubleClickedAt, this, [this](int, int row) { selectEmployee(row); });
    fpSpread1 = attendui::grid(this, "fpSpread1");
    // Enter in this grid opens a row, so the search button gives up its default role as soon as
    // the grid gets the focus.
    connect(fpSpread1, &Grid::gotFocus, this, [this] {
        fpSpread1->setOperationMode(platform::ui::OperationMode::SingleRow);
        cmdOK->setDefault(false);
    });
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { openRow(row); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { openRow(row); });
    lblDuty = attendui::noteLabel(this, QStringLiteral("※ 기준시간: "), "lblDuty");

    DutyPane::Host host;
    host.window = this;
    host.list = fpSpread1;
    // The last grid row is the totals row and cannot be edited. A period of 31 days has 32 rows,
    // so the last row open to the pane is 31; without an employee it is 0.
    host.lastRow = [this] { return m_empid.isEmpty() ? 0 : fpSpread1->maxRows() - 1; };
    // The three output values are filled in either case; the result tells whether they may be
    // used, which needs a selected employee and a row above the totals.
    host.rowInfo = [this](int row, QString &empid, QString &name, QString &day) {
        empid = m_empid;
        name = m_name;
        day = fpSpread1->text(1, row);
        return !empid.isEmpty() && row < fpSpread1->maxRows();
    };
    host.reload = [this] { GetData(m_empid); };
    // Column 3 is the first one that depends on the record, after the date and the weekday. DelRow
    // blanks from the same column.
    host.blankFrom = 3;
    host.noEmployeeTitle = modMain::AppTitle;
    host.showFieldsOnOpen = false;
    spMain = new DutyPane(host, this);

    auto *months = new QHBoxLayout;
    months->addWidget(cmdDate);
    months->addStretch(1);
    months->addWidget(cmdB);
    months->addWidget(cmdReport);
    months->addWidget(cmdN);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkAll);
    buttons->addStretch(1);
    buttons->addWidget(cmdAllPrint);
    buttons->addWidget(cmdOK);
    attendui::layOutScreen(this, 250, {{spTitle}, {months}, {search.frame()}, {buttons}, {fpSpread2, 1}},
                           {{lblDuty}, {fpSpread1, 1}});
}

QSet<desk::ListOp> frmEManDuty::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::DelRow, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

bool frmEManDuty::decimal() const { return cmbSearch4->currentIndex() == 1; }

// Rebuilds the grid from zero rows, so records, holiday markers and totals of the former month are
// gone afterwards. A caller that keeps an employee selected has to load the records again, as
// stepMonth does.
void frmEManDuty::GetMonthData(const platform::db::Reader &db)
{
    m_period = modEManDuty::MonthPeriod(cmdReport->property("tag").toString());
    cmdReport->setText(modEManDuty::MonthLabel(m_period));
    const QDate start = modError::ParseDate(m_period.start);
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    // Row i + 1 gets the start date plus i days, so the first day is in row 1 and a period of 30
    // days ends in row 30, with the totals in row 31.
    for (int i = 0; i < m_period.days; ++i) {
        const int row = attendui::appendRow(fpSpread1);
        const QDate d = start.addDays(i);
        fpSpread1->setText(1, row, modError::DateText(d));
        fpSpread1->setText(2, row, modEManDuty::WeekdayName(d));
        // Qt numbers the days from Monday as 1, so 7 is Sunday in red and 6 is Saturday in blue.
        fpSpread1->setForeColor(2, row, d.dayOfWeek() == 7 ? kRed : d.dayOfWeek() == 6 ? kBlue : kBlack);
    }
    const int totals = attendui::appendRow(fpSpread1);
    fpSpread1->setText(1, totals, QStringLiteral("( 합     계 )"));
    fpSpread1->setRowBackColor(totals, kEManDutyGrey);
    for (const auto &h : modEManDuty::Holidays(db, m_period)) {
        const int row = modEManDuty::RowOfDate(m_period, h.date);
        // Row 0 means that the date has no row in this period.
        if (row == 0)
            continue;
        // The holiday's name replaces the weekday name, and red overrides the Saturday or weekday
        // colour set above.
        fpSpread1->setText(2, row, h.name);
        fpSpread1->setForeColor(2, row, kRed);
        fpSpread1->setText(3, row, QStringLiteral("ⓗ"));
        fpSpread1->setText(kMarkCol, row, QStringLiteral("10"));
    }
    fpSpread1->setRedraw(true);
}

// Each row starts without a tick, so a new search drops earlier ticks. The method leaves m_empRow
// alone; the search button resets it beforehand.
void frmEManDuty::GetEmpInfo(const platform::db::Reader &db)
{
    const auto employees = modEmpList::load(
        db, attendui::employeeFilter(cmbSearch1->currentData().toInt(), txtSearch1->text(), cmbSearch2, cmbSearch3));
    fpSpread2->setMaxRows(0);
    for (const auto &e : employees) {
        const int row = attendui::appendRow(fpSpread2);
        fpSpread2->setChecked(1, row, false);
        fpSpread2->setText(2, row, e.empid);
        fpSpread2->setText(3, row, e.name);
    }
    platform::ui::showAllTicked(fpSpread2, chkAll);
}

// Expects m_empid and m_period to be set already. The base-time line is taken as of the period's
// end, and both queries use the reader handed in.
void frmEManDuty::loadEmployee(const platform::db::Reader &db)
{
    lblDuty->setText(modEManDuty::BaseTimeLine(db, m_empid, m_period.end));
    showDays(modEManDuty::Records(db, m_empid, m_period));
}

void frmEManDuty::selectEmployee(int row)
{
    if (row < 1 || row > fpSpread2->maxRows())
        return;
    modError::Trap([&] {
        // The tick follows the selection: the former employee's row loses it and the new one gains
        // it, while ticks set by hand on other rows stay. The range check covers the state with no
        // selection, where m_empRow is 0.
        if (m_empRow >= 1 && m_empRow <= fpSpread2->maxRows())
            fpSpread2->setChecked(1, m_empRow, false);
        m_empRow = row;
        fpSpread2->setChecked(1, row, true);
        platform::ui::showAllTicked(fpSpread2, chkAll);
        m_empid = fpSpread2->text(2, row);
        m_name = fpSpread2->text(3, row);
        spTitle->setText(m_name + QStringLiteral("님의 ") +
                         QString::number(modError::ParseDate(m_period.start).month()) + QStringLiteral("월 기록정보"));
        loadEmployee(modMain::DbRead());
    });
}

void frmEManDuty::stepMonth(int months)
{
    const QDate label = modError::ParseDate(cmdReport->property("tag").toString());
    // The tag moves first because GetMonthData derives the new period from it. A tag of 2024-01-01
    // stepped by -1 becomes 2023-12-01, so the year changes with it.
    cmdReport->setProperty("tag", modError::DateText(label.addMonths(months)));
    modError::Trap([&] {
        const auto one = modMain::DbRead();
        GetMonthData(one);
        spTitle->setText(m_name + QStringLiteral("님의 ") +
                         QString::number(modError::ParseDate(m_period.start).month()) + QStringLiteral("월 기록정보"));
        if (!m_empid.isEmpty())
            loadEmployee(one);
    });
}

// Reloads the records into the existing day rows, without rebuilding them or refreshing the
// base-time line. An empty number does nothing.
void frmEManDuty::GetData(const QString &empid)
{
    if (!empid.isEmpty())
        showDays(modEManDuty::Records(modMain::DbRead(), empid, m_period));
}

void frmEManDuty::showDays(const std::vector<modDutyRows::DayRecord> &records)
{
    const int last = fpSpread1->maxRows();
    // Day rows that are not holidays lose the previous employee's cells; holiday rows are
    // rebuilt from their marker, so no cell of another employee stays.
    fpSpread1->setRedraw(false);
    // The loop includes the totals row, so the former employee's sums are cleared even when the
    // new one has no records.
    for (int row = 1; row <= last; ++row) {
        const bool holiday = !fpSpread1->text(kMarkCol, row).isEmpty();
        dutygrid::blankRow(fpSpread1, row, holiday ? 4 : 3, kDateCol);
        if (holiday)
            fpSpread1->setText(3, row, QStringLiteral("ⓗ"));
    }
    const bool dec = decimal();
    for (const auto &r : records) {
        const int row = modEManDuty::RowOfDate(m_period, r.attdate);
        if (row == 0)
            continue;
        // Works on a copy, so that the marker put into an empty timekey on a holiday reaches only
        // the displayed row and not the records that Sum adds up below.
        auto shown = r;
        if (shown.timekey.isEmpty() && !fpSpread1->text(kMarkCol, row).isEmpty())
            shown.timekey = fpSpread1->text(kMarkCol, row);
        dutygrid::writeRecord(fpSpread1, row, 3, 4, shown, dec);
        fpSpread1->setText(kDateCol, row, r.attdate);
    }
    // Without records the totals row keeps its label but shows no figures.
    if (!records.empty()) {
        const auto totals = modEManDuty::Sum(records);
        fpSpread1->setText(1, last, QStringLiteral("( 합   계 )"));
        fpSpread1->setText(3, last, QString::number(totals.workedDays));
        dutygrid::writeMinutes(fpSpread1, last, 7, totals.minutes, dec);
        fpSpread1->setRowBackColor(last, kEManDutyGrey);
    }
    fpSpread1->setRedraw(true);
}

void frmEManDuty::openRow(int row)
{
    // The row must lie above the totals row, hence >= here, where DelRow compares with >.
    if (m_empid.isEmpty() || row < 1 || row >= fpSpread1->maxRows())
        return;
    if (layout())
        layout()->activate();
    spMain->openRow(row);
}

void frmEManDuty::DelRow()
{
    const int row = fpSpread1->activeRow();
    if (fpSpread1->maxRows() == 0 || row < 1 || row > fpSpread1->maxRows())
        return;
    // The date comes from the hidden column and not from the visible one in column 1. Days without
    // a record and the totals row have nothing there, so they end here even though the range check
    // lets them through.
    const QString day = fpSpread1->text(kDateCol, row);
    if (day.isEmpty() || m_empid.isEmpty())
        return;
    modError::Trap([&] {
        modEAbsence::DeleteDay(modMain::DbConn(), m_empid, day);
        // Runs only after the deletion has succeeded; if DeleteDay throws, the row keeps its
        // content.
        dutygrid::blankRow(fpSpread1, row, 3, kDateCol);
    });
}

// Joins the period's two dates and puts the base-time line in brackets after them. It reads that
// line from lblDuty, so the label must already belong to the employee being printed.
QString frmEManDuty::periodText() const
{
    return modError::FormatDateParts(m_period.start, 3, QStringLiteral("/")) + QStringLiteral(" - ") +
           modError::FormatDateParts(m_period.end, 0, QStringLiteral("/")) + QStringLiteral(" (") + lblDuty->text() +
           QLatin1Char(')');
}

void frmEManDuty::Print_View()
{
    if (m_empid.isEmpty())
        return;
    previewGrid(*fpSpread1, m_empid, m_name,
                {QStringLiteral("사원번호"), QStringLiteral("사원이름"), QStringLiteral("근무일자")},
                {m_empid, m_name, periodText()}, true);
}

void frmEManDuty::Excel_View()
{
    modError::Trap([&] {
        exportGrid(*fpSpread1,
                   {windowTitle(),
                    {QStringLiteral("사원번호"), QStringLiteral("사원이름"), QStringLiteral("근무일자"),
                     QStringLiteral("출력일자")},
                    {m_empid, m_name, periodText(),
                     modError::FormatDateParts(modError::DateText(QDate::currentDate()), 3, QStringLiteral("/"))},
                    20},
                   desk::printing::Workbook::EmployeeDuty);
    });
}

void frmEManDuty::printTicked()
{
    // The work is split in two. The outer function reads one employee's data with the reader it is
    // given, and the closure it returns only draws. The closure owns copies of everything it
    // needs, because the locals are gone by the time it runs.
    desk::printing::printTickedEmployees(this, *fpSpread2, [this](const platform::db::Reader &db, int row) {
        const QString empid = fpSpread2->text(2, row);
        const QString name = fpSpread2->text(3, row);
        QString baseLine = modEManDuty::BaseTimeLine(db, empid, m_period.end);
        auto records = modEManDuty::Records(db, empid, m_period);
        return [this, empid, name, baseLine = std::move(baseLine), records = std::move(records)] {
            // Drawing goes through the screen's own fields and grid, so the screen is left on the
            // employee drawn last. showDays must come before tableOf, which takes the table from
            // fpSpread1, and m_period must still be the one the records were read for.
            m_empid = empid;
            m_name = name;
            spTitle->setText(m_name + QStringLiteral("님의 ") +
                             QString::number(modError::ParseDate(m_period.start).month()) + QStringLiteral("월 기록정보"));
            lblDuty->setText(baseLine);
            showDays(records);
            return desk::printing::DocumentPart{desk::printing::tableOf(*fpSpread1),
                                                {QStringLiteral("사원별근무기록"),
                                                 {QStringLiteral("사원번호"), QStringLiteral("사원이름"),
                                                  QStringLiteral("근무기간")},
                                                 {m_empid, m_name, m_period.start + QStringLiteral(" ~ ") + m_period.end}}};
        };
    });
}
