/*
 * Connects the remote terminal windows and the Portico hooks to the main program. Screens are
 * registered as factories, so no window is built here, while the hooks and the employee sync are
 * installed at once.
 */
#include "desk/terminals/ui/register_remote.h"

#include "core/menu_rights.h"
#include "core/screens.h"
#include "desk/frame/ui/frmMain.h"
#include "core/ui/modError.h"
#include "desk/employees/modEmpRetire.h"
#include "porticowindows/modDevice_50_1.h"
#include "desk/terminals/ui/frmLDataLoad.h"
#include "desk/terminals/ui/frmLDataSync.h"
#include "desk/terminals/ui/frmLFileDataDown_50.h"
#include "desk/terminals/ui/frmLFileDataDown_70.h"
#include "porticowindows/ui/modDevice_50_ui.h"
#include "porticowindows/ui/register.h"
#include "desk/terminals/ui/porticoUserSync.h"

void registerRemoteTerminalScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuLDataLoad"), desk::ScreenKind::Child, [](QWidget *parent) -> QWidget * {
        // A declined question returns null instead of a window, so frmLDataLoad is not even
        // constructed.
        if (!modError::AskYesNo(DataLoadQuestion, 2))
            return nullptr;
        return new frmLDataLoad(parent);
    });
    registry.add(desk::menus::DownloadScreen50, desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmLFileDataDown_50(parent); });
    registry.add(desk::menus::DownloadScreen70, desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmLFileDataDown_70(parent); });
    registry.add(QStringLiteral("mnuLDataSync"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmLDataSync(parent); });

    // Only stores the function; a connection is attempted when the main window calls it.
    desk::mainwin::ConnectPortico = [] { return modDevice_50_1::ConnectForOwnWork(); };
    installServerCarry();
    installServerKeyQuestion();
    // The inner call runs first: it takes out the sync installed so far and hands it to the new
    // object, which passes other families on to it. A sync installed earlier therefore has to be
    // in place before this line.
    modEmpRetire::setTerminalUserSync(
        std::make_unique<porticoUserSync::PorticoUserSync>(modEmpRetire::setTerminalUserSync(nullptr)));
}
