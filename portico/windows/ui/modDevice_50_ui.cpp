/*
 * Takes a window from no connection to a logged-in one and tells the user what stopped it.
 * EnsureConnected passes to ConnectServer when nobody is logged in; ConnectServer sorts the
 * outcome of Connect, checks the user's rights and only then reaches Login. The server starter and
 * the wizard are replaceable functions held in local statics, so they must be set before the first
 * connection that needs them.
 */
#include "portico/windows/ui/modDevice_50_ui.h"

#include "desk/core/ui/modError.h"
#include "terminals/modDevice_50_1.h"
#include "platform/settings/settings.h"
#include "platform/ui/prompter.h"
#include "portico/client/serverprogram.h"

#include <QApplication>

namespace modDevice_50_1 {

namespace {

// Empty until set; an empty std::function tests false, and ReconnectPrompt then uses the built-in
// start.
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
            if (!ServerWorkAllowed()) {
                server().disconnect();
                platform::ui::info(AskAllRightsText);
                return false;
            }
            if (wizard()) {
                // A wizard that succeeds falls through to the same Login as a server already set
                // up.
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
            // Checked before Login, so a user without the rights never gets that far, and the link
            // just opened is closed again.
            if (!ServerWorkAllowed()) {
                server().disconnect();
                platform::ui::info(ServerRightsText);
                return false;
            }
            break;
        }
        if (Login()) {
            // A failed carry is shown but does not undo the login: the result stays true.
            if (const QString kept = CarryWithdrawnRights(); !kept.isEmpty())
                platform::ui::info(kept);
            return true;
        }
        platform::ui::info(LoginRefusedText(server().lastError(), server().lastErrorText()));
    } catch (const std::exception &e) {
        modError::ShowError(e);
    }
    return false;
}

bool EnsureConnected()
{
    if (!IsLoggedIn())
        return ConnectServer();
    try {
        // Asked at each call, as the rights may have been withdrawn while the link stayed open.
        if (ServerWorkAllowed())
            return true;
        server().disconnect();
        platform::ui::info(ServerRightsText);
    } catch (const std::exception &e) {
        modError::ShowError(e);
    }
    return false;
}

} // namespace modDevice_50_1
