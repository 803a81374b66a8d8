#include "platform/input/number.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform::input;

namespace {

struct NumberCase {
    const char *name;
    NumberRule rule;
    QString typed;
    std::optional<qint64> value; // nothing: refused with message
    QString message = {};
};

void PrintTo(const NumberCase &c, std::ostream *os) { *os << c.name; }

const NumberRule payRule = amountRule(QStringLiteral("기본급여"));
const NumberRule recordRule = amountDigitsRule(QStringLiteral("상여금액"), 12);
const NumberRule refundRule = amountDigitsRule(QStringLiteral("소득세액"), 12, true);
const NumberRule ratePercentRule = rateRule(QStringLiteral("잔업수당"), 300);
const NumberRule daysRule = countRule(QStringLiteral("월 기준일수"), 1, 30);

const QString payNotNumber = QStringLiteral("기본급여를 숫자로 입력 하십시오. ");
const QString payRange = QStringLiteral("기본급여를 0 ~ 2,147,483,647 사이의 숫자로 입력 하십시오. ");

class ReadNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumber, ReadsOrRefusesByName)
{
    const NumberCase &c = GetParam();
    const Reading r = readNumber(c.typed, c.rule);
    if (c.value) {
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.value, *c.value);
    } else {
        EXPECT_FALSE(r.ok) << r.value;
        EXPECT_EQ(r.message, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumber,
    ::testing::Values(
        NumberCase{"plain", payRule, QStringLiteral("2500000"), 2500000},
        NumberCase{"grouped", payRule, QStringLiteral(" 2,500,000 "), 2500000},
        NumberCase{"empty_is_zero", payRule, QStringLiteral("  "), 0},
        NumberCase{"leading_zeros", payRule, QStringLiteral("007"), 7},
        NumberCase{"misgrouped", payRule, QStringLiteral("1,2345"), std::nullopt, payNotNumber},
        NumberCase{"short_group", payRule, QStringLiteral("1,23"), std::nullopt, payNotNumber},
        NumberCase{"letters", payRule, QStringLiteral("abc"), std::nullopt, payNotNumber},
        NumberCase{"trailing_letters", payRule, QStringLiteral("12abc"), std::nullopt, payNotNumber},
        NumberCase{"exponent", payRule, QStringLiteral("1e20"), std::nullopt, payNotNumber},
        NumberCase{"fraction", payRule, QStringLiteral("12.5"), std::nullopt, payNotNumber},
        NumberCase{"percent_in_amount", payRule, QStringLiteral("150%"), std::nullopt, payNotNumber},
        NumberCase{"minus_not_allowed", payRule, QStringLiteral("-5"), std::nullopt, payRange},
        NumberCase{"int32_max", payRule, QStringLiteral("2,147,483,647"), 2147483647},
        NumberCase{"int32_over", payRule, QStringLiteral("2147483648"), std::nullopt, payRange},
        NumberCase{"twenty_nines", payRule, QStringLiteral("99999999999999999999"), std::nullopt, payRange},
        NumberCase{"twelve_digits", recordRule, QStringLiteral("999,999,999,999"), 999999999999},
        NumberCase{"thirteen_digits", recordRule, QStringLiteral("1000000000000"), std::nullopt,
                   QStringLiteral("상여금액을 0 ~ 999,999,999,999 사이의 숫자로 입력 하십시오. ")},
        NumberCase{"refund_negative", refundRule, QStringLiteral("-12,000"), -12000},
        NumberCase{"refund_too_negative", refundRule, QStringLiteral("-1000000000000"), std::nullopt,
                   QStringLiteral("소득세액을 -999,999,999,999 ~ 999,999,999,999 사이의 숫자로 입력 하십시오. ")},
        NumberCase{"rate_percent", ratePercentRule, QStringLiteral("150%"), 150},
        NumberCase{"rate_fraction_rounds", ratePercentRule, QStringLiteral("12.5"), 13},
        NumberCase{"rate_over", ratePercentRule, QStringLiteral("301 %"), std::nullopt,
                   QStringLiteral("잔업수당을 0 ~ 300 사이의 숫자로 입력 하십시오. ")},
        NumberCase{"rate_letters", ratePercentRule, QStringLiteral("%"), std::nullopt,
                   QStringLiteral("잔업수당을 숫자로 입력 하십시오. ")},
        NumberCase{"days_in_range", daysRule, QStringLiteral("22"), 22},
        NumberCase{"days_zero", daysRule, QStringLiteral("0"), std::nullopt,
                   QStringLiteral("월 기준일수를 1 ~ 30 사이의 숫자로 입력 하십시오. ")},
        NumberCase{"days_missing", daysRule, QString(), std::nullopt, QStringLiteral("월 기준일수를 입력 하십시오. ")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadNumber, ARuleMayCarryItsOwnRangeMessage)
{
    NumberRule rule = countRule(QStringLiteral("일 기준시간"), 1, 16);
    rule.rangeMessage = QStringLiteral("기준시간이 16시을 초과 할 수 없습니다.");
    EXPECT_EQ(readNumber(QStringLiteral("17"), rule).message, rule.rangeMessage);
    EXPECT_EQ(readNumber(QStringLiteral("x"), rule).message, QStringLiteral("일 기준시간을 숫자로 입력 하십시오. "));
}

TEST(ObjectParticle, FollowsTheLastSyllable)
{
    EXPECT_EQ(objectParticle(QStringLiteral("기본급여")), QStringLiteral("를"));
    EXPECT_EQ(objectParticle(QStringLiteral("식대금액")), QStringLiteral("을"));
    EXPECT_EQ(objectParticle(QStringLiteral("수당(1)")), QStringLiteral("을(를)"));
}

struct RegroupCase {
    const char *name;
    QString text;
    int cursor;
    QString shown;
    int shownCursor;
};

void PrintTo(const RegroupCase &c, std::ostream *os) { *os << c.name; }

class RegroupAmount : public ::testing::TestWithParam<RegroupCase> {};

TEST_P(RegroupAmount, KeepsEveryDigitAndTheCaret)
{
    const RegroupCase &c = GetParam();
    const Regrouped r = regroupAmount(c.text, c.cursor);
    EXPECT_EQ(r.text, c.shown);
    EXPECT_EQ(r.cursor, c.shownCursor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegroupAmount,
    ::testing::Values(
        // "2,500" with a fifth digit typed at the end
        RegroupCase{"fifth_digit", QStringLiteral("2,5000"), 6, QStringLiteral("25,000"), 6},
        RegroupCase{"typed_in_the_middle", QStringLiteral("2,5100"), 4, QStringLiteral("25,100"), 4},
        RegroupCase{"digit_deleted", QStringLiteral("2,50"), 4, QStringLiteral("250"), 3},
        RegroupCase{"first_digit_before_group", QStringLiteral("92,500"), 1, QStringLiteral("92,500"), 1},
        RegroupCase{"typed_separator_ignored", QStringLiteral("1,2345"), 6, QStringLiteral("12,345"), 6},
        RegroupCase{"leading_zero", QStringLiteral("05"), 2, QStringLiteral("5"), 1},
        RegroupCase{"lone_zero", QStringLiteral("0"), 1, QStringLiteral("0"), 1},
        RegroupCase{"minus", QStringLiteral("-12345"), 6, QStringLiteral("-12,345"), 7},
        RegroupCase{"minus_after_blanks", QStringLiteral(" -12345"), 7, QStringLiteral("-12,345"), 7},
        RegroupCase{"letters_stay", QStringLiteral("12345a"), 6, QStringLiteral("12345a"), 6}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
