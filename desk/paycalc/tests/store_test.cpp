#include "core/modError.h"
#include "desk/paycalc/modPayCalc.h"
#include "desk/paycalc/tests/pay_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

using paytest::PayFixture;

class PayStore : public PayFixture {
protected:
    // A monthly employee with a pay rule and a pay base.
    void monthlyEmployee(const QString &empid, const QString &joined = QStringLiteral("2020-01-01"))
    {
        addEmployee(empid, QStringLiteral("홍길동"), {{"insdate", joined}});
        if (count(QStringLiteral("select count(*) from TEPaySet")) == 0)
            addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
        addBase(empid, {2000000, 1000, 10000, 0, 0, 0, 0});
    }
    // The employee calculated as the dialog calculates: in a run, committed at its end.
    QString calc(const QString &empid, const QString &month)
    {
        modPayCalc::PayRun run(month, QStringLiteral("admin"));
        const QString remark = run.calculate(empid);
        run.finish();
        return remark;
    }
};

struct PeriodCase {
    int closingDay;
    const char *month;
    const char *start;
    const char *end;
    int days;
};

class PayPeriods : public PayStore, public ::testing::WithParamInterface<PeriodCase> {};

// An employee who joins on the ninth day after the period start has nine days outside; the
// rest of the period is paid by the day.
TEST_P(PayPeriods, PaysTheDaysOfTheWorkPeriod)
{
    const PeriodCase &c = GetParam();
    setClosingDay(c.closingDay);
    const auto context = modPayCalc::monthContext(QString::fromLatin1(c.month));
    EXPECT_EQ(context.period.start, QString::fromLatin1(c.start));
    EXPECT_EQ(context.period.end, QString::fromLatin1(c.end));
    monthlyEmployee(QStringLiteral("1001"), modError::DateText(modError::ParseDate(context.period.start).addDays(9)));
    ASSERT_EQ(calc(QStringLiteral("1001"), QString::fromLatin1(c.month)), QString());
    EXPECT_EQ(recordValue(QStringLiteral("1001"), QString::fromLatin1(c.month), QStringLiteral("workdate")).toInt(),
              c.days - 9);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), QString::fromLatin1(c.month), QStringLiteral("workpay")).toInt(),
              (c.days - 9) * 1000);
}

INSTANTIATE_TEST_SUITE_P(ClosingDays, PayPeriods,
                         ::testing::Values(PeriodCase{0, "2026-02-01", "2026-02-01", "2026-02-28", 28},
                                           PeriodCase{1, "2024-02-01", "2024-02-01", "2024-02-29", 29},
                                           PeriodCase{25, "2024-03-01", "2024-02-26", "2024-03-25", 29},
                                           PeriodCase{25, "2026-03-01", "2026-02-26", "2026-03-25", 28},
                                           PeriodCase{28, "2024-03-01", "2024-02-29", "2024-03-28", 29},
                                           PeriodCase{28, "2023-03-01", "2023-03-01", "2023-03-28", 28},
                                           PeriodCase{31, "2024-02-01", "2024-02-01", "2024-02-29", 29},
                                           PeriodCase{31, "2023-03-01", "2023-03-01", "2023-03-31", 31}));

TEST_F(PayStore, RecalculationRewritesOneRecordAndKeepsItsDeductions)
{
    monthlyEmployee(QStringLiteral("1001"));
    const QString month = QStringLiteral("2026-02-01");
    ASSERT_EQ(calc(QStringLiteral("1001"), month), QString());
    db().exec(QStringLiteral("update TEIncome set mintax1=30005,minpay2=1000,memo='확인',sumpay5=0"));
    ASSERT_EQ(calc(QStringLiteral("1001"), month), QString());

    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome")), 1);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("mintax1")).toInt(), 30005);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("memo")).toString(), QString());
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("sumpay4")).toInt(), 1000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("sumpay5")).toInt(), 30000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("sumpay6")).toInt(), 2000000 - 1000 - 30000);
}

TEST_F(PayStore, NewMonthCarriesTheLatestDeductionsAndIgnoresClosedEarlierMonths)
{
    monthlyEmployee(QStringLiteral("1001"));
    addRecord(QStringLiteral("1001"), QStringLiteral("2026-01-01"),
              {{"mintax1", 12000}, {"minpay3", 500}, {"clsdate", QStringLiteral("2026-02-05")}});
    ASSERT_EQ(calc(QStringLiteral("1001"), QStringLiteral("2026-02-01")), QString());
    EXPECT_EQ(recordValue(QStringLiteral("1001"), QStringLiteral("2026-02-01"), QStringLiteral("mintax1")).toInt(), 12000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), QStringLiteral("2026-02-01"), QStringLiteral("sumpay6")).toInt(),
              2000000 - 500 - 12000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), QStringLiteral("2026-02-01"), QStringLiteral("regid")).toString(),
              QStringLiteral("admin"));
}

TEST_F(PayStore, ClosedRecordOfTheMonthIsRefusedAndKept)
{
    monthlyEmployee(QStringLiteral("1001"));
    addRecord(QStringLiteral("1001"), QStringLiteral("2026-02-01"),
              {{"sumpay1", 777}, {"clsdate", QStringLiteral("2026-03-01")}});
    EXPECT_EQ(calc(QStringLiteral("1001"), QStringLiteral("2026-02-01")), QStringLiteral("개인설정 오류"));
    EXPECT_EQ(recordValue(QStringLiteral("1001"), QStringLiteral("2026-02-01"), QStringLiteral("sumpay1")).toInt(), 777);
}

TEST_F(PayStore, RefusalsNameTheMissingSetting)
{
    EXPECT_EQ(calc(QStringLiteral("9999"), QStringLiteral("2026-02-01")), QStringLiteral("사원정보 오류"));
    addEmployee(QStringLiteral("1002"), QStringLiteral("김철수"));
    EXPECT_EQ(calc(QStringLiteral("1002"), QStringLiteral("2026-02-01")), QStringLiteral("급여설정 오류"));
    addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 100, 0, 0, 0, 0, 40000, 0, 0, 0});
    EXPECT_EQ(calc(QStringLiteral("1002"), QStringLiteral("2026-02-01")), QStringLiteral("개인설정 오류"));
    addBase(QStringLiteral("1002"), {1000000, 1000, 1000, 0, 0, 0, 0});
    // A rate beyond the 16-bit range is a general error; nothing is stored.
    db().exec(QStringLiteral("update TEPaySet set overate=40000"));
    EXPECT_EQ(calc(QStringLiteral("1002"), QStringLiteral("2026-02-01")), QStringLiteral("일반접속 오류"));
    // A setting valid only from after the period is not in force.
    db().exec(QStringLiteral("update TEPaySet set overate=100,insdate='2026-03-01'"));
    EXPECT_EQ(calc(QStringLiteral("1002"), QStringLiteral("2026-02-01")), QStringLiteral("급여설정 오류"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome")), 0);
}

// A joining or leaving date that cannot be read would otherwise pay the whole period.
TEST_F(PayStore, AnUnreadableJoiningOrLeavingDateIsRefusedAndNothingStored)
{
    addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    const std::pair<const char *, const char *> cases[] = {
        {"2020-13-01", ""}, {"", ""}, {"2020-01-01", "2026-02-30"}, {"2020-01-01", "퇴사"}};
    int n = 0;
    for (const auto &[joined, left] : cases) {
        const QString id = QString::number(2001 + n++);
        addEmployee(id, QStringLiteral("김민수"),
                    {{"insdate", QString::fromUtf8(joined)}, {"enddate", QString::fromUtf8(left)}});
        addBase(id, {2000000, 1000, 10000, 0, 0, 0, 0});
        EXPECT_EQ(calc(id, QStringLiteral("2026-02-01")), QStringLiteral("일반접속 오류")) << joined << "|" << left;
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome")), 0);
    monthlyEmployee(QStringLiteral("1001"));
    EXPECT_EQ(calc(QStringLiteral("1001"), QStringLiteral("2026-02-01")), QString());
}

// A run commits once; an employee whose record cannot be written is rolled back alone. When
// the engine gives up the whole transaction with the failure, the run names the employees it
// lost rather than counting them stored.
TEST_F(PayStore, AFailingEmployeeInTheMiddleOfARunRollsBackAlone)
{
    const QStringList ids{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1004")};
    for (const QString &id : ids)
        monthlyEmployee(id);
    struct Case {
        const char *raise;
        QStringList committed;
        QStringList lost;
    };
    const Case cases[] = {
        {"abort", {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1004")}, {}},
        {"rollback", {QStringLiteral("1004")}, {QStringLiteral("1001"), QStringLiteral("1002")}},
    };
    const QString month = QStringLiteral("2026-02-01");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raise);
        db().exec(QStringLiteral("delete from TEIncome"));
        modMain::DbConn().exec(QStringLiteral("create temp trigger fail_1003 before insert on TEIncome when new.empid='1003' "
                                 "begin select raise(%1, 'disk gone'); end")
                      .arg(QLatin1String(c.raise)));
        QStringList failed;
        QStringList lost;
        {
            modPayCalc::PayRun run(month, QStringLiteral("admin"));
            for (const QString &id : ids) {
                try {
                    EXPECT_EQ(run.calculate(id), QString());
                } catch (const platform::db::DbError &) {
                    failed << id;
                }
            }
            run.finish();
            for (const auto &l : run.takeUndone()) {
                lost << l.id;
                EXPECT_EQ(l.remark, QStringLiteral("일반접속 오류"));
            }
        }
        EXPECT_EQ(failed, QStringList{QStringLiteral("1003")});
        EXPECT_EQ(lost, c.lost);
        platform::db::Connection reader;
        reader.open(db().path(), 1);
        QStringList committed;
        for (const auto &r : reader.rows(QStringLiteral("select empid from TEIncome order by empid")))
            committed << r.text(QStringLiteral("empid"));
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(recordValue(QStringLiteral("1004"), month, QStringLiteral("workpay")).toInt(), 2000000);
        modMain::DbConn().exec(QStringLiteral("drop trigger fail_1003"));
    }
}

// A run pays every employee by the settings it read at its start: it keeps the file from its first
// employee to its finish, however small the batches and short the hold it is given and however
// long it runs, so a pay base saved on another PC meanwhile waits for the run (here it gives up,
// busy) and is saved once the run is done; the employees after it are paid as those before.
TEST_F(PayStore, ARunKeepsTheFileSoASaveElsewhereWaitsAndChangesNoLaterPay)
{
    const QStringList ids{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")};
    for (const QString &id : ids)
        monthlyEmployee(id);
    const QString month = QStringLiteral("2026-02-01");
    platform::db::RunOptions options;
    options.batchRows = 1;
    options.hold = std::chrono::milliseconds(1);
    int batches = 0;
    options.beforeBatch = [&](int) { ++batches; };
    platform::db::Connection otherPc;
    otherPc.open(db().path(), 1);
    const auto raiseElsewhere = [&] {
        try {
            otherPc.exec(QStringLiteral("update TESaleSet set salepay = 3000000"));
            return true;
        } catch (const platform::db::DbError &e) {
            // Only the run's hold refuses it: any other failure is the test's own.
            if (e.code() != SQLITE_BUSY)
                throw;
            return false;
        }
    };
    {
        modPayCalc::PayRun run(month, QStringLiteral("admin"), options);
        for (const QString &id : ids) {
            ASSERT_EQ(run.calculate(id), QString()) << id.toStdString();
            // Longer than the hold of any other run: one that let go would do so with the next.
            if (id == ids.front()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(platform::db::BatchRun::kHoldMs + 100));
            } else if (id != ids.back()) {
                EXPECT_FALSE(raiseElsewhere()) << "saved while the run was under way, after " << id.toStdString();
            }
        }
        run.finish();
    }
    EXPECT_EQ(batches, 1) << "the run opened a batch again, reading its month anew";
    for (const QString &id : ids)
        EXPECT_EQ(recordValue(id, month, QStringLiteral("workpay")).toInt(), 2000000) << id.toStdString();
    EXPECT_TRUE(raiseElsewhere()) << "the save waited for the run only";
}

// With closing day 25 the period of January 2027 starts in 2026; the allowances still come
// from the pay month's year, placed by their codes in the catalogue's slots.
TEST_F(PayStore, AllowancesComeFromThePayMonthsYearBySlotCode)
{
    setClosingDay(25);
    monthlyEmployee(QStringLiteral("1001"));
    addCatalogue(QStringLiteral("2026-01-01"), {QStringLiteral("00001")}, {QStringLiteral("직책수당")});
    addCatalogue(QStringLiteral("2027-01-01"), {QStringLiteral("00002"), QStringLiteral("00003")},
                 {QStringLiteral("가족수당"), QStringLiteral("교통수당")});
    addEmployeeBonus(QStringLiteral("1001"), QStringLiteral("2026-01-01"), {QStringLiteral("00001")}, {99999});
    addEmployeeBonus(QStringLiteral("1001"), QStringLiteral("2027-01-01"),
                     {QStringLiteral("00003"), QStringLiteral("00009"), QStringLiteral("00002")}, {30000, 5000, 20000});
    ASSERT_EQ(calc(QStringLiteral("1001"), QStringLiteral("2027-01-01")), QString());
    const QString m = QStringLiteral("2027-01-01");
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("bonname1")).toString(), QStringLiteral("가족수당"));
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("bonus1")).toInt(), 20000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("bonus2")).toInt(), 30000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("sumpay3")).toInt(), 50000);
}

// Each kind of day counts where it belongs: regular and special-day work, days off, absences,
// weekly holidays, meal days and days with lateness, within the period only.
TEST_F(PayStore, AttendanceSumsFollowTheDayKinds)
{
    // Daily pay with the weekly-holiday pay, meal days without lateness, late days counted; the
    // three special-day rates differ, so that each kind of special-day minute shows in ovepay5.
    addEmployee(QStringLiteral("1001"), QStringLiteral("홍길동"), {{"paytype", QStringLiteral("E04002")}});
    addRule(QStringLiteral("E04002"), QStringLiteral("E06001"), {8, 100, 100, 100, 200, 300, 5000, 1, 1, 1});
    addBase(QStringLiteral("1001"), {0, 1000, 600, 1, 1, 0, 2});
    addAttend(QStringLiteral("1001"), QStringLiteral("2026-02-02"),
              {{"jobtime", 480}, {"gostime", 30}, {"alltime", 10}, {"ovetime", 60}, {"lattime", 5}});
    addAttend(QStringLiteral("1001"), QStringLiteral("2026-02-03"), {{"jobtime", 480}, {"etctime", 30}});
    // A special day: its minutes count as special-day work.
    addAttend(QStringLiteral("1001"), QStringLiteral("2026-02-07"),
              {{"jobtime", 300}, {"spatime", 300}, {"gostime", 20}, {"ovetime", 40}, {"etctime", 15}});
    addAttend(QStringLiteral("1001"), QStringLiteral("2026-02-08"), {{"holdate", 1}, {"plstime", 480}});
    addAttend(QStringLiteral("1001"), QStringLiteral("2026-02-09"), {{"mindate", 1}});
    addAttend(QStringLiteral("1001"), QStringLiteral("2026-02-28"), {{"jobtime", 60}});    // the period's last day
    addAttend(QStringLiteral("1001"), QStringLiteral("2026-03-01"), {{"jobtime", 999}});   // after the period

    const QString month = QStringLiteral("2026-02-01");
    ASSERT_EQ(calc(QStringLiteral("1001"), month), QString());
    const auto stored = [&](const char *column) {
        return recordValue(QStringLiteral("1001"), month, QLatin1String(column)).toLongLong();
    };
    EXPECT_EQ(stored("ovetime1"), 480 - 30 + 10 + 480 + 60);   // worked minutes
    EXPECT_EQ(stored("ovetime2"), 5);                           // late and early minutes
    EXPECT_EQ(stored("ovetime3"), 60);                          // overtime
    EXPECT_EQ(stored("ovetime4"), 30);                          // night work
    EXPECT_EQ(stored("ovetime5"), 280 + 40 + 15);               // special-day minutes
    EXPECT_EQ(stored("ovetime6"), 1);                           // days off
    EXPECT_EQ(stored("ovetime7"), 1);                           // absences
    EXPECT_EQ(stored("ovetime8"), 1);                           // weekly holidays
    EXPECT_EQ(stored("ovetime9"), 1);                           // days with lateness
    EXPECT_EQ(stored("foodpay"), 3 * 5000);   // days worked without lateness or early leave
    EXPECT_EQ(stored("workdate"), 1 + 4);     // the day off and the four days attended
    // 280 minutes at 100 %, 40 at 200 % and 15 at 300 %: 4.6 + 1.3 + 0.7 hours at 600.
    EXPECT_EQ(stored("ovepay5"), 600 * (46 + 13 + 7) / 10);
}

// A run reads every employee's attendance in one read: each employee is still paid by his own
// days of the period and his own pay base's options, as his days alone sum them, and
// carries the deductions of his own latest record before the period's end only.
TEST_F(PayStore, ARunPaysEachEmployeeByHisOwnDaysOptionsAndRecords)
{
    setClosingDay(25);   // pay month 2026-03: 2026-02-26 to 2026-03-25
    addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    // The meal days of each option1 rule, and whether days with lateness count (option4).
    struct Case {
        const char *empid;
        qint64 option1, option4;
        const char *mealDay;
    };
    const Case cases[] = {{"1001", 0, 0, "0"},
                          {"1002", 1, 2, "jobtime>0 and lattime+eartime=0"},
                          {"1003", 2, 0, "ovetime>0"},
                          {"1004", 3, 3, "etctime>0"}};
    int n = 0;
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.empid);
        addEmployee(id, QStringLiteral("사원%1").arg(n));
        addBase(id, {2000000, 80000, 10000, c.option1, 0, 0, c.option4});
        // Days before, inside (both ends) and after the period, each employee's own mix.
        const char *days[] = {"2026-02-25", "2026-02-26", "2026-03-03", "2026-03-10", "2026-03-25", "2026-03-26"};
        int d = 0;
        for (const char *day : days) {
            ++d;
            addAttend(id, QString::fromLatin1(day),
                      {{"jobtime", 400 + 10 * n + d}, {"ovetime", (d + n) % 3 * 30}, {"etctime", (d * n) % 2 * 20},
                       {"lattime", (d + n) % 4 == 0 ? 7 : 0}, {"eartime", d == 3 ? 5 : 0}});
        }
        ++n;
    }
    addAttend(QStringLiteral("9999"), QStringLiteral("2026-03-03"), {{"jobtime", 999}});   // not in the register
    addRecord(QStringLiteral("1002"), QStringLiteral("2026-02-01"), {{"mintax1", 1200}});
    addRecord(QStringLiteral("1002"), QStringLiteral("2026-04-01"), {{"mintax1", 9900}});   // after the period
    addRecord(QStringLiteral("1003"), QStringLiteral("2026-03-01"), {{"mintax2", 700}, {"memo", QStringLiteral("x")}});

    const QString month = QStringLiteral("2026-03-01");
    const auto context = modPayCalc::monthContext(month);
    {
        modPayCalc::PayRun run(context.payMonth, QStringLiteral("admin"));
        for (const Case &c : cases)
            ASSERT_EQ(run.calculate(QString::fromLatin1(c.empid)), QString()) << c.empid;
        run.finish();
    }
    const auto ofPeriod = [&](const QString &id, const QString &what) {
        const QString from = QStringLiteral(" from TEAttend where attid=? and attdate between ? and ?");
        return db().scalar(QStringLiteral("select ") + what + from, {id, context.period.start, context.period.end})
            .toLongLong();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.empid);
        const QString id = QString::fromLatin1(c.empid);
        const auto stored = [&](const char *column) {
            return recordValue(id, month, QLatin1String(column)).toLongLong();
        };
        EXPECT_EQ(stored("ovetime1"), ofPeriod(id, QStringLiteral("sum(jobtime)")));
        EXPECT_EQ(stored("ovetime3"), ofPeriod(id, QStringLiteral("sum(ovetime)")));
        const qint64 mealDays = ofPeriod(id, QStringLiteral("sum(%1)").arg(QLatin1String(c.mealDay)));
        EXPECT_EQ(stored("foodpay"), 5000 * mealDays);
        EXPECT_EQ(stored("ovetime9"), c.option4 == 0 ? 0 : ofPeriod(id, QStringLiteral("sum(lattime>0)")));
    }
    EXPECT_EQ(recordValue(QStringLiteral("1002"), month, QStringLiteral("mintax1")).toInt(), 1200);
    EXPECT_EQ(recordValue(QStringLiteral("1003"), month, QStringLiteral("mintax2")).toInt(), 700);
    EXPECT_EQ(recordValue(QStringLiteral("1003"), month, QStringLiteral("memo")).toString(), QString())
        << "the month's own record is rewritten, not doubled";
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome where insdate='2026-03-01'")), 4);
}

TEST_F(PayStore, AnAmountBeyondThirtyTwoBitsIsStoredWhole)
{
    addEmployee(QStringLiteral("1001"), QStringLiteral("홍길동"), {{"insdate", QStringLiteral("2020-01-01")}});
    addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    addBase(QStringLiteral("1001"), {3000000000LL, 1000, 10000, 0, 0, 0, 0});
    ASSERT_EQ(calc(QStringLiteral("1001"), QStringLiteral("2026-02-01")), QString());
    for (const char *column : {"workpay", "sumpay1", "sumpay6"})
        EXPECT_EQ(recordValue(QStringLiteral("1001"), QStringLiteral("2026-02-01"), QLatin1String(column)).toLongLong(),
                  3000000000LL)
            << column;
}

TEST_F(PayStore, DialogListsTheEmployeesOfThePeriod)
{
    setClosingDay(25);   // pay month 2026-03: 2026-02-26 to 2026-03-25
    addEmployee(QStringLiteral("1"), QStringLiteral("가"), {{"insdate", QStringLiteral("2026-03-25")}});
    addEmployee(QStringLiteral("2"), QStringLiteral("나"), {{"insdate", QStringLiteral("2026-03-26")}});
    addEmployee(QStringLiteral("3"), QStringLiteral("다"), {{"enddate", QStringLiteral("2026-02-26")}, {"isview", 0}});
    addEmployee(QStringLiteral("4"), QStringLiteral("라"), {{"enddate", QStringLiteral("2026-02-25")}, {"isview", 0}});
    addEmployee(QStringLiteral("5"), QStringLiteral("마%"), {{"isview", 2}});
    addEmployee(QStringLiteral("6"), QStringLiteral("바%"));
    addEmployee(QStringLiteral("7"), QStringLiteral("사"));
    addRecord(QStringLiteral("6"), QStringLiteral("2026-03-01"));
    addRecord(QStringLiteral("7"), QStringLiteral("2026-03-01"), {{"clsdate", QStringLiteral("2026-03-28")}});

    const auto context = modPayCalc::monthContext(QStringLiteral("2026-03-01"));
    const auto ids = [&](modPayCalc::CalcState state, const QString &name = QString()) {
        modPayCalc::CellFilter f;
        f.state = state;
        f.name = name;
        QStringList out;
        for (const auto &r : modPayCalc::employeesToCalculate(context, f))
            out << r.empid;
        return out.join(u',');
    };
    EXPECT_EQ(ids(modPayCalc::CalcState::All), QStringLiteral("1,3,6"));
    EXPECT_EQ(ids(modPayCalc::CalcState::Pending), QStringLiteral("1,3"));
    EXPECT_EQ(ids(modPayCalc::CalcState::Done), QStringLiteral("6"));
    EXPECT_EQ(ids(modPayCalc::CalcState::All, QStringLiteral("%")), QStringLiteral("6"));
}

struct LimitCase {
    const char *today;
    const char *month;
    int closingDay;
    bool allowed;
};

class PayMonthLimits : public PayStore, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PayMonthLimits, RefuseMonthsTooFarBackOrAhead)
{
    const LimitCase &c = GetParam();
    const QString start = modCdLt::PayPeriodFor(c.closingDay, QString::fromLatin1(c.month)).start;
    EXPECT_EQ(modPayCalc::checkPayMonth(QString::fromLatin1(c.month), start, QString::fromLatin1(c.today)).isEmpty(),
              c.allowed);
}

INSTANTIATE_TEST_SUITE_P(Table, PayMonthLimits,
                         ::testing::Values(LimitCase{"2005-06-15", "2005-04-01", 0, true},
                                           LimitCase{"2005-06-15", "2005-03-01", 0, false},
                                           LimitCase{"2005-06-15", "2005-07-01", 0, true},
                                           LimitCase{"2005-06-15", "2005-08-01", 0, false},
                                           LimitCase{"2005-07-01", "2005-08-01", 0, true},
                                           LimitCase{"2005-01-31", "2005-03-01", 0, true},
                                           LimitCase{"2005-05-10", "2005-06-01", 25, true}));

} // namespace
