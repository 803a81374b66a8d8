// "급여정산": the dialog in which a month's pay is calculated. It lists the employees of the
// chosen pay month's work period, the administrator ticks them and runs the calculation; every
// employee whose record was not stored is listed with the reason.
#pragma once

#include "desk/paycalc/modPayCalc.h"

#include <QDialog>

#include <utility>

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

    // How the runs this window makes go (platform::db::RunOptions): tests pass a seam at their
    // batches; the programs set nothing.
    void setRunOptions(platform::db::RunOptions options) { m_runOptions = std::move(options); }

private:
    void buildSearch(QGridLayout *grid, QWidget *panel);
    // The month of context in the labels over the list.
    void showMonth(const modPayCalc::MonthContext &context);
    // One more row of the remark list for the employee of list row row.
    void LetData(int row, const QString &remark);
    // Shows a lost or busy database (which reopens the connection); other failures are remarks.
    void showRunFailure(const platform::db::DbError &e);
    modPayCalc::CellFilter filter() const;

    modPayCalc::MonthContext m_context;
    platform::db::RunOptions m_runOptions;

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
