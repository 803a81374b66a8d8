// Settlement of the outing and outside-duty minutes of ticked employees over at most 40 days,
// with a result grid naming each employee whose intervals were left unsettled and why.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmEGoesCell : public QDialog {
    Q_OBJECT

public:
    explicit frmEGoesCell(QWidget *parent = nullptr);

    // Loads the employee list from the filters.
    void GetData();
    // Validates, asks and settles every ticked employee.
    void run();
    void LetData(int row, const QString &empid, const QString &day, const QString &text);

private:
    void buildUi();

    platform::ui::CodeCombo *cmbSearch2 = nullptr;
    platform::ui::CodeCombo *cmbSearch3 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QCheckBox *chkAll = nullptr;
    QLabel *lblCount1 = nullptr;
    QLabel *lblCount2 = nullptr;
    QLabel *lblMonth = nullptr;
    QLabel *lblDate = nullptr;
    QComboBox *cmbSearch1 = nullptr;
    QDateEdit *dtInsdate = nullptr;
    QDateEdit *dtEnddate = nullptr;
    QPushButton *cmdActive = nullptr;
    QPushButton *cmdExt = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
};
