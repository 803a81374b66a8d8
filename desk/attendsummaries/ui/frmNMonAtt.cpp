/*
 * Lays out a calendar grid for a month and fills it with a block of rows per employee, one row for
 * each ticked kind. GetGrid sets the headings and m_dayColumns, which GetData passes to
 * monthBlocks, so it has to run before GetData. GetData then has fillBlock write the blocks one
 * after another while a progress bar advances. The ticks start from the stored choice but take
 * effect unsaved; just the 설정 button stores them. Printing shows a message that points to the
 * Excel export.
 */
#include "desk/attendsummaries/ui/frmNMonAtt.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"
#include "platform/ui/dateedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace modMonthGrid;

namespace {

// Columns 0 to 3 hold the employee keys and 4 to 34 the days. The 31 day columns are there for
// shorter months too, which keeps the weekly and total columns at 35 and 36.
constexpr int kFirstDayCol = 4;
constexpr int kWeeklyCol = 35;
constexpr int kTotalCol = 36;
const QColor kShaded(240, 240, 240);

} // namespace

frmNMonAtt::frmNMonAtt(QWidget *parent)
    : SummaryScreen(QStringLiteral("frmNMonAtt"), QStringLiteral("월간별 근무집계표"), parent)
{
    // Index 1 asks for symbols in place of times; in cmbSearch5 any index but 0 asks for decimal
    // hours.
    cmbSearch4 = fixedList(searchFrame(), "cmbSearch4", {QStringLiteral("근무시간"), QStringLiteral("근무일자")});
    cmbSearch5 = fixedList(searchFrame(), "cmbSearch5", {QStringLiteral("00:00"), QStringLiteral("00.00")});
    cmbSearch5->setAccessibleName(QStringLiteral("시간형식"));
    addSearchRow(QStringLiteral("시간구분:"), cmbSearch4, cmbSearch5);

    auto *frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    lstSearch1 = new QListWidget(frame2);
    lstSearch1->setObjectName(QStringLiteral("lstSearch1"));
    lstSearch1->setAccessibleName(QStringLiteral("표시구분"));
    cmdSet = new QPushButton(QStringLiteral("설정"), frame2);
    cmdSet->setObjectName(QStringLiteral("cmdSet"));
    cmdSet->setAutoDefault(false);
    auto *frame2Layout = new QVBoxLayout(frame2);
    frame2Layout->addWidget(lstSearch1);
    frame2Layout->addWidget(cmdSet, 0, Qt::AlignRight);
    frame2->setFixedWidth(230);

    auto *frame3 = new QGroupBox(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    Lbls = new QLabel(frame3);
    Lbls->setObjectName(QStringLiteral("Lbls"));
    auto *frame3Layout = new QVBoxLayout(frame3);
    frame3Layout->addWidget(Lbls);
    frame3->setFixedWidth(230);

    // GetGrid goes first because GetData needs its day count and fills the columns it has laid
    // out.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        modError::Trap([this] { GetGrid(); });
        GetData();
    });
    connect(cmdSet, &QPushButton::clicked, this, &frmNMonAtt::cmdSet_Click);
    // Moving the start pulls the end to the last day of the same month: a start of 2026-02-01 sets
    // 2026-02-28. The end box can still be changed afterwards.
    connect(dtInsdate, &QDateEdit::dateChanged, this, [this](const QDate &start) {
        dtEnddate->setDate(modError::ParseDate(modError::LastDayOfMonth(modError::DateText(start))));
    });

    modError::Trap([&] {
        build(QStringLiteral("Frame1"), QStringLiteral("정규사원"), QStringLiteral("근무기간:"), frame2);
        addBelowButton(frame3);
        Pic = new QWidget(this);
        Pic->setObjectName(QStringLiteral("Pic"));
        pB = new QProgressBar(Pic);
        pB->setObjectName(QStringLiteral("pB"));
        auto *picLayout = new QHBoxLayout(Pic);
        picLayout->setContentsMargins(0, 0, 0, 0);
        picLayout->addWidget(pB);
        Pic->hide();
        // The progress bar goes above the grid, in the column layout found by name after build has
        // run.
        if (auto *column = findChild<QVBoxLayout *>(QStringLiteral("gridColumn")))
            column->insertWidget(0, Pic);
        setPeriod(modError::FirstDayOfMonth(modMain::Today), modError::LastDayOfMonth(modMain::Today));
        // Items are added in kind order, so list row k stands for kind k. GetSearch and ticked
        // depend on this and on there being KindCount items.
        for (const QString &name : kindNames()) {
            auto *item = new QListWidgetItem(name, lstSearch1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        // Tall enough for all kinds without scrolling. The row height is taken from item 0, so the
        // list has to be filled before.
        lstSearch1->setFixedHeight(lstSearch1->sizeHintForRow(0) * KindCount + 2 * lstSearch1->frameWidth());
        const QString crlf = QStringLiteral("\r\n");
        // The legend uses the configured names for overtime, night and holiday work, read once
        // when the screen is built.
        Lbls->setText(QStringLiteral("출근 : ⓘ, 퇴근 : ⓔ") + crlf + crlf + QStringLiteral("정근 : ⓙ, 지각 : ⓛ, 조퇴 : ⓡ")
                      + crlf + crlf + modMain::AliasOvertime + QStringLiteral(" : ⓞ, ") + modMain::AliasNight
                      + QStringLiteral(" : ⓝ, ") + modMain::AliasHoliday + QStringLiteral(" : ⓢ") + crlf + crlf
                      + QStringLiteral("휴무 : ⓗ, 결근 : ⓐ") + crlf + crlf + QStringLiteral("주차 : ⓦ") + crlf);
        // Needs the list items created above, as it sets their check states by index.
        GetSearch();
        fpSpread1->setSelBackColor(kShaded);
        fpSpread1->setGridLocked(true);
        fpSpread1->setOperationMode(platform::ui::OperationMode::SingleRow);
        fpSpread1->setFontSize(8);
        fpSpread1->setRowHeight(0, 13);
        fpSpread1->setDefaultAlignment(Qt::AlignCenter);
        // Shows the headings of the opening month with no rows; data waits for the button.
        GetGrid();
    });
}

void frmNMonAtt::GetSearch()
{
    const auto chosen = standingChoice();
    for (int k = 0; k < KindCount; ++k)
        lstSearch1->item(k)->setCheckState(chosen[std::size_t(k)] ? Qt::Checked : Qt::Unchecked);
}

std::array<bool, KindCount> frmNMonAtt::ticked() const
{
    std::array<bool, KindCount> chosen{};
    for (int k = 0; k < KindCount; ++k)
        chosen[std::size_t(k)] = lstSearch1->item(k)->checkState() == Qt::Checked;
    return chosen;
}

void frmNMonAtt::cmdSet_Click()
{
    // Stores the ticks under the logged-in user. A search does not need this, since GetData reads
    // the list itself.
    modError::Trap([this] { storeChoice(ticked(), modMain::UserId); });
}

void frmNMonAtt::GetGrid()
{
    const QDate start = dtInsdate->date();
    // The length of the start date's month decides how many day columns are in use, 28 for
    // February 2026.
    m_dayColumns = start.daysInMonth();
    fpSpread1->setMaxRows(0);
    fpSpread1->setMaxCols(kTotalCol);
    const QStringList keys{QStringLiteral("사원번호"), QStringLiteral("부서구분"), QStringLiteral("사원이름"),
                           QStringLiteral("구 분")};
    const double keyWidths[] = {8, 13, 10, 5};
    for (int col = 0; col < kFirstDayCol; ++col) {
        fpSpread1->setText(col, 0, keys.at(col));
        fpSpread1->setColWidth(col, keyWidths[col]);
    }
    // Treats all columns from 4 to 36 as days at first, and the last two get their own headings
    // afterwards. With 28 days, columns 4 to 31 get dates and 32 to 34 a blank. Days count on from
    // the start date, so a start other than the 1st runs into the next month.
    for (int col = kFirstDayCol; col <= kTotalCol; ++col) {
        const int offset = col - kFirstDayCol;
        const QDate day = start.addDays(offset);
        const bool shown = offset < m_dayColumns;
        fpSpread1->setText(col, 0, shown ? dayHeader(modError::DateText(day)) : QStringLiteral(" "));
        // Qt numbers Saturday 6 and Sunday 7. Other columns are set to black explicitly, because a
        // red heading may remain from the month shown before.
        const bool weekend = shown && day.dayOfWeek() >= 6;
        fpSpread1->setForeColor(col, 0, weekend ? QColor(255, 0, 0) : QColor(Qt::black));
        fpSpread1->setColWidth(col, 5);
    }
    // Replaces the blank heading the loop has just written here; the same goes for the total
    // column.
    fpSpread1->setText(kWeeklyCol, 0, QStringLiteral("주차"));
    fpSpread1->setForeColor(kWeeklyCol, 0, QColor(Qt::black));
    fpSpread1->setText(kTotalCol, 0, QStringLiteral("소 계"));
    fpSpread1->setForeColor(kTotalCol, 0, QColor(Qt::black));
    fpSpread1->setColWidth(kTotalCol, 6);
}

void frmNMonAtt::GetData()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    const QString kinds = kindString(ticked());
    // Without a ticked kind there are no rows to build, so the focus moves to the list where one
    // can be chosen.
    if (kinds.isEmpty()) {
        lstSearch1->setFocus();
        return;
    }
    // One row per kind, and so the distance between the first rows of two employees. The blocks
    // from monthBlocks have to hold this many rows, or they would overlap or leave gaps.
    const int n = int(kinds.size());
    const bool symbols = cmbSearch4->currentIndex() == 1;
    const bool decimal = cmbSearch5->currentIndex() != 0;
    fpSpread1->setMaxRows(0);
    fpSpread1->setRedraw(false);
    for (int col = 0; col <= 2; ++col)
        fpSpread1->setColMerge(col, true);
    const QList<QPushButton *> buttons{cmdOk, cmdSet};
    modError::Trap([&] {
        // This screen's data source has its own Filter type, so the three shared conditions are
        // copied over from the base screen's filter.
        modMonthGrid::Filter f;
        const modAttendSum::Filter common = filter();
        f.state = common.state;
        f.staff = common.staff;
        f.service = common.service;
        auto list = monthBlocks(modMain::DbRead(), f, startDate(), endDate(), m_dayColumns, kinds, symbols, decimal);
        // Leaves just the lambda; the steps after Trap still run and turn drawing back on.
        if (list.empty())
            return;
        // processEvents in the loop below also delivers clicks, and a second search would clear
        // the grid while this one is filling it.
        for (QPushButton *b : buttons)
            b->setEnabled(false);
        Pic->show();
        pB->setMaximum(int(list.size()));
        pB->setValue(0);
        // The last row written so far. With three kinds the blocks start at rows 1, 4 and 7.
        int r = 0;
        for (EmployeeBlock &e : list) {
            fillBlock(r + 1, e);
            e.rows = {};   // the grid holds its texts now
            r += n;
            pB->setValue(pB->value() + 1);
            // Lets the progress bar repaint during a long fill.
            QApplication::processEvents();
        }
    });
    // Stands outside Trap so that the buttons, the progress bar and drawing are also restored
    // after an empty result or a trapped failure.
    for (QPushButton *b : buttons)
        b->setEnabled(true);
    Pic->hide();
    fpSpread1->setRedraw(true);
}

void frmNMonAtt::fillBlock(int first, const EmployeeBlock &employee)
{
    const Employee &e = employee.employee;
    const std::vector<BlockRow> &rows = employee.rows;
    const int n = int(rows.size());
    // Extends the grid to the end of this block: first 4 with three rows gives 6. Blocks therefore
    // have to be written from top to bottom.
    fpSpread1->setMaxRows(first + n - 1);
    const QStringList names = kindNames();
    for (int i = 0; i < n; ++i) {
        const int row = first + i;
        const BlockRow &b = rows[std::size_t(i)];
        fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
        // The number stands in the block's first row alone, while department and name are repeated
        // in each row.
        fpSpread1->setText(0, row, i == 0 ? e.empid : QStringLiteral(" "));
        fpSpread1->setText(1, row, e.staffName);
        fpSpread1->setText(2, row, e.name);
        fpSpread1->setAlignment(1, row, Qt::AlignLeft | Qt::AlignVCenter);
        fpSpread1->setAlignment(2, row, Qt::AlignLeft | Qt::AlignVCenter);
        fpSpread1->setText(3, row, names.at(b.kind));
        // Writes all MaxDays cells whatever the month's length. MaxDays must not exceed 31, or the
        // cells would run into the weekly column.
        for (int d = 0; d < MaxDays; ++d) {
            fpSpread1->setText(kFirstDayCol + d, row, b.cells[std::size_t(d)]);
            if (b.red[std::size_t(d)])
                fpSpread1->setForeColor(kFirstDayCol + d, row, QColor(255, 0, 0));
        }
        fpSpread1->setText(kWeeklyCol, row, b.weekly);
        fpSpread1->setText(kTotalCol, row, b.total);
    }
    // Shading marks where an employee begins. With a single kind each row is its own block, and
    // every row would be shaded.
    if (n >= 2)
        fpSpread1->setRowBackColor(first, kShaded);
}

void frmNMonAtt::Print_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    platform::ui::prompter().message(QStringLiteral("월별근무 집계표는 엑셀로 전환한 후 출력하여 사용하십시오."),
                                     platform::ui::MessageIcon::Information, windowTitle());
}

void frmNMonAtt::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    desk::printing::ExcelReport report;
    report.title = windowTitle();
    // Labels and values are matched by position, so an entry added to one list needs its partner
    // in the other.
    report.labels = {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("시간구분"),
                     QStringLiteral("근무기간")};
    report.values = {cmbSearch2->currentText(), cmbSearch3->currentText(), cmbSearch4->currentText(),
                     periodText(QStringLiteral("-"))};
    report.keyColumns = 4;
    desk::printing::excelMonthly(*fpSpread1, int(kindString(ticked()).size()), report);
}
