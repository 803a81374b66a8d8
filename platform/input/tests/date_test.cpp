#include "platform/input/date.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform::input;

namespace {

struct DateCase {
    const char *name;
    QString typed;
    std::optional<QDate> date; // nothing: refused with message
    QString message = {};
};

void PrintTo(const DateCase &c, std::ostream *os) { *os << c.name; }

const QString notADate = QStringLiteral("휴일일자을(를) 날짜로 입력하십시오.");

class ReadDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(ReadDate, ReadsOrRefusesByName)
{
    const DateCase &c = GetParam();
    const Reading r = readDate(c.typed, QStringLiteral("휴일일자"), {QDate(1900, 1, 1), QDate(2099, 12, 31)});
    if (c.date) {
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(QDate::fromJulianDay(r.value), *c.date);
        EXPECT_EQ(dateText(r.value), c.date->toString(Qt::ISODate));
    } else {
        EXPECT_FALSE(r.ok) << dateText(r.value).toStdString();
        EXPECT_EQ(r.message, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDate,
    ::testing::Values(
        DateCase{"dashes", QStringLiteral("2026-05-05"), QDate(2026, 5, 5)},
        DateCase{"dots", QStringLiteral("2026.05.05"), QDate(2026, 5, 5)},
        DateCase{"slashes", QStringLiteral("2026/05/05"), QDate(2026, 5, 5)},
        DateCase{"eight_digits", QStringLiteral("20260505"), QDate(2026, 5, 5)},
        DateCase{"single_digit_parts", QStringLiteral(" 2026-5-5 "), QDate(2026, 5, 5)},
        DateCase{"leap_day", QStringLiteral("2028-02-29"), QDate(2028, 2, 29)},
        DateCase{"first_day", QStringLiteral("1900-01-01"), QDate(1900, 1, 1)},
        DateCase{"february_30", QStringLiteral("2026-02-30"), std::nullopt, notADate},
        DateCase{"no_leap_day", QStringLiteral("20270229"), std::nullopt, notADate},
        DateCase{"month_13", QStringLiteral("2026-13-01"), std::nullopt, notADate},
        DateCase{"day_0", QStringLiteral("2026.05.00"), std::nullopt, notADate},
        DateCase{"mixed_separators", QStringLiteral("2026-05.05"), std::nullopt, notADate},
        DateCase{"seven_digits", QStringLiteral("2026055"), std::nullopt, notADate},
        DateCase{"two_digit_year", QStringLiteral("26-05-05"), std::nullopt, notADate},
        DateCase{"letters", QStringLiteral("abc"), std::nullopt, notADate},
        DateCase{"before_range", QStringLiteral("1899-12-31"), std::nullopt,
                 QStringLiteral("휴일일자을(를) 1900-01-01~2099-12-31 사이의 날짜로 입력하십시오.")},
        DateCase{"after_range", QStringLiteral("21000101"), std::nullopt,
                 QStringLiteral("휴일일자을(를) 1900-01-01~2099-12-31 사이의 날짜로 입력하십시오.")},
        DateCase{"empty", QStringLiteral("  "), std::nullopt, QStringLiteral("휴일일자을(를) 입력하십시오.")}),
    [](const auto &info) { return std::string(info.param.name); });

struct LineCase {
    const char *name;
    QString pasted;
    bool password;
    QString kept;
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class OneLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(OneLine, KeepsWhatTheBoxShows)
{
    EXPECT_EQ(oneLineText(GetParam().pasted, GetParam().password), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneLine,
    ::testing::Values(LineCase{"plain", QStringLiteral("홍길동"), false, QStringLiteral("홍길동")},
                      LineCase{"trailing_break", QStringLiteral("홍길동\r\n"), false, QStringLiteral("홍길동")},
                      LineCase{"inner_break", QStringLiteral("잔\n업"), false, QStringLiteral("잔 업")},
                      LineCase{"inner_crlf_and_tab", QStringLiteral("서울\r\n\t중구"), false, QStringLiteral("서울 중구")},
                      LineCase{"typed_blanks_stay", QStringLiteral(" 홍 길동 "), false, QStringLiteral(" 홍 길동 ")},
                      LineCase{"password_trailing", QStringLiteral("5678\n"), true, QStringLiteral("5678")},
                      LineCase{"password_inner", QStringLiteral("56\t78"), true, QStringLiteral("5678")},
                      LineCase{"only_breaks", QStringLiteral("\n\r\n"), false, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DateText, WritesEveryDayOfTheKindAndNothingForNoDay)
{
    EXPECT_EQ(dateText(QDate(2026, 5, 5).toJulianDay()), QStringLiteral("2026-05-05"));
    EXPECT_EQ(dateText(QDate(1900, 1, 1).toJulianDay()), QStringLiteral("1900-01-01"));
    EXPECT_EQ(dateText(QDate(9999, 12, 31).toJulianDay()), QStringLiteral("9999-12-31"));
    EXPECT_EQ(dateText(QDate(999, 3, 4).toJulianDay()), QDate(999, 3, 4).toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(dateText(QDate().toJulianDay()), QString());
}

TEST(ShortDateText, TheYearsLastTwoDigitsAndNothingForNoDay)
{
    struct Case {
        QDate day;
        const char16_t *text;
    };
    for (const Case &c : {Case{QDate(2026, 5, 5), u"26-05-05"}, Case{QDate(2000, 12, 31), u"00-12-31"},
                          Case{QDate(1999, 1, 9), u"99-01-09"}, Case{QDate(9999, 12, 31), u"99-12-31"},
                          Case{QDate(905, 3, 4), u"05-03-04"}, Case{QDate(7, 10, 20), u"07-10-20"}})
        EXPECT_EQ(shortDateText(c.day.toJulianDay()), QString::fromUtf16(c.text)) << c.day.toString().toStdString();
    EXPECT_EQ(shortDateText(QDate().toJulianDay()), QString());
}

} // namespace
