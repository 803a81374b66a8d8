/*
 * Makes a person whose old password opens nothing but a new choice pick one before the login goes
 * on. logInChoosing runs the caller's login and, on MustChoosePassword, opens the modal window
 * through choose and logs in again with the result. In the window, onOK checks the two entries,
 * saves through modLogin and only then fills m_chosen and accepts, so an accepted window means a
 * saved password.
 */
#include "core/ui/frmLPwdNew.h"

#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modMain.h"
#include "core/modServerCarry.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Both values are trimmed once here, so the check and the save in onOK compare against the same
// old password.
frmLPwdNew::frmLPwdNew(QWidget *parent, const QString &empId, const QString &oldPassword)
    : QDialog(parent), m_empId(empId.trimmed()), m_oldPassword(oldPassword.trimmed())
{
    setObjectName(QStringLiteral("frmLPwdNew"));
    setWindowTitle(QStringLiteral("암호 지정"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Why his own password opens only this choice, where the first-run decision is the cause (a
    // failed read leaves it out: the save that follows tells the failure).
    QString reason;
    try {
        reason = modLogin::ChoiceReasonText(modMain::DbConn(), m_empId);
    } catch (const platform::db::DbError &) {
    }
    auto *note = new QLabel(reason
                                + QStringLiteral("관리번호 [%1]은(는) 새 암호를 정해야 로그인할 수 있습니다. "
                                                 "새 암호를 두 번 입력하십시오. 이전 암호와 기본 암호(%2)는 쓸 수 "
                                                 "없습니다.")
                                      .arg(m_empId, modHyDroc::DefaultPin),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    txtNewPwd = modUtil::PasswordBox(this, QStringLiteral("txtNewPwd"));
    txtPwdCon = modUtil::PasswordBox(this, QStringLiteral("txtPwdCon"));

    auto *form = new QFormLayout;
    form->addRow(note);
    form->addRow(platform::ui::captionFor(txtNewPwd, QStringLiteral("새 암호(&N):"), this), txtNewPwd);
    form->addRow(platform::ui::captionFor(txtPwdCon, QStringLiteral("암호 확인(&C):"), this), txtPwdCon);
    const auto buttons = modUtil::LayOutFormDialog(this, form, 360);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    connect(cmdOK, &QPushButton::clicked, this, &frmLPwdNew::onOK);
    platform::ui::installInputBehaviour(this);
    txtNewPwd->setFocus();
}

std::optional<QString> frmLPwdNew::choose(QWidget *parent, const QString &empId, const QString &oldPassword)
{
    // exec() blocks until the window closes. The window lives on this stack frame, so the password
    // is returned as a copy before it is destroyed.
    frmLPwdNew window(parent, empId, oldPassword);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.chosenPassword();
}

modLogin::Outcome frmLPwdNew::logInChoosing(QWidget *parent, const QString &empId, const QString &password,
                                            const std::function<modLogin::Outcome(const QString &password)> &login)
{
    const modLogin::Outcome outcome = login(password);
    if (outcome != modLogin::Outcome::MustChoosePassword)
        return outcome;
    const auto chosen = choose(parent, empId, password);
    if (!chosen)
        return outcome;
    // The second run of login, so the callback must bear being called twice. There is no loop:
    // another outcome than LoggedIn goes back to the caller as it is, and nothing is carried to
    // the server.
    const modLogin::Outcome chosenOutcome = login(*chosen);
    // The server still holds the old password for his login there.
    if (chosenOutcome == modLogin::Outcome::LoggedIn)
        modServerCarry::CarryNow(modMain::UserId, password.trimmed());
    return chosenOutcome;
}

void frmLPwdNew::onOK()
{
    // Box 0 is the new password, any other number the confirmation. The refused text is selected
    // so that typing replaces it.
    if (const auto refusal = modLogin::CheckChosenPassword(m_oldPassword, txtNewPwd->text(), txtPwdCon->text())) {
        platform::ui::prompter().message(refusal->message, platform::ui::MessageIcon::Information, windowTitle());
        QLineEdit *box = refusal->box == 0 ? txtNewPwd : txtPwdCon;
        box->setFocus();
        box->selectAll();
        return;
    }
    // Tells two failures apart. An exception is shown by Trap and the window stays open for
    // another try; false without an exception means the choice no longer applies, so the window
    // closes and choose returns nothing.
    bool chosen = false;
    if (!modError::Trap([&] {
            chosen = modLogin::ChooseFirstPassword(modMain::DbConn(), m_empId, m_oldPassword, txtNewPwd->text());
        }))
        return;
    if (!chosen) {
        platform::ui::prompter().message(modLogin::ChoiceGoneText, platform::ui::MessageIcon::Information,
                                         windowTitle());
        reject();
        return;
    }
    // Set after the save has held; this trimmed text is what the second login receives.
    m_chosen = txtNewPwd->text().trimmed();
    accept();
}
