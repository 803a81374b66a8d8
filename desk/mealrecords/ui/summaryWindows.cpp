/*
 * Builds three meal summary windows from one set of search fields and one grid. The base
 * constructor lays the fields out with empty lists; each derived constructor then calls
 * fillFilters, which loads the lists and meal kinds and sets up the grid's columns. GetData turns
 * the fields into filters, has modMealSum compute the lines and writes them at column numbers that
 * must agree with that set-up. Print_View and Excel_View run no summary of their own: they pass on
 * the grid as last filled, with condition texts read from the fields at that moment.
 */
#include "desk/mealrecords/ui/summaryWindows.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/dateedit.h"

#include <QDateEdit>
#include <QLineEdit>

using platform::ui::Grid;

namespace {

// Summary values stand right for counts as well as amounts, whichever measure is chosen.
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Functions rather than constants, so modMain::Today is read when a window is built and not during
// static initialization.
QDate loginDate() { return modError::ParseDate(modMain::Today); }
// The month's length gives its last day: a Today of 2024/02/10 gives 2024/02/29.
QDate lastOfMonth() { return QDate(loginDate().year(), loginDate().month(), loginDate().daysInMonth()); }
QDate firstOfMonth() { return QDate(loginDate().year(), loginDate().month(), 1); }

// The order matters here and in kMeasures: measure() passes on the position of the chosen entry,
// so moving a text changes what it selects.
const QStringList kCostShares = {QStringLiteral("전체부담"), QStringLiteral("개인부담"), QStringLiteral("회사부담")};
const QStringList kMeasures = {QStringLiteral("식수건수"), QStringLiteral("식수금액")};

} // namespace

namespace mealwin {

SummaryWindow::SummaryWindow(const QString &objectName, const QString &caption, bool withDepartment, bool withName,
                             const QDate &from, QWidget *parent)
    : MealWindow(objectName, caption, parent)
{
    // The order of these calls fixes the numbers in the lists' names as well as the rows: the
    // employee type is cmbSearch4 with a department list and cmbSearch3 without one.
    m_meal = comboRow(QStringLiteral("식수구분:"));
    m_menu = comboRow(QStringLiteral("메뉴구분:"));
    if (withDepartment)
        m_department = comboRow(QStringLiteral("부서구분:"));
    m_type = comboRow(QStringLiteral("사원구분:"));
    m_cost = comboRow(QStringLiteral("비용구분:"));
    m_measure = comboRow(QStringLiteral("집계구분:"));
    if (withName) {
        m_name = newNameBox();
        addSearchRow(QStringLiteral("사원이름:"), m_name);
    }
    // The date boxes' names differ between the windows only in the case of one letter, which
    // counts because Qt compares object names case-sensitively.
    const bool dayNames = objectName == QLatin1String("frmNPartFoods");
    m_from = newDate(dayNames ? "dtInsDate" : "dtInsdate", from);
    m_to = newDate(dayNames ? "dtEndDate" : "dtEnddate", lastOfMonth());
    addSearchRow(QStringLiteral("식수기간:"), m_from, m_to);
    keepPeriod(m_from, m_to);
    fpSpread1 = newGrid("fpSpread1", caption);
    finishLayout(fpSpread1);
}

QSet<desk::ListOp> SummaryWindow::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

void SummaryWindow::fillFilters(modCdLt::CodeOrder departmentOrder, modCdLt::CodeOrder typeOrder, const HeaderSpec &spec)
{
    // Has to run before setUpGrid below, which lays out the meal-kind columns from the m_kinds
    // loaded here.
    loadMealKinds(m_meal);
    fillMenus(m_menu);
    if (m_department)
        fillCodes(m_department, "E01", departmentOrder);
    fillCodes(m_type, "E06", typeOrder);
    for (int i = 0; i < kCostShares.size(); ++i)
        m_cost->addEntry(kCostShares[i], i);
    for (int i = 0; i < kMeasures.size(); ++i)
        m_measure->addEntry(kMeasures[i], i);
    // These two lists have no empty entry, so the first one is chosen here to give measure() a
    // valid position from the start.
    m_cost->setCurrentIndex(0);
    m_measure->setCurrentIndex(0);
    setUpGrid(fpSpread1, m_kinds, spec);
}

modMealSum::MealFilter SummaryWindow::mealFilter() const
{
    // Filled by position: start, end, meal kind, menu. An empty code stands for the empty entry.
    return {modError::DateText(m_from->date()), modError::DateText(m_to->date()), chosenCode(m_meal),
            chosenCode(m_menu)};
}

modMealSum::EmployeeFilter SummaryWindow::employeeFilter() const
{
    // A window without a department list or name box passes an empty string in that place, so both
    // pointers must stay null when the field is not created.
    return {m_department ? chosenTCode(m_department) : QString(), chosenTCode(m_type),
            m_name ? m_name->text() : QString()};
}

modMealKinds::Measure SummaryWindow::measure() const
{
    return modMealKinds::summaryMeasure(m_measure->currentIndex(), m_cost->currentIndex());
}

QString SummaryWindow::departmentText() const { return m_department ? m_department->currentText() : QString(); }

} // namespace mealwin

// ---- per employee ----

frmNWolFoods::frmNWolFoods(QWidget *parent)
    : SummaryWindow(QStringLiteral("frmNWolFoods"), QStringLiteral("사원별 식수집계표"), true, true, firstOfMonth(),
                    parent)
{
    // Four fixed columns (0 to 3) put the meal kinds at 4 to 12 and the total at 13, which are the
    // defaults of LineColumns that GetData relies on. Adding a column here means changing the
    // numbers there.
    modError::Trap([this] {
        fillFilters(modCdLt::CodeOrder::Name, modCdLt::CodeOrder::Code,
                    {{{QStringLiteral(" "), 3}, {QStringLiteral("사원번호"), 10}, {QStringLiteral("부서구분"), 15},
                      {QStringLiteral("사원이름"), 9}},
                     8,
                     {{QStringLiteral("소    계"), 8}, {QStringLiteral(" "), 0}}});
    });
}

void frmNWolFoods::GetData()
{
    // Checked before the grid is emptied, so dates that can't be read leave the earlier rows
    // standing.
    if (!platform::ui::readDateBoxes({m_from, m_to}))
        return;
    // Emptied before the summary is computed, so if that fails no rows of an earlier search remain
    // under the new conditions.
    fpSpread1->setMaxRows(0);
    modError::Trap([this] {
        mealwin::writeLines(fpSpread1, modMealSum::employeeSummary(m_kinds, measure(), mealFilter(), employeeFilter()),
                            mealwin::LineColumns(), kRight);
    });
}

void frmNWolFoods::Print_View()
{
    if (!platform::ui::readDateBoxes({m_from, m_to}))
        return;
    previewGrid(*fpSpread1, {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("식수기간")},
                {departmentText(), m_type->currentText(), periodText(m_from, m_to, QStringLiteral(" - "))});
}

void frmNWolFoods::Excel_View()
{
    if (!platform::ui::readDateBoxes({m_from, m_to}))
        return;
    // The closing 13 is fixed here, equal to the total's column; the other two windows work theirs
    // out from the grid's column widths.
    exportGrid(*fpSpread1, {windowTitle(),
                            {QStringLiteral("부서구분"), QStringLiteral("사원구분"),
                             QStringLiteral("비용구분"), QStringLiteral("식수기간")},
                            {departmentText(), m_type->currentText(), m_cost->currentText(),
                             periodText(m_from, m_to, QStringLiteral("-"))},
                            13}, desk::printing::Workbook::Summary);
}

// ---- per department ----

frmNPartFoods::frmNPartFoods(QWidget *parent)
    : SummaryWindow(QStringLiteral("frmNPartFoods"), QStringLiteral("부서별 식수집계표"), false, false, firstOfMonth(),
                    parent)
{
    // One fixed column fewer than in the other summaries, so the kinds start at 3 and the total
    // stands at 12.
    modError::Trap([this] {
        fillFilters(modCdLt::CodeOrder::Name, modCdLt::CodeOrder::Code,
                    {{{QStringLiteral(" "), 3}, {QStringLiteral("부서구분"), 15}, {QStringLiteral("인 원"), 7}},
                     8,
                     {{QStringLiteral("소    계"), 8}, {QStringLiteral(" "), 0}}});
    });
}

void frmNPartFoods::GetData()
{
    if (!platform::ui::readDateBoxes({m_from, m_to}))
        return;
    fpSpread1->setMaxRows(0);
    modError::Trap([this] {
        // Takes just the employee type instead of an employeeFilter(), as this window has neither
        // a department list nor a name box.
        auto lines = modMealSum::departmentSummary(modMain::DbRead(), m_kinds, measure(), mealFilter(), chosenTCode(m_type));
        // The total's label stands in the department column.
        for (auto &l : lines)
            if (l.kind == modMealSum::RowKind::Total)
                std::swap(l.key1, l.key2);
        // key1 gets no column, so a label left there would not show; hence the swap above. key2
        // goes to column 1, the head count to 2, the kinds to 3 to 11 and the total to 12,
        // matching the constructor's columns.
        mealwin::LineColumns at;
        at.key1 = 0;
        at.key2 = 1;
        at.key3 = 0;
        at.head = 2;
        at.firstKind = 3;
        at.total = 12;
        mealwin::writeLines(fpSpread1, lines, at, kRight);
    });
}

void frmNPartFoods::Print_View()
{
    if (!platform::ui::readDateBoxes({m_from, m_to}))
        return;
    previewGrid(*fpSpread1, {QStringLiteral("사원구분"), QStringLiteral("비용구분"), QStringLiteral("식수기간")},
                {m_type->currentText(), m_cost->currentText(), periodText(m_from, m_to, QStringLiteral(" - "))});
}

void frmNPartFoods::Excel_View()
{
    if (!platform::ui::readDateBoxes({m_from, m_to}))
        return;
    // Names the meal kind among the conditions where the other summaries name the department,
    // which this window can't filter by.
    exportGrid(*fpSpread1, {windowTitle(),
                            {QStringLiteral("식수구분"), QStringLiteral("사원구분"),
                             QStringLiteral("비용구분"), QStringLiteral("식수기간")},
                            {m_meal->currentText(), m_type->currentText(), m_cost->currentText(),
                             periodText(m_from, m_to, QStringLiteral("-"))},
                            mealwin::firstNarrowColumn(fpSpread1)}, desk::printing::Workbook::Summary);
}

// ---- per department and month ----

frmNGabFoods::frmNGabFoods(QWidget *parent)
    : SummaryWindow(QStringLiteral("frmNGabFoods"), QStringLiteral("기간별 식수집계표"), true, false,
                    QDate(loginDate().year(), 1, 1), parent)
{
    // The period opens on 1 January: with a Today in June 2024 it runs from 2024/01/01 to
    // 2024/06/30. The list orders are the reverse of the other windows': departments by code,
    // employee types by name.
    modError::Trap([this] {
        fillFilters(modCdLt::CodeOrder::Code, modCdLt::CodeOrder::Name,
                    {{{QStringLiteral(" "), 3}, {QStringLiteral("식수일자"), 8}, {QStringLiteral("집계구분"), 13},
                      {QStringLiteral("인 원"), 7}},
                     8,
                     {{QStringLiteral("소    계"), 8}, {QStringLiteral(" "), 0}}});
        // Column 1 takes key1, which recurs on the lines of one month; merging shows equal
        // neighbours as one cell.
        fpSpread1->setColMerge(1, true);
    });
}

void frmNGabFoods::GetData()
{
    if (!platform::ui::readDateBoxes({m_from, m_to}))
        return;
    fpSpread1->setMaxRows(0);
    modError::Trap([this] {
        auto emps = employeeFilter();
        // Already empty without a name box; clearing it keeps the head counts and meals
        // independent of any name.
        emps.name.clear();
        mealwin::LineColumns at;
        // key3 is left out and its column 3 takes the head count instead; the other positions
        // equal the defaults.
        at.key3 = 0;
        at.head = 3;
        at.firstKind = 4;
        at.total = 13;
        mealwin::writeLines(fpSpread1, modMealSum::monthlyDepartmentSummary(modMain::DbRead(), m_kinds, measure(), mealFilter(), emps), at,
                            kRight);
    });
}

void frmNGabFoods::Print_View()
{
    if (!platform::ui::readDateBoxes({m_from, m_to}))
        return;
    previewGrid(*fpSpread1, {QStringLiteral("부서구분"), QStringLiteral("비용구분"), QStringLiteral("식수기간")},
                {departmentText(), m_cost->currentText(), periodText(m_from, m_to, QStringLiteral(" - "))});
}

void frmNGabFoods::Excel_View()
{
    if (!platform::ui::readDateBoxes({m_from, m_to}))
        return;
    exportGrid(*fpSpread1, {windowTitle(),
                            {QStringLiteral("부서구분"), QStringLiteral("사원구분"),
                             QStringLiteral("비용구분"), QStringLiteral("식수기간")},
                            {departmentText(), m_type->currentText(), m_cost->currentText(),
                             periodText(m_from, m_to, QStringLiteral("-"))},
                            mealwin::firstNarrowColumn(fpSpread1)}, desk::printing::Workbook::Summary);
}
