// The login window: the administrator chooses the workplace, types number and password, and is
// checked against TMaster; every attempt is written to the login log. Accepted after a login.
#pragma once

#include "core/modCdLt.h"
#include "core/modLogin.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
}

// What differs between the programs' login windows: caption and version line, the workplaces
// listed, the login itself and the number it remembers, and a few behaviours.
struct LoginProfile {
    QString caption;
    std::function<QString()> versionLine;
    std::function<std::vector<modCdLt::ComboEntry>()> workplaces;
    std::function<modLogin::Outcome(const QString &compCode, const QString &id, const QString &password,
                                    const modLogin::Announce &announce)>
        login;
    std::function<QString()> lastLoginId;
    bool offersFirstAdministrator = true; // when TMaster is empty
    bool showsDeviceModel = true;
    bool refusalTitledByWindow = false;   // else the program's title
    bool clearsWrongPassword = true;      // else selects it
    bool titlesMessagesByWorkplace = true; // after the login
};

class DravikInfo : public QDialog {
    Q_OBJECT

public:
    // Horadesk's login.
    static LoginProfile DeskProfile();

    explicit DravikInfo(QWidget *parent = nullptr, LoginProfile profile = DeskProfile());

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
    LoginProfile m_profile;
};
