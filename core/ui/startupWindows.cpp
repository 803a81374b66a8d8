#include "core/ui/startupWindows.h"

#include "core/modMain.h"
#include "core/ui/DravikInfo.h"
#include "core/ui/frmAddComp.h"
#include "core/ui/frmSystem.h"
#include "core/ui/modError.h"
#include "core/modDamage.h"
#include "platform/ui/prompter.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

namespace startup {

platform::db::FileCheck CheckWithProgress(const std::function<platform::db::FileCheck()> &check,
                                          std::chrono::milliseconds showAfter)
{
    platform::db::FileCheck found;
    // What the check threw is thrown here, as the check without the box throws it.
    std::exception_ptr failure;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        try {
            found = check();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    {
        QProgressDialog box(WholeCheckText, QString(), 0, 0);
        box.setWindowTitle(modMain::AppTitle);
        box.setCancelButton(nullptr);
        box.setWindowModality(Qt::ApplicationModal);
        box.setMinimumDuration(int(showAfter.count()));
        box.setValue(0);
        QEventLoop wait;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (done)
                wait.quit();
            else
                box.setValue(0);
        });
        look.start(50);
        if (!done)
            wait.exec();
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return found;
}

Hooks windowHooks(std::function<void()> openMainWindow)
{
    modDamage::SetLongCheck([](const std::function<platform::db::FileCheck()> &check) { return CheckWithProgress(check); });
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
        return dialog.exec() == QDialog::Accepted && modMain::DialogOk;
    };
    hooks.login = [] {
        DravikInfo dialog;
        dialog.exec();
    };
    hooks.askRestore = [](const QString &text) {
        return platform::ui::prompter().ask(text, modMain::AppTitle, false, platform::ui::MessageIcon::Warning);
    };
    hooks.openMainWindow = [openMainWindow = std::move(openMainWindow)] {
        modError::EnsureDefaultPhoto();
        openMainWindow();
    };
    return hooks;
}

} // namespace startup
