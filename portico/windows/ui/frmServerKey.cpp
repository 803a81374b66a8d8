/*
 * Asks the user, in a modal window, whether the key a server has shown is the right one. ask()
 * builds the window, runs it and turns its result into a yes or no. Nothing here keeps the key or
 * connects; that is left to whoever gets the answer.
 */
#include "portico/windows/ui/frmServerKey.h"

#include "desk/core/ui/modUtil.h"
#include "platform/ui/inputs.h"
#include "portico/client/tlslink.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// 32 bytes give 16 groups of four digits, 79 characters with the spaces. Word wrap breaks at the
// spaces, so a group stays whole.
QLabel *fingerprintLabel(QWidget *parent, const char *name, const QByteArray &fingerprint)
{
    auto *label = new QLabel(portico::tls::fingerprintText(fingerprint), parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

frmServerKey::frmServerKey(QWidget *parent, const QString &address, const QByteArray &seen, const QByteArray &kept)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmServerKey"));
    setWindowTitle(QStringLiteral("Portico 서버 키 확인"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *note = new QLabel(
        QStringLiteral("%1의 Portico 서버가 아래 키를 보여주었습니다. 서버 PC에서 ptserver --fingerprint 를 실행하여 "
                       "나오는 지문과 한 글자씩 비교 하십시오. 같을 때에만 확인을 누르십시오. 확인하면 이 PC의 "
                       "프로그램들은 이 키를 가진 서버에만 연결합니다. 다르거나 비교할 수 없으면 취소를 누르십시오. "
                       "취소하면 아무것도 저장하지 않으며 연결하지 않습니다. ")
            .arg(address),
        this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(note);
    form->addRow(QStringLiteral("서버의 지문:"), fingerprintLabel(this, "lblSeen", seen));
    // With no key kept before there is nothing to compare, and the row is left out.
    if (!kept.isEmpty())
        form->addRow(QStringLiteral("지금까지의 지문:"), fingerprintLabel(this, "lblKept", kept));
    const auto buttons = modUtil::LayOutFormDialog(this, form, 460);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    platform::ui::installInputBehaviour(this);
    // Enter alone does not take a key: the focus starts on 취소.
    buttons.ok->setAutoDefault(false);
    // Qt makes a dialog's push buttons auto-default, so both flags are cleared.
    buttons.ok->setDefault(false);
    buttons.cancel->setDefault(true);
    buttons.cancel->setFocus();
}

// Closing the window or pressing Esc rejects the dialog, which counts as a no.
bool frmServerKey::ask(const QString &address, const QByteArray &seen, const QByteArray &kept)
{
    frmServerKey window(QApplication::activeWindow(), address, seen, kept);
    return window.exec() == QDialog::Accepted;
}
