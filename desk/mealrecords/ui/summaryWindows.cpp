#include "desk/mealrecords/ui/summaryWindows.h"

#include "desk/core/modMain.h"
#include "desk/core/ui/modError.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QDateEdit>
#include <QLineEdit>

using platform::ui::Grid;

namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QDate loginDate() { return modError::ParseDate(modMain::Today); }
QDate firstOfMonth() { return QDate(loginDate().year(), loginDate().month(), 1); }
QDate lastOfMonth() { return QDate(loginDate().year(), loginDate().month(), loginDate().daysInMonth()); }

void costEntries(platform::ui::CodeCombo *box)
{
    box->addEntry(QStringLiteral("전체부담"), 0);
    box->addEntry(QStringLiteral("개인부담"), 1);
    box->addEntry(QStringLiteral("회사부담"), 2);
    box->setCurrentIndex(0);
}

void measureEntries(platform::ui::CodeCombo *box)
{
    box->addEntry(QStringLiteral("식수건수"), 0);
    box->addEntry(QStringLiteral("식수금액"), 1);
    box->setCurrentIndex(0);
}

} // namespace

// ---- per employee ----

frmNWolFoods::frmNWolFoods(QWidget *parent)
    : MealWindow(QStringLiteral("frmNWolFoods"), QStringLiteral("사원별 식수집계표"), parent)
{
    cmbSearch1 = newCombo("cmbSearch1");
    cmbSearch2 = newCombo("cmbSearch2");
    cmbSearch3 = newCombo("cmbSearch3");
    cmbSearch4 = newCombo("cmbSearch4");
    cmbSearch5 = newCombo("cmbSearch5");
    cmbSearch6 = newCombo("cmbSearch6");
    txtSearch1 = newNameBox();
    dtInsdate = newDate("dtInsdate", firstOfMonth());
    dtEnddate = newDate("dtEnddate", lastOfMonth());
    addSearchRow(QStringLiteral("식수구분:"), cmbSearch1);
    addSearchRow(QStringLiteral("메뉴구분:"), cmbSearch2);
    addSearchRow(QStringLiteral("부서구분:"), cmbSearch3);
    addSearchRow(QStringLiteral("사원구분:"), cmbSearch4);
    addSearchRow(QStringLiteral("비용구분:"), cmbSearch5);
    addSearchRow(QStringLiteral("집계구분:"), cmbSearch6);
    addSearchRow(QStringLiteral("사원이름:"), txtSearch1);
    addSearchRow(QStringLiteral("식수기간:"), dtInsdate, dtEnddate);
    keepPeriod(dtInsdate, dtEnddate);
    fpSpread1 = newGrid("fpSpread1", windowTitle());
    finishLayout(fpSpread1);
    modError::Trap([this] {
        loadMealKinds(cmbSearch1);
        fillMenus(cmbSearch2);
        fillCodes(cmbSearch3, "E01", "name");
        fillCodes(cmbSearch4, "E06", "scode");
        costEntries(cmbSearch5);
        measureEntries(cmbSearch6);
        mealwin::setUpGrid(fpSpread1, m_kinds,
                           {{{QStringLiteral(" "), 3}, {QStringLiteral("사원번호"), 10}, {QStringLiteral("부서구분"), 15},
                             {QStringLiteral("사원이름"), 9}},
                            8,
                            {{QStringLiteral("소    계"), 8}, {QStringLiteral(" "), 0}}});
    });
}

QSet<desk::ListOp> frmNWolFoods::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

void frmNWolFoods::GetData()
{
    fpSpread1->setMaxRows(0);
    modError::Trap([this] {
        const auto lines = modMealSum::employeeSummary(
            m_kinds, modMealKinds::summaryMeasure(cmbSearch6->currentIndex(), cmbSearch5->currentIndex()),
            {modError::DateText(dtInsdate->date()), modError::DateText(dtEnddate->date()), chosenCode(cmbSearch1),
             chosenCode(cmbSearch2)},
            {chosenTCode(cmbSearch3), chosenTCode(cmbSearch4), txtSearch1->text()});
        mealwin::LineColumns at;
        mealwin::writeLines(fpSpread1, lines, at, kRight);
    });
}

void frmNWolFoods::Print_View()
{
    previewGrid(*fpSpread1, {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("식수기간")},
                {cmbSearch3->currentText(), cmbSearch4->currentText(),
                                periodText(dtInsdate, dtEnddate, QStringLiteral(" - "))});
}

void frmNWolFoods::Excel_View()
{
    desk::printing::excelSummary(*fpSpread1, {windowTitle(),
                                              {QStringLiteral("부서구분"), QStringLiteral("사원구분"),
                                               QStringLiteral("비용구분"), QStringLiteral("식수기간")},
                                              {cmbSearch3->currentText(), cmbSearch4->currentText(),
                                               cmbSearch5->currentText(), periodText(dtInsdate, dtEnddate, QStringLiteral("-"))},
                                              13});
}

// ---- per department ----

frmNPartFoods::frmNPartFoods(QWidget *parent)
    : MealWindow(QStringLiteral("frmNPartFoods"), QStringLiteral("부서별 식수집계표"), parent)
{
    cmbSearch1 = newCombo("cmbSearch1");
    cmbSearch2 = newCombo("cmbSearch2");
    cmbSearch3 = newCombo("cmbSearch3");
    cmbSearch4 = newCombo("cmbSearch4");
    cmbSearch5 = newCombo("cmbSearch5");
    dtInsDate = newDate("dtInsDate", firstOfMonth());
    dtEndDate = newDate("dtEndDate", lastOfMonth());
    addSearchRow(QStringLiteral("식수구분:"), cmbSearch1);
    addSearchRow(QStringLiteral("메뉴구분:"), cmbSearch2);
    addSearchRow(QStringLiteral("사원구분:"), cmbSearch3);
    addSearchRow(QStringLiteral("비용구분:"), cmbSearch4);
    addSearchRow(QStringLiteral("집계구분:"), cmbSearch5);
    addSearchRow(QStringLiteral("식수기간:"), dtInsDate, dtEndDate);
    keepPeriod(dtInsDate, dtEndDate);
    fpSpread1 = newGrid("fpSpread1", windowTitle());
    finishLayout(fpSpread1);
    modError::Trap([this] {
        loadMealKinds(cmbSearch1);
        fillMenus(cmbSearch2);
        fillCodes(cmbSearch3, "E06", "scode");
        costEntries(cmbSearch4);
        measureEntries(cmbSearch5);
        mealwin::setUpGrid(fpSpread1, m_kinds,
                           {{{QStringLiteral(" "), 3}, {QStringLiteral("부서구분"), 15}, {QStringLiteral("인 원"), 7}},
                            8,
                            {{QStringLiteral("소    계"), 8}, {QStringLiteral(" "), 0}}});
    });
}

QSet<desk::ListOp> frmNPartFoods::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

void frmNPartFoods::GetData()
{
    fpSpread1->setMaxRows(0);
    modError::Trap([this] {
        auto lines = modMealSum::departmentSummary(
            m_kinds, modMealKinds::summaryMeasure(cmbSearch5->currentIndex(), cmbSearch4->currentIndex()),
            {modError::DateText(dtInsDate->date()), modError::DateText(dtEndDate->date()), chosenCode(cmbSearch1),
             chosenCode(cmbSearch2)},
            chosenTCode(cmbSearch3));
        // The total's label stands in the department column.
        for (auto &l : lines)
            if (l.kind == modMealSum::RowKind::Total)
                std::swap(l.key1, l.key2);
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
    previewGrid(*fpSpread1, {QStringLiteral("사원구분"), QStringLiteral("비용구분"), QStringLiteral("식수기간")},
                {cmbSearch3->currentText(), cmbSearch4->currentText(),
                                periodText(dtInsDate, dtEndDate, QStringLiteral(" - "))});
}

void frmNPartFoods::Excel_View()
{
    desk::printing::excelSummary(*fpSpread1, {windowTitle(),
                                              {QStringLiteral("식수구분"), QStringLiteral("사원구분"),
                                               QStringLiteral("비용구분"), QStringLiteral("식수기간")},
                                              {cmbSearch1->currentText(), cmbSearch3->currentText(),
                                               cmbSearch4->currentText(), periodText(dtInsDate, dtEndDate, QStringLiteral("-"))},
                                              mealwin::firstNarrowColumn(fpSpread1)});
}

// ---- per department and month ----

frmNGabFoods::frmNGabFoods(QWidget *parent)
    : MealWindow(QStringLiteral("frmNGabFoods"), QStringLiteral("기간별 식수집계표"), parent)
{
    cmbSearch1 = newCombo("cmbSearch1");
    cmbSearch2 = newCombo("cmbSearch2");
    cmbSearch3 = newCombo("cmbSearch3");
    cmbSearch4 = newCombo("cmbSearch4");
    cmbSearch5 = newCombo("cmbSearch5");
    cmbSearch6 = newCombo("cmbSearch6");
    dtInsdate = newDate("dtInsdate", QDate(loginDate().year(), 1, 1));
    dtEnddate = newDate("dtEnddate", lastOfMonth());
    addSearchRow(QStringLiteral("식수구분:"), cmbSearch1);
    addSearchRow(QStringLiteral("메뉴구분:"), cmbSearch2);
    addSearchRow(QStringLiteral("부서구분:"), cmbSearch3);
    addSearchRow(QStringLiteral("사원구분:"), cmbSearch4);
    addSearchRow(QStringLiteral("비용구분:"), cmbSearch5);
    addSearchRow(QStringLiteral("집계구분:"), cmbSearch6);
    addSearchRow(QStringLiteral("식수기간:"), dtInsdate, dtEnddate);
    keepPeriod(dtInsdate, dtEnddate);
    fpSpread1 = newGrid("fpSpread1", windowTitle());
    finishLayout(fpSpread1);
    modError::Trap([this] {
        loadMealKinds(cmbSearch1);
        fillMenus(cmbSearch2);
        fillCodes(cmbSearch3, "E01", "scode");
        fillCodes(cmbSearch4, "E06", "name");
        costEntries(cmbSearch5);
        measureEntries(cmbSearch6);
        mealwin::setUpGrid(fpSpread1, m_kinds,
                           {{{QStringLiteral(" "), 3}, {QStringLiteral("식수일자"), 8}, {QStringLiteral("집계구분"), 13},
                             {QStringLiteral("인 원"), 7}},
                            8,
                            {{QStringLiteral("소    계"), 8}, {QStringLiteral(" "), 0}}});
        fpSpread1->setColMerge(1, true);
    });
}

QSet<desk::ListOp> frmNGabFoods::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

void frmNGabFoods::GetData()
{
    fpSpread1->setMaxRows(0);
    modError::Trap([this] {
        const auto lines = modMealSum::monthlyDepartmentSummary(
            m_kinds, modMealKinds::summaryMeasure(cmbSearch6->currentIndex(), cmbSearch5->currentIndex()),
            {modError::DateText(dtInsdate->date()), modError::DateText(dtEnddate->date()), chosenCode(cmbSearch1),
             chosenCode(cmbSearch2)},
            {chosenTCode(cmbSearch3), chosenTCode(cmbSearch4), QString()});
        mealwin::LineColumns at;
        at.key3 = 0;
        at.head = 3;
        at.firstKind = 4;
        at.total = 13;
        mealwin::writeLines(fpSpread1, lines, at, kRight);
    });
}

void frmNGabFoods::Print_View()
{
    previewGrid(*fpSpread1, {QStringLiteral("부서구분"), QStringLiteral("비용구분"), QStringLiteral("식수기간")},
                {cmbSearch3->currentText(), cmbSearch5->currentText(),
                                periodText(dtInsdate, dtEnddate, QStringLiteral(" - "))});
}

void frmNGabFoods::Excel_View()
{
    desk::printing::excelSummary(*fpSpread1, {windowTitle(),
                                              {QStringLiteral("부서구분"), QStringLiteral("사원구분"),
                                               QStringLiteral("비용구분"), QStringLiteral("식수기간")},
                                              {cmbSearch3->currentText(), cmbSearch4->currentText(),
                                               cmbSearch5->currentText(), periodText(dtInsdate, dtEnddate, QStringLiteral("-"))},
                                              mealwin::firstNarrowColumn(fpSpread1)});
}
