/* The public header must compile as plain C with the record layouts programs rely on. */
#include "vexcom/vexcom.h"

#include <stddef.h>

/* Checked while compiling: a field whose size or padding changes stops the build here, before any
   test runs. */
_Static_assert(sizeof(TimeLogRecord) == 12, "time-log record");
_Static_assert(sizeof(TerminalUserRecord) == 24, "user record");
_Static_assert(offsetof(TerminalUserRecord, password) == 16, "password offset");
_Static_assert(sizeof(FingerprintBlock) == 808, "fingerprint block");
_Static_assert(sizeof(SysInfoRecord) == 32, "system information");
_Static_assert(offsetof(SysInfoRecord, words) == 16, "system information words");
_Static_assert(sizeof(DeviceInfoRecord) == 18, "device information");
_Static_assert(sizeof(DateParts) == 12 && sizeof(TimeParts) == 12, "date and time parts");
_Static_assert(sizeof(OptionPair) == 8, "option pair");

int vexcom_header_packs_in_c(void)
{
    DateParts date = {2006, 3, 15};
    TimeParts time = {8, 30, 45};
    int32_t packed = 0;
    /* Worked out: year 6 << 26, month 3 << 22, day 15 << 17, hour 8 << 12, minute 30 << 6 and
       second 45 join to 0x18DE87AD. The year is counted from 2000. */
    return VEX_MakeRegTime(&date, &time, &packed) == 0 && (uint32_t)packed == 0x18DE87ADu;
}
