// "일괄처리": the modal dialog in which an administrator fills missing arrival and departure
// times of ticked employees over a period of at most 41 days from their shifts, and can add the
// weekly-holiday time on their weekly day off. Open it modal with the main window as owner
// (frmEDutyAdd dialog(modMain::MainForm); dialog.exec();); it sets modMain::Proceed to true once
// a run has been started.
#pragma once

#include "desk/employees/ui/tickdialog.h"

class QComboBox;

class frmEDutyAdd : public desk::TickDialog {
    Q_OBJECT

public:
    explicit frmEDutyAdd(QWidget *parent = nullptr);

    QComboBox *cmbSearch4 = nullptr;   // 기록구분: "출근", "퇴근", "출근+퇴근" (the fill mode)
    QComboBox *cmbSearch5 = nullptr;   // 주차구분: blank, "주차시간추가"

    // The search of "검색".
    void GetDataList();
    // The run of "등록".
    void cmdActive_Click();
    // Asks, then fills every ticked employee; false when the question was declined.
    bool SetAttend(const QString &optionCode, const QString &first, const QString &last, int weekly);
    // Appends one problem of the employee in list row row to the error list, with the day it is
    // of (empty when none applies).
    void LetData(int row, const QString &empid, const QString &text, const QString &date = QString());
};
