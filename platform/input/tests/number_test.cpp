#include "platform/input/number.h"
#include "platform/input/tests/reading_case.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace platform::input;
using inputtest::ReadingCase;
using inputtest::ReadsTyped;

TEST_P(ReadsTyped, ReadsOrRefusesByName)
{
    const ReadingCase &c = GetParam();
    const Reading r = c.read(c.typed);
    if (c.value) {
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.value, *c.value);
    } else {
        EXPECT_FALSE(r.ok) << r.value;
        EXPECT_EQ(r.message, c.message);
    }
}

namespace {

std::function<Reading(const QString &)> number(const NumberRule &rule)
{
    return [rule](const QString &typed) { return readNumber(typed, rule); };
}

const NumberRule payRule = amountRule(QStringLiteral("기본급여"));
const NumberRule recordRule = amountDigitsRule(QStringLiteral("상여금액"), 12);
const NumberRule refundRule = amountDigitsRule(QStringLiteral("소득세액"), 12, true);
const NumberRule ratePercentRule = rateRule(QStringLiteral("잔업수당"), 300);
const NumberRule daysRule = countRule(QStringLiteral("월 기준일수"), 1, 30);

const QString payNotNumber = QStringLiteral("기본급여을(를) 숫자로 입력하십시오.");
const QString payRange = QStringLiteral("기본급여을(를) 0~2,147,483,647 사이의 숫자로 입력하십시오.");

INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadsTyped,
    ::testing::Values(
        ReadingCase{"plain", number(payRule), QStringLiteral("2500000"), 2500000},
        ReadingCase{"grouped", number(payRule), QStringLiteral(" 2,500,000 "), 2500000},
        ReadingCase{"empty_is_zero", number(payRule), QStringLiteral("  "), 0},
        ReadingCase{"leading_zeros", number(payRule), QStringLiteral("007"), 7},
        ReadingCase{"misgrouped", number(payRule), QStringLiteral("1,2345"), std::nullopt, payNotNumber},
        ReadingCase{"short_group", number(payRule), QStringLiteral("1,23"), std::nullopt, payNotNumber},
        ReadingCase{"letters", number(payRule), QStringLiteral("abc"), std::nullopt, payNotNumber},
        ReadingCase{"trailing_letters", number(payRule), QStringLiteral("12abc"), std::nullopt, payNotNumber},
        ReadingCase{"exponent", number(payRule), QStringLiteral("1e20"), std::nullopt, payNotNumber},
        ReadingCase{"fraction", number(payRule), QStringLiteral("12.5"), std::nullopt, payNotNumber},
        ReadingCase{"percent_in_amount", number(payRule), QStringLiteral("150%"), std::nullopt, payNotNumber},
        ReadingCase{"minus_not_allowed", number(payRule), QStringLiteral("-5"), std::nullopt, payRange},
        ReadingCase{"int32_max", number(payRule), QStringLiteral("2,147,483,647"), 2147483647},
        ReadingCase{"int32_over", number(payRule), QStringLiteral("2147483648"), std::nullopt, payRange},
        ReadingCase{"twenty_nines", number(payRule), QStringLiteral("99999999999999999999"), std::nullopt, payRange},
        ReadingCase{"twelve_digits", number(recordRule), QStringLiteral("999,999,999,999"), 999999999999},
        ReadingCase{"thirteen_digits", number(recordRule), QStringLiteral("1000000000000"), std::nullopt,
                    QStringLiteral("상여금액을(를) 0~999,999,999,999 사이의 숫자로 입력하십시오.")},
        ReadingCase{"refund_negative", number(refundRule), QStringLiteral("-12,000"), -12000},
        ReadingCase{"refund_too_negative", number(refundRule), QStringLiteral("-1000000000000"), std::nullopt,
                    QStringLiteral("소득세액을(를) -999,999,999,999~999,999,999,999 사이의 숫자로 입력하십시오.")},
        ReadingCase{"rate_percent", number(ratePercentRule), QStringLiteral("150%"), 150},
        ReadingCase{"rate_fraction_rounds", number(ratePercentRule), QStringLiteral("12.5"), 13},
        ReadingCase{"rate_over", number(ratePercentRule), QStringLiteral("301 %"), std::nullopt,
                    QStringLiteral("잔업수당을(를) 0~300 사이의 숫자로 입력하십시오.")},
        ReadingCase{"rate_letters", number(ratePercentRule), QStringLiteral("%"), std::nullopt,
                    QStringLiteral("잔업수당을(를) 숫자로 입력하십시오.")},
        ReadingCase{"days_in_range", number(daysRule), QStringLiteral("22"), 22},
        ReadingCase{"days_zero", number(daysRule), QStringLiteral("0"), std::nullopt,
                    QStringLiteral("월 기준일수을(를) 1~30 사이의 숫자로 입력하십시오.")},
        ReadingCase{"days_missing", number(daysRule), QString(), std::nullopt, QStringLiteral("월 기준일수을(를) 입력하십시오.")}),
    inputtest::caseName);

TEST(ReadNumber, ARuleMayCarryItsOwnRangeMessage)
{
    NumberRule rule = countRule(QStringLiteral("일 기준시간"), 1, 16);
    rule.rangeMessage = QStringLiteral("기준시간이 16시을 초과 할 수 없습니다.");
    EXPECT_EQ(readNumber(QStringLiteral("17"), rule).message, rule.rangeMessage);
    EXPECT_EQ(readNumber(QStringLiteral("x"), rule).message, QStringLiteral("일 기준시간을(를) 숫자로 입력하십시오."));
}

// The one reader of decimal texts, for the text helpers and the grid's number cells alike.
TEST(DecimalNumber, ReadsPlainAndGroupedDecimalsAndNothingElse)
{
    const std::pair<const char *, std::optional<double>> cases[] = {
        {" 1,234,567.5 ", 1234567.5}, {"-12", -12}, {"+.5", 0.5}, {"5.", 5}, {"1e3", 1000}, {"2.5E-1", 0.25},
        {"1,2345", std::nullopt}, {"12,34", std::nullopt}, {"12a", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e", std::nullopt}, {".", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(decimalNumber(QString::fromUtf8(text)), value) << text;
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
