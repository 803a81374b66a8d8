// The meal summaries: per employee ("사원별 식수집계표"), per department ("부서별 식수집계표") and
// per department and month ("기간별 식수집계표").
#pragma once

#include "desk/mealrecords/ui/mealWindow.h"

class QDateEdit;
class QLineEdit;

namespace mealwin {

// The search fields of a summary window, numbered cmbSearch1... in the order they stand:
// meal kind, menu, department (when the window has it), employee type, cost share, measure,
// then the name box (when it has it) and the period.
class SummaryWindow : public MealWindow {
    Q_OBJECT
public:
    SummaryWindow(const QString &objectName, const QString &caption, bool withDepartment, bool withName,
                  const QDate &from, QWidget *parent);
    QSet<desk::ListOp> operations() const override;
    platform::ui::Grid *grid() const { return fpSpread1; }

protected:
    // Fills the lists (departments and employee types in the given orders) and sets the grid up
    // with the columns before and after the meal kinds.
    void fillFilters(modCdLt::CodeOrder departmentOrder, modCdLt::CodeOrder typeOrder, const HeaderSpec &spec);
    modMealSum::MealFilter mealFilter() const;
    modMealSum::EmployeeFilter employeeFilter() const;
    modMealKinds::Measure measure() const;
    QString departmentText() const;

    platform::ui::CodeCombo *m_meal;
    platform::ui::CodeCombo *m_menu;
    platform::ui::CodeCombo *m_department = nullptr;
    platform::ui::CodeCombo *m_type;
    platform::ui::CodeCombo *m_cost;
    platform::ui::CodeCombo *m_measure;
    QLineEdit *m_name = nullptr;
    QDateEdit *m_from;
    QDateEdit *m_to;
    platform::ui::Grid *fpSpread1;
};

} // namespace mealwin

// Meals of a period per employee, with department subtotals and the grand total.
class frmNWolFoods : public mealwin::SummaryWindow {
    Q_OBJECT
public:
    explicit frmNWolFoods(QWidget *parent = nullptr);
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;
};

// Meals of a period per workplace and department, with head counts and the total.
class frmNPartFoods : public mealwin::SummaryWindow {
    Q_OBJECT
public:
    explicit frmNPartFoods(QWidget *parent = nullptr);
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;
};

// Meals of a period per month and department, with monthly subtotals and the total.
class frmNGabFoods : public mealwin::SummaryWindow {
    Q_OBJECT
public:
    explicit frmNGabFoods(QWidget *parent = nullptr);
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;
};
