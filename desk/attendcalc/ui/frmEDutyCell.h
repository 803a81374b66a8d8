// "근무계산": the modal dialog in which an administrator recalculates the minute columns of the
// attendance days of ticked employees over a period of at most 41 days. Open it modal with the
// main window as owner (frmEDutyCell dialog(modMain::MainForm); dialog.exec();); it sets
// modMain::Proceed to true at the end of every run that passed its question.
#pragma once

#include "desk/employees/ui/tickdialog.h"

class QComboBox;

class frmEDutyCell : public desk::TickDialog {
    Q_OBJECT

public:
    explicit frmEDutyCell(QWidget *parent = nullptr);

    QComboBox *cmbSearch4 = nullptr;   // 재직구분: employed (1) or retired (0)
    QComboBox *cmbSearch1 = nullptr;   // 기록구분: rows kept automatically (0) or by hand (1)
    QLabel *lblInfo = nullptr;

    // The search of "검색".
    void GetData();
    // The run of "실행".
    void cmdActive_Click();
    // Appends one problem of the employee in list row row to the error list.
    void LetData(int row, const QString &empid, const QString &date, const QString &text);
};
