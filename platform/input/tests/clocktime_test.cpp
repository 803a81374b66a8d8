#include "platform/input/clocktime.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform::input;

namespace {

const QString arrival = QStringLiteral("출근시간");
const QString arrivalRange = QStringLiteral("출근시간을(를) 00:00~23:59 사이의 시각으로 입력하십시오.");

struct ClockCase {
    const char *name;
    ClockKind kind;
    QString typed;
    std::optional<qint64> value; // nothing: refused with message
    QString message = {};
};

void PrintTo(const ClockCase &c, std::ostream *os) { *os << c.name; }

class ReadClockTime : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ReadClockTime, ReadsOrRefusesByName)
{
    const ClockCase &c = GetParam();
    const Reading r = readClockTime(c.typed, arrival, c.kind);
    if (c.value) {
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.value, *c.value);
    } else {
        EXPECT_FALSE(r.ok) << r.value;
        EXPECT_EQ(r.message, c.message);
    }
}

const ClockKind nextDay{47, false};
const ClockKind withSeconds{23, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadClockTime,
    ::testing::Values(
        ClockCase{"plain", {}, QStringLiteral("09:30"), 570},
        ClockCase{"one_hour_digit", {}, QStringLiteral(" 9:30 "), 570},
        ClockCase{"mask_placeholder_in_hour", {}, QStringLiteral("9_:00"), 540},
        ClockCase{"compact_four_digits", {}, QStringLiteral("0930"), 570},
        ClockCase{"compact_five_digits", {}, QStringLiteral("09300"), std::nullopt, arrivalRange},
        ClockCase{"one_minute_digit", {}, QStringLiteral("14:3"), std::nullopt, arrivalRange},
        ClockCase{"minute_half_filled", {}, QStringLiteral("14:3_"), std::nullopt, arrivalRange},
        ClockCase{"minute_sixty", {}, QStringLiteral("14:60"), std::nullopt, arrivalRange},
        ClockCase{"hour_24", {}, QStringLiteral("24:00"), std::nullopt, arrivalRange},
        ClockCase{"blank", {}, QStringLiteral("__:__"), std::nullopt, QStringLiteral("출근시간을(를) 입력하십시오.")},
        ClockCase{"next_day", nextDay, QStringLiteral("47:59"), 2879},
        ClockCase{"past_next_day", nextDay, QStringLiteral("48:00"), std::nullopt,
                  QStringLiteral("출근시간을(를) 00:00~47:59 사이의 시각으로 입력하십시오.")},
        ClockCase{"seconds", withSeconds, QStringLiteral("08:15:30"), 29730},
        ClockCase{"seconds_left_blank", withSeconds, QStringLiteral("08:15:__"), 29700},
        ClockCase{"seconds_where_none_are_kept", {}, QStringLiteral("08:15:30"), std::nullopt, arrivalRange}),
    [](const auto &info) { return std::string(info.param.name); });

const QString overtime = QStringLiteral("연장시간");
const QString overtimeRange = QStringLiteral("연장시간을(를) 0:00~999:59 사이의 시간으로 입력하십시오.");

struct DurationCase {
    const char *name;
    DurationKind kind;
    QString typed;
    std::optional<qint64> value; // nothing: refused with message
    QString message = {};
};

void PrintTo(const DurationCase &c, std::ostream *os) { *os << c.name; }

class ReadDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(ReadDuration, ReadsOrRefusesByName)
{
    const DurationCase &c = GetParam();
    const Reading r = readDuration(c.typed, overtime, c.kind);
    if (c.value) {
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.value, *c.value);
    } else {
        EXPECT_FALSE(r.ok) << r.value;
        EXPECT_EQ(r.message, c.message);
    }
}

// A 16-bit minute column: 32,767 minutes are 546:07.
const DurationKind minuteColumn{3, false, true, 32767};
const DurationKind requiredDuration{3, false, false, 0};
const DurationKind tenthsOfHours{3, true, true, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDuration,
    ::testing::Values(
        DurationCase{"hours_and_minutes", {}, QStringLiteral("1:30"), 90},
        DurationCase{"beyond_a_day", {}, QStringLiteral("100:05"), 6005},
        DurationCase{"minute_sixty", {}, QStringLiteral("1:60"), std::nullopt, overtimeRange},
        DurationCase{"one_minute_digit", {}, QStringLiteral("1:5"), std::nullopt, overtimeRange},
        DurationCase{"four_hour_digits", {}, QStringLiteral("1000:00"), std::nullopt, overtimeRange},
        DurationCase{"empty_is_zero", {}, QStringLiteral("  :  "), 0},
        DurationCase{"empty_when_required", requiredDuration, QString(), std::nullopt,
                     QStringLiteral("연장시간을(를) 입력하십시오.")},
        DurationCase{"column_limit", minuteColumn, QStringLiteral("546:07"), 32767},
        DurationCase{"past_column_limit", minuteColumn, QStringLiteral("546:08"), std::nullopt,
                     QStringLiteral("연장시간을(를) 0:00~546:07 사이의 시간으로 입력하십시오.")},
        DurationCase{"decimal_hours", tenthsOfHours, QStringLiteral("1.5"), 90},
        DurationCase{"decimal_whole_hours", tenthsOfHours, QStringLiteral("2"), 120},
        DurationCase{"decimal_with_colon", tenthsOfHours, QStringLiteral("1:30"), std::nullopt,
                     QStringLiteral("연장시간을(를) 0.0~999.9 사이의 시간으로 입력하십시오.")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
