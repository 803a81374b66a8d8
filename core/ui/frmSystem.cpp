/*
 * Edits the server name, port and time-out kept in modMain and stores them. The constructor loads
 * the stored values into the boxes; cmdSave_Click then works in a fixed order: check the boxes,
 * find out whether the user may confirm the address, ask about the server's key if so, and only
 * then write to modMain and to the settings. A step that fails returns early and leaves the dialog
 * open. The key question is one function shared by all instances, installed through
 * SetServerKeyQuestion.
 */
#include "core/ui/frmSystem.h"

#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "core/startup.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

frmSystem::frmSystem(QWidget *parent, bool atStart) : QDialog(parent), m_atStart(atStart)
{
    setObjectName(QStringLiteral("frmSystem"));
    setWindowTitle(QStringLiteral("서버설정"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    const auto box = [this](const char *name, int limit) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(limit);
        return edit;
    };
    txtMainIP = box("txtMainIP", 20);
    txtMainPort = box("txtMainPort", 5);
    txtMainTime = box("txtMainTime", 2);
    // These values stay in the boxes when the load further down throws, since Trap shows the
    // failure and the constructor goes on.
    txtMainIP->setText(QStringLiteral("127.0.0.1"));
    txtMainPort->setText(QStringLiteral("7331"));
    txtMainTime->setText(QStringLiteral("15"));
    cmdSave = new QPushButton(QStringLiteral("확 인"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("취 소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // QDialog would otherwise make these buttons auto-default, and Enter in a text box could click
    // one of them.
    for (QPushButton *b : {cmdSave, cmdCancel})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout;
    int row = 0;
    for (auto [edit, caption] : {std::pair{txtMainIP, "서버명(주소):"}, std::pair{txtMainPort, "통신 포트:"},
                                 std::pair{txtMainTime, "대기시간(초):"}}) {
        grid->addWidget(platform::ui::captionFor(edit, QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    txtMainIP->setMinimumWidth(160);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdSave, &QPushButton::clicked, this, &frmSystem::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    modError::Trap([this] {
        modError::LoadServerSettings(QStringLiteral("SERVER"));
        txtMainIP->setText(modMain::ServerName);
        txtMainPort->setText(modMain::ServerPort);
        // toInt() gives 0 for an empty text, for letters and for "0", so all three show 5; "30" is
        // shown as it is.
        txtMainTime->setText(modMain::ConnTimeout.toInt() == 0 ? QStringLiteral("5") : modMain::ConnTimeout);
    });
    platform::ui::installInputBehaviour(this);
}

namespace {

frmSystem::ServerKeyQuestion &serverKeyQuestion()
{
    // Built on first use, so a question can be installed before any dialog exists. Until then the
    // function is empty and tests false in cmdSave_Click, which skips the question.
    static frmSystem::ServerKeyQuestion installed;
    return installed;
}

} // namespace

void frmSystem::SetServerKeyQuestion(ServerKeyQuestion question)
{
    serverKeyQuestion() = std::move(question);
}

void frmSystem::cmdSave_Click()
{
    // Letters in the port or the time-out would be replaced by defaults at the next start
    // without a word: refuse them here.
    if (!modUtil::CheckRequiredText(txtMainIP, QStringLiteral("서버 주소")))
        return;
    if (modError::ServerNameHoldsPath(txtMainIP->text())) {
        platform::ui::error(modError::ServerNamePathText);
        txtMainIP->setFocus();
        txtMainIP->selectAll();
        return;
    }
    // A blank port is allowed and skips the range check, while the time-out must be filled in. The
    // chain stops at the first box that fails.
    if ((!txtMainPort->text().trimmed().isEmpty() &&
         !platform::ui::requireWholeNumber(txtMainPort, QStringLiteral("통신 포트"), 1, 65535)) ||
        !modUtil::CheckRequiredText(txtMainTime, QStringLiteral("대기 시간")) ||
        !platform::ui::requireWholeNumber(txtMainTime, QStringLiteral("대기 시간"), 1, 3600))
        return;
    // Opened from the login window anybody may type here; an all-rights administrator who is
    // logged in confirms what he types by saving it.
    bool confirmed = false;
    // The order of the tests matters: with nobody logged in or the connection closed, the rights
    // are not queried and the save goes on unconfirmed. A failure of the query itself ends the
    // save.
    if (!modError::Trap([&confirmed] {
            confirmed = !modMain::UserId.trimmed().isEmpty() && modMain::DbConn().isOpen() &&
                        modTransper_Att::HoldsAllRights(modMain::DbConn(), modMain::UserId,
                                                        modError::DateText(QDate::currentDate()));
        }))
        return;
    // The address he confirms goes with the server's key there, which he compares first.
    std::optional<QByteArray> key;
    if (confirmed && serverKeyQuestion()) {
        // The question needs a complete address, so a blank port becomes the default here;
        // modMain::ServerPort below still keeps the blank.
        const QString port = txtMainPort->text().trimmed();
        const modError::ServerAddress address{txtMainIP->text().trimmed(),
                                              port.isEmpty() ? modError::ServerPortDefault : port};
        // Asked before modMain is changed, so a failure or a refusal leaves the settings in memory
        // and in storage as they were. !key tests the optional, not the bytes: an empty key
        // passes.
        if (!modError::Trap([&] { key = serverKeyQuestion()(address); }) || !key)
            return;
    }
    // modMain is filled first because SaveServerSettings is handed only the section and the flag,
    // not the values.
    modMain::ServerName = txtMainIP->text().trimmed();
    modMain::ServerPort = txtMainPort->text().trimmed();
    modMain::ConnTimeout = txtMainTime->text().trimmed();
    // The key is kept after the settings are saved, so a failed save never leaves a new key beside
    // the old address. If either call throws, the dialog stays open.
    if (!modError::Trap([confirmed, &key] {
            modError::SaveServerSettings(QStringLiteral("SERVER"), confirmed);
            if (key && !key->isEmpty())
                modError::KeepServerKey(*key);
        }))
        return;
    startup::ResolveDatabasePath();
    // Compared with the saved address to decide on the notice: equal addresses need none,
    // differing ones are both named in it. The dialog accepts either way, as the save is done by
    // now.
    const modError::ServerAddress inUse = modError::ConfirmedServerAddress();
    // At the start a new name's database is tried for this start at once, and the start says what
    // came of it: telling here that the confirmed address stays in use would be the first of two
    // contrary messages.
    if (const modError::ServerAddress saved = modError::SettingsServerAddress();
        saved != inUse && !(m_atStart && startup::StartTriesSavedName(saved.name)))
        platform::ui::info(modError::AddressWaitsText(saved, inUse));
    accept();
}
