#include "platform/input/stored.h"
#include "platform/testing/storedtexts.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform::input;

namespace {

constexpr int kNo = -1;

// One text read as each stored form: the day (as yyyymmdd), the time (seconds) or the stamp
// (the day, then the seconds); kNo where the text is not that form.
struct StoredCase {
    const char *text;
    int day = kNo;
    int secs = kNo;
    int stampDay = kNo;
    int stampSecs = kNo;
};

int yyyymmdd(qint64 day)
{
    const QDate d = QDate::fromJulianDay(day);
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// The table every consumer of stored moments is tried on, read here as they read it.
TEST(StoredReader, TheOddTextsEveryConsumerIsTriedOn)
{
    for (const auto &odd : platform::testing::oddStoredTexts()) {
        SCOPED_TRACE(odd.what);
        const QString date = QString::fromUtf8(odd.date), time = QString::fromUtf8(odd.time);
        EXPECT_EQ(storedDayTime(date, time).has_value(), odd.punch);
        const auto secs = storedTime(time);
        EXPECT_EQ(secs ? *secs / 60 : -1, odd.boxMinutes);
    }
}

TEST(StoredReader, ReadsTheStoredFormsAndNothingElse)
{
    const StoredCase cases[] = {
        {"2026-03-10", 20260310},
        {"2024-02-29", 20240229},
        {"0001-01-01", 10101},
        {"9999-12-31", 99991231},
        {"2026-02-29"}, {"2026-04-31"}, {"2026-13-01"}, {"2026-00-10"}, {"2026-03-00"}, {"0000-01-01"},
        {"2026-3-10"}, {"2026-03-1"}, {"26-03-10"}, {" 2026-03-10"}, {"2026-03-10 "}, {"2026-03-10x"},
        {"2026/03/10"}, {"+026-03-10"}, {"2026-03-+1"}, {"２026-03-10"}, {""},
        {"12:30:15", kNo, 45015},
        {"00:00:00", kNo, 0},
        {"23:59:59", kNo, 86399},
        {"12:30:1x"}, {"12:30:15.5"}, {"12:30:60"}, {"12:60:00"}, {"24:00:00"}, {"9:05"}, {"9:05:00"},
        {" 12:30:00"}, {"12:30:00 "}, {"12:30"}, {"1230"}, {"12-30-15"}, {"+1:30:15"},
        {"2026-03-10 08:05:09", kNo, kNo, 20260310, 8 * 3600 + 5 * 60 + 9},
        {"2026-03-10 00:00:00", kNo, kNo, 20260310, 0},
        {"2026-03-10T08:05:09"}, {"2026-03-10  8:05:09"}, {"2026-03-10 08:05"}, {"2026-03-10 08:05:09.000"},
        {"2026-02-30 08:05:09"}, {"2026-03-10 25:00:00"}, {"2026-03-10 "},
    };
    for (const StoredCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto day = storedDay(text);
        const auto secs = storedTime(text);
        const auto stamp = storedStamp(text);
        EXPECT_EQ(day ? yyyymmdd(*day) : kNo, c.day) << c.text;
        EXPECT_EQ(storedDate(text).isValid(), c.day != kNo) << c.text;
        EXPECT_EQ(secs ? *secs : kNo, c.secs) << c.text;
        EXPECT_EQ(stamp ? yyyymmdd(stamp->day) : kNo, c.stampDay) << c.text;
        EXPECT_EQ(stamp ? stamp->secs : kNo, c.stampSecs) << c.text;
        // What is read is written back as it was.
        if (day) {
            EXPECT_EQ(storedDate(text).toString(Qt::ISODate), text);
        }
        if (secs) {
            EXPECT_EQ(storedTimeText(*secs), text);
        }
        if (stamp) {
            EXPECT_EQ(storedStampText(*stamp), text);
        }
    }
}

// A row's date and time columns: a missing time (empty) is the day's midnight; any other time
// and the date are read as the stored forms are.
TEST(StoredReader, ADayRowWithoutItsTimeIsItsMidnightAnAuthenticationIsNoMoment)
{
    const qint64 day = QDate(2026, 3, 10).toJulianDay();
    EXPECT_EQ(storedMoment(u"2026-03-10", u""), (Moment{day, 0}));
    EXPECT_EQ(storedMoment(u"2026-03-10", u"08:05:09"), (Moment{day, 29109}));
    EXPECT_EQ(storedMoment(u"2026-03-10", u"8:05:09"), std::nullopt);
    EXPECT_EQ(storedMoment(u"2026-03-10", u" "), std::nullopt);
    EXPECT_EQ(storedMoment(u"", u""), std::nullopt);
    EXPECT_EQ(storedMoment(u"2026-02-30", u""), std::nullopt);
    // An authentication always holds its time.
    EXPECT_EQ(storedDayTime(u"2026-03-10", u"08:05:09"), (Moment{day, 29109}));
    EXPECT_EQ(storedDayTime(u"2026-03-10", u""), std::nullopt);
    EXPECT_EQ(storedDayTime(u"2026-03-10", u"8:05"), std::nullopt);
    EXPECT_EQ((Moment{day, 29109}).minute() - (Moment{day - 1, 86399}).minute(), 486);
}

} // namespace
