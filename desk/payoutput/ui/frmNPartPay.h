// "부서별 급여집계표": the employees employed on the first day of a pay month, grouped by
// department, employee type or pay type, with the sums of their pay records of the month.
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

class frmNPartPay : public QWidget, public desk::ListScreen {
    Q_OBJECT

public:
    explicit frmNPartPay(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;

private:
    QString m_searchMonth;

    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    QComboBox *cmbSearch3;
    QComboBox *cmbyear;
    QComboBox *cmbmonth;
    QPushButton *cmdOK;
    platform::ui::Grid *fpSpread1;
    QLineEdit *nKeyName1;
    QLineEdit *nKeyName2;
};
