#include "desk/worktime/ui/register.h"

#include "core/screens.h"
#include "desk/worktime/ui/frmETimeList.h"
#include "desk/worktime/ui/frmETimeSetMod.h"

void registerWorktimeScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    // The toolbar's TimeSet button opens the same screen as this menu item.
    registry.add(QStringLiteral("mnuETimeN"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmETimeSetMod(parent); });
    registry.add(QStringLiteral("mnuETimeP"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmETimeList(parent); });
}
