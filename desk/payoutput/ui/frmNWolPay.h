// "사원별 급여집계표": the pay records of a pay month, one row each with the employee's
// department, name, pay type, dates, days and the six totals, and a total row.
#pragma once

#include "desk/paycalc/ui/paySearchScreen.h"

class frmNWolPay : public PaySearchScreen {
    Q_OBJECT

public:
    explicit frmNWolPay(QWidget *parent = nullptr);

    void Print_View() override;
    void Excel_View() override;

protected:
    void search() override;

private:
    QString m_searchMonth;   // the month of the last search

    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch3;
    platform::ui::CodeCombo *cmbSearch4;
    QLineEdit *txtSearch1;
};
