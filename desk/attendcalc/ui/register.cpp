#include "desk/attendcalc/ui/register.h"

#include "desk/attendcalc/modAtdCals.h"
#include "desk/queue/processors.h"

void registerAttendcalcScreens()
{
    // The calculation dialogs open from the attendance screens, not from a menu item.
    desk::SetAttendanceProcessor([](desk::ProgressSink &progress, int recordType) {
        modAtdCals::ApplyHistory(progress, recordType);
    });
}
