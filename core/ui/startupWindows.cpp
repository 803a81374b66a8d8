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

platform::db::FileCheck CheckWithProgress(const QString &why, const modDamage::WholeCheck &check,
                                          std::chrono::milliseconds showAfter, const QString &figure)
{
    const QString figureText = figure.isEmpty() ? WholeCheckPartsText : figure;
    platform::db::FileCheck found;
    // What the check threw is thrown here, as the check without the box throws it.
    std::exception_ptr failure;
    std::atomic<bool> done = false;
    // How far the step is, as it tells it from its own thread: done of total (none known yet).
    std::atomic<int> partsDone = 0, parts = 0;
    std::thread worker([&] {
        try {
            found = check([&](int checked, int total) {
                parts = total;
                partsDone = checked;
            });
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    {
        QProgressDialog box(why, QString(), 0, 0);
        box.setWindowTitle(modMain::AppTitle);
        box.setCancelButton(nullptr);
        box.setWindowModality(Qt::ApplicationModal);
        box.setAutoReset(false);
        box.setAutoClose(false);
        box.setMinimumDuration(int(showAfter.count()));
        // The box's own clock starts here; setting its value at its minimum again would start it
        // anew, and a step that tells nothing for a while would never be shown: only a value that
        // moved is set.
        box.setValue(0);
        QEventLoop wait;
        QTimer look;
        int shownDone = 0, shownTotal = 0;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (done) {
                wait.quit();
                return;
            }
            const int total = parts, checked = partsDone;
            if (total <= 0 || (total == shownTotal && checked == shownDone))
                return;
            if (total != shownTotal)
                box.setMaximum(total);
            const bool moved = checked != shownDone;
            shownTotal = total;
            shownDone = checked;
            box.setLabelText(why + figureText.arg(checked).arg(total));
            if (moved)
                box.setValue(checked);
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
    modDamage::SetLongCheck([](const QString &why, const QString &figure, const modDamage::WholeCheck &check) {
        return CheckWithProgress(why, check, std::chrono::milliseconds(500), figure);
    });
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
