/*
 * Lets another administrator log in while the program keeps running. The OK button leads through
 * Match_Info, which checks that both fields are filled, to GetMatchPass, which attempts the login
 * and turns its outcome into a message and a focus change. The dialog accepts itself only after a
 * successful login; every other outcome handled here leaves it open for another try.
 */
#include "desk/frame/ui/frmLoginOther.h"

#include "core/modLogin.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "core/ui/frmLPwdNew.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QDate>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

frmLoginOther::frmLoginOther(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLoginOther"));
    setWindowTitle(QStringLiteral("다른 이름으로 로그인"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = modUtil::PasswordBox(this, QStringLiteral("txtPassword"));

    auto *form = new QFormLayout;
    form->addRow(platform::ui::captionFor(txtUserName, QStringLiteral("관리번호(&A):"), this), txtUserName);
    form->addRow(platform::ui::captionFor(txtPassword, QStringLiteral("관리암호(&P):"), this), txtPassword);
    const auto buttons = modUtil::LayOutFormDialog(this, form, 320);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Takes the default mark off the button for this attempt; the wrong-password branch of
        // GetMatchPass gives it back.
        cmdOK->setDefault(false);
        modError::Trap([this] { Match_Info(); });
    });
    platform::ui::installInputBehaviour(this);
}

// Either check returning false ends the attempt before any login is tried, and the number is
// checked before the password. The company code comes from modMain and not from the form, so it
// cannot be changed here.
void frmLoginOther::Match_Info()
{
    if (!modUtil::CheckRequiredText(txtUserName, QStringLiteral("관리번호")))
        return;
    if (!modUtil::CheckRequiredText(txtPassword, QStringLiteral("관리암호")))
        return;
    GetMatchPass(modMain::CompCode);
}

void frmLoginOther::GetMatchPass(const QString &compCode)
{
    // The switch is made with the password he chooses where his own opens only that choice; until
    // then the previous administrator works on.
    const auto outcome =
        frmLPwdNew::logInChoosing(this, txtUserName->text(), txtPassword->text(), [&](const QString &password) {
            // Uses the password handed to the callback, not the text of txtPassword, because the
            // one to log in with may be one just chosen.
            return modLogin::Login(compCode, txtUserName->text(), password);
        });
    switch (outcome) {
    // The login was not completed, so the typed password is emptied and has to be entered again.
    case modLogin::Outcome::MustChoosePassword:
        txtPassword->clear();
        txtPassword->setFocus();
        break;
    case modLogin::Outcome::NoAccount:
        platform::ui::info(modLogin::RefusalText(outcome));
        txtUserName->setFocus();
        break;
    case modLogin::Outcome::WrongPassword:
    case modLogin::Outcome::FirstRunUndecided:
        platform::ui::info(modLogin::RefusalText(outcome));
        cmdOK->setDefault(true);
        txtPassword->setFocus();
        txtPassword->selectAll();
        break;
    case modLogin::Outcome::LoggedIn:
        if (!modLogin::StoreFailure().isEmpty())
            platform::ui::error(modLogin::StoreFailure());
        // Asked after the login, so that modMain::UserId is read as the login left it; an empty
        // text means there is nothing to show.
        if (const QString notice = modTransper_Att::TakeAdministratorNotices(
                modMain::DbConn(), modMain::UserId, modError::DateText(QDate::currentDate()));
            !notice.isEmpty())
            platform::ui::info(notice);
        accept();
        break;
    }
}
