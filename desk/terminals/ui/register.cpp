/*
 * Registers the terminal screens as modal windows under their menu keys; each registered function
 * creates its window for the parent it is given.
 */
#include "desk/terminals/ui/register.h"

#include "core/menu_rights.h"
#include "core/screens.h"
#include "desk/terminals/ui/frmLDeviceManager.h"
#include "desk/terminals/ui/frmLFileDataDown_30.h"

void registerTerminalsScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuMFoodM"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmLDeviceManager(parent); });
    // The key is the shared constant from desk::menus, not a literal repeated here.
    registry.add(desk::menus::DownloadScreen30, desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmLFileDataDown_30(parent); });
}
