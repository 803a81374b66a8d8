// "사원별 식수기록 관리": one employee's meals over a pay month, one row per day, with the day
// edit pane, and the printing of the months of ticked employees.
#pragma once

#include "desk/mealrecords/ui/mealWindow.h"

class QCheckBox;
class QLabel;

namespace mealwin {
class DayPane;
}

class frmMManDuty : public mealwin::MealWindow {
    Q_OBJECT
public:
    explicit frmMManDuty(QWidget *parent = nullptr);
    QSet<desk::ListOp> operations() const override;
    // Fills the employee list (the search button).
    void GetData() override { GetEmpInfo(); }
    void Ins_Data() override;
    void DelRow() override;
    void Print_View() override;
    void Excel_View() override;

    void GetEmpInfo();
    // Shows the employee of list row row.
    void chooseEmployee(int row);
    // Moves the month by months and lays the calendar out again.
    void moveMonth(int months);
    // Opens the day edit pane for month-grid row row.
    void GetDutyData(int row);
    // Prints the month of every ticked employee, each as its own document.
    void printTicked();

    QString periodStart() const { return m_periodStart; }
    platform::ui::Grid *monthGrid() const { return fpSpread1; }
    platform::ui::Grid *people() const { return fpSpread2; }
    platform::ui::Grid *editGrid() const;
    bool paneShown() const;

private:
    // The calendar of the month's period with its holidays.
    void GetMonthData(const platform::db::Reader &db);
    // The employee's records of the period, read and shown.
    void loadRecords(const QString &empid);
    std::vector<modMealSum::DayValues> readRecords(const platform::db::Reader &db, const QString &empid) const;
    void showRecords(const std::vector<modMealSum::DayValues> &records);
    int dayRow(const QString &date) const;
    void setTitle();

    QString m_monthKey;
    QString m_periodStart;
    int m_days = 0;
    QString m_empid;
    QString m_empName;
    int m_selectedRow = 0;
    int m_dayRow = 0;

    QLabel *spTitle;
    QPushButton *cmdB, *cmdReport, *cmdN, *cmdAllPrint;
    platform::ui::CodeCombo *cmbSearch1, *cmbSearch2, *cmbSearch3, *cmbSearch4, *cmbSearch5, *cmbSearch6;
    QCheckBox *chkAll;
    platform::ui::Grid *fpSpread1, *fpSpread2;
    mealwin::DayPane *spMain;
};
