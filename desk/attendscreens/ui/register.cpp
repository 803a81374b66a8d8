#include "desk/attendscreens/ui/register.h"

#include "desk/attendscreens/ui/frmEDayDuty.h"
#include "desk/attendscreens/ui/frmEManDuty.h"
#include "desk/attendscreens/ui/frmEGabDuty.h"
#include "core/screens.h"

void registerAttendscreensScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    // The toolbar's DayDuty button opens the same screen as this menu item.
    registry.add(QStringLiteral("mnuEAttend"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmEDayDuty(parent); });
    // The toolbar's ManDuty button opens the same screen as this menu item.
    registry.add(QStringLiteral("mnuEPerSon"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmEManDuty(parent); });
    registry.add(QStringLiteral("mnuEWeekDuty"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmEGabDuty(parent); });
}
