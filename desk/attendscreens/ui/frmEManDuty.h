// One employee's attendance over a monthly period, a row per day with holidays, the base-time
// line and totals; stepped month by month, edited through the day pane, printed for several
// employees at once.
#pragma once

#include "desk/attendscreens/modEManDuty.h"
#include "desk/printing/ui/listscreen.h"

#include <QWidget>

class DutyPane;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmEManDuty : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit frmEManDuty(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    // Reloads the selected employee's days.
    void GetData() override { GetData(m_empid); }
    void GetData(const QString &empid);
    void DelRow() override;
    void Print_View() override;
    void Excel_View() override;

    // Builds the day rows and holidays of the labelled month's period.
    void GetMonthData(const platform::db::Reader &db);
    // Fills the employee grid from the search fields.
    void GetEmpInfo(const platform::db::Reader &db);
    // Selects the employee of a row of the employee grid and loads the month.
    void selectEmployee(int row);
    // Steps the labelled month.
    void stepMonth(int months);
    // Prints the months of the ticked employees as one document.
    void printTicked();

    const modEManDuty::Period &period() const { return m_period; }
    QString selectedEmployee() const { return m_empid; }
    DutyPane *pane() const { return spMain; }

private:
    void buildUi();
    // The base-time line and the days of the chosen employee in the period, from the one read db.
    void loadEmployee(const platform::db::Reader &db);
    void showDays(const std::vector<modDutyRows::DayRecord> &records);
    void openRow(int row);
    QString periodText() const;
    bool decimal() const;

    modEManDuty::Period m_period;
    QString m_empid;
    QString m_name;
    int m_empRow = 0;

    QLabel *spTitle = nullptr;
    QPushButton *cmdDate = nullptr;
    QPushButton *cmdB = nullptr;
    QPushButton *cmdReport = nullptr;
    QPushButton *cmdN = nullptr;
    QComboBox *cmbSearch1 = nullptr;
    platform::ui::CodeCombo *cmbSearch2 = nullptr;
    platform::ui::CodeCombo *cmbSearch3 = nullptr;
    QComboBox *cmbSearch4 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdAllPrint = nullptr;
    QCheckBox *chkAll = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    QLabel *lblDuty = nullptr;
    DutyPane *spMain = nullptr;
};
