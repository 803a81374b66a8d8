// Changing or deleting one employee's days off and absences of a month, day by ticked day.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmEAbsMod : public QDialog {
    Q_OBJECT

public:
    // Takes the employee number from modMain::PopupArg and the day from modMain::PopupArg2,
    // and empties both.
    explicit frmEAbsMod(QWidget *parent = nullptr);

    // Fills the day grid for the period.
    void GetData();
    // Applies a change ("S") or a deletion ("D") to every ticked day after asking.
    void GetMode(const QString &mode);
    void LetData(int row, const QString &day, const QString &text);

private:
    void buildUi();

    QString m_empid;
    QString m_day;

    QLabel *lblName = nullptr;
    QDateEdit *dtSearch1 = nullptr;
    QDateEdit *dtSearch2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QCheckBox *chkAll = nullptr;
    QComboBox *cmbInsert1 = nullptr;
    QComboBox *cmbInsert3 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdExt = nullptr;
    QLabel *lblCount1 = nullptr;
    QLabel *lblCount2 = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
};
