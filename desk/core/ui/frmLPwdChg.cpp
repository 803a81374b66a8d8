/*
 * Builds the password dialog and carries a change through from the typed texts to the database.
 * The constructor lays out three hidden-text boxes and connects the OK button to onOK, which
 * passes the texts to modPwdChg for checking, asks for confirmation, compares the old password and
 * stores the new one. The account is the one in modMain::UserId, so a login must have been made
 * and the connection must be open. A refusal at some step leaves the dialog open for another try.
 */
#include "desk/core/ui/frmLPwdChg.h"

#include "desk/core/modMain.h"
#include "desk/core/modPwdChg.h"
#include "desk/core/ui/modError.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace

frmLPwdChg::frmLPwdChg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLPwdChg"));
    // For user 1 named 관리자 the title reads "관리자(1)님의 암호변경 ". onOK uses it again as the title of
    // its own messages.
    setWindowTitle(modMain::UserName + QStringLiteral("(") + modMain::UserId + QStringLiteral(")님의 암호변경 "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtOldPwd = passwordBox(this, "txtOldPwd");
    txtNewPwd = passwordBox(this, "txtNewPwd");
    txtPwdCon = passwordBox(this, "txtPwdCon");
    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Buttons in a QDialog are auto-default, so without this Cancel would become the default
    // button while it has the focus.
    cmdCancel->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(platform::ui::captionFor(txtOldPwd, QStringLiteral("이전 암호(&P):"), this), txtOldPwd);
    form->addRow(platform::ui::captionFor(txtNewPwd, QStringLiteral("새 암호(&N):"), this), txtNewPwd);
    form->addRow(platform::ui::captionFor(txtPwdCon, QStringLiteral("암호 확인(&C):"), this), txtPwdCon);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(rule);
    layout->addLayout(buttons);
    setFixedWidth(340);

    connect(cmdOK, &QPushButton::clicked, this, &frmLPwdChg::onOK);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter presses "확인", whose silent refusal of an empty box moves the focus on to it.
    platform::ui::installInputBehaviour(this);
}

void frmLPwdChg::onOK()
{
    // Takes the focus out of the box being typed in before the texts are read; a refusal gives it
    // back to the box concerned.
    cmdOK->setFocus();
    // The order is tied to the number behind refusal->focus, which is used as the index: 0 is the
    // old password, 1 the new one, 2 its repetition.
    QLineEdit *boxes[] = {txtOldPwd, txtNewPwd, txtPwdCon};
    if (const auto refusal = modPwdChg::CheckInput(txtOldPwd->text(), txtNewPwd->text(), txtPwdCon->text())) {
        if (!refusal->message.isEmpty())
            platform::ui::prompter().message(refusal->message,
                                             refusal->info ? platform::ui::MessageIcon::Information
                                                           : platform::ui::MessageIcon::None,
                                             platform::ui::messageTitle());
        boxes[int(refusal->focus)]->setFocus();
        return;
    }
    // Asked only once the input has passed, and before the database is touched, so declining
    // changes nothing and keeps the typed texts.
    if (!modError::AskYesNo(QStringLiteral("새로운 암호로 변경 하시겠습니까"), 1))
        return;
    // A return inside the lambda ends only the lambda, so a step that must not follow a wrong old
    // password belongs inside it.
    modError::Trap([&] {
        auto &conn = modMain::DbConn();
        if (!modPwdChg::OldPasswordMatches(conn, modMain::UserId, txtOldPwd->text())) {
            platform::ui::prompter().message(QStringLiteral("이전 암호가 틀렸습니다. 다시 입력하십시오. "),
                                             platform::ui::MessageIcon::Information, windowTitle());
            txtOldPwd->setFocus();
            return;
        }
        modPwdChg::StorePassword(conn, modMain::UserId, txtNewPwd->text());
        platform::ui::prompter().message(QStringLiteral("이전암호를 새암호로 수정 하였습니다. "),
                                         platform::ui::MessageIcon::Information, windowTitle());
        // Reached only after StorePassword has returned, so an accepted dialog means the new
        // password was handed over for storing.
        accept();
    });
}
