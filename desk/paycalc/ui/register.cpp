/*
 * Registers frmEPayList as a child screen under mnuEPay, with a factory that builds a new one per
 * call.
 */
#include "desk/paycalc/ui/register.h"

#include "core/screens.h"
#include "desk/paycalc/ui/frmEPayList.h"

void registerPaycalcScreens()
{
    desk::ScreenRegistry::instance().add(QStringLiteral("mnuEPay"), desk::ScreenKind::Child,
                                         [](QWidget *parent) { return new frmEPayList(parent); });
}
