/*
 * Registers the system settings window as a modal screen, built anew each time it is opened.
 */
#include "desk/frame/ui/register.h"

#include "core/screens.h"
#include "core/ui/frmSystem.h"

void registerCoreScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuFileSystem"), desk::ScreenKind::Modal,
                 [](QWidget *parent) -> QWidget * { return new frmSystem(parent); });
}
