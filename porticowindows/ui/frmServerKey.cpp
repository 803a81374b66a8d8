#include "porticowindows/ui/frmServerKey.h"

#include "core/ui/modUtil.h"
#include "platform/ui/inputs.h"
#include "portico/tlslink.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

QFont fingerprintFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch())
        return font;
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family)) {
            font.setFamilies({family});
            if (QFontInfo(font).fixedPitch())
                return font;
        }
    }
    return font;
}

namespace {

// A fingerprint in fixed-width type, in lines of whole groups (never wrapped), so that two shown
// one under the other line up group under group.
QLabel *fingerprintLabel(QWidget *parent, const char *name, const QByteArray &fingerprint)
{
    auto *label = new QLabel(portico::tls::fingerprintLines(fingerprint), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(fingerprintFont());
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

frmServerKey::frmServerKey(QWidget *parent, const QString &address, const QByteArray &seen, const QByteArray &kept)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmServerKey"));
    setWindowTitle(QStringLiteral("Portico 서버 키 확인"));
    // A question to answer, not a window to keep: a title and a close button, nothing to shrink or
    // widen it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    // The command stands on a line of its own, so that the text never breaks it.
    auto *note = new QLabel(
        QStringLiteral("%1의 Portico 서버가 아래 키를 보여주었습니다. 서버 PC에서 다음 명령을 실행하여 나오는 지문과 "
                       "한 글자씩 비교 하십시오.\n\nptserver --fingerprint\n\n같을 때에만 확인을 누르십시오. 확인하면 이 "
                       "PC의 프로그램들은 이 키를 가진 서버에만 연결합니다. 다르거나 비교할 수 없으면 취소를 누르십시오. "
                       "취소하면 아무것도 저장하지 않으며 연결하지 않습니다. ")
            .arg(address),
        this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(note);
    form->addRow(QStringLiteral("서버의 지문:"), fingerprintLabel(this, "lblSeen", seen));
    if (!kept.isEmpty())
        form->addRow(QStringLiteral("지금까지의 지문:"), fingerprintLabel(this, "lblKept", kept));
    const auto buttons = modUtil::LayOutFormDialog(this, form, 460);
    // Wide enough for the fingerprints' lines beside their captions, whatever the fonts.
    if (layout()->totalMinimumSize().width() > width())
        setFixedSize(layout()->totalMinimumSize().width(),
                     std::max(layout()->totalHeightForWidth(layout()->totalMinimumSize().width()),
                              layout()->totalMinimumSize().height()));
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    platform::ui::installInputBehaviour(this);
    // Enter presses the button that has the focus (Esc is 취소): the focus starts on 취소, so Enter
    // alone takes no key; Tab to 확인 and Enter, or Space on it, takes it.
    buttons.ok->setDefault(false);
    buttons.ok->setAutoDefault(true);
    buttons.cancel->setAutoDefault(true);
    buttons.cancel->setDefault(true);
    buttons.cancel->setFocus();
}

bool frmServerKey::ask(const QString &address, const QByteArray &seen, const QByteArray &kept)
{
    frmServerKey window(QApplication::activeWindow(), address, seen, kept);
    return window.exec() == QDialog::Accepted;
}
