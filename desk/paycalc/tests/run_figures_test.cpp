// Figures of a pay run that a slip in its reading or storing would change without a refusal:
// the period's last day, amounts with tenths of a won, and a recalculated month's own deductions.
#include "desk/paycalc/modPayCalc.h"
#include "desk/paycalc/tests/pay_fixture.h"

#include <gtest/gtest.h>

namespace run_figures {

const QString kFebruary = QStringLiteral("2026-02-01");

class PayRunFigures : public paytest::PayFixture {
protected:
    void SetUp() override
    {
        PayFixture::SetUp();
        for (const char *paytype : {"E04001", "E04003"})
            addRule(QLatin1String(paytype), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    }

    // The employees calculated as the dialog calculates them: one run, committed at its end.
    void calc(const QStringList &employees, const QString &month = kFebruary)
    {
        modPayCalc::PayRun run(month, QStringLiteral("admin"));
        for (const QString &empid : employees)
            ASSERT_EQ(run.calculate(empid), QString()) << empid.toStdString();
        run.finish();
    }
};

// Every employee's days are read to the period's end inclusive: one with whole numbers only,
// and one with a day the file holds a null in, whose days the engine sums.
TEST_F(PayRunFigures, ThePeriodsLastDayCountsForEveryEmployee)
{
    const QStringList employees{QStringLiteral("1001"), QStringLiteral("1002")};
    for (const QString &id : employees) {
        addEmployee(id, QStringLiteral("사원") + id);
        addBase(id, {2000000, 1000, 10000, 0, 0, 0, 0});
        addAttend(id, QStringLiteral("2026-02-02"), {{"jobtime", 480}});
        addAttend(id, QStringLiteral("2026-02-28"), {{"jobtime", 60}, {"ovetime", 30}});   // the last day
        addAttend(id, QStringLiteral("2026-03-01"), {{"jobtime", 999}, {"ovetime", 999}});  // after the period
    }
    db().exec(QStringLiteral("update TEAttend set etctime=null where attid='1002' and attdate='2026-02-02'"));
    calc(employees);
    for (const QString &id : employees) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(recordValue(id, kFebruary, QStringLiteral("ovetime1")).toLongLong(), 480 + 60);
        EXPECT_EQ(recordValue(id, kFebruary, QStringLiteral("ovetime3")).toLongLong(), 30);
    }
}

// 13.7 hours at 1,095 won are 15,001.5 won, and a deduction of 15,001.5 carried from the month
// before stays 15,001.5: neither is cut to the whole won.
TEST_F(PayRunFigures, AnAmountWithTenthsIsStoredWithItsTenths)
{
    addEmployee(QStringLiteral("1001"), QStringLiteral("홍길동"), {{"paytype", QStringLiteral("E04003")}});
    addBase(QStringLiteral("1001"), {0, 0, 1095, 0, 0, 0, 0});
    addAttend(QStringLiteral("1001"), QStringLiteral("2026-02-02"), {{"jobtime", 822}});
    addRecord(QStringLiteral("1001"), QStringLiteral("2026-01-01"), {{"minpay1", 15001.5}}, QStringLiteral("E04003"));
    calc({QStringLiteral("1001")});
    for (const char *column : {"workpay", "minpay1"}) {
        const QVariant stored = recordValue(QStringLiteral("1001"), kFebruary, QLatin1String(column));
        EXPECT_EQ(stored.toString(), QStringLiteral("15001.5")) << column;
    }
}

// A month calculated again keeps its own record's deductions, whatever an earlier month carried.
TEST_F(PayRunFigures, ARecalculatedMonthKeepsItsOwnDeductions)
{
    addFebruaryPay();   // 1001: 30,000 income tax in February, 1,970,000 net
    addBase(QStringLiteral("1001"), {2000000, 1000, 10000, 0, 0, 0, 0});
    addRecord(QStringLiteral("1001"), QStringLiteral("2026-01-01"), {{"mintax1", 12000}});
    calc({QStringLiteral("1001")});
    EXPECT_EQ(recordValue(QStringLiteral("1001"), kFebruary, QStringLiteral("mintax1")).toLongLong(), 30000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), kFebruary, QStringLiteral("sumpay5")).toLongLong(), 30000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), kFebruary, QStringLiteral("sumpay6")).toLongLong(), 1970000);
}

} // namespace run_figures
