#include "porticowindows/ui/modDevice_50_ui.h"

#include "core/menu_rights.h"
#include "core/modMain.h"
#include "core/modServerCarry.h"
#include "core/modTransper_Att.h"
#include "core/ui/modError.h"
#include "porticowindows/modDevice_50_1.h"
#include "platform/settings/settings.h"
#include "platform/ui/prompter.h"
#include "portico/serverprogram.h"
#include "porticowindows/ui/frmServerKey.h"
#include "porticowindows/ui/frmServerPwd.h"

#include <QApplication>
#include <QDate>

namespace modDevice_50_1 {

namespace {

ServerStarter &starter()
{
    static ServerStarter installed;
    return installed;
}

FirstRunWizard &wizard()
{
    static FirstRunWizard installed;
    return installed;
}

} // namespace

void SetServerStarter(ServerStarter s)
{
    starter() = std::move(s);
}

void SetFirstRunWizard(FirstRunWizard w)
{
    wizard() = std::move(w);
}

void ReconnectPrompt(qint32 error)
{
    if (!modError::AskYesNo(ReconnectQuestion, 2))
        return;
    if (IsLinkError(error)) {
        if (starter())
            starter()();
        else
            portico::startServerProgram(platform::settings::programFolder());
    }
    QApplication::restoreOverrideCursor();
}

QString ServerChangeQuestion(const modError::ServerAddress &confirmed, const modError::ServerAddress &changed)
{
    return QStringLiteral("서버설정의 Portico 서버 주소가 바뀌었습니다. \r\n\r\n"
                          "확인된 주소: %1:%2 \r\n새 주소: %3:%4 \r\n\r\n"
                          "관리자 암호를 새 주소의 서버로 보내도 되는지 확인 하십시오. 새 주소로 연결 하시겠습니까? "
                          "(아니오: 확인된 주소로 연결합니다) ")
        .arg(confirmed.name, confirmed.port, changed.name, changed.port);
}

void ConfirmServerChange()
{
    const modError::ServerAddress confirmed = modError::ConfirmedServerAddress();
    const modError::ServerAddress changed = modError::SettingsServerAddress();
    if (changed == confirmed ||
        !modTransper_Att::HoldsAllRights(modMain::DbConn(), modMain::UserId, modError::DateText(QDate::currentDate())))
        return;
    if (modError::AskYesNo(ServerChangeQuestion(confirmed, changed), 2))
        modError::ConfirmServerAddress(changed);
}

QString AddressAwaitingConfirmation()
{
    const modError::ServerAddress confirmed = modError::ConfirmedServerAddress();
    const modError::ServerAddress changed = modError::SettingsServerAddress();
    if (changed == confirmed ||
        modTransper_Att::HoldsAllRights(modMain::DbConn(), modMain::UserId, modError::DateText(QDate::currentDate())))
        return QString();
    return AddressAwaitsConfirmationText(changed.name, changed.port, confirmed.name, confirmed.port);
}

namespace {

// Tells what a carry of empid's change came to when it did not go through: the server's words, and
// that the server keeps the old rights and password until the next all-rights connect.
void tellNotCarried(const Outcome &outcome, const QString &empid)
{
    if (!outcome.message.isEmpty())
        platform::ui::info(outcome.message);
    if (!outcome.ok)
        platform::ui::info(RightsNotCarriedText(empid));
}

// The login of ConnectServer. A login refused while a change of his number waits for the server
// asks him once for the password the server still holds (his previous one, when the change was of
// his password); a login with that password carries his change at once, a wrong one is told as a
// refused password. False, with the user told why, when he is not logged in (a cancelled question
// is told as the refusal it answered; the change stays kept).
bool logIn(bool allRights)
{
    bool withPrevious = false;
    bool in = Login(&withPrevious);
    if (!in && server().lastError() == portico::ErrLoginRefused && OwnChangeKept())
        if (const std::optional<QString> previous = frmServerPwd::ask(modMain::UserId)) {
            in = withPrevious = LoginWithPrevious(*previous);
            if (!in) {
                platform::ui::info(LoginRefusedText(server().lastError(), server().lastErrorText()));
                return false;
            }
        }
    if (!in) {
        const qint32 error = server().lastError();
        if (error == portico::ErrLoginRefused)
            platform::ui::info(allRights ? ServerPasswordDiffersText : LogReaderRefusedText);
        else
            platform::ui::info(LoginRefusedText(error, server().lastErrorText()));
        return false;
    }
    if (withPrevious)
        tellNotCarried(CarryOwnPassword(), modMain::UserId);
    return true;
}

// A connect that found no key kept for the server: an all-rights administrator is shown the key it
// showed, and keeps it when he accepts (the connect is then made again, to that key); anybody else is
// told why nothing was sent. True when the key is kept now.
bool keepShownKey()
{
    const QByteArray seen = server().seenServerKey();
    server().disconnect();
    if (!ServerWorkAllowed(ServerWork::Setup)) {
        platform::ui::info(KeyNotKeptText);
        return false;
    }
    if (seen.isEmpty() || !frmServerKey::ask(modError::AddressText(modError::ConfirmedServerAddress()), seen))
        return false;
    modError::KeepServerKey(seen);
    return true;
}

} // namespace

bool ConnectServer(ServerWork work)
{
    try {
        ConfirmServerChange();
        ConnectOutcome outcome = Connect();
        if (outcome.result == ConnectResult::KeyNotKept) {
            if (!keepShownKey())
                return false;
            outcome = Connect();
        }
        switch (outcome.result) {
        case ConnectResult::NotSetUp:
            if (!ServerWorkAllowed(ServerWork::Setup)) {
                server().disconnect();
                platform::ui::info(AskAllRightsText);
                return false;
            }
            if (wizard()) {
                if (!wizard()())
                    return false;
            } else {
                platform::ui::info(NotSetUpText);
                return false;
            }
            break;
        case ConnectResult::KeyNotKept:
            // The key it showed a moment ago was accepted, and now another one answers.
        case ConnectResult::LinkLost:
        case ConnectResult::Failed:
            if (outcome.error == portico::ErrServerUnproven && !server().seenServerKey().isEmpty()
                && server().seenServerKey() != modError::ConfirmedServerKey())
                platform::ui::info(KeyDiffersText(modError::ConfirmedServerKey(), server().seenServerKey(),
                                                  fingerprintFont().family()));
            else if (const QString waiting = AddressAwaitingConfirmation(); !waiting.isEmpty())
                platform::ui::info(waiting);
            else if (outcome.result == ConnectResult::LinkLost)
                ReconnectPrompt(outcome.error);
            else
                platform::ui::info(ConnectFailedText(outcome.error == portico::ErrServerKeyNotKept
                                                         ? portico::ErrServerUnproven
                                                         : outcome.error));
            return false;
        case ConnectResult::Connected:
            if (!ServerWorkAllowed(work)) {
                server().disconnect();
                platform::ui::info(ServerRightsText);
                return false;
            }
            break;
        }
        const bool allRights = ServerWorkAllowed(ServerWork::Setup);
        if (!logIn(allRights))
            return false;
        if (const QString refusal = SessionRefusal(); !refusal.isEmpty()) {
            // The server still holds him as its administrator: that login serves only to lower
            // him to his Horadesk level, after which he logs in again with what it gives.
            if (!CarryRightsOf(modMain::UserId).ok || !Login() || !SessionRefusal().isEmpty()) {
                server().disconnect();
                platform::ui::info(refusal);
                return false;
            }
        }
        if (allRights)
            if (const QString kept = CarryWithdrawnRights(); !kept.isEmpty())
                platform::ui::info(kept);
        return true;
    } catch (const std::exception &e) {
        modError::ShowError(e);
    }
    return false;
}

std::optional<QByteArray> AskServerKey(const modError::ServerAddress &address)
{
    const QByteArray kept = address == modError::ConfirmedServerAddress() ? modError::ConfirmedServerKey() : QByteArray();
    const QByteArray seen = SeenServerKey(address);
    if (seen.isEmpty()) {
        if (kept.isEmpty())
            platform::ui::info(KeyUnreadText(address));
        return QByteArray();
    }
    if (seen == kept)
        return seen;
    if (!frmServerKey::ask(modError::AddressText(address), seen, kept))
        return std::nullopt;
    return seen;
}

QString KeyUnreadText(const modError::ServerAddress &address)
{
    return QStringLiteral("%1에서 Portico 서버의 키를 읽지 못하였습니다. 주소는 저장하며, 서버의 키(지문)는 "
                          "전체관리자가 다음에 서버에 연결할 때 보여드리고 확인받습니다. ")
        .arg(modError::AddressText(address));
}

bool ConnectForOwnWork()
{
    bool logs = false;
    const bool read = modError::Trap([&] {
        logs = desk::menus::levelDownloadsLogs(
            modTransper_Att::CurrentLevel(modMain::DbConn(), modMain::UserId, modError::DateText(QDate::currentDate())));
    });
    return read && ConnectServer(logs ? ServerWork::Logs : ServerWork::Users);
}

bool EnsureConnected(ServerWork work)
{
    if (!IsLoggedIn())
        return ConnectServer(work);
    try {
        if (ServerWorkAllowed(work))
            return true;
        server().disconnect();
        platform::ui::info(ServerRightsText);
    } catch (const std::exception &e) {
        modError::ShowError(e);
    }
    return false;
}

void CarryToServer(const QString &empid, const QString &previousPassword)
{
    RememberServerPassword(empid, previousPassword);
    bool allRights = false;
    if (!modError::Trap([&] { allRights = ServerWorkAllowed(ServerWork::Setup); }))
        return;
    Outcome outcome{false, QString()};
    if (allRights) {
        // A connect made for the carry carries every number kept, this one among them, and tells
        // what it could not: a link logged in already carries this one alone.
        const bool loggedIn = IsLoggedIn();
        if (EnsureConnected(ServerWork::Setup))
            modError::Trap([&] {
                outcome = loggedIn ? CarryRightsOf(empid)
                                   : Outcome{modServerCarry::TimesKept(modMain::DbConn(), empid) == 0, QString()};
            });
    } else if (empid == modMain::UserId && !previousPassword.isEmpty()) {
        // His own change: a connect logs in with the password the server still holds and carries
        // it there, telling when that fails; a link logged in already carries it at once.
        if (!IsLoggedIn()) {
            if (!ConnectForOwnWork())
                platform::ui::info(RightsNotCarriedText(empid));
            return;
        }
        modError::Trap([&] { outcome = CarryOwnPassword(); });
    }
    tellNotCarried(outcome, empid);
}

} // namespace modDevice_50_1
