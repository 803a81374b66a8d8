// Settlement of the outing and outside-duty minutes of ticked employees over at most 40 days,
// with a result grid naming each employee whose intervals were left unsettled and why. Shares
// the frame of the work-time calculation dialog.
#pragma once

#include "desk/employees/ui/tickdialog.h"

class QComboBox;

class frmEGoesCell : public desk::TickDialog {
    Q_OBJECT

public:
    explicit frmEGoesCell(QWidget *parent = nullptr);

    QComboBox *cmbSearch1 = nullptr;   // 기록구분: intervals kept automatically (0) or by hand (1)

    // Loads the employee list from the filters.
    void GetData();
    // Validates, asks and settles every ticked employee.
    void run();
    void LetData(int row, const QString &empid, const QString &day, const QString &text);
};
