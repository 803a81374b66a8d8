// The login window: the administrator chooses the workplace, types number and password, and is
// checked against TMaster; every attempt is written to the login log. Accepted after a login.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
}

class DravikInfo : public QDialog {
    Q_OBJECT

public:
    explicit DravikInfo(QWidget *parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();
    void cmdAdmin_Click();
    void cmdInput_Click();
    bool OfferFirstAdministrator();
    void Match_Info();

    platform::ui::CodeCombo *cmbCompany;
    QLineEdit *txtUserName;
    QLineEdit *txtPassword;
    QPushButton *cmdAdmin;
    QPushButton *cmdCancel;
    QPushButton *cmdInput;
    QLabel *lblVer;
    QLabel *lblDevice;
};
