#include "desk/app/register_screens.h"

// Each area with screens declares its register function in a header under desk/<area>/ui/;
// an area that is not built yet is left out.
#if __has_include("desk/core/ui/register.h")
#include "desk/core/ui/register.h"
#endif
#if __has_include("desk/core/ui/register_admin.h")
#include "desk/core/ui/register_admin.h"
#endif
#if __has_include("desk/codes/ui/register.h")
#include "desk/codes/ui/register.h"
#endif
#if __has_include("desk/codes/ui/register_settings.h")
#include "desk/codes/ui/register_settings.h"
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
#if __has_include("desk/terminals/ui/register.h")
#include "desk/terminals/ui/register.h"
#endif
#if __has_include("desk/terminals/ui/register_remote.h")
#include "desk/terminals/ui/register_remote.h"
#endif
#if __has_include("enrol/network/ui/register.h")
#include "enrol/network/ui/register.h"
#endif
#if __has_include("desk/attendcalc/ui/register.h")
#include "desk/attendcalc/ui/register.h"
#endif
#if __has_include("desk/attendrecords/ui/register.h")
#include "desk/attendrecords/ui/register.h"
#endif
#if __has_include("desk/attendscreens/ui/register.h")
#include "desk/attendscreens/ui/register.h"
#endif
#if __has_include("desk/attendsummaries/ui/register.h")
#include "desk/attendsummaries/ui/register.h"
#endif
#if __has_include("desk/paysettings/ui/register.h")
#include "desk/paysettings/ui/register.h"
#endif
#if __has_include("desk/paycalc/ui/register.h")
#include "desk/paycalc/ui/register.h"
#endif
#if __has_include("desk/payoutput/ui/register.h")
#include "desk/payoutput/ui/register.h"
#endif
#if __has_include("desk/meals/ui/register.h")
#include "desk/meals/ui/register.h"
#endif
#if __has_include("desk/mealrecords/ui/register.h")
#include "desk/mealrecords/ui/register.h"
#endif

void registerAllScreens()
{
#if __has_include("desk/core/ui/register.h")
    registerCoreScreens();
#endif
#if __has_include("desk/core/ui/register_admin.h")
    registerAdminScreens();
#endif
#if __has_include("desk/codes/ui/register.h")
    registerCodesScreens();
#endif
#if __has_include("desk/codes/ui/register_settings.h")
    registerSettingsScreens();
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
#if __has_include("desk/terminals/ui/register.h")
    registerTerminalsScreens();
#endif
#if __has_include("desk/terminals/ui/register_remote.h")
    registerRemoteTerminalScreens();
#endif
#if __has_include("enrol/network/ui/register.h")
    registerNetworkDeskScreens();
#endif
#if __has_include("desk/attendcalc/ui/register.h")
    registerAttendcalcScreens();
#endif
#if __has_include("desk/attendrecords/ui/register.h")
    registerAttendrecordsScreens();
#endif
#if __has_include("desk/attendscreens/ui/register.h")
    registerAttendscreensScreens();
#endif
#if __has_include("desk/attendsummaries/ui/register.h")
    registerAttendsummariesScreens();
#endif
#if __has_include("desk/paysettings/ui/register.h")
    registerPaysettingsScreens();
#endif
#if __has_include("desk/paycalc/ui/register.h")
    registerPaycalcScreens();
#endif
#if __has_include("desk/payoutput/ui/register.h")
    registerPayoutputScreens();
#endif
#if __has_include("desk/meals/ui/register.h")
    registerMealsScreens();
#endif
#if __has_include("desk/mealrecords/ui/register.h")
    registerMealrecordsScreens();
#endif
}
