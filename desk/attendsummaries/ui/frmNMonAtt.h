// "월간별 근무집계표" (monthly grid): a month of attendance per employee and day, one row per
// chosen row kind, with times, minutes or day symbols and each row's total; the chosen kinds can
// be stored as the standing choice.
#pragma once

#include "desk/attendsummaries/modMonthGrid.h"
#include "desk/attendsummaries/ui/summaryScreen.h"

class QListWidget;
class QProgressBar;

class frmNMonAtt : public SummaryScreen {
    Q_OBJECT

public:
    explicit frmNMonAtt(QWidget *parent = nullptr);

    void GetData() override;
    void Print_View() override;
    void Excel_View() override;

    // Sets the day columns and headers for the start date's month and removes every row.
    void GetGrid();
    // Ticks the row kinds of the standing choice.
    void GetSearch();
    // Stores the ticked row kinds as the standing choice.
    void cmdSet_Click();

private:
    std::array<bool, modMonthGrid::KindCount> ticked() const;
    void fillBlock(int firstRow, const modMonthGrid::EmployeeBlock &e);

    QComboBox *cmbSearch4;
    QComboBox *cmbSearch5;
    QListWidget *lstSearch1;
    QPushButton *cmdSet;
    QLabel *Lbls;
    QWidget *Pic;
    QProgressBar *pB;
    int m_dayColumns = 31;
};
