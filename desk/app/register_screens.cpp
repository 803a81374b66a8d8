/*
 * Calls the register functions of the areas one after another; the headers below only declare
 * them, so an area takes part through its call in registerAllScreens.
 */
#include "desk/app/register_screens.h"

// Each area with screens declares its register function in a header under desk/<area>/ui/ (the
// shared Portico windows under porticowindows/ui/).
#include "desk/frame/ui/register.h"
#include "desk/frame/ui/register_admin.h"
#include "desk/codes/ui/register.h"
#include "desk/codes/ui/register_settings.h"
#include "desk/employees/ui/register.h"
#include "desk/worktime/ui/register.h"
#include "desk/printing/ui/register.h"
#include "desk/terminals/ui/register.h"
#include "desk/terminals/ui/register_remote.h"
#include "porticowindows/ui/register.h"
#include "desk/attendcalc/ui/register.h"
#include "desk/attendrecords/ui/register.h"
#include "desk/attendscreens/ui/register.h"
#include "desk/attendsummaries/ui/register.h"
#include "desk/paysettings/ui/register.h"
#include "desk/paycalc/ui/register.h"
#include "desk/payoutput/ui/register.h"
#include "desk/meals/ui/register.h"
#include "desk/mealrecords/ui/register.h"

// openMainWindow in desk/app/main.cpp calls this before it creates frmMain, because the frame
// looks at the registered screens while it loads. A new area needs both its header above and its
// call here: with the header alone the program still builds, but its register function is not run
// from here.
void registerAllScreens()
{
    registerCoreScreens();
    registerAdminScreens();
    registerCodesScreens();
    registerSettingsScreens();
    registerEmployeesScreens();
    registerWorktimeScreens();
    registerPrintingScreens();
    registerTerminalsScreens();
    registerRemoteTerminalScreens();
    registerNetworkDeskScreens();
    registerAttendcalcScreens();
    registerAttendrecordsScreens();
    registerAttendscreensScreens();
    registerAttendsummariesScreens();
    registerPaysettingsScreens();
    registerPaycalcScreens();
    registerPayoutputScreens();
    registerMealsScreens();
    registerMealrecordsScreens();
}
