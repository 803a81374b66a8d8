/*
 * Lists the attendance measures per employee, with a subtotal whenever the department changes and
 * a grand total at the end. GetData walks the lines of employeeSummary once, keeping one set of
 * running totals for the current department and one for the whole list, and AddTotalsLine writes
 * both kinds of total row. The constructor has to add its search row before build() and set up the
 * columns after it. Printing and export pass on the filled grid with the period and time kind
 * currently chosen.
 */
#include "desk/attendsummaries/ui/frmNWolAtt.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/dateedit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace modAttendSum;

namespace {

// Columns 1 to 3 hold the employee number, department and name; column 0 is the row header.
constexpr int kNWolAttFirstMeasureCol = 4;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Centres the employee number, aligns department and name left and puts the measures on the right.
Qt::Alignment alignmentOf(int col)
{
    return col == 1 ? Qt::AlignCenter : col <= 3 ? kLeft : kRight;
}

} // namespace

frmNWolAtt::frmNWolAtt(QWidget *parent)
    : SummaryScreen(QStringLiteral("frmNWolAtt"), QStringLiteral("사원별 근무집계표"), parent)
{
    // The positions count, not the texts: index 1 here means days, and any index but 0 in the next
    // list means decimal hours.
    cmbSearch4 = fixedList(searchFrame(), "cmbSearch4", {QStringLiteral("근무시간"), QStringLiteral("근무일자")});
    cmbSearch5 = fixedList(searchFrame(), "cmbSearch5", {QStringLiteral("00:00"), QStringLiteral("00.00")});
    cmbSearch5->setAccessibleName(QStringLiteral("시간형식"));
    addSearchRow(QStringLiteral("시간구분:"), cmbSearch4, cmbSearch5);
    connect(cmdOk, &QPushButton::clicked, this, &frmNWolAtt::GetData);
    // Empties the grid on a change of unit, since the total rows and the print header would
    // otherwise no longer match the list.
    connect(cmbSearch4, &QComboBox::activated, this, [this] { fpSpread1->setMaxRows(0); });
    keepEndInStartMonth();
    modError::Trap([this] {
        build(QStringLiteral("Frame1"), QStringLiteral("재직사원"), QStringLiteral("근무일자:"), nullptr);
        noteLabel();
        setPeriod(modError::FirstDayOfMonth(modMain::Today), modError::LastDayOfMonth(modMain::Today));
        setUpMeasureGrid({QStringLiteral(" "), QStringLiteral("사원번호"), QStringLiteral("부서구분"), QStringLiteral("사원이름")},
                         {3, 10, 13, 10}, QStringLiteral(" "));
    });
}

void frmNWolAtt::GetData()
{
    // Leaves before the grid is cleared, so the rows of the last search stay when the dates cannot
    // be read.
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    const bool days = cmbSearch4->currentIndex() == 1;
    const bool decimal = cmbSearch5->currentIndex() != 0;
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    modError::Trap([&] {
        const auto lines = employeeSummary(filter());
        if (lines.empty())
            return;
        std::array<qint64, MeasureCount> partTotals{}, grandTotals{};
        qint64 partCount = 0, grandCount = 0;
        // The first department counts as the current one, so the first employee does not trigger a
        // subtotal. The check for an empty list above makes front() valid.
        QString department = lines.front().staffName;
        int r = 0;
        const auto nextRow = [&] {
            fpSpread1->setMaxRows(++r);
            fpSpread1->setRowHeight(r, fpSpread1->rowHeight(0));
        };
        for (const EmployeeLine &line : lines) {
            nextRow();
            // The row just added becomes the subtotal of the department that ended, and a second
            // one is opened for the employee. Departments A, A, B give the rows A, A, subtotal, B,
            // subtotal, grand total. This relies on the lines of a department arriving together: a
            // name that comes back later would start a new block with its own subtotal.
            if (line.staffName != department) {
                AddTotalsLine(r, partTotals, partCount, QStringLiteral("( 소    계 )"));
                department = line.staffName;
                // Only the department's figures restart; the grand totals run on.
                partTotals = {};
                partCount = 0;
                nextRow();
            }
            fpSpread1->setText(1, r, line.empid);
            fpSpread1->setText(2, r, line.staffName);
            fpSpread1->setText(3, r, line.name);
            const auto &values = line.m.values(days);
            for (int i = 0; i < MeasureCount; ++i) {
                fpSpread1->setText(kNWolAttFirstMeasureCol + i, r, employeeCell(i, values[std::size_t(i)], days, decimal));
                // Both totals take the same shown value, so the subtotals add up to the grand
                // total.
                const qint64 shown = shownValue(i, values[std::size_t(i)], days, decimal);
                partTotals[std::size_t(i)] += shown;
                grandTotals[std::size_t(i)] += shown;
            }
            for (int col = 1; col < kNWolAttFirstMeasureCol + MeasureCount; ++col)
                fpSpread1->setAlignment(col, r, alignmentOf(col));
            ++partCount;
            ++grandCount;
        }
        // No change of department follows the last employee, so the last subtotal is written after
        // the loop.
        nextRow();
        AddTotalsLine(r, partTotals, partCount, QStringLiteral("( 소    계 )"));
        nextRow();
        AddTotalsLine(r, grandTotals, grandCount, QStringLiteral("( 합   계 )"));
        fpSpread1->setRowBackColor(r, QColor(210, 210, 210));
    });
    fpSpread1->setRedraw(true);
}

// Reads the unit and format from the lists again, which works because GetData calls it during the
// same fill. The head count goes into the name column, and the department column gets no text.
void frmNWolAtt::AddTotalsLine(int row, const std::array<qint64, MeasureCount> &totals, qint64 count,
                               const QString &label)
{
    const bool days = cmbSearch4->currentIndex() == 1;
    const bool decimal = cmbSearch5->currentIndex() != 0;
    fpSpread1->setText(1, row, label);
    fpSpread1->setAlignment(1, row, Qt::AlignCenter);
    fpSpread1->setText(3, row, modUtil::GroupedNumber(count, false));
    fpSpread1->setAlignment(3, row, Qt::AlignCenter);
    for (int i = 0; i < MeasureCount; ++i) {
        fpSpread1->setText(kNWolAttFirstMeasureCol + i, row, totalCell(i, totals[std::size_t(i)], days, decimal));
        fpSpread1->setAlignment(kNWolAttFirstMeasureCol + i, row, kRight);
    }
}

void frmNWolAtt::Print_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    // The time kind serves as the label and appears again in brackets after the period.
    previewGrid(cmbSearch4->currentText(),
                periodText(QStringLiteral(" ~ ")) + QStringLiteral(" (") + cmbSearch4->currentText() + QStringLiteral(")"));
}

void frmNWolAtt::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    auto report = excelReport(windowTitle(), QStringLiteral("근무기간"),
                              periodText(QStringLiteral("-")) + QStringLiteral(" (") + cmbSearch4->currentText()
                                  + QStringLiteral(")"));
    // The run counted here begins with employee number, department and name, and goes on through
    // the measures up to the first hidden one.
    report.keyColumns = leadingShownColumns() + 1;
    exportGrid(*fpSpread1, report, desk::printing::Workbook::Summary);
}
