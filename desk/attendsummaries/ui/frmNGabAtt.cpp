/*
 * Turns a period into month blocks in the grid: GetDateData asks periodSummary for the months, and
 * writeBlock appends each below the last, passing the row count along. The index of cmbSearch4
 * holds two choices at once, grouping and unit, and is read again by both methods. Subtotals add
 * the figures the rows show, not the minutes behind them. Preview and export work from the filled
 * grid, so a search has to come first.
 */
#include "desk/attendsummaries/ui/frmNGabAtt.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/dateedit.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

using namespace modAttendSum;

namespace {

// Measure i goes to column 4 + i, after the month, group and head count in columns 1 to 3.
constexpr int kFirstMeasureCol = 4;
const QColor kSubtotal(240, 240, 240);

} // namespace

frmNGabAtt::frmNGabAtt(QWidget *parent)
    : SummaryScreen(QStringLiteral("frmNGabAtt"), QStringLiteral("기간별 근무집계표"), parent)
{
    cmdOk->setObjectName(QStringLiteral("cmdOK"));
    // The order of the entries is relied on below: indexes 0 and 1 group by department, 2 and 3 by
    // employee type, and the odd ones count days instead of hours.
    cmbSearch4 = fixedList(searchFrame(), "cmbSearch4",
                           {QStringLiteral("부서별 시간집계"), QStringLiteral("부서별 일자집계"),
                            QStringLiteral("사원별 시간집계"), QStringLiteral("사원별 일자집계")});
    addSearchRow(QStringLiteral("집계구분:"), cmbSearch4);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        modError::Trap([this] { GetDateData(); });
        cmdOk->setDefault(false);
    });
    // The period label takes the current entry's text, so rows from the earlier choice are dropped
    // rather than left under a new label. The activated signal comes from the user's choice, not
    // from setCurrentIndex in code.
    connect(cmbSearch4, &QComboBox::activated, this, [this] { fpSpread1->setMaxRows(0); });
    keepEndInStartMonth();
    modError::Trap([this] {
        build(QStringLiteral("Frame3"), QStringLiteral("재직사원"), QStringLiteral("근무일자:"), nullptr);
        // The period opens on 1 January of the login year and runs to the end of the login month:
        // 2026-03-10 gives 2026-01-01 to 2026-03-31.
        const QDate login = modError::ParseDate(modMain::Today);
        setPeriod(modError::DateText(QDate(login.year(), 1, 1)), modError::LastDayOfMonth(modMain::Today));
        setUpMeasureGrid({QStringLiteral(" "), QStringLiteral("근무일자"), QStringLiteral("집계구분"), QStringLiteral("인원")},
                         {3, 8, 13, 8}, QString());
    });
}

QString frmNGabAtt::GetName(int mode, const QString &code) const
{
    // Codes are named from the filter list of the same kind, so mode has to match the grouping
    // that produced the code.
    return codeName(mode < 2 ? cmbSearch2 : cmbSearch3, code);
}

void frmNGabAtt::GetDateData()
{
    // Returns before the grid is cleared, so earlier rows stay when a date cannot be read.
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    fpSpread1->setMaxRows(0);
    fpSpread1->setColMerge(1, true);
    const int mode = cmbSearch4->currentIndex();
    const Grouping g = mode < 2 ? Grouping::Department : Grouping::EmployeeType;
    const auto months = periodSummary(modMain::DbRead(), filter(), g);
    // Carries the last used row from block to block. With no months it stays 0 and the grid is
    // left empty.
    int rows = 0;
    for (const MonthSummary &month : months)
        rows = writeBlock(month, rows);
}

int frmNGabAtt::writeBlock(const MonthSummary &month, int rows)
{
    const int mode = cmbSearch4->currentIndex();
    const bool days = mode == 1 || mode == 3;
    const std::vector<GroupLine> &lines = month.lines;
    const QString label = monthLabel(month.block.start);
    std::array<qint64, MeasureCount> totals{};
    qint64 heads = 0;
    // Raises rows first, so after the call rows is the number of the new row.
    const auto addRow = [&] {
        fpSpread1->setMaxRows(++rows);
        fpSpread1->setRowHeight(rows, fpSpread1->rowHeight(0));
        for (int col = 1; col <= 14; ++col)
            fpSpread1->setAlignment(col, rows,
                                    col == 1   ? Qt::AlignCenter
                                    : col == 2 || col == 14 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
    };
    fpSpread1->setRedraw(false);
    // A month without groups still gets one row with its label, followed by a subtotal of zeros.
    if (lines.empty()) {
        addRow();
        fpSpread1->setText(1, rows, label);
    }
    for (const GroupLine &line : lines) {
        addRow();
        const qint64 count = line.heads;
        const auto &values = line.m.values(days);
        fpSpread1->setText(1, rows, label);
        fpSpread1->setText(2, rows, GetName(mode, line.code));
        fpSpread1->setText(3, rows, modUtil::GroupedNumber(count, false));
        for (int i = 0; i < MeasureCount; ++i) {
            fpSpread1->setText(kFirstMeasureCol + i, rows, periodCell(i, values[std::size_t(i)], days));
            // Adds the rounded figure in the cell: three rows of 90 minutes show 2 each and total
            // 6, where 270 minutes would round to 5. The totals are thus already in shown units,
            // and periodTotalCell needs no unit flag.
            totals[std::size_t(i)] += periodShown(i, values[std::size_t(i)], days);
        }
        heads += count;
    }
    addRow();
    fpSpread1->setText(1, rows, QStringLiteral("( 소  계 )"));
    fpSpread1->setText(3, rows, modUtil::GroupedNumber(heads, false));
    for (int i = 0; i < MeasureCount; ++i)
        fpSpread1->setText(kFirstMeasureCol + i, rows, periodTotalCell(i, totals[std::size_t(i)]));
    fpSpread1->setRowBackColor(rows, kSubtotal);
    fpSpread1->setRedraw(true);
    return rows;
}

QString frmNGabAtt::periodLabel() const
{
    return periodText(QStringLiteral("-")) + QStringLiteral(" (") + cmbSearch4->currentText() + QStringLiteral(")");
}

void frmNGabAtt::Print_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    previewGrid(QStringLiteral("근무일자"), periodLabel());
}

void frmNGabAtt::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    auto report = excelReport(cmbSearch4->currentText(), QStringLiteral("근무일자"), periodLabel());
    report.keyColumns = 13;
    exportGrid(*fpSpread1, report);
}
