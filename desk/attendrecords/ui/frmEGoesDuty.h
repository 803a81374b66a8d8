// Outings and outside duty of a period of work dates, with sums per department and an edit
// pane that corrects or deletes one interval; starts the settlement and registration dialogs.
#pragma once

#include "desk/attendrecords/modEGoesDuty.h"
#include "desk/printing/ui/listscreen.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
class MinutesEdit;
class TimeEdit;
}

class frmEGoesDuty : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit frmEGoesDuty(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    // Reloads the list and the sums from the search controls.
    void GetData() override;
    void Ins_Data() override;
    void Print_View() override;
    void Excel_View() override;

    modEGoesDuty::ListFilter filter() const;
    // Opens the pane on a list row.
    void pickRow(int row);
    // Fills the pane from one interval.
    void GetTabs1(const QString &empid, qint64 num);
    // Validates and saves the pane into the picked interval.
    void SetTabs1(const QString &empid, qint64 num);
    // Deletes the picked interval after asking.
    void SetDelete(const QString &empid, qint64 num, const QString &workDate);

    bool savedChanges() const { return m_saved; }

private:
    void buildUi();
    void buildPane();
    void GetSumData(const std::vector<modEGoesDuty::DeptSum> &sums);
    void onSearch();
    bool decimal() const;

    // The picked interval.
    QString m_empid;
    QString m_name;
    QString m_workDate;
    qint64 m_num = 0;
    bool m_saved = false;

    platform::ui::CodeCombo *cmbSearch2 = nullptr;
    platform::ui::CodeCombo *cmbSearch3 = nullptr;
    QComboBox *cmbSearch1 = nullptr;
    QComboBox *cmbSearch4 = nullptr;
    QDateEdit *dtSearch1 = nullptr;
    QDateEdit *dtSearch2 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdDate = nullptr;
    QPushButton *cmdOK = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;

    QFrame *spMain = nullptr;
    QLabel *spName = nullptr;
    QFrame *spAType = nullptr;
    QDateEdit *dtAttDate = nullptr;
    QDateEdit *dtOutDate = nullptr;
    platform::ui::TimeEdit *mkOutTime = nullptr;
    QDateEdit *dtInsDate = nullptr;
    platform::ui::TimeEdit *mkInsTime = nullptr;
    QComboBox *cmbSet = nullptr;
    platform::ui::MinutesEdit *mkBTime1 = nullptr;
    QComboBox *cmbSmemo = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;
};
