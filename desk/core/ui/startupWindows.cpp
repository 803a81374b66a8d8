/*
 * Binds the start sequence to real windows by filling a Hooks object with lambdas. Nothing is
 * shown here: each dialog is built when its hook is called and destroyed when the hook returns.
 */
#include "desk/core/ui/startupWindows.h"

#include "desk/core/modMain.h"
#include "desk/core/ui/DravikInfo.h"
#include "desk/core/ui/frmAddComp.h"
#include "desk/core/ui/frmSystem.h"
#include "desk/core/ui/modError.h"
#include "platform/ui/prompter.h"

namespace startup {

Hooks windowHooks(std::function<void()> openMainWindow)
{
    Hooks hooks;
    hooks.inform = [](const QString &text) {
        platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, modMain::AppTitle);
    };
    hooks.showError = [](const platform::db::DbError &error) { modError::ShowError(error); };
    hooks.serverDialog = [] {
        frmSystem dialog(nullptr, true);
        dialog.exec();
    };
    hooks.firstRun = [] {
        frmAddComp dialog;
        // Accepting the dialog is not enough: modMain::DialogOk must be set as well for the set-up
        // to count as done.
        return dialog.exec() == QDialog::Accepted && modMain::DialogOk;
    };
    hooks.login = [] {
        DravikInfo dialog;
        dialog.exec();
    };
    hooks.askRestore = [](const QString &text) {
        return platform::ui::prompter().ask(text, modMain::AppTitle, false, platform::ui::MessageIcon::Warning);
    };
    // The caller's function is moved into the hook, which owns it from then on. The default photo
    // is seen to before the window opens.
    hooks.openMainWindow = [openMainWindow = std::move(openMainWindow)] {
        modError::EnsureDefaultPhoto();
        openMainWindow();
    };
    return hooks;
}

} // namespace startup
