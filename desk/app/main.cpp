// Horadesk, the management program.
#include "desk/app/register_screens.h"
#include "desk/core/modMain.h"
#include "desk/core/ui/startupWindows.h"
#include "platform/ui/locale.h"
#include "platform/ui/prompter.h"

#if __has_include("desk/core/ui/frmMain.h")
#include "desk/core/ui/frmMain.h"
#endif

#include <QApplication>

namespace {

void openMainWindow()
{
    registerAllScreens();
#if __has_include("desk/core/ui/frmMain.h")
    auto *window = new frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    modMain::MainForm = window;
    window->applyRights();
    window->show();
#endif
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::ui::installKoreanTexts(app);
    QApplication::setApplicationName(modMain::ExeName);
    QApplication::setOrganizationName(modMain::ProductName);
    QApplication::setApplicationVersion(QStringLiteral(HORALUX_VERSION));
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
