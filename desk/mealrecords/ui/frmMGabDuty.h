// "기간별 식수기록 관리": the meal records of a period, one row per employee and meal day, with
// subtotals per employee or per day, and the period's totals per meal kind beside it.
#pragma once

#include "desk/mealrecords/ui/mealWindow.h"

class QDateEdit;
class QLineEdit;
class QProgressBar;

class frmMGabDuty : public mealwin::MealWindow {
    Q_OBJECT
public:
    explicit frmMGabDuty(QWidget *parent = nullptr);
    QSet<desk::ListOp> operations() const override;
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;
    platform::ui::Grid *grid() const { return fpSpread1; }
    platform::ui::Grid *sums() const { return fpSpread2; }

private:
    void GetSumData(Qt::Alignment align, const modMealKinds::Values &totals);

    platform::ui::CodeCombo *cmbSearch1, *cmbSearch2, *cmbSearch3, *cmbSearch4, *cmbSearch5, *cmbSearch6;
    QLineEdit *txtSearch1;
    QDateEdit *dtInsdate, *dtEnddate;
    platform::ui::Grid *fpSpread1;
    platform::ui::Grid *fpSpread2;
    QWidget *Pic;
    QProgressBar *pB;
};
