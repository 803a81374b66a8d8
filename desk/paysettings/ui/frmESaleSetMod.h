// "급여설정관리": the pay-setting types, one rule per pay type and employee type. Lists the rules,
// loads one into the edit pane, and registers, modifies and deletes them.
#pragma once

#include "desk/paysettings/modPaySet.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmESaleSetMod : public QDialog {
    Q_OBJECT

public:
    explicit frmESaleSetMod(QWidget *parent = nullptr);

    void GetDataList();
    // Loads the rule of list row row into the edit pane.
    void GetData(int row);
    void SetInsData();
    void SetModData();
    void GetDelData(qint64 num);

private:
    // Unloads the row (수정 and 삭제 off); the pane keeps the values it shows.
    void InitForm();
    void showRule(const modPaySet::Rule &rule);
    // The pane's values after the shared checks; nothing when a check refused them.
    std::optional<modPaySet::Rule> checkedRule();
    void showRow(int row, const modPaySet::Rule &rule, const QString &serviceName, bool zeroShows);

    qint64 m_num = 0;
    int m_listRow = 0;
    QString m_payType;

    platform::ui::Grid *fpSpread1;
    platform::ui::Grid *fpSpread2;
    platform::ui::CodeCombo *cmbPay1;
    platform::ui::CodeCombo *cmbPay2;
    QDateEdit *txtInsDate;
    QLineEdit *txtDftDate;
    QLineEdit *txtDftTime;
    QComboBox *cmbAbs;
    QComboBox *cmbLate1;
    QComboBox *cmbLate2;
    QPushButton *cmdDelete;
    QPushButton *cmdSaveAs;
    QPushButton *cmdSave;
    QPushButton *cmdExt;
};
