#include "desk/codes/ui/register.h"

#include "desk/codes/ui/frmEManager.h"
#include "desk/codes/ui/frmLManager.h"
#include "desk/core/screens.h"

void registerCodesScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuLManager"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmEManager(parent); });
    registry.add(QStringLiteral("mnuLCompany"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmLManager(parent); });
}
