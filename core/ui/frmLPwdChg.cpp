/*
 * Changes the password of the logged-in user, with modPwdChg doing the checks and the change and
 * m_policy choosing the texts, icons and titles. Everything happens in onOK: the input is checked,
 * the user confirms, and the change runs inside modError::Trap. The dialog is accepted only after
 * a change; otherwise it stays open for another try.
 */
#include "core/ui/frmLPwdChg.h"

#include "core/modMain.h"
#include "core/modPwdChg.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

frmLPwdChg::frmLPwdChg(QWidget *parent, const modPwdChg::Policy &policy) : QDialog(parent), m_policy(policy)
{
    setObjectName(QStringLiteral("frmLPwdChg"));
    // Read once, at construction, so the user must be known by then. Name A with number 1000 gives
    // "A(1000)" before the fixed text.
    setWindowTitle(modMain::UserName + QStringLiteral("(") + modMain::UserId + QStringLiteral(")님의 암호변경 "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtOldPwd = modUtil::PasswordBox(this, QStringLiteral("txtOldPwd"));
    txtNewPwd = modUtil::PasswordBox(this, QStringLiteral("txtNewPwd"));
    txtPwdCon = modUtil::PasswordBox(this, QStringLiteral("txtPwdCon"));

    auto *form = new QFormLayout;
    form->addRow(platform::ui::captionFor(txtOldPwd, QStringLiteral("이전 암호(&P):"), this), txtOldPwd);
    form->addRow(platform::ui::captionFor(txtNewPwd, QStringLiteral("새 암호(&N):"), this), txtNewPwd);
    form->addRow(platform::ui::captionFor(txtPwdCon, QStringLiteral("암호 확인(&C):"), this), txtPwdCon);
    const auto buttons = modUtil::LayOutFormDialog(this, form, 340);
    // The buttons are created by LayOutFormDialog, so the connection below has to come after it.
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    connect(cmdOK, &QPushButton::clicked, this, &frmLPwdChg::onOK);
    // Enter presses "확인", whose silent refusal of an empty box moves the focus on to it.
    platform::ui::installInputBehaviour(this);
}

void frmLPwdChg::onOK()
{
    cmdOK->setFocus();
    // The order matters: the refusal's focus value is used as an index below, so 0 is the old
    // password, 1 the new one and 2 its confirmation.
    QLineEdit *boxes[] = {txtOldPwd, txtNewPwd, txtPwdCon};
    if (const auto refusal = modPwdChg::CheckInput(txtOldPwd->text(), txtNewPwd->text(), txtPwdCon->text(), m_policy)) {
        // An empty message means a silent refusal: only the focus moves.
        if (!refusal->message.isEmpty())
            platform::ui::prompter().message(refusal->message,
                                             refusal->info ? platform::ui::MessageIcon::Information
                                                           : platform::ui::MessageIcon::None,
                                             platform::ui::messageTitle());
        boxes[int(refusal->focus)]->setFocus();
        return;
    }
    if (!modError::AskYesNo(QStringLiteral("새로운 암호로 변경 하시겠습니까"), 1))
        return;
    modError::Trap([&] {
        auto &conn = modMain::DbConn();
        // The number comes from the session, not from a box, so only the user's own password is
        // addressed. The old password is judged here, after the confirmation, and not by
        // CheckInput above.
        const auto change = modPwdChg::ChangePassword(conn, modMain::UserId, txtOldPwd->text(), txtNewPwd->text(), m_policy);
        if (change == modPwdChg::Change::WrongOld) {
            platform::ui::prompter().message(m_policy.wrongOldText, platform::ui::MessageIcon::Information,
                                             m_policy.wrongOldTitledByWindow ? windowTitle()
                                                                             : platform::ui::messageTitle());
            txtOldPwd->setFocus();
            // Leaves only the function given to Trap; accept() is skipped, so the old password can
            // be typed again.
            return;
        }
        // One flag picks both icon and title: the information icon goes with the window's title,
        // no icon with the program's.
        platform::ui::prompter().message(m_policy.doneText,
                                         m_policy.doneInformation ? platform::ui::MessageIcon::Information
                                                                  : platform::ui::MessageIcon::None,
                                         m_policy.doneInformation ? windowTitle() : platform::ui::messageTitle());
        // The password is changed either way; only the saved login that the other program
        // takes over keeps the old one, so that program asks for the password instead.
        if (change == modPwdChg::Change::ChangedStoreFailed)
            platform::ui::prompter().message(modPwdChg::StoreFailedText, platform::ui::MessageIcon::Warning,
                                             windowTitle());
        accept();
    });
}
