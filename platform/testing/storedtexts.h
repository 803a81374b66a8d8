// One table of odd date and time texts as they may stand in the database (an earlier program, a
// hand edit, an import wrote them), fed through every consumer of stored dates and times: the
// reader itself, the attendance run, the meal run and a list screen's edit boxes. Each row says
// what each of them makes of it, so a consumer that reads more leniently than the others (a second
// reader of its own) fails on the row it reads differently.
#pragma once

#include <vector>

namespace platform::testing {

struct OddStoredText {
    const char *date;   // the day column ("hisdate", "outdate")
    const char *time;   // the time column ("histime", "outtime")
    const char *what;
    // An authentication (both columns, the time never empty): the runs take it, or mark it
    // unreadable and go on.
    bool punch;
    // A time box filled from the time column alone: its minutes, -1 for an empty box.
    int boxMinutes;
};

inline const std::vector<OddStoredText> &oddStoredTexts()
{
    static const std::vector<OddStoredText> table{
        {"2026-03-10", "12:30:00", "the stored form", true, 12 * 60 + 30},
        {"2026-03-10", "12:00:00.5", "a fraction of a second", false, -1},
        {"2026-03-10", "9:05:00", "one hour digit", false, -1},
        {"2026-03-10", " 12:30:00", "a blank before the time", false, -1},
        {"2026-03-10", "12:30:00 ", "a blank after the time", false, -1},
        {"2026-03-10", "12:30:60", "second 60", false, -1},
        {"2026-03-10", "12:30", "no seconds", false, -1},
        {"2026-03-10", "", "an empty time", false, -1},
        {"2026-03-10 12:30:00", "12:30:00", "a stamp in the date column", false, 12 * 60 + 30},
        {"2026-3-10", "12:30:00", "one month digit", false, 12 * 60 + 30},
        {"2026-02-30", "12:30:00", "a day not in the calendar", false, 12 * 60 + 30},
    };
    return table;
}

} // namespace platform::testing
