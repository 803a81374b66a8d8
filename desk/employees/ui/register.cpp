/*
 * Adds one Child screen to the screen registry: mnuEList, whose factory builds a frmEmpList.
 */
#include "desk/employees/ui/register.h"

#include "core/screens.h"
#include "desk/employees/ui/frmEmpList.h"

void registerEmployeesScreens()
{
    desk::ScreenRegistry::instance().add(QStringLiteral("mnuEList"), desk::ScreenKind::Child,
                                         [](QWidget *parent) { return new frmEmpList(parent); });
}
