// Horadesk, the management program.
#include "desk/app/register_screens.h"
#include "core/modMain.h"
#include "core/runHeap.h"
#include "desk/frame/ui/frmMain.h"
#include "core/ui/startupWindows.h"
#include "platform/ui/application.h"
#include "platform/ui/prompter.h"

#include <QApplication>

namespace {

void openMainWindow()
{
    // The screens first: the frame enables the items of the registered screens as it loads.
    registerAllScreens();
    auto *window = new frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace

int main(int argc, char **argv)
{
    runHeap::keepBatchMemory();
    QApplication app(argc, argv);
    platform::ui::setUpApplication(app, modMain::ExeName, QStringLiteral(HORALUX_VERSION));
    // The start-up dialogs close before the main window opens; the program must not end then.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ui::setMessageTitle(modMain::AppTitle);

    if (startup::run(startup::windowHooks(openMainWindow)) != startup::Result::Running || !modMain::MainForm)
        return 0;
    QApplication::setQuitOnLastWindowClosed(true);
    const int code = QApplication::exec();
    modMain::CloseDatabase();
    return code;
}
