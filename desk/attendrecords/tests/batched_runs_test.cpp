// The runs over ticked employees that commit them in batches (the batch registration, the day-off
// registration and the outing settlement): an employee is all or nothing in his batch, and a
// failure that takes the open batch back names the employees counted before it, with what was
// counted for them, rather than leaving them counted.
#include "desk/attendcalc/modDutyAdd.h"
#include "desk/attendrecords/modEAbsence.h"
#include "desk/attendrecords/modEGoesCalc.h"
#include "desk/attendrecords/tests/attend_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One employee's turn in a run: what the window counts for him, and what the run reports undone.
struct Turn {
    int counted = 0;
    bool failed = false;
    platform::db::Undone undone;
};

class Runner {
public:
    virtual ~Runner() = default;
    virtual Turn employee(const QString &empid) = 0;
    virtual platform::db::Undone end() = 0;
};

const QString kFrom = QStringLiteral("2026-03-02"), kTo = QStringLiteral("2026-03-03");

class Fill : public Runner {
public:
    Turn employee(const QString &empid) override
    {
        const auto out = m_run.GetCal(empid, QStringLiteral("2025-01-02"));
        return {out.days, out.problem.has_value(), m_run.ledger().take()};
    }
    platform::db::Undone end() override
    {
        m_run.end();
        return m_run.ledger().take();
    }

private:
    modDutyAdd::DutyFill m_run{modMain::DbConn(), QStringLiteral("T"), kFrom, kTo, modDutyAdd::Both, 0};
};

class DayOff : public Runner {
public:
    Turn employee(const QString &empid) override
    {
        modEAbsence::Registration request{empid, QStringLiteral("2025-01-02"), kFrom, kTo,
                                          modEAbsence::Kind::DayOff, QStringLiteral("연차")};
        modEAbsence::RegistrationRun run;
        try {
            m_run.add(request, run);
        } catch (const std::exception &) {
            return {0, true, m_run.ledger().take()};
        }
        return {run.written, false, m_run.ledger().take()};
    }
    platform::db::Undone end() override
    {
        QString failure;
        std::optional<QString> stopped;
        m_run.end(failure, stopped);
        return m_run.ledger().take();
    }

private:
    modEAbsence::PeriodRegistration m_run{modMain::DbConn()};
};

class Outing : public Runner {
public:
    Turn employee(const QString &empid) override
    {
        const auto run = m_run.settle(empid, kFrom, kTo, 0);
        return {run.counted, !run.problem.isEmpty(), m_run.ledger().take()};
    }
    platform::db::Undone end() override
    {
        m_run.end();
        return m_run.ledger().take();
    }

private:
    modEGoesCalc::Settlement m_run;
};

struct Case {
    const char *name;
    std::function<std::unique_ptr<Runner>()> make;
    const char *failingWrite;   // the trigger's event that fails employee 3
    bool withDays;              // the employees have their day rows and outings
    int countedEach;            // what the window counts for each employee
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class BatchedRun : public recordstest::RecordsFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        addShiftedEmployees(GetParam().withDays ? QStringList{kFrom, kTo} : QStringList{});
    }
    QStringList rows()
    {
        QStringList out;
        for (const char *sql : {"select * from TEAttend order by num", "select * from TESalDuty order by num"}) {
            auto st = db().prepare(QLatin1String(sql));
            while (st.next()) {
                QStringList cells;
                for (int c = 0; c < st.columnCount(); ++c)
                    cells << st.value(c).toString();
                out << cells.join(u'|');
            }
        }
        return out;
    }
};

TEST_P(BatchedRun, AFailureThatDropsTheOpenBatchNamesTheEmployeesItTookBack)
{
    const Case &c = GetParam();
    const QStringList before = rows();
    modMain::DbConn().exec(QStringLiteral("create temp trigger give_up %1 when %2.attid='3' begin select raise(rollback, 'disk gone'); end")
                  .arg(QLatin1String(c.failingWrite),
                       QLatin1String(QByteArray(c.failingWrite).contains("insert") ? "new" : "old")));
    std::unique_ptr<Runner> run = c.make();
    for (const char *e : {"1", "2"}) {
        const Turn turn = run->employee(QLatin1String(e));
        EXPECT_EQ(turn.counted, c.countedEach) << e;
        EXPECT_FALSE(turn.failed) << e;
        EXPECT_TRUE(turn.undone.rows.empty()) << e;
    }
    const Turn failed = run->employee(QStringLiteral("3"));
    EXPECT_TRUE(failed.failed);
    const QString remark = QStringLiteral("일반접속 오류");
    EXPECT_EQ(failed.undone.rows,
              (std::vector<platform::db::UndoneRow>{{QStringLiteral("1"), remark}, {QStringLiteral("2"), remark}}));
    EXPECT_EQ(failed.undone.count, 2 * c.countedEach);
    EXPECT_EQ(rows(), before) << "rows of the batch taken back stayed";

    // The run goes on with a new batch, committed at its end.
    modMain::DbConn().exec(QStringLiteral("drop trigger give_up"));
    EXPECT_EQ(run->employee(QStringLiteral("1")).counted, c.countedEach);
    EXPECT_TRUE(run->end().rows.empty());
    EXPECT_NE(rows(), before);
}

// The employees of a batch are committed together, not one by one: until the run commits, another
// PC sees none of them.
TEST_P(BatchedRun, CommitsItsEmployeesTogether)
{
    const QStringList before = rows();
    std::unique_ptr<Runner> run = GetParam().make();
    for (const char *e : {"1", "2", "3"})
        EXPECT_EQ(run->employee(QLatin1String(e)).counted, GetParam().countedEach) << e;
    platform::db::Connection otherPc;
    otherPc.open(db().path(), 1);
    EXPECT_EQ(otherPc.scalar(QStringLiteral("select count(*) from TEAttend")).toInt() +
                  otherPc.scalar(QStringLiteral("select count(*) from TESalDuty where jobtime > 0")).toInt(),
              GetParam().withDays ? 6 : 0);
    EXPECT_TRUE(run->end().rows.empty());
    EXPECT_NE(rows(), before);
}

INSTANTIATE_TEST_SUITE_P(
    EachRun, BatchedRun,
    ::testing::Values(Case{"BatchRegistration", [] { return std::unique_ptr<Runner>(new Fill); },
                           "before insert on TEAttend", false, 2},
                      Case{"DayOffRegistration", [] { return std::unique_ptr<Runner>(new DayOff); },
                           "before insert on TEAttend", false, 2},
                      Case{"OutingSettlement", [] { return std::unique_ptr<Runner>(new Outing); },
                           "before update on TESalDuty", true, 1}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
