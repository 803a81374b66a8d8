// The meal summaries: per employee ("사원별 식수집계표"), per department ("부서별 식수집계표") and
// per department and month ("기간별 식수집계표").
#pragma once

#include "desk/mealrecords/ui/mealWindow.h"

class QDateEdit;
class QLineEdit;

// Meals of a period per employee, with department subtotals and the grand total.
class frmNWolFoods : public mealwin::MealWindow {
    Q_OBJECT
public:
    explicit frmNWolFoods(QWidget *parent = nullptr);
    QSet<desk::ListOp> operations() const override;
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;
    platform::ui::Grid *grid() const { return fpSpread1; }

private:
    platform::ui::CodeCombo *cmbSearch1, *cmbSearch2, *cmbSearch3, *cmbSearch4, *cmbSearch5, *cmbSearch6;
    QLineEdit *txtSearch1;
    QDateEdit *dtInsdate, *dtEnddate;
    platform::ui::Grid *fpSpread1;
};

// Meals of a period per workplace and department, with head counts and the total.
class frmNPartFoods : public mealwin::MealWindow {
    Q_OBJECT
public:
    explicit frmNPartFoods(QWidget *parent = nullptr);
    QSet<desk::ListOp> operations() const override;
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;
    platform::ui::Grid *grid() const { return fpSpread1; }

private:
    platform::ui::CodeCombo *cmbSearch1, *cmbSearch2, *cmbSearch3, *cmbSearch4, *cmbSearch5;
    QDateEdit *dtInsDate, *dtEndDate;
    platform::ui::Grid *fpSpread1;
};

// Meals of a period per month and department, with monthly subtotals and the total.
class frmNGabFoods : public mealwin::MealWindow {
    Q_OBJECT
public:
    explicit frmNGabFoods(QWidget *parent = nullptr);
    QSet<desk::ListOp> operations() const override;
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;
    platform::ui::Grid *grid() const { return fpSpread1; }

private:
    platform::ui::CodeCombo *cmbSearch1, *cmbSearch2, *cmbSearch3, *cmbSearch4, *cmbSearch5, *cmbSearch6;
    QDateEdit *dtInsdate, *dtEnddate;
    platform::ui::Grid *fpSpread1;
};
