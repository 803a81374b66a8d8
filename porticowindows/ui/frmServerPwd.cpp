/*
 * Runs the modal question for the password the server still holds. The static ask builds the
 * window on the stack, waits for it to close and then reads the box, while onOK lets it be
 * accepted only with something typed. Both trim the text, so a password handed back is never
 * empty.
 */
#include "porticowindows/ui/frmServerPwd.h"

#include "core/ui/modUtil.h"
#include "platform/ui/inputs.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmServerPwd::frmServerPwd(QWidget *parent, const QString &empId) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmServerPwd"));
    setWindowTitle(QStringLiteral("Portico 서버 이전 암호"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *note = new QLabel(QStringLiteral("Portico 서버가 [%1]의 로그인을 거부하였습니다. 이 관리자의 변경이 아직 서버에 "
                                           "반영되지 않았습니다. 암호를 바꾸었다면 서버에는 이전 암호가 남아 있으니 이전 "
                                           "암호를 입력 하십시오. 그 암호로 로그인하여 새 암호를 서버에 반영합니다. "
                                           "취소하면 연결하지 않으며, 변경은 데이터 파일에 남아 전체관리자가 다음에 서버에 "
                                           "연결할 때 반영됩니다. ")
                                .arg(empId),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    txtOldPwd = modUtil::PasswordBox(this, QStringLiteral("txtOldPwd"));

    auto *form = new QFormLayout;
    form->addRow(note);
    form->addRow(platform::ui::captionFor(txtOldPwd, QStringLiteral("이전 암호(&P):"), this), txtOldPwd);
    const auto buttons = modUtil::LayOutFormDialog(this, form, 380);

    // OK goes through the check in onOK instead of straight to accept, which is what keeps the
    // window open on an empty or blank box.
    connect(buttons.ok, &QPushButton::clicked, this, &frmServerPwd::onOK);
    platform::ui::installInputBehaviour(this);
    txtOldPwd->setFocus();
}

std::optional<QString> frmServerPwd::ask(const QString &empId)
{
    frmServerPwd window(QApplication::activeWindow(), empId);
    // Anything but Accepted, the title bar's close button included, gives nullopt, so the caller
    // can tell a cancel from an answer.
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.txtOldPwd->text().trimmed();
}

void frmServerPwd::onOK()
{
    // An empty box is no answer: the focus stays on it.
    if (txtOldPwd->text().trimmed().isEmpty()) {
        txtOldPwd->setFocus();
        return;
    }
    accept();
}
