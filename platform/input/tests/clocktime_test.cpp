/*
 * Checks how typed clock times and durations are read and how minute counts are written. Each
 * table row pairs a reader bound to a caption and a kind with a typed text and the value or
 * refusal expected, and feeds one parameterized test. The tests of the written texts call the
 * writers directly and compare them with fixed strings or with a second formula kept in the test.
 */
#include "platform/input/clocktime.h"
#include "platform/input/tests/reading_case.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace platform::input;
using inputtest::ReadingCase;
using inputtest::ReadsTyped;

namespace {

std::function<Reading(const QString &)> clockBox(const ClockKind &kind = {})
{
    // The kind is captured by value because the reader is called after this function returns, when
    // a default or temporary argument no longer exists.
    return [kind](const QString &typed) { return readClockTime(typed, QStringLiteral("출근시간"), kind); };
}

std::function<Reading(const QString &)> durationBox(const DurationKind &kind = {})
{
    return [kind](const QString &typed) { return readDuration(typed, QStringLiteral("연장시간"), kind); };
}

const QString arrivalRange = QStringLiteral("출근시간을(를) 00:00~23:59 사이의 시각으로 입력하십시오.");
// Hours up to 47 reach through the next day: "47:59" is 47 * 60 + 59 = 2879 minutes.
const ClockKind nextDay{47, false};
// With seconds kept the value counts seconds instead of minutes: "08:15:30" is 28800 + 900 + 30 =
// 29730.
const ClockKind withSeconds{23, true};

// A placeholder left in the hour is passed over, and blank seconds read as 0, but a half-filled
// minute is refused. A text with nothing but placeholders gets the message for a missing entry,
// not the range message.
INSTANTIATE_TEST_SUITE_P(
    ClockTimes, ReadsTyped,
    ::testing::Values(
        ReadingCase{"plain", clockBox(), QStringLiteral("09:30"), 570},
        ReadingCase{"one_hour_digit", clockBox(), QStringLiteral(" 9:30 "), 570},
        ReadingCase{"mask_placeholder_in_hour", clockBox(), QStringLiteral("9_:00"), 540},
        ReadingCase{"compact_four_digits", clockBox(), QStringLiteral("0930"), 570},
        ReadingCase{"compact_five_digits", clockBox(), QStringLiteral("09300"), std::nullopt, arrivalRange},
        ReadingCase{"one_minute_digit", clockBox(), QStringLiteral("14:3"), std::nullopt, arrivalRange},
        ReadingCase{"minute_half_filled", clockBox(), QStringLiteral("14:3_"), std::nullopt, arrivalRange},
        ReadingCase{"minute_sixty", clockBox(), QStringLiteral("14:60"), std::nullopt, arrivalRange},
        ReadingCase{"hour_24", clockBox(), QStringLiteral("24:00"), std::nullopt, arrivalRange},
        ReadingCase{"blank", clockBox(), QStringLiteral("__:__"), std::nullopt,
                    QStringLiteral("출근시간을(를) 입력하십시오.")},
        ReadingCase{"next_day", clockBox(nextDay), QStringLiteral("47:59"), 2879},
        ReadingCase{"past_next_day", clockBox(nextDay), QStringLiteral("48:00"), std::nullopt,
                    QStringLiteral("출근시간을(를) 00:00~47:59 사이의 시각으로 입력하십시오.")},
        ReadingCase{"seconds", clockBox(withSeconds), QStringLiteral("08:15:30"), 29730},
        ReadingCase{"seconds_left_blank", clockBox(withSeconds), QStringLiteral("08:15:__"), 29700},
        ReadingCase{"seconds_where_none_are_kept", clockBox(), QStringLiteral("08:15:30"), std::nullopt, arrivalRange}),
    inputtest::caseName);

const QString overtimeRange = QStringLiteral("연장시간을(를) 0:00~999:59 사이의 시간으로 입력하십시오.");
// A 16-bit minute column: 32,767 minutes are 546:07.
const DurationKind minuteColumn{3, false, true, 32767};
// The third value decides what an empty text does: false refuses it as missing, true reads it as
// 0.
const DurationKind requiredDuration{3, false, false, 0};
// The second value switches to decimal hours, where a colon is refused. The closing 0 is no limit
// of zero minutes, since "1.5" still reads 90 under this kind.
const DurationKind tenthsOfHours{3, true, true, 0};

// Hours may pass 23, but minutes need two digits below 60. A column limit moves both the accepted
// range and the bound named in the message: 546 * 60 + 7 = 32767 is taken, one minute more is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Durations, ReadsTyped,
    ::testing::Values(
        ReadingCase{"hours_and_minutes", durationBox(), QStringLiteral("1:30"), 90},
        ReadingCase{"beyond_a_day", durationBox(), QStringLiteral("100:05"), 6005},
        ReadingCase{"minute_sixty", durationBox(), QStringLiteral("1:60"), std::nullopt, overtimeRange},
        ReadingCase{"one_minute_digit", durationBox(), QStringLiteral("1:5"), std::nullopt, overtimeRange},
        ReadingCase{"four_hour_digits", durationBox(), QStringLiteral("1000:00"), std::nullopt, overtimeRange},
        ReadingCase{"empty_is_zero", durationBox(), QStringLiteral("  :  "), 0},
        ReadingCase{"empty_when_required", durationBox(requiredDuration), QString(), std::nullopt,
                    QStringLiteral("연장시간을(를) 입력하십시오.")},
        ReadingCase{"column_limit", durationBox(minuteColumn), QStringLiteral("546:07"), 32767},
        ReadingCase{"past_column_limit", durationBox(minuteColumn), QStringLiteral("546:08"), std::nullopt,
                    QStringLiteral("연장시간을(를) 0:00~546:07 사이의 시간으로 입력하십시오.")},
        ReadingCase{"decimal_hours", durationBox(tenthsOfHours), QStringLiteral("1.5"), 90},
        ReadingCase{"decimal_whole_hours", durationBox(tenthsOfHours), QStringLiteral("2"), 120},
        ReadingCase{"decimal_with_colon", durationBox(tenthsOfHours), QStringLiteral("1:30"), std::nullopt,
                    QStringLiteral("연장시간을(를) 0.0~999.9 사이의 시간으로 입력하십시오.")}),
    inputtest::caseName);

TEST(MinutesText, HoursAsWideAsAskedAndNeverCutOff)
{
    // The width is the least number of hour digits, 2 when left out; longer hours widen the text,
    // as 60001 minutes do with "1000:01".
    EXPECT_EQ(minutesText(125, 1), QStringLiteral("2:05"));
    EXPECT_EQ(minutesText(125), QStringLiteral("02:05"));
    EXPECT_EQ(minutesText(0), QStringLiteral("00:00"));
    EXPECT_EQ(minutesText(25 * 60 + 30), QStringLiteral("25:30")) << "a time of the next day keeps its hours";
    EXPECT_EQ(minutesText(1000 * 60 + 1, 1), QStringLiteral("1000:01"));
    EXPECT_EQ(durationText(90), minutesText(90));
    EXPECT_EQ(clockTimeText(90), minutesText(90));
}

// A negative duration (a difference that came out below zero) shows its length with the sign in
// front, so that it reads as one number and never as "00:-30" or "-1:-1".
TEST(MinutesText, ANegativeDurationHasItsSignInFront)
{
    struct Case {
        qint64 minutes;
        int width;
        const char *text;
    };
    // For -30 the hour part is 0 and carries no sign of its own, so the minus has to come from the
    // whole value. The smallest qint64 has no positive counterpart in that type; its length
    // 9223372036854775808 still has to split into 153722867280912930 hours and 8 minutes.
    const Case cases[] = {{-30, 2, "-00:30"}, {-61, 2, "-01:01"}, {-1, 2, "-00:01"}, {-59, 1, "-0:59"},
                          {-60, 1, "-1:00"},  {-6000, 2, "-100:00"}, {-(qint64(1) << 40), 2, "-18325193796:16"},
                          {std::numeric_limits<qint64>::min(), 2, "-153722867280912930:08"}};
    for (const Case &c : cases)
        EXPECT_EQ(minutesText(c.minutes, c.width), QLatin1String(c.text)) << c.minutes << " width " << c.width;
    EXPECT_EQ(durationText(-90), QStringLiteral("-01:30"));
}

// The texts are written digit by digit; they must read as the rule writes them: hours padded to
// the width (more digits when needed), two minute digits, a minus sign before a negative length;
// decimal hours rounded to tenths, halves to even.
TEST(DurationText, WritesWhatTheRuleWritesForEveryWidthAndValue)
{
    // Negating m needs a value above the smallest qint64; the lowest one fed in here is -90.
    const auto clock = [](qint64 m, int width) {
        const qint64 length = m < 0 ? -m : m;
        return QStringLiteral("%1%2:%3")
            .arg(m < 0 ? QStringLiteral("-") : QString())
            .arg(length / 60, width, 10, QLatin1Char('0'))
            .arg(length % 60, 2, 10, QLatin1Char('0'));
    };
    // Six minutes make a tenth, so m / 6 counts tenths, and nearbyint in the default rounding mode
    // takes halves to even: 3 gives 0.5 and then 0, 9 gives 1.5 and then 2. Rounding before the
    // division by 10 leaves no half for the conversion to text to decide.
    const auto decimal = [](qint64 m) { return QString::number(std::nearbyint(double(m) / 6.0) / 10.0, 'f', 1); };
    DurationKind tenths;
    tenths.decimalHours = true;
    std::vector<qint64> values;
    // Running past 6000 minutes takes in the step from two hour digits to three.
    for (qint64 m = 0; m <= 6200; ++m)
        values.push_back(m);
    // 59999 and 60000 stand on either side of the step to four hour digits, and 1 << 40 needs more
    // than 32 bits.
    values.insert(values.end(), {59999, 60000, 32767, 2147483647, qint64(1) << 40, -1, -59, -61, -3, -90});
    for (const qint64 m : values) {
        for (int width : {1, 2, 3})
            ASSERT_EQ(minutesText(m, width), clock(m, width)) << m << " width " << width;
        ASSERT_EQ(durationText(m, tenths), decimal(m)) << m;
    }
    // Fixed texts hold the rounding apart from the formula above, which could share a mistake with
    // the code under test.
    EXPECT_EQ(durationText(3, tenths), QStringLiteral("0.0")) << "half a tenth goes to the even tenth";
    EXPECT_EQ(durationText(9, tenths), QStringLiteral("0.2"));
    EXPECT_EQ(durationText(6000, tenths), QStringLiteral("100.0"));
    EXPECT_EQ(durationText(6000), QStringLiteral("100:00"));
}

} // namespace
