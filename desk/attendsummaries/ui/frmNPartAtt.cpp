/*
 * Shows the attendance measures per group in a grid, one row for each line that groupSummary
 * returns and then a total row. The constructor adds its own search rows, lets build() lay out the
 * screen and only then sets the period and the columns. GetData reads the lists, writes the rows
 * through one local function and adds up the totals as it goes. Print_View and Excel_View hand on
 * the grid as it was last filled, but take the period and time kind from the inputs as they stand
 * at that moment.
 */
#include "desk/attendsummaries/ui/frmNPartAtt.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/dateedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace modAttendSum;

namespace {

// Column 0 is the row header, 1 the group name and 2 the head count, matching the three leading
// headers given to setUpMeasureGrid.
constexpr int kNPartAttFirstMeasureCol = 3;

} // namespace

frmNPartAtt::frmNPartAtt(QWidget *parent)
    : SummaryScreen(QStringLiteral("frmNPartAtt"), QStringLiteral("부서별 근무집계표"), parent)
{
    // GetData goes by the position of the entries in these three lists, so their order must stay:
    // index 0 here is the department, and index 1 of the next two means days and decimal hours.
    cmbSearch4 = fixedList(searchFrame(), "cmbSearch4", {QStringLiteral("부서별 집계"), QStringLiteral("사원별 집계")});
    cmbSearch5 = fixedList(searchFrame(), "cmbSearch5", {QStringLiteral("근무시간"), QStringLiteral("근무일자")});
    cmbSearch6 = fixedList(searchFrame(), "cmbSearch6", {QStringLiteral("00:00"), QStringLiteral("00.00")});
    cmbSearch6->setAccessibleName(QStringLiteral("시간형식"));
    addSearchRow(QStringLiteral("집계구분:"), cmbSearch4);
    addSearchRow(QStringLiteral("시간구분:"), cmbSearch5, cmbSearch6);
    connect(cmdOk, &QPushButton::clicked, this, &frmNPartAtt::GetData);
    // Rows filled as hours must not stand under the days choice, because printing and export put
    // the current text of this list beside the period.
    connect(cmbSearch5, &QComboBox::activated, this, [this] { fpSpread1->setMaxRows(0); });
    keepEndInStartMonth();
    modError::Trap([this] {
        // build() places the period row after the rows added so far, and creates the grid column
        // that noteLabel() looks up, so it has to stand between them.
        build(QStringLiteral("Frame1"), QStringLiteral("재직사원"), QStringLiteral("근무일자:"), nullptr);
        noteLabel();
        setPeriod(modError::FirstDayOfMonth(modMain::Today), modError::LastDayOfMonth(modMain::Today));
        setUpMeasureGrid({QStringLiteral(" "), QStringLiteral("집계구분"), QStringLiteral("인 원")}, {3, 13, 7},
                         QStringLiteral(" "));
    });
}

// Expects the index of cmbSearch4 as grouping: 0 looks the code up among the departments, anything
// else among the employee types.
QString frmNPartAtt::GetName(int grouping, const QString &code) const
{
    return codeName(grouping == 0 ? cmbSearch2 : cmbSearch3, code);
}

void frmNPartAtt::GetData()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    const int grouping = cmbSearch4->currentIndex();
    const bool days = cmbSearch5->currentIndex() == 1;
    const bool decimal = cmbSearch6->currentIndex() == 1;
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    modError::Trap([&] {
        const Grouping g = grouping == 0 ? Grouping::Department : Grouping::EmployeeType;
        const modAttendSum::Filter f = filter();
        const auto lines = groupSummary(modMain::DbRead(), f, g);
        std::array<qint64, MeasureCount> totals{};
        qint64 heads = 0;
        const auto write = [&](int row, const QString &name, qint64 count, const std::array<qint64, MeasureCount> &v) {
            // Takes the header row's height. Column 1 gets no alignment here because group rows
            // align it left and the total row centres it.
            fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
            fpSpread1->setText(1, row, name);
            fpSpread1->setText(2, row, modUtil::GroupedNumber(count, false));
            fpSpread1->setAlignment(2, row, Qt::AlignRight | Qt::AlignVCenter);
            for (int i = 0; i < MeasureCount; ++i) {
                fpSpread1->setText(kNPartAttFirstMeasureCol + i, row, groupCell(i, v[std::size_t(i)], days, decimal));
                fpSpread1->setAlignment(kNPartAttFirstMeasureCol + i, row, Qt::AlignRight | Qt::AlignVCenter);
            }
        };
        int row = 0;
        for (const GroupLine &line : lines) {
            // The row has to exist before write() fills it, so the grid grows by one row per
            // group.
            fpSpread1->setMaxRows(++row);
            write(row, GetName(grouping, line.code), line.heads, line.m.values(days));
            fpSpread1->setAlignment(1, row, Qt::AlignLeft | Qt::AlignVCenter);
            heads += line.heads;
            // Adds what shownValue returns for the chosen unit and format, not the raw measure.
            for (int i = 0; i < MeasureCount; ++i)
                totals[std::size_t(i)] += shownValue(i, line.m.values(days)[std::size_t(i)], days, decimal);
        }
        // Without groups there is no total row either. This leaves only the lambda, so redrawing
        // is still switched on below.
        if (row == 0)
            return;
        fpSpread1->setMaxRows(++row);
        write(row, QStringLiteral("( 합   계 )"), heads, totals);
        fpSpread1->setAlignment(1, row, Qt::AlignCenter);
        fpSpread1->setRowBackColor(row, QColor(240, 240, 240));
    });
    fpSpread1->setRedraw(true);
}

void frmNPartAtt::Print_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    // For March 2024 in hours the value reads "2024/03/01 ~ 2024/03/31 (근무시간)".
    previewGrid(QStringLiteral("근무일자"),
                periodText(QStringLiteral(" ~ ")) + QStringLiteral(" (") + cmbSearch5->currentText() + QStringLiteral(")"));
}

void frmNPartAtt::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    auto report = excelReport(cmbSearch4->currentText(), QStringLiteral("근무기간"),
                              periodText(QStringLiteral("-")) + QStringLiteral(" (") + cmbSearch5->currentText()
                                  + QStringLiteral(")"));
    // One more than the unbroken run of shown columns from column 1. A measure whose flag is 0 has
    // width 0 and ends the run.
    report.keyColumns = leadingShownColumns() + 1;
    exportGrid(*fpSpread1, report, desk::printing::Workbook::Summary);
}
