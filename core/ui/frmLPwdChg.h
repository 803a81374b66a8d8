// The logged-in administrator's password change.
#pragma once

#include "core/modPwdChg.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmLPwdChg : public QDialog {
    Q_OBJECT

public:
    // The policy defaults to DeskPolicy(), so a caller that needs other password rules passes its
    // own.
    explicit frmLPwdChg(QWidget *parent = nullptr, const modPwdChg::Policy &policy = modPwdChg::DeskPolicy());

private:
    void onOK();

    QLineEdit *txtOldPwd = nullptr;
    QLineEdit *txtNewPwd = nullptr;
    QLineEdit *txtPwdCon = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    // A copy, so the dialog does not depend on how long the caller's policy object lives.
    modPwdChg::Policy m_policy;
};
