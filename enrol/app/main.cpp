// Horaenrol, the registration program.
#include "core/modError.h"
#include "core/modExtConn.h"
#include "core/modMain.h"
#include "core/runHeap.h"
#include "enrol/frame/enrolStart.h"
#include "enrol/frame/modTransper.h"
#include "enrol/frame/ui/enrolWindows.h"
#include "enrol/network/ui/register.h"
#include "platform/ui/application.h"
#include "platform/ui/prompter.h"

#include <QApplication>

// Takes the program from process start to exit. The shared modError and modMain values are set
// before enrolStart::run, which loads the server settings and opens the database. The event loop
// is entered only when run reports an open window, and the database is closed once that loop has
// ended.
int main(int argc, char **argv)
{
    runHeap::keepBatchMemory();
    QApplication app(argc, argv);
    platform::ui::setUpApplication(app, QStringLiteral("Horaenrol"), QStringLiteral(HORALUX_VERSION));
    // The login closes before the enrolment window opens; the program must not end then.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ui::setMessageTitle(QStringLiteral("지문등록관리"));
    modError::WriteServerDefaults = false;
    modMain::ExtSourceName = modTransper::OutsideDataSource;

    enrolWindows::registerFrameWindows();
    registerNetworkWindows();
    if (enrolStart::run(enrolWindows::windowHooks()) != enrolStart::Result::Running)
        return 0;
    // Closing the last window now ends exec below.
    QApplication::setQuitOnLastWindowClosed(true);
    const int code = QApplication::exec();
    modMain::CloseDatabase();
    return code;
}
