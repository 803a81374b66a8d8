// The minute rules, the outing minutes of one outing and the shift choice, each as a table of
// cases worked out by hand.
#include "desk/attendcalc/tests/attend_fixture.h"

#include "desk/attendcalc/daytime.h"

#include <functional>

namespace {

using attendtest::AttendFixture;
using attendtest::Shift;

// Day shift 09:00-18:00 with lunch 12:00-13:00; 2026-03-02 is a Monday.
constexpr int kIn = 540, kLs = 720, kLe = 780, kOut = 1080;
// The work date of most rows. It is a Monday, so it also starts a week in the alternate-week and
// rotation cases.
const QString kDay = QStringLiteral("2026-03-02");
const QString kNext = QStringLiteral("2026-03-03");

// One stay with the result of four rules, so a row shows how the day's minutes split. "Arrival
// inside lunch" has 300 worked and 180 late, which together make the shift's 480.
struct StayCase {
    const char *what;
    const char *arr;      // arrival time on the work day
    const char *endDate;  // "" none, "d" the work day, "n" the next day
    const char *endTime;
    int work, late, early, early2;   // regular work, lateness (grace 5), early leave (grace 0), early arrival
};

// A code other than "d" or "n" gives a null QString, which the rules take as no departure date.
QString endDateOf(const char *code)
{
    const QString c = QLatin1String(code);
    return c == QStringLiteral("d") ? kDay : c == QStringLiteral("n") ? kNext : QString();
}

// Seconds are dropped before minutes are compared: 09:05:59 is minute 545, 5 late and within the
// grace, yet work still starts at 545 and gives 1080 - 545 - 60 = 475. At 09:06 the lateness
// passes the grace and all 6 minutes count, not just the one above it.
TEST(MinuteRules, DayShiftStays)
{
    // Lunch counts neither as work nor as absence. Arriving at 12:30 is late by 09:00-12:00 alone,
    // 180 minutes, and leaving at 12:30 is early by 13:00-18:00 alone, 300 minutes. Lateness
    // therefore tops out at 480, the shift without lunch, as for the 19:00 arrival. Early arrival
    // works like a grace with a ceiling: 30 minutes give nothing, 31 give 31, and 90 give the cap
    // of 60.
    const StayCase cases[] = {
        {"whole day", "09:00:00", "d", "18:00:00", 480, 0, 0, 0},
        {"grace is a threshold", "09:05:59", "d", "18:00:00", 475, 0, 0, 0},
        {"past the grace counts whole", "09:06:00", "d", "18:00:00", 474, 6, 0, 0},
        {"arrival inside lunch", "12:30:00", "d", "18:00:00", 300, 180, 0, 0},
        {"arrival after lunch", "14:00:00", "d", "18:00:00", 240, 240, 0, 0},
        {"arrival after the shift", "19:00:00", "n", "01:00:00", 0, 480, 0, 0},
        {"no departure counts to the shift end", "09:00:00", "", "", 480, 0, 0, 0},
        {"early leave before lunch", "09:00:00", "d", "11:00:00", 120, 0, 360, 0},
        {"early leave inside lunch", "09:00:00", "d", "12:30:00", 180, 0, 300, 0},
        {"early leave in the afternoon", "09:00:00", "d", "17:55:00", 475, 0, 5, 0},
        {"leaving at the start is no early leave", "07:00:00", "d", "09:00:00", 0, 0, 0, 60},
        {"early arrival at the threshold", "08:30:00", "d", "18:00:00", 480, 0, 0, 0},
        {"early arrival past the threshold", "08:29:00", "d", "18:00:00", 480, 0, 0, 31},
        {"early arrival credit capped", "07:30:00", "d", "18:00:00", 480, 0, 0, 60},
        {"stay wholly inside lunch", "12:10:00", "d", "12:50:00", 0, 180, 300, 0},
        {"a stay of no length is no work", "10:00:00", "d", "10:00:00", 0, 60, 420, 0},
    };
    // The label is streamed into each check because a failing row would otherwise show nothing but
    // numbers.
    for (const auto &c : cases) {
        const QString arr = QLatin1String(c.arr), ed = endDateOf(c.endDate), et = QLatin1String(c.endTime);
        // GetWorkTime takes the stay first and the shift after it, while the lateness and early
        // leave rules take the shift first. The shift bounds are plain ints, so the compiler does
        // not notice two of them swapped.
        EXPECT_EQ(modAtdCals::GetWorkTime(kDay, arr, ed, et, kIn, kLs, kLe, kOut, 1), c.work) << c.what;
        // The last two arguments are the grace of 5 minutes and the unit of 1. Both are ints, and
        // their order matters because a unit of 0 turns the rule off.
        EXPECT_EQ(modAtdCals::GetLateTime(kIn, kLs, kLe, kOut, kDay, arr, 5, 1), c.late) << c.what;
        EXPECT_EQ(modAtdCals::GetEarlyTime(kIn, kLs, kLe, kOut, kDay, ed, et, 0, 1), c.early) << c.what;
        // 30 is the threshold that must be passed and 60 the most that is credited.
        EXPECT_EQ(modAtdCals::GetEarlyWorkTime(kIn, kDay, arr, ed, et, 30, 60, 1), c.early2) << c.what;
    }
}

// A stay that reaches into lunch loses only its part inside lunch, also when it ends exactly at
// the end of lunch: from regular work, and from a window that holds lunch (11:00-14:00).
TEST(MinuteRules, StaysEndingAtTheEndOfLunchLoseOnlyTheirPartInsideIt)
{
    // The two results agree in each row, because these stays lie inside both the shift and the
    // window and lose the same lunch minutes.
    struct Case {
        const char *arr, *dep;
        int work, window;
    };
    // For 12:30-13:30 the stay is 750 to 810. Its part inside lunch is 750 to 780, so 30 of the 60
    // minutes remain, not 60 less a full lunch.
    const Case cases[] = {
        {"12:30:00", "13:00:00", 0, 0},     // wholly inside lunch, ending at its end
        {"12:00:00", "13:00:00", 0, 0},     // the whole lunch
        {"11:00:00", "13:00:00", 60, 60},   // from before lunch to its end
        {"12:30:00", "13:30:00", 30, 30},   // from inside lunch to past its end
        {"12:00:00", "12:40:00", 0, 0},     // from its start to inside it
    };
    for (const Case &c : cases) {
        const QString arr = QLatin1String(c.arr), dep = QLatin1String(c.dep);
        // Both checks below run for one stay, so the trace names it once for either failure.
        SCOPED_TRACE(std::string(c.arr) + "-" + c.dep);
        EXPECT_EQ(modAtdCals::GetWorkTime(kDay, arr, kDay, dep, kIn, kLs, kLe, kOut, 1), c.work);
        // GetRangeTime can lower the cap it is given, so each case starts with a new one. 600 is
        // above the window's 180 minutes and does not limit the result.
        int cap = 600;
        // The two zeros are an empty break, and 660 and 840 are the window's start and end.
        EXPECT_EQ(modAtdCals::GetRangeTime(kIn, kLs, kLe, kOut, 0, 0, 660, 840, kDay, arr, kDay, dep, cap, 1), c.window);
    }
}

// With a grace of 5, leaving at 17:55 is exactly 5 minutes early and is forgiven. 17:54:59 falls
// in minute 17:54, which is 6 minutes early, and all 6 count.
TEST(MinuteRules, EarlyLeaveGraceIsAThreshold)
{
    struct Case {
        const char *departure;
        int early;
    };
    for (const Case &c : {Case{"17:55:00", 0}, Case{"17:54:59", 6}})
        EXPECT_EQ(modAtdCals::GetEarlyTime(kIn, kLs, kLe, kOut, kDay, kDay, QLatin1String(c.departure), 5, 1), c.early)
            << c.departure;
}

// The inputs here would give minutes with a unit of 1, so the zeros come from the unit alone.
TEST(MinuteRules, AUnitOfZeroSwitchesAKindOff)
{
    // With a grace of 0, an arrival at 10:00 would otherwise be 60 minutes late.
    EXPECT_EQ(modAtdCals::GetLateTime(kIn, kLs, kLe, kOut, kDay, QStringLiteral("10:00:00"), 0, 0), 0);
    // Leaving at 10:00 would otherwise be 420 minutes early: 480 to the shift end, less lunch.
    EXPECT_EQ(modAtdCals::GetEarlyTime(kIn, kLs, kLe, kOut, kDay, kDay, QStringLiteral("10:00:00"), 0, 0), 0);
    int cap = 240;
    // The stay covers 18:00 to 21:00 of the window, which would otherwise be 180 minutes.
    EXPECT_EQ(modAtdCals::GetRangeTime(kIn, kLs, kLe, kOut, 0, 0, 1080, 1320, kDay, QStringLiteral("09:00:00"), kDay,
                                       QStringLiteral("21:00:00"), cap, 0),
              0);
    // The regular work rule does not look at its unit.
    EXPECT_EQ(modAtdCals::GetWorkTime(kDay, QStringLiteral("09:00:00"), kDay, QStringLiteral("18:00:00"), kIn, kLs,
                                      kLe, kOut, 0),
              480);
}

// Minutes in a window are the overlap of stay and window, less the break and lunch, held to the
// cap. Overtime to 21:00 is 1260 - 1080 = 180, and a break of 1140-1170 leaves 150.
TEST(MinuteRules, WindowMinutes)
{
    // The cap is both input and output, so a row holds its value before and after the call.
    struct Case {
        const char *what;
        const char *arr, *endDate, *endTime;
        int brkStart, brkEnd, winStart, winEnd, cap;
        int minutes, capAfter;
    };
    // Times past midnight run on beyond 1440. A departure at 02:00 on the next day is 1560, so the
    // night window from 1320 holds 240 minutes. A break of 1200-1170 has a length of -30, and
    // subtracting it turns 180 into 210. A cap of 600 over a window of 120 minutes comes back as
    // 120.
    const Case cases[] = {
        {"overtime to 21:00", "09:00:00", "d", "21:00:00", 0, 0, 1080, 1320, 240, 180, 240},
        {"overtime less its break", "09:00:00", "d", "21:00:00", 1140, 1170, 1080, 1320, 240, 150, 240},
        {"cap above the window is lowered", "09:00:00", "n", "02:00:00", 0, 0, 1080, 1200, 600, 120, 120},
        {"cap of zero", "09:00:00", "n", "02:00:00", 0, 0, 1080, 1320, 0, 0, 0},
        {"night window into the next day", "09:00:00", "n", "02:00:00", 0, 0, 1320, 1800, 480, 240, 480},
        {"no departure stops at the shift end", "09:00:00", "", "", 0, 0, 1080, 1320, 240, 0, 240},
        {"departure before arrival", "09:00:00", "d", "08:00:00", 0, 0, 1080, 1320, 240, 0, 240},
        {"a break that ends before it starts gives its length back", "09:00:00", "d", "21:00:00", 1200, 1170, 1080,
         1320, 240, 210, 240},
        {"a stay wholly inside lunch still gets an inverted break's length back", "12:10:00", "d", "12:50:00", 1200,
         1170, 660, 840, 120, 20, 120},
        // Lunch takes the whole stay (12:10 to its end at 13:00) and nothing more, so the window
        // keeps exactly the inverted break's 30 minutes.
        {"a stay from inside lunch to its end gets the inverted break's length back", "12:10:00", "d", "13:00:00",
         1200, 1170, 660, 840, 120, 30, 120},
    };
    for (const auto &c : cases) {
        // The rows are const and the call writes to its cap argument, so it gets a copy.
        int cap = c.cap;
        EXPECT_EQ(modAtdCals::GetRangeTime(kIn, kLs, kLe, kOut, c.brkStart, c.brkEnd, c.winStart, c.winEnd, kDay,
                                           QLatin1String(c.arr), endDateOf(c.endDate), QLatin1String(c.endTime), cap, 1),
                  c.minutes)
            << c.what;
        // A caller sees the lowered cap after the call, so the value left in it is checked as well
        // as the minutes.
        EXPECT_EQ(cap, c.capAfter) << c.what;
    }
}

// Shift bounds count from midnight of the work date, so 06:00 on the next day is 1800. An arrival
// at 00:30 on the work date is moved from 30 to 1470, and 1800 - 1470 less the 60 minute break
// gives 270.
TEST(MinuteRules, NightShiftWrap)
{
    // 22:00-06:00 with a break 02:00-03:00 counted as lunch.
    const int in = 1320, ls = 1560, le = 1620, out = 1800;
    // An arrival recorded at 00:30 of the work date belongs to the next-day part of the shift.
    EXPECT_EQ(modAtdCals::GetWorkTime(kDay, QStringLiteral("00:30:00"), kDay, QStringLiteral("06:00:00"), in, ls, le,
                                      out, 1),
              270);
    // Lateness has no wrap: 00:30 lies before the 22:00 start.
    EXPECT_EQ(modAtdCals::GetLateTime(in, ls, le, out, kDay, QStringLiteral("00:30:00"), 0, 1), 0);
    // Minutes outside the shift are cut off at both ends: 21:50-06:10 counts as 22:00-06:00, 480
    // less the break of 60.
    EXPECT_EQ(modAtdCals::GetWorkTime(kDay, QStringLiteral("21:50:00"), kNext, QStringLiteral("06:10:00"), in, ls, le,
                                      out, 1),
              420);
    // 05:00 on the next day is 1740, which is 60 short of 1800. The break is over by then and
    // takes nothing off.
    EXPECT_EQ(modAtdCals::GetEarlyTime(in, ls, le, out, kDay, kNext, QStringLiteral("05:00:00"), 0, 1), 60);

    // A shift of exactly 12 hours, 20:00-08:00 without a break, still wraps.
    EXPECT_EQ(modAtdCals::GetWorkTime(kDay, QStringLiteral("00:30:00"), kDay, QStringLiteral("08:00:00"), 1200, 1200,
                                      1200, 1920, 1),
              450);
    // Equal break bounds mean no break, so the full 1920 - 1200 minutes count.
    EXPECT_EQ(modAtdCals::GetWorkTime(kDay, QStringLiteral("20:00:00"), kNext, QStringLiteral("08:00:00"), 1200, 1200,
                                      1200, 1920, 1),
              720);
}

// The shift end is 1440, which as a clock time is 00:00 on the next date. It must not be read as
// minute 0 of the work date, which would put the end before the start.
TEST(MinuteRules, AShiftEndingAtMidnightEndsAtTheStartOfTheNextDay)
{
    // 15:00-24:00 with a break 18:00-19:00.
    const int in = 900, ls = 1080, le = 1140, out = 1440;
    // Without a departure the stay runs to 1440: 540 minutes less the break of 60.
    EXPECT_EQ(modAtdCals::GetWorkTime(kDay, QStringLiteral("15:00:00"), QString(), QString(), in, ls, le, out, 1), 480);
    // A departure at 00:00 on the next date is exactly 1440, so nothing is left early.
    EXPECT_EQ(modAtdCals::GetEarlyTime(in, ls, le, out, kDay, kNext, QStringLiteral("00:00:00"), 0, 1), 0);
    // 23:00 on the work date is 1380, an hour short of the end.
    EXPECT_EQ(modAtdCals::GetEarlyTime(in, ls, le, out, kDay, kDay, QStringLiteral("23:00:00"), 0, 1), 60);
}

// The stay of 600 minutes splits into 540 of work, the length from kIn to kOut, and 60 of
// overtime. No lunch is passed to these rules and none is taken off.
TEST(MinuteRules, FreeRotation)
{
    const QString a = QStringLiteral("08:00:00"), e = QStringLiteral("18:00:00");
    EXPECT_EQ(modAtdCals::GetFreeWorkTime(kIn, kOut, kDay, a, kDay, e, 1), 540);
    EXPECT_EQ(modAtdCals::GetFreeOverTime(kIn, kOut, kDay, a, kDay, e, 240, 1), 60);
    // The same 60 minutes of overtime are cut to the limit of 30.
    EXPECT_EQ(modAtdCals::GetFreeOverTime(kIn, kOut, kDay, a, kDay, e, 30, 1), 30);
    // Unlike regular work, which runs to the shift end when the departure is missing, free
    // rotation gives nothing.
    EXPECT_EQ(modAtdCals::GetFreeWorkTime(kIn, kOut, kDay, a, QString(), QString(), 1), 0);
    // A departure before the arrival gives 0, not a negative length.
    EXPECT_EQ(modAtdCals::GetFreeWorkTime(kIn, kOut, kDay, a, kDay, QStringLiteral("07:00:00"), 1), 0);
}

// The calendar decides first: a dayKind of 0 is a holiday, 1 is a declared working day, and -1
// leaves the choice to the weekday rules. A part of "N" gives nothing even on a calendar holiday.
TEST(MinuteRules, HolidayWork)
{
    // Weekdays are digits from 1 for Sunday to 7 for Saturday. holiday holds the days off, where
    // "10" means Sunday and "17" also Saturday. intergab lists the weeks of the month in which the
    // shift's own weekdays, given in datetype, count as rest days, and "0" there means alternate
    // weeks.
    struct Case {
        const char *what;
        const char *date;
        const char *part;
        int dayKind;
        const char *holiday, *intergab, *datetype;
        bool counts;
    };
    // March 2026 begins on a Sunday; April 2026 on a Wednesday.
    const Case cases[] = {
        {"calendar holiday on any weekday", "2026-03-04", "Y", 0, "10", "", "23456", true},
        {"declared working day never", "2026-03-01", "Y", 1, "10", "", "1234567", false},
        {"shift without holiday work", "2026-03-04", "N", 0, "10", "", "23456", false},
        {"weekly day off", "2026-03-01", "Y", -1, "10", "", "23456", true},
        {"second day off", "2026-03-07", "Y", -1, "17", "", "23456", true},
        {"ordinary day", "2026-03-04", "Y", -1, "10", "", "23456", false},
        {"second Saturday", "2026-03-14", "Y", -1, "10", "24", "7", true},
        {"third Saturday", "2026-03-21", "Y", -1, "10", "24", "7", false},
        {"fourth Saturday", "2026-03-28", "Y", -1, "10", "24", "7", true},
        {"empty rest weeks", "2026-03-14", "Y", -1, "10", "", "7", false},
        {"weekday outside the shift", "2026-03-13", "Y", -1, "10", "24", "7", false},
        // Weeks count from the month's first Monday (the 6th): Monday the 13th is in week 2.
        {"first Monday anchors the weeks", "2026-04-13", "Y", -1, "10", "2", "23456", true},
        {"Friday of the first week", "2026-04-10", "Y", -1, "10", "1", "23456", true},
        {"days before the anchor are week 0", "2026-04-03", "Y", -1, "10", "1", "23456", false},
        // Alternate weeks from the base date 2026-03-02.
        {"odd week from the base", "2026-03-10", "Y", -1, "10", "0", "23456", true},
        {"even week from the base", "2026-03-17", "Y", -1, "10", "0", "23456", false},
    };
    // The work date 2026-03-02 serves as the base date. 2026-03-10 is one week after it, an odd
    // count, and 2026-03-17 is two weeks after.
    for (const auto &c : cases) {
        // The 300 minutes passed in come back whole or not at all; the rule decides whether the
        // day counts and does not measure time.
        EXPECT_EQ(modAtdCals::GetSpecialTime(kDay, QLatin1String(c.date), 300, QLatin1String(c.part), c.dayKind,
                                             QLatin1String(c.holiday), QLatin1String(c.intergab),
                                             QLatin1String(c.datetype)),
                  c.counts ? 300 : 0)
            << c.what;
    }
}

// An outing costs just the minutes that fall inside the shift and outside lunch.
TEST(OutingMinutes, OneOuting)
{
    // out is when the person leaves and in when they return, the reverse of the shift's own in and
    // out.
    struct Case {
        const char *out, *in;
        int unit, minutes;
    };
    // 11:00-14:00 is 180 minutes less lunch, so 120. 08:00-10:00 counts from 09:00, so 60. A unit
    // rounds down: 100 minutes in units of 30 give 90, and 29 minutes give 0. Here a unit of 0
    // means no rounding and leaves 100, whereas for lateness it switches the rule off.
    const Case cases[] = {
        {"11:00:00", "14:00:00", 1, 120}, {"12:30:00", "14:00:00", 1, 60}, {"11:00:00", "12:30:00", 1, 60},
        {"12:10:00", "12:50:00", 1, 0},   {"08:00:00", "10:00:00", 1, 60}, {"17:00:00", "19:00:00", 1, 60},
        {"18:00:00", "19:00:00", 1, 0},   {"10:00:00", "10:00:00", 1, 0},  {"10:00:00", "09:00:00", 1, 0},
        {"09:00:00", "10:40:00", 30, 90}, {"09:00:00", "09:29:00", 30, 0}, {"09:00:00", "10:40:00", 0, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(modAtdCals::GetGoesTime(kIn, kLs, kLe, kOut, kDay, kDay, QLatin1String(c.out), kDay,
                                          QLatin1String(c.in), c.unit),
                  c.minutes)
            << c.out << "-" << c.in << " unit " << c.unit;
    // An outing missing either of its ends gives 0; nothing is put in place of the missing moment.
    EXPECT_EQ(modAtdCals::GetGoesTime(kIn, kLs, kLe, kOut, kDay, QString(), QString(), kDay,
                                      QStringLiteral("10:00:00"), 1),
              0);
    EXPECT_EQ(modAtdCals::GetGoesTime(kIn, kLs, kLe, kOut, kDay, kDay, QStringLiteral("10:00:00"), QString(),
                                      QString(), 1),
              0);
}

// Both texts have the right form but name no real date or time, so checking the pattern alone
// would let them through.
TEST(MinuteRules, UnreadableTextsAreErrors)
{
    EXPECT_THROW(modAtdCals::GetWorkTime(QStringLiteral("2026-02-30"), QStringLiteral("09:00:00"), kDay,
                                         QStringLiteral("18:00:00"), kIn, kLs, kLe, kOut, 1),
                 attendcalc::CalcError);
    EXPECT_THROW(modAtdCals::GetLateTime(kIn, kLs, kLe, kOut, kDay, QStringLiteral("25:00:00"), 0, 1),
                 attendcalc::CalcError);
}

// The day's texts are read once for all the rules of the day; a text that cannot be read is an
// error only for a rule that reads it, as when each rule read the texts itself.
TEST(MinuteRules, AnUnreadableTextIsAnErrorOnlyWhereARuleReadsIt)
{
    using attendcalc::DayTimes;
    // The expected minutes in the table are not negative, so -1 can mark the rows that must throw.
    constexpr int kThrows = -1;
    struct Case {
        const char *what;
        const char *arr, *endDate, *endTime;
        // The rules take different arguments, so each row carries its own call. All of them
        // receive the same DayTimes.
        std::function<int(const DayTimes &)> rule;
        int expected;
    };
    // The rows pair up around one bad text. Where a rule can answer without that text it returns
    // its usual value; where it needs the text it throws. Checking a text earlier than a rule does
    // now would break the first kind.
    const Case cases[] = {
        {"regular work without an arrival", "", "bad", "99:99", [](const DayTimes &d) {
             // The empty arrival settles the result, so neither bad departure text is reached.
             return modAtdCals::GetWorkTime(d, kIn, kLs, kLe, kOut, 1);
         }, 0},
        {"regular work without a departure time ends at the shift end", "09:00:00", "bad", "", [](const DayTimes &d) {
             // The departure time is tested for being empty before the date is read, so "bad" does
             // no harm here.
             return modAtdCals::GetWorkTime(d, kIn, kLs, kLe, kOut, 1);
         }, 480},
        {"regular work reads the departure date", "09:00:00", "bad", "18:00:00", [](const DayTimes &d) {
             return modAtdCals::GetWorkTime(d, kIn, kLs, kLe, kOut, 1);
         }, kThrows},
        {"lateness not calculated", "bad", "", "", [](const DayTimes &d) {
             // The unit of 0 returns before the arrival is read; the next row differs in its unit
             // alone, and throws.
             return modAtdCals::GetLateTime(kIn, kLs, kLe, kOut, d, 0, 0);
         }, 0},
        {"lateness reads the arrival", "bad", "", "", [](const DayTimes &d) {
             return modAtdCals::GetLateTime(kIn, kLs, kLe, kOut, d, 0, 1);
         }, kThrows},
        {"early leave without a departure date", "09:00:00", "", "bad", [](const DayTimes &d) {
             return modAtdCals::GetEarlyTime(kIn, kLs, kLe, kOut, d, 0, 1);
         }, 0},
        {"early leave reads the departure time", "09:00:00", "2026-03-02", "bad", [](const DayTimes &d) {
             return modAtdCals::GetEarlyTime(kIn, kLs, kLe, kOut, d, 0, 1);
         }, kThrows},
        {"early arrival without a departure date", "bad", "", "bad", [](const DayTimes &d) {
             // This rule looks at the departure date first, so the unreadable arrival does not
             // matter.
             return modAtdCals::GetEarlyWorkTime(kIn, d, 30, 60, 1);
         }, 0},
        {"free rotation without a departure time", "09:00:00", "bad", "", [](const DayTimes &d) {
             // Adding the two results lets one row cover both rules; an error from either of them
             // would fail it.
             return modAtdCals::GetFreeWorkTime(kIn, kOut, d, 1) + modAtdCals::GetFreeOverTime(kIn, kOut, d, 60, 1);
         }, 0},
        {"free rotation reads both moments", "09:00:00", "bad", "19:00:00", [](const DayTimes &d) {
             return modAtdCals::GetFreeWorkTime(kIn, kOut, d, 1);
         }, kThrows},
    };
    for (const Case &c : cases) {
        // This stands outside the throwing checks, so building a DayTimes from bad texts must not
        // throw. The error has to wait until a rule asks for the value.
        const DayTimes day(kDay, QLatin1String(c.arr), QLatin1String(c.endDate), QLatin1String(c.endTime));
        if (c.expected == kThrows)
            EXPECT_THROW(c.rule(day), attendcalc::CalcError) << c.what;
        else
            EXPECT_EQ(c.rule(day), c.expected) << c.what;
    }
    // Holiday work reads the work date only for a day the calendar does not decide, and the
    // setting's base date only for the alternate-week rule.
    const attendcalc::DateValue bad(QStringLiteral("bad")), base(QStringLiteral("2026-01-05"));
    // A dayKind of 0 settles the day, so two unreadable dates still give the 100 minutes.
    EXPECT_EQ(modAtdCals::GetSpecialTime(bad, bad, 100, QStringLiteral("Y"), 0, {}, {}, {}), 100);
    // With -1 the weekday is needed, so the bad work date throws although the base date is good.
    EXPECT_THROW(modAtdCals::GetSpecialTime(base, bad, 100, QStringLiteral("Y"), -1, {}, {}, {}),
                 attendcalc::CalcError);
    const attendcalc::DateValue monday(kDay);
    // Monday is digit 2 and is listed as a day off, so the answer is found before the base date
    // matters.
    EXPECT_EQ(modAtdCals::GetSpecialTime(bad, monday, 100, QStringLiteral("Y"), -1, QStringLiteral("2"), {}, {}), 100);
    // Now no day off matches, Monday is among the shift's weekdays and "0" asks for alternate
    // weeks, which cannot be counted without the base date.
    EXPECT_THROW(modAtdCals::GetSpecialTime(bad, monday, 100, QStringLiteral("Y"), -1, {}, QStringLiteral("0"),
                                            QStringLiteral("2")),
                 attendcalc::CalcError);
}

// Gives the rotation tests two work types: one with three teams to cycle through, and one with two
// shifts to choose between by arrival time.
class ShiftChoice : public AttendFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base setup has to be called by hand,
        // before shifts are added.
        AttendFixture::SetUp();
        // Three teams every day, and two shifts of the work type E07002 by start time on weekdays.
        for (const char *team : {"E07001", "E07002", "E07003"}) {
            // Just the team code is set. The rows that ask for work type E07001 rely on the
            // defaults of Shift for the rest.
            Shift s;
            s.timecode = QLatin1String(team);
            addShift(s);
        }
        // The starts are 08:00 and 22:00. Digits 2 to 6 are Monday to Friday, which leaves Sunday
        // without a shift for the rows that need such a day.
        Shift early, late;
        early.code = late.code = QStringLiteral("E07002");
        early.datetype = late.datetype = QStringLiteral("23456");
        early.timecode = QStringLiteral("E07001");
        early.instime = 480;
        late.timecode = QStringLiteral("E07002");
        late.instime = 1320;
        addShift(early);
        addShift(late);
    }
    // Fixes the arguments that do not vary between cases, so a row lists just what affects the
    // choice.
    QString key(const char *code, const char *own, const char *base, const char *day, int kind, int tolA = 0)
    {
        return modAtdCals::GetTimeKey(QStringLiteral("7"), QLatin1String(code), QLatin1String(own),
                                      QLatin1String(base), QLatin1String(day), kind, tolA, 0);
    }
};

// The cycle moves one team for each period since the base date. From Wednesday 2026-03-04 weeks
// count from Monday the 2nd, so the 9th is already one step on, E07002 to E07003, and the 18th
// wraps to E07001. A day 12 days before its base goes one step back, from E07001 to E07003.
// Monthly steps follow the calendar month: March 31 to April 1 is one step.
TEST_F(ShiftChoice, RotationKinds)
{
    // kind is 0 for the own code, 1 weekly, 2 two-weekly, 3 monthly, 4 by arrival and 5 free. tolA
    // is how many minutes after a start still count for that shift: with 60, 08:30 takes the 08:00
    // shift, while 20:00 takes the one at 22:00. On a day without shifts, rotation keeps the own
    // code but choice by arrival gives an empty key.
    struct Case {
        const char *what;
        const char *code, *own, *base, *day;
        int kind, tolA;
        const char *expected;
    };
    // 2026-03-04 is a Wednesday, 2026-03-01 a Sunday.
    const Case cases[] = {
        {"own code", "E07001", "E07002", "2026-03-04", "2026-03-20", 0, 0, "E07002"},
        {"free rotation keeps the own code", "E07001", "E07003", "2026-03-04", "2026-03-20", 5, 0, "E07003"},
        {"weekly on the base date", "E07001", "E07002", "2026-03-04", "2026-03-04", 1, 0, "E07002"},
        {"weekly a week later", "E07001", "E07002", "2026-03-04", "2026-03-11", 1, 0, "E07003"},
        {"weekly two weeks later wraps", "E07001", "E07002", "2026-03-04", "2026-03-18", 1, 0, "E07001"},
        {"weekly counts from the base's Monday", "E07001", "E07002", "2026-03-04", "2026-03-09", 1, 0, "E07003"},
        {"Sunday base counts from the next Monday", "E07001", "E07001", "2026-03-01", "2026-03-08", 1, 0, "E07001"},
        {"Sunday base a week on", "E07001", "E07001", "2026-03-01", "2026-03-09", 1, 0, "E07002"},
        {"two-weekly first week", "E07001", "E07001", "2026-03-02", "2026-03-09", 2, 0, "E07001"},
        {"two-weekly third week", "E07001", "E07001", "2026-03-02", "2026-03-16", 2, 0, "E07002"},
        {"monthly within the month", "E07001", "E07001", "2026-03-31", "2026-03-31", 3, 0, "E07001"},
        {"monthly on the first of the next", "E07001", "E07001", "2026-03-31", "2026-04-01", 3, 0, "E07002"},
        {"days before the base stay in the cycle", "E07001", "E07001", "2026-03-16", "2026-03-04", 1, 0, "E07003"},
        {"work type without shifts", "E07009", "E07002", "2026-03-02", "2026-03-10", 1, 0, "E07002"},
        {"no team on the weekday", "E07002", "E07001", "2026-03-02", "2026-03-08", 1, 0, "E07001"},
        {"by arrival within the tolerance", "E07002", "E07001", "2026-03-02", "2026-03-02 08:30:00", 4, 60,
         "E07001"},
        {"by arrival the evening shift", "E07002", "E07001", "2026-03-02", "2026-03-02 20:00:00", 4, 60, "E07002"},
        {"by arrival past every start", "E07002", "E07001", "2026-03-02", "2026-03-02 23:30:00", 4, 60, "E07002"},
        {"by arrival without a time", "E07002", "E07001", "2026-03-02", "2026-03-02", 4, 0, "E07001"},
        {"by arrival on a weekday without shifts", "E07002", "E07001", "2026-03-02", "2026-03-08 08:00:00", 4, 0, ""},
        {"unknown kind chooses by arrival", "E07002", "E07001", "2026-03-02", "2026-03-02 20:00:00", 9, 0, "E07002"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(key(c.code, c.own, c.base, c.day, c.kind, c.tolA), QLatin1String(c.expected)) << c.what;
}

// Weekly rotation starts from the team number at the end of the own code. Without a digit there is
// no place in the cycle to start from, so the call throws and does not pick some team.
TEST_F(ShiftChoice, AnOwnCodeWithoutATeamDigitIsAnError)
{
    EXPECT_THROW(key("E07001", "E070XX", "2026-03-02", "2026-03-09", 1), attendcalc::CalcError);
}

} // namespace
