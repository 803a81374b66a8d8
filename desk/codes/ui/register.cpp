#include "desk/codes/ui/register.h"

#include "desk/codes/ui/frmBodCode.h"
#include "desk/codes/ui/frmCodeList.h"
#include "desk/codes/ui/frmEManager.h"
#include "desk/codes/ui/frmLHoliday.h"
#include "desk/codes/ui/frmLManager.h"
#include "core/screens.h"

void registerCodesScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuLManager"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmEManager(parent); });
    registry.add(QStringLiteral("mnuLCompany"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmLManager(parent); });
    registry.add(QStringLiteral("mnuCHoliday"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmLHoliday(parent); });
    registry.add(QStringLiteral("mnuCodeB"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmBodCode(parent); });
    // A dialog of its own beside the frame (not a child window): the frame shows it modeless
    // and brings it to the front when chosen again.
    registry.add(QStringLiteral("mnuCodeD"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmCodeList(parent); });
}
