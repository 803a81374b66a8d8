#include "desk/paycalc/modPayCalc.h"
#include "desk/paycalc/tests/pay_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using modPayCalc::PayInputs;
using modPayCalc::PayResult;

namespace {

// Expected figures, in whole won unless the name says tenths.
struct Expect {
    qint64 workdate = 0;
    qint64 workpayTenths = 0;
    qint64 monpay = 0, foodpay = 0;
    qint64 ovepay2 = 0, ovepay3 = 0, ovepay4 = 0, ovepay5 = 0, ovepay6 = 0, ovepay7 = 0;
    qint64 ovetime2 = 0, ovetime8 = 0;
    std::array<qint64, 7> sumpay{};
};

struct Case {
    const char *name;
    PayInputs in;
    Expect out;
};

PayInputs monthly(int periodDays = 31)
{
    PayInputs in;
    in.paytype = QStringLiteral("E04001");
    in.periodDays = periodDays;
    in.base.salepay = 2000000;
    in.base.datepay = 80000;
    in.base.timepay = 10000;
    return in;
}

PayInputs with(PayInputs in, const std::function<void(PayInputs &)> &change)
{
    change(in);
    return in;
}

class ComputePay : public ::testing::TestWithParam<Case> {};

TEST_P(ComputePay, WorksOutTheRecordByHand)
{
    const Case &c = GetParam();
    const PayResult r = modPayCalc::computePay(c.in);
    const Expect &e = c.out;
    EXPECT_EQ(r.workdate, e.workdate);
    EXPECT_EQ(r.workpay, e.workpayTenths);
    EXPECT_EQ(r.monpay, e.monpay * 10);
    EXPECT_EQ(r.foodpay, e.foodpay * 10);
    EXPECT_EQ(r.ovepay[2], e.ovepay2 * 10);
    EXPECT_EQ(r.ovepay[3], e.ovepay3 * 10);
    EXPECT_EQ(r.ovepay[4], e.ovepay4 * 10);
    EXPECT_EQ(r.ovepay[5], e.ovepay5 * 10);
    EXPECT_EQ(r.ovepay[6], e.ovepay6 * 10);
    EXPECT_EQ(r.ovepay[7], e.ovepay7 * 10);
    EXPECT_EQ(r.ovetime[2], e.ovetime2);
    EXPECT_EQ(r.ovetime[8], e.ovetime8);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(r.sumpay[k], e.sumpay[k]) << "sumpay" << k;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComputePay,
    ::testing::Values(
        // Monthly, whole period: the salary and, with option3 and no absence, one day's pay.
        Case{"MonthlyFull", with(monthly(), [](PayInputs &in) { in.base.option3 = 1; }),
             {.workdate = 31, .workpayTenths = 20000000, .monpay = 80000,
              .sumpay = {0, 2080000, 0, 0, 0, 0, 2080000}}},
        // Joined on day 10 of 31: 9 days outside, 22 days at the daily pay, no monthly leave.
        Case{"MonthlyJoinedLate", with(monthly(), [](PayInputs &in) { in.base.option3 = 1; in.daysOutside = 9; }),
             {.workdate = 22, .workpayTenths = 17600000, .sumpay = {0, 1760000, 0, 0, 0, 0, 1760000}}},
        // option4 = 3 and seven late days: two days' pay; early leave costs nothing then.
        Case{"LateDaysCostDays",
             with(monthly(),
                  [](PayInputs &in) {
                      in.base.option4 = 3;
                      in.rule.latlog = 1;
                      in.rule.earlog = 1;
                      in.attend.lattime = 200;
                      in.attend.eartime = 30;
                      in.attend.lateDays = 7;
                  }),
             {.workdate = 31, .workpayTenths = 20000000, .ovepay2 = -160000, .ovetime2 = 230,
              .sumpay = {0, 2000000, 0, 0, 0, 0, 2000000}}},
        // option4 = 0: 45 late and 30 early minutes are 1.2 hours at 1,300.
        Case{"LateMinutesCostHours",
             with(monthly(),
                  [](PayInputs &in) {
                      in.base.timepay = 1300;
                      in.rule.latlog = 1;
                      in.rule.earlog = 1;
                      in.attend.lattime = 45;
                      in.attend.eartime = 30;
                  }),
             {.workdate = 31, .workpayTenths = 20000000, .ovepay2 = -1560, .ovetime2 = 75,
              .sumpay = {0, 2000000, 0, 0, 0, 0, 2000000}}},
        // 150 % of 90 minutes is 2.25 hours, cut to 2.2: 2.2 x 1,300 = 2,860.
        Case{"OvertimeRate",
             with(monthly(),
                  [](PayInputs &in) {
                      in.base.timepay = 1300;
                      in.rule.overate = 150;
                      in.attend.ovetime = 90;
                  }),
             {.workdate = 31, .workpayTenths = 20000000, .ovepay3 = 2860,
              .sumpay = {0, 2000000, 2860, 0, 0, 0, 2002860}}},
        // 0.7 hours at 1,300 is exactly 910, never 909.
        Case{"TenthsAreExact",
             with(monthly(),
                  [](PayInputs &in) {
                      in.base.timepay = 1300;
                      in.rule.overate = 100;
                      in.attend.alptime = 12;
                      in.attend.ovetime = 30;
                  }),
             {.workdate = 31, .workpayTenths = 20000000, .ovepay3 = 910,
              .sumpay = {0, 2000000, 910, 0, 0, 0, 2000910}}},
        // Night at 50 % and the three special-day rates.
        Case{"NightAndHolidayRates",
             with(monthly(),
                  [](PayInputs &in) {
                      in.rule.etcrate = 50;
                      in.rule.sptrate = 150;
                      in.rule.sptoverate = 200;
                      in.rule.sptallrate = 250;
                      in.attend.etctime = 120;
                      in.attend.spttime = 480;
                      in.attend.spotime = 60;
                      in.attend.spatime = 30;
                  }),
             {.workdate = 31, .workpayTenths = 20000000, .ovepay4 = 10000, .ovepay5 = 152000,
              .sumpay = {0, 2000000, 162000, 0, 0, 0, 2162000}}},
        // Absences counted (two absent days and one lost weekly holiday) cost three days and
        // the monthly leave; the work total never goes below 0.
        Case{"AbsencesCounted",
             with(monthly(),
                  [](PayInputs &in) {
                      in.base.option3 = 1;
                      in.rule.abslog = 1;
                      in.attend.mindate = 2;
                      in.attend.plsdate = 1;
                  }),
             {.workdate = 31, .workpayTenths = 20000000, .ovepay7 = -240000,
              .sumpay = {0, 2000000, 0, 0, 0, 0, 2000000}}},
        // The absence deduction comes off the work total: 10 hours of overtime (13,000) less one
        // absent day (5,000).
        Case{"AbsenceComesOffTheWorkTotal",
             with(monthly(),
                  [](PayInputs &in) {
                      in.base.datepay = 5000;
                      in.base.timepay = 1300;
                      in.rule.overate = 100;
                      in.rule.abslog = 1;
                      in.attend.ovetime = 600;
                      in.attend.mindate = 1;
                  }),
             {.workdate = 31, .workpayTenths = 20000000, .ovepay3 = 13000, .ovepay7 = -5000,
              .sumpay = {0, 2000000, 8000, 0, 0, 0, 2008000}}},
        // abslog 0: absences cost nothing and the monthly leave is paid.
        Case{"AbsencesIgnored",
             with(monthly(),
                  [](PayInputs &in) {
                      in.base.option3 = 1;
                      in.attend.mindate = 2;
                  }),
             {.workdate = 31, .workpayTenths = 20000000, .monpay = 80000,
              .sumpay = {0, 2080000, 0, 0, 0, 0, 2080000}}},
        // Daily: days off plus days present, weekly holidays paid with option2, no absence cost.
        Case{"Daily",
             with(monthly(),
                  [](PayInputs &in) {
                      in.paytype = QStringLiteral("E04002");
                      in.base.option2 = 1;
                      in.rule.abslog = 1;
                      in.attend.mindate = 1;
                      in.attend.plsdate = 4;
                      in.attend.holdate = 8;
                      in.attend.attends = 19;
                  }),
             {.workdate = 27, .workpayTenths = 21600000, .ovepay6 = 320000, .ovetime8 = 4,
              .sumpay = {0, 2160000, 320000, 0, 0, 0, 2480000}}},
        // Hourly: hours cut to a tenth; a half won is kept in the amount and cut from the total.
        Case{"HourlyKeepsTheExactAmount",
             with(monthly(),
                  [](PayInputs &in) {
                      in.paytype = QStringLiteral("E04003");
                      in.base.timepay = 1305;
                      in.attend.jobtime = 42;
                      in.attend.attends = 1;
                  }),
             {.workdate = 1, .workpayTenths = 9135, .sumpay = {0, 910, 0, 0, 0, 0, 910}}},
        // A pay type whose item is not 1 or 2 is paid by the hour.
        Case{"OtherPayTypeIsHourly",
             with(monthly(),
                  [](PayInputs &in) {
                      in.paytype = QStringLiteral("E04009");
                      in.attend.jobtime = 600;
                      in.attend.attends = 2;
                  }),
             {.workdate = 2, .workpayTenths = 1000000, .sumpay = {0, 100000, 0, 0, 0, 0, 100000}}},
        // A meal amount above 32,767 is an ordinary amount.
        Case{"MealPay",
             with(monthly(),
                  [](PayInputs &in) {
                      in.rule.foodpay = 40000;
                      in.attend.foodDays = 20;
                  }),
             {.workdate = 31, .workpayTenths = 20000000, .foodpay = 800000,
              .sumpay = {0, 2800000, 0, 0, 0, 0, 2800000}}},
        // Allowances and carried deductions, each total cut to 10 won.
        Case{"AllowancesAndDeductions",
             with(monthly(),
                  [](PayInputs &in) {
                      in.bonus = {100000, 55555};
                      in.minpay = {100050, 20000};
                      in.mintax = {300000, 30000};
                  }),
             {.workdate = 31, .workpayTenths = 20000000,
              .sumpay = {0, 2000000, 0, 155550, 12000, 33000, 2110550}}},
        // Deductions above the pay leave a negative net pay.
        Case{"NegativeNet",
             with(monthly(),
                  [](PayInputs &in) {
                      in.base.salepay = 10000;
                      in.mintax = {500000};
                  }),
             {.workdate = 31, .workpayTenths = 100000, .sumpay = {0, 10000, 0, 0, 0, 50000, -40000}}}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(PayMoney, CutsAndRounds)
{
    EXPECT_EQ(payMoney::tens(123459), 12340);   // 12,345.9 is stored as 12,340
    EXPECT_EQ(payMoney::tens(-5000), 0);
    EXPECT_EQ(payMoney::hourTenths(75), 12);
    EXPECT_EQ(payMoney::ratedHourTenths(90, 150), 22);
    EXPECT_EQ(payMoney::roundedHourTenths(15), 2);   // 0.25 hours: halves to the even tenth
    EXPECT_EQ(payMoney::roundedHourTenths(9), 2);    // 0.15 hours
    EXPECT_EQ(payMoney::roundedHourTenths(90), 15);
    EXPECT_EQ(payMoney::blankZero(-123450), QStringLiteral("-12,345"));
    EXPECT_EQ(payMoney::blankZero(9135), QStringLiteral("914"));
    EXPECT_EQ(payMoney::blankZero(-9135), QStringLiteral("-914"));
    EXPECT_EQ(payMoney::blankZero(0), QString());
    EXPECT_EQ(payMoney::withZero(0), QStringLiteral("0"));
    EXPECT_EQ(payMoney::hours(123), QStringLiteral("12.3"));
    EXPECT_EQ(payMoney::read(QVariant(913.5)), 9135);
    EXPECT_EQ(payMoney::stored(9135), QVariant(913.5));
    EXPECT_EQ(payMoney::stored(-9130), QVariant(qint64(-913)));
}

} // namespace
