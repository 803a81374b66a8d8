// "부서별 급여집계표": the employees employed on the first day of a pay month, grouped by
// department, employee type or pay type, with the sums of their pay records of the month.
#pragma once

#include "desk/paycalc/ui/paySearchScreen.h"

class frmNPartPay : public PaySearchScreen {
    Q_OBJECT

public:
    explicit frmNPartPay(QWidget *parent = nullptr);

    void Print_View() override;
    void Excel_View() override;

protected:
    void search() override;

private:
    QString m_searchMonth;

    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    QComboBox *cmbSearch3;
};
