// The question a refused Portico login asks while a change of the user's own password still waits
// for the server: the password the server still holds for him (his previous one), typed once.
#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

class frmServerPwd : public QDialog {
    Q_OBJECT

public:
    frmServerPwd(QWidget *parent, const QString &empId);

    // Asks over the active window: the password typed, or nothing when the question was cancelled.
    static std::optional<QString> ask(const QString &empId);

private:
    void onOK();

    QLineEdit *txtOldPwd = nullptr;
};
