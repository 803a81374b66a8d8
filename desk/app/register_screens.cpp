#include "desk/app/register_screens.h"

// Each area that has screens declares register<Area>Screens() in desk/<area>/ui/register.h.
#if __has_include("desk/core/ui/register.h")
#include "desk/core/ui/register.h"
#endif
#if __has_include("desk/codes/ui/register.h")
#include "desk/codes/ui/register.h"
#endif
#if __has_include("desk/employees/ui/register.h")
#include "desk/employees/ui/register.h"
#endif
#if __has_include("desk/worktime/ui/register.h")
#include "desk/worktime/ui/register.h"
#endif
#if __has_include("desk/printing/ui/register.h")
#include "desk/printing/ui/register.h"
#endif

void registerAllScreens()
{
#if __has_include("desk/core/ui/register.h")
    registerCoreScreens();
#endif
#if __has_include("desk/codes/ui/register.h")
    registerCodesScreens();
#endif
#if __has_include("desk/employees/ui/register.h")
    registerEmployeesScreens();
#endif
#if __has_include("desk/worktime/ui/register.h")
    registerWorktimeScreens();
#endif
#if __has_include("desk/printing/ui/register.h")
    registerPrintingScreens();
#endif
}
