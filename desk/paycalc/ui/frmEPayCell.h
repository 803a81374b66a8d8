// "급여정산": the dialog in which a month's pay is calculated. It lists the employees of the
// chosen pay month's work period, the administrator ticks them and runs the calculation; every
// employee whose record was not stored is listed with the reason.
#pragma once

#include "desk/paycalc/modPayCalc.h"

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmEPayCell : public QDialog {
    Q_OBJECT

public:
    explicit frmEPayCell(QWidget *parent = nullptr);

    // "검색": takes the month of the combos when it passes the limits and reloads the list.
    void cmdOK_Click();
    // "정산실행..": calculates every ticked employee.
    void cmdActive_Click();
    // Reloads the employee list for the month and the filters.
    void GetData();

    const modPayCalc::MonthContext &context() const { return m_context; }

private:
    void buildSearch(QGridLayout *grid, QWidget *panel);
    // One more row of the remark list for the employee of list row row.
    void LetData(int row, const QString &remark);
    // Shows a lost or busy database (which reopens the connection); other failures are remarks.
    void showRunFailure(const platform::db::DbError &e);
    modPayCalc::CellFilter filter() const;

    modPayCalc::MonthContext m_context;

    QLabel *lblMonth;
    QLabel *lblDate;
    QComboBox *cmbyear;
    QComboBox *cmbmonth;
    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch3;
    platform::ui::CodeCombo *cmbSearch4;
    QLineEdit *txtSearch1;
    QPushButton *cmdOK;
    platform::ui::Grid *fpSpread1;
    platform::ui::Grid *fpSpread2;
    QCheckBox *chkAll;
    QLabel *lblCount1;
    QLabel *lblCount2;
    QPushButton *cmdActive;
    QPushButton *cmdExt;
};
