// "일일별 식수기록 관리": every employee of one day with his meals per meal kind, the same per
// department and in total, and a pane to edit one employee's meals of the day.
#pragma once

#include "desk/mealrecords/ui/mealWindow.h"

class QDateEdit;
class QLineEdit;

namespace mealwin {
class DayPane;
}

class frmMDayDuty : public mealwin::MealWindow {
    Q_OBJECT
public:
    explicit frmMDayDuty(QWidget *parent = nullptr);
    QSet<desk::ListOp> operations() const override;
    // Runs the search of the day last chosen (the date box's day at a search).
    void GetData() override;
    void Ins_Data() override;
    void DelRow() override;
    void Print_View() override;
    void Excel_View() override;

    // Opens the edit pane for day-list row row.
    void GetDutyData(int row);
    void search();
    platform::ui::Grid *dayList() const { return fpSpread1; }
    platform::ui::Grid *departments() const { return fpSpread2; }
    platform::ui::Grid *totals() const { return fpSpread3; }
    platform::ui::Grid *editGrid() const;
    bool paneShown() const;

private:
    void GetSumData();
    void showDepartments(const std::vector<modMealSum::DayDepartment> &depts);
    void setUpTotals();
    void step(int by);

    QString m_searchDate;
    int m_currentRow = 0;
    modMealSum::MealFilter m_meals;
    modMealSum::EmployeeFilter m_emps;
    modMealKinds::Measure m_measure = modMealKinds::Measure::Count;

    platform::ui::CodeCombo *cmbSearch1, *cmbSearch2, *cmbSearch3, *cmbSearch4, *cmbSearch5;
    QLineEdit *txtSearch1;
    QDateEdit *dtDate;
    platform::ui::Grid *fpSpread1, *fpSpread2, *fpSpread3;
    mealwin::DayPane *spMain;
};
