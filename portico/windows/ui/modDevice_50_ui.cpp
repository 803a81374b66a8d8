#include "desk/terminals/ui/modDevice_50_ui.h"

#include "desk/core/modMain.h"
#include "desk/core/ui/modError.h"
#include "desk/terminals/modDevice_50_1.h"
#include "platform/settings/settings.h"
#include "platform/ui/prompter.h"
#include "portico/client/localserver.h"

#include <QApplication>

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

bool ConnectServer()
{
    try {
        const ConnectOutcome outcome = Connect();
        switch (outcome.result) {
        case ConnectResult::NotSetUp:
            if (wizard()) {
                if (!wizard()())
                    return false;
            } else {
                platform::ui::info(NotSetUpText);
                return false;
            }
            break;
        case ConnectResult::LinkLost:
            ReconnectPrompt(outcome.error);
            return false;
        case ConnectResult::Failed:
            platform::ui::info(ConnectFailedText(outcome.error));
            return false;
        case ConnectResult::Connected:
            break;
        }
        if (Login())
            return true;
        platform::ui::info(LoginRefusedText(server().lastError(), server().lastErrorText()));
    } catch (const std::exception &e) {
        modError::ShowError(e);
    }
    return false;
}

bool EnsureConnected()
{
    return IsLoggedIn() || ConnectServer();
}

PorticoUserSync::PorticoUserSync(std::unique_ptr<modEmpRetire::TerminalUserSync> others) : m_others(std::move(others)) {}

bool PorticoUserSync::family50() const
{
    return modMain::DeviceCode.left(2) == QLatin1String("50");
}

bool PorticoUserSync::removeUserFromNodes(const QString &empid, const QString &date)
{
    if (!family50())
        return !m_others || m_others->removeUserFromNodes(empid, date);
    if (!EnsureConnected())
        return false;
    const Outcome outcome = RemoveUserFromNodes(empid, date);
    if (!outcome.message.isEmpty())
        platform::ui::info(outcome.message);
    return outcome.ok;
}

bool PorticoUserSync::setUserRetireDate(const QString &empid, const QString &date)
{
    if (!family50())
        return !m_others || m_others->setUserRetireDate(empid, date);
    if (!EnsureConnected())
        return false;
    const Outcome outcome = SetUserRetireDate(empid, date);
    if (!outcome.message.isEmpty())
        platform::ui::info(outcome.message);
    return outcome.ok;
}

bool PorticoUserSync::deleteServerUser(const QString &empid)
{
    if (!family50())
        return !m_others || m_others->deleteServerUser(empid);
    if (!EnsureConnected())
        return false;
    const Outcome outcome = DeleteServerUser(empid);
    if (!outcome.message.isEmpty())
        platform::ui::info(outcome.message);
    return outcome.ok;
}

} // namespace modDevice_50_1
