// Registration of a go-out or outside-duty interval by hand, one employee at a time, with the
// chosen employee's intervals of the last month.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
class MinutesEdit;
class TimeEdit;
}

class frmEGoesMod : public QDialog {
    Q_OBJECT

public:
    explicit frmEGoesMod(QWidget *parent = nullptr);

    // Loads the employee list and empties the one-month list.
    void GetDataList();
    // Chooses the employee of a list row.
    void chooseRow(int row);
    // Loads the one-month list of the employee.
    void GetMode(const QString &empid);
    // Validates, asks and adds the interval for the employee.
    void SetTabs1(const QString &empid);

    QString chosenEmployee() const { return m_empid; }

private:
    void buildUi();

    QString m_empid;
    QString m_name;

    QLabel *lblName = nullptr;
    platform::ui::CodeCombo *cmbSearch1 = nullptr;
    platform::ui::CodeCombo *cmbSearch2 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QDateEdit *dtOutDate = nullptr;
    platform::ui::TimeEdit *mkOutTime = nullptr;
    QDateEdit *dtInsDate = nullptr;
    platform::ui::TimeEdit *mkInsTime = nullptr;
    QComboBox *cmbSet = nullptr;
    platform::ui::MinutesEdit *mkBTime1 = nullptr;
    QComboBox *cmbSmemo = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
};
