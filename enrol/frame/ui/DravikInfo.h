// Horaenrol's login window: a current workplace, an administrator number and password, checked
// against TMaster; every attempt is written to the login log. Closing it without a login ends
// the program.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
}

namespace enrol {

class DravikInfo : public QDialog {
    Q_OBJECT

public:
    explicit DravikInfo(QWidget *parent = nullptr);
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();
    void cmdAdmin_Click();
    void Match_Info();

    platform::ui::CodeCombo *cmbCompany;
    QLineEdit *txtUserName;
    QLineEdit *txtPassword;
    QPushButton *cmdAdmin;
    QPushButton *cmdCancel;
    QPushButton *cmdInput;
    QLabel *lblVer;
};

} // namespace enrol
