/*
 * Runs three install steps, then registers for Model50 a factory that makes a new
 * frmDeviceFinger_50 on each call.
 */
#include "enrol/frame/ui/enrolWindows.h"
#include "enrol/network/ui/frmDeviceFinger_50.h"
#include "enrol/network/ui/register.h"
#include "porticowindows/ui/register.h"

void registerNetworkWindows()
{
    installFirstRunWizard();
    installServerCarry();
    installServerKeyQuestion();
    enrolWindows::RegisterFamilyWindow(enrolStart::Family::Model50, [] { return new frmDeviceFinger_50; });
}
