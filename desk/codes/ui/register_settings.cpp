/*
 * Hands the screen registry a menu item name, a kind and a window factory for two screens,
 * mnuCodeS as modal and mnuCLog as child.
 */
#include "desk/codes/ui/register_settings.h"

#include "desk/codes/ui/frmLLogList.h"
#include "desk/codes/ui/frmLOption.h"
#include "core/screens.h"

void registerSettingsScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuCodeS"), desk::ScreenKind::Modal, [](QWidget *parent) { return new frmLOption(parent); });
    registry.add(QStringLiteral("mnuCLog"), desk::ScreenKind::Child, [](QWidget *parent) { return new frmLLogList(parent); });
}
