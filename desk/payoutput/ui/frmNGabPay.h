// "기간별 급여집계표": for every month of a period, the groups of the employees employed on
// its last day with the sums of their pay records, and a subtotal row per month.
#pragma once

#include "desk/paycalc/ui/paySearchScreen.h"

class QDateEdit;

class frmNGabPay : public PaySearchScreen {
    Q_OBJECT

public:
    explicit frmNGabPay(QWidget *parent = nullptr);

    void Print_View() override;
    void Excel_View() override;

    // Rebuilds the grid for the chosen period.
    void GetDateData();

protected:
    void search() override { GetDateData(); }

private:
    QString periodText() const;

    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    QComboBox *cmbSearch3;
    QDateEdit *dtInsdate;
    QDateEdit *dtEnddate;
};
