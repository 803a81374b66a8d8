// The attendance calculation's hand-over to the download windows: the history driver becomes
// the program's attendance processor.
#pragma once

void registerAttendcalcScreens();
