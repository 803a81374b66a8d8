// "사원별 급여집계표": the pay records of a pay month, one row each with the employee's
// department, name, pay type, dates, days and the six totals, and a total row.
#pragma once

#include "desk/core/screens.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmNWolPay : public QWidget, public desk::ListScreen {
    Q_OBJECT

public:
    explicit frmNWolPay(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;

private:
    QString m_searchMonth;   // the month of the last search

    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch3;
    platform::ui::CodeCombo *cmbSearch4;
    QComboBox *cmbyear;
    QComboBox *cmbmonth;
    QLineEdit *txtSearch1;
    QPushButton *cmdOK;
    platform::ui::Grid *fpSpread1;
};
