// The administrator accounts dialog: lists administrators by validity, adds, changes and
// deletes them.
#pragma once

#include "desk/codes/modAdminData.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QVBoxLayout;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmEManager : public QDialog {
    Q_OBJECT

public:
    explicit frmEManager(QWidget *parent = nullptr);

    // Reloads the list with the chosen filter; failures reach the caller.
    void GetData();
    // Loads one administrator into the boxes.
    void GetInfo(const QString &empid);
    // Empties number, password, name, telephone and e-mail.
    void GetInit();

private:
    void buildUi();
    void buildGrid();
    QVBoxLayout *buildForm();
    void selectRow(int row);
    void save();
    void remove();
    void showRefusal(const modAdminData::Refusal &refusal);
    modAdminData::Admin boxes() const;
    static QString today();

    platform::ui::Grid *fpSpread1 = nullptr;
    QComboBox *cmbSearch1 = nullptr;
    QPushButton *cmdSearch = nullptr;
    QLineEdit *txtEmpID = nullptr;
    QLineEdit *txtEmpCd = nullptr;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtTel = nullptr;
    QLineEdit *txtEmail = nullptr;
    QDateEdit *dtInsdate = nullptr;
    QDateEdit *dtEndDate = nullptr;
    platform::ui::CodeCombo *cmbAdmin = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;
    int m_markedRow = 0;   // the row carrying the check mark; 0 for none
    QString m_awaitingNumber;   // the loaded number whose stored row still awaits a password
};
