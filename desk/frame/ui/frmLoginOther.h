// Login under another name: another administrator takes over the running program; the
// workplace stays.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmLoginOther : public QDialog {
    Q_OBJECT

public:
    explicit frmLoginOther(QWidget *parent = nullptr);

private:
    void Match_Info();
    void GetMatchPass(const QString &compCode);

    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};
