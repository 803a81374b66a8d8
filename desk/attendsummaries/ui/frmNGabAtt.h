// "기간별 근무집계표": the attendance measures of a period in one block per calendar month, one row
// per department or employee type with its head count, and a subtotal row closing each block.
#pragma once

#include "desk/attendsummaries/ui/summaryScreen.h"

class frmNGabAtt : public SummaryScreen {
    Q_OBJECT

public:
    explicit frmNGabAtt(QWidget *parent = nullptr);

    // Fills the grid for the whole period, month by month.
    void GetDateData();
    void Print_View() override;
    void Excel_View() override;

    QString GetName(int mode, const QString &code) const;

private:
    // Appends the block of a month below rows and returns the new row count.
    int writeBlock(const modAttendSum::MonthSummary &month, int rows);
    QString periodLabel() const;

    QComboBox *cmbSearch4;
};
