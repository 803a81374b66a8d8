// The logged-in administrator's password change.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmLPwdChg : public QDialog {
    Q_OBJECT

public:
    explicit frmLPwdChg(QWidget *parent = nullptr);

private:
    // Runs the checks, the question and the storing in that order; the dialog closes as accepted
    // only after the last.
    void onOK();

    QLineEdit *txtOldPwd = nullptr;
    QLineEdit *txtNewPwd = nullptr;
    QLineEdit *txtPwdCon = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};
