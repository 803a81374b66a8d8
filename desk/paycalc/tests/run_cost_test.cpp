// What a month's pay run costs the engine as the employees grow: the same for each employee
// however many there are, counted in the engine's steps (which do not hang on the machine's
// speed), with every table read whole or sorted once a run, never once an employee.
#include "core/modMain.h"
#include "desk/paycalc/modPayCalc.h"
#include "desk/paycalc/tests/pay_fixture.h"
#include "platform/testing/queryplan.h"

#include <gtest/gtest.h>

namespace {

class PayRunCost : public paytest::PayFixture {
protected:
    // Employees from..to - 1 with a pay base, a year's allowance and 20 days of February.
    void addEmployees(int from, int to)
    {
        platform::db::Transaction tx(db());
        for (int e = from; e < to; ++e) {
            const QString id = QString::number(1000 + e);
            addEmployee(id, QStringLiteral("사원") + id);
            addBase(id, {2500000, 100000, 12500, 1, 0, 1, 3});
            addEmployeeBonus(id, QStringLiteral("2026-01-01"), {QStringLiteral("00001")}, {50000});
            for (int d = 1; d <= 20; ++d)
                addAttend(id, QStringLiteral("2026-02-%1").arg(d, 2, 10, QLatin1Char('0')),
                          {{"jobtime", 480}, {"ovetime", (e + d) % 90}, {"lattime", d % 7 == 0 ? 5 : 0}});
        }
        tx.commit();
    }

    // The steps of a month's first run over employees 0..count - 1.
    qint64 stepsOfARun(int count)
    {
        db().exec(QStringLiteral("delete from TEIncome"));
        platform::testing::EngineWatch watch(modMain::DbConn());
        modPayCalc::PayRun run(QStringLiteral("2026-02-01"), QStringLiteral("admin"));
        for (int e = 0; e < count; ++e)
            EXPECT_EQ(run.calculate(QString::number(1000 + e)), QString());
        run.finish();
        for (const QString &sql : watch.statements()) {
            if (!platform::testing::unindexedSteps(db(), sql).isEmpty()) {
                EXPECT_EQ(watch.runs(sql), 1) << sql.toStdString();
            }
        }
        return watch.steps();
    }
};

TEST_F(PayRunCost, EachEmployeeCostsTheSameHoweverManyThereAre)
{
    addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    addCatalogue(QStringLiteral("2026-01-01"), {QStringLiteral("00001")}, {QStringLiteral("직책수당")});
    addEmployees(0, 50);
    const double fifty = double(stepsOfARun(50)) / 50;
    addEmployees(50, 200);
    const double twoHundred = double(stepsOfARun(200)) / 200;
    EXPECT_LT(twoHundred, fifty * 1.05) << fifty << " steps an employee of 50, " << twoHundred << " of 200";
}

} // namespace
