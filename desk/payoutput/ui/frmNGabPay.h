// "기간별 급여집계표": for every month of a period, the groups of the employees employed on
// its last day with the sums of their pay records, and a subtotal row per month.
#pragma once

#include "desk/core/screens.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmNGabPay : public QWidget, public desk::ListScreen {
    Q_OBJECT

public:
    explicit frmNGabPay(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    void GetData() override { GetDateData(); }
    void Print_View() override;
    void Excel_View() override;

    // Rebuilds the grid for the chosen period.
    void GetDateData();

private:
    QString periodText() const;

    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    QComboBox *cmbSearch3;
    QDateEdit *dtInsdate;
    QDateEdit *dtEnddate;
    QPushButton *cmdOK;
    platform::ui::Grid *fpSpread1;
    QLineEdit *nKeyName1;
    QLineEdit *nKeyName2;
};
