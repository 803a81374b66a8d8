// The choice of a new password that an administrator's old one opens alone (the login's
// MustChoosePassword): the new password typed twice, saved through the password change's routine
// before anything else opens.
#pragma once

#include "core/modLogin.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

class frmLPwdNew : public QDialog {
    Q_OBJECT

public:
    frmLPwdNew(QWidget *parent, const QString &empId, const QString &oldPassword);

    // Shows the window modally over parent: the new password once it is saved; nothing when the
    // window was closed without it, or the row was changed meanwhile by another PC (said so).
    static std::optional<QString> choose(QWidget *parent, const QString &empId, const QString &oldPassword);

    // A login whose typed password may open only the choice of a new one: login(password), then,
    // for MustChoosePassword, the choice over parent and login(the chosen password), which once
    // it holds carries the choice to the Portico server (modServerCarry::CarryNow). The last
    // outcome; MustChoosePassword still when the choice was abandoned. Throws what login throws.
    static modLogin::Outcome logInChoosing(QWidget *parent, const QString &empId, const QString &password,
                                           const std::function<modLogin::Outcome(const QString &password)> &login);

    QString chosenPassword() const { return m_chosen; }

private:
    void onOK();

    QLineEdit *txtNewPwd = nullptr;
    QLineEdit *txtPwdCon = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QString m_empId;
    QString m_oldPassword;
    QString m_chosen;
};
