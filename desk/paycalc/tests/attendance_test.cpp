#include "desk/paycalc/payAttendance.h"
#include "desk/paycalc/tests/pay_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>

namespace {

using paytest::PayFixture;

// The attendance sums as one grouped query of the period's day rows makes them: what each
// employee's read must equal, figure for figure, whatever the rows hold.
const QString kGroupedSums = QStringLiteral(
    "select e.empid,"
    "sum(case when spatime=0 then alptime else 0 end),"
    "sum(case when spatime=0 then jobtime-gostime else 0 end+alltime),"
    "sum(case when spatime=0 then ovetime else 0 end),"
    "sum(case when spatime=0 then etctime else 0 end),"
    "sum(case when spatime>0 then spatime-gostime else 0 end),"
    "sum(case when spatime>0 then alptime+ovetime else 0 end),"
    "sum(case when spatime>0 then etctime else 0 end),"
    "sum(lattime),sum(eartime),sum(holdate),sum(mindate),"
    "sum(case when plstime>0 then 1 else 0 end),"
    "sum(case when holdate+mindate=0 then 1 else 0 end),"
    "sum(case when jobtime>0 and lattime+eartime=0 then 1 else 0 end),"
    "sum(case when ovetime>0 then 1 else 0 end),"
    "sum(case when etctime>0 then 1 else 0 end),"
    "sum(case when lattime>0 then 1 else 0 end) "
    "from Temp e cross join TEAttend a on a.attid=e.empid where a.attdate>=? and a.attdate<=? group by e.empid");

// Day rows of every kind the file may hold: whole numbers, nulls, empty and other text, reals
// (a half among them), special days, rows on both ends of the period and outside it, and rows of
// numbers that are not in the register.
const char *const kDays = R"(
insert into TEAttend(attid,attdate,jobtime,gostime,alltime,alptime,ovetime,etctime,spatime,lattime,eartime,
                     holdate,mindate,plstime) values
 ('1001','2026-02-01',480,30,10,20,60,0,0,5,0,0,0,0),
 ('1001','2026-02-02',480,0,0,0,0,30,0,0,0,0,0,0),
 ('1001','2026-02-07',300,20,5,7,40,15,300,0,3,0,0,0),
 ('1001','2026-02-08',0,0,0,0,0,0,0,0,0,1,0,480),
 ('1001','2026-02-09',0,0,0,0,0,0,0,0,0,0,1,0),
 ('1001','2026-02-28',60,0,0,0,0,0,0,0,0,0,0,0),
 ('1001','2026-01-31',999,0,0,0,0,0,0,0,0,0,0,0),
 ('1001','2026-03-01',999,0,0,0,0,0,0,0,0,0,0,0),
 ('1002','2026-02-02',null,30,10,null,60,null,0,null,5,0,0,null),
 ('1002','2026-02-03',480,null,10,20,null,30,0,5,null,null,0,480),
 ('1002','2026-02-04',480,30,null,20,60,30,null,0,0,0,null,0),
 ('1002','2026-02-05',300,null,0,20,null,15,300,0,0,0,0,0),
 ('1002','2026-02-06',300,null,0,null,null,null,null,null,null,null,null,null),
 ('1003','2026-02-02','',30,10,'',60,'',0,'',0,'',0,''),
 ('1003','2026-02-03',480,'',10,20,'x',30,'',0,0,0,'',0),
 ('1003','2026-02-04',480,30,'12분',20,60,30,0,'3.5분',0,0,0,0),
 ('1003','2026-02-05',450.5,30,0.5,20,60,30,0,0,2.25,0,0,0),
 ('1003','2026-02-06',480,30,0,1.5,60,30,200.5,0,0,0,0,0.5),
 ('1003','2026-02-07',480,30,0,20,60,30,'',0,0,0,0,0),
 ('1004','2026-03-02',480,0,0,0,0,0,0,0,0,0,0,0),
 ('9999','2026-02-02',480,0,0,0,0,0,0,0,0,0,0,0),
 (null,'2026-02-02',480,0,0,0,0,0,0,0,0,0,0,0);
)";

class PayAttendance : public PayFixture {
protected:
    const modCdLt::Period period{QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28")};
};

// The figures of an employee's counts in the order of kGroupedSums.
std::array<qint64, 17> figures(const modPayCalc::AttendanceCounts &c)
{
    const modPayCalc::AttendSums &s = c.sums;
    return {s.alptime, s.jobtime, s.ovetime, s.etctime, s.spttime, s.spotime, s.spatime, s.lattime, s.eartime,
            s.holdate, s.mindate, s.plsdate, s.attends, c.foodDays[0], c.foodDays[1], c.foodDays[2], c.lateDays};
}

TEST_F(PayAttendance, EachEmployeesSumsAreWhatTheGroupedQueryOfTheDaysSums)
{
    for (const char *id : {"1001", "1002", "1003", "1004"})
        addEmployee(QLatin1String(id), QStringLiteral("사원"));
    db().execScript(QString::fromUtf8(kDays));

    modPayCalc::AttendanceReader reader(db(), period);
    auto grouped = db().prepare(kGroupedSums);
    grouped.bindAll({period.start, period.end});
    QStringList seen;
    while (grouped.next()) {
        const QString id = grouped.text(0);
        SCOPED_TRACE(id.toStdString());
        seen << id;
        const modPayCalc::AttendanceCounts c = reader.read(id);
        const std::array<qint64, 17> got = figures(c);
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(got[std::size_t(i)], grouped.integer(i + 1)) << "sum " << i + 1;

        // Every pay base takes its meal days and late days as the query for its options would.
        for (const qint64 option1 : {0, 1, 2, 3, 4}) {
            for (const qint64 option4 : {0, 3}) {
                modPayCalc::PayBase base;
                base.option1 = option1;
                base.option4 = option4;
                const modPayCalc::AttendSums forBase = modPayCalc::countsFor(c, base);
                EXPECT_EQ(forBase.foodDays, option1 >= 1 && option1 <= 3 ? grouped.integer(13 + int(option1)) : 0)
                    << "option1 " << option1;
                EXPECT_EQ(forBase.lateDays, option4 == 0 ? 0 : grouped.integer(17)) << "option4 " << option4;
            }
        }
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")}));
    EXPECT_EQ(figures(reader.read(QStringLiteral("1004"))), (std::array<qint64, 17>{}))
        << "days outside the period count nowhere";
}

// A figure of one day that leaves 64 bits (a sum or difference of two whole columns) goes over to
// a real in the sums, as in the query, wherever in the day's figures and counts it stands; whole
// numbers just inside the range stay whole. One employee per day, so that no sum of several days
// leaves the range.
TEST_F(PayAttendance, ADayFigureAtTheEdgeOfSixtyFourBitsIsSummedAsTheQuerySumsIt)
{
    const QString max = QStringLiteral("9223372036854775807");
    const QString min = QStringLiteral("(-9223372036854775807-1)");
    const std::vector<std::pair<const char *, QString>> days{
        {"1001", QStringLiteral("jobtime=%1,gostime=1").arg(min)},
        {"1002", QStringLiteral("jobtime=%1,alltime=-1").arg(min)},
        {"1003", QStringLiteral("spatime=1,gostime=%1").arg(min)},
        {"1004", QStringLiteral("spatime=1,alptime=%1,ovetime=-1").arg(min)},
        {"1005", QStringLiteral("holdate=%1,mindate=%1").arg(min)},
        {"1006", QStringLiteral("jobtime=480,lattime=%1,eartime=%1").arg(min)},
        {"1007", QStringLiteral("jobtime=%1,gostime=0,alltime=0,lattime=%1").arg(max)},
        {"1008", QStringLiteral("holdate=%1,mindate=%2").arg(max, min)},
        {"1009", QStringLiteral("spatime=-5,alptime=7,ovetime=9,etctime=11,gostime=3,jobtime=480")},
    };
    for (const auto &[id, columns] : days) {
        addEmployee(QLatin1String(id), QStringLiteral("사원"));
        addAttend(QLatin1String(id), QStringLiteral("2026-02-03"), {});
        db().exec(QStringLiteral("update TEAttend set %1 where attid=?").arg(columns), {QLatin1String(id)});
    }
    modPayCalc::AttendanceReader reader(db(), period);
    auto grouped = db().prepare(kGroupedSums);
    grouped.bindAll({period.start, period.end});
    int employees = 0;
    while (grouped.next()) {
        const QString id = grouped.text(0);
        SCOPED_TRACE(id.toStdString());
        ++employees;
        const std::array<qint64, 17> got = figures(reader.read(id));
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(got[std::size_t(i)], grouped.integer(i + 1)) << "sum " << i + 1;
    }
    EXPECT_EQ(employees, int(days.size()));
}

// Days of every mix of small, negative and extreme whole numbers (a null among them), one
// employee each: the figures worked out for a day of whole numbers are the query's for every
// combination, and a day whose figures leave 64 bits is the query's too.
TEST_F(PayAttendance, EveryMixOfWholeNumbersGivesTheFiguresOfTheQuery)
{
    const std::vector<QVariant> values{QVariant::fromValue(std::numeric_limits<qint64>::min()),
                                       QVariant::fromValue(-(qint64(1) << 62)),
                                       QVariant::fromValue(qint64(-481)),
                                       QVariant::fromValue(qint64(-1)),
                                       QVariant::fromValue(qint64(0)),
                                       QVariant::fromValue(qint64(1)),
                                       QVariant::fromValue(qint64(480)),
                                       QVariant::fromValue(qint64(1) << 62),
                                       QVariant::fromValue(std::numeric_limits<qint64>::max()),
                                       QVariant()};
    const QString columns = QStringLiteral("spatime,alptime,jobtime,gostime,alltime,ovetime,etctime,lattime,eartime,"
                                           "holdate,mindate,plstime");
    constexpr int kDays = 2000;
    std::mt19937 pick(20260203);
    {
        platform::db::Transaction tx(db());
        auto day = db().prepare(QStringLiteral("insert into TEAttend(attid,attdate,%1) "
                                               "values(?1,'2026-02-03',?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)")
                                    .arg(columns));
        for (int d = 0; d < kDays; ++d) {
            const QString id = QString::number(10000 + d);
            addEmployee(id, QStringLiteral("사원"));
            std::vector<QVariant> row{id};
            for (int c = 0; c < 12; ++c)
                row.push_back(values[pick() % values.size()]);
            day.bindAll(row);
            day.execute();
            day.reset();
        }
        tx.commit();
    }
    modPayCalc::AttendanceReader reader(db(), period);
    auto grouped = db().prepare(kGroupedSums);
    grouped.bindAll({period.start, period.end});
    int employees = 0;
    int differing = 0;
    while (grouped.next()) {
        ++employees;
        const std::array<qint64, 17> got = figures(reader.read(grouped.text(0)));
        for (int i = 0; i < 17; ++i) {
            if (got[std::size_t(i)] != grouped.integer(i + 1) && ++differing <= 5)
                ADD_FAILURE() << grouped.text(0).toStdString() << " sum " << i + 1 << ": " << got[std::size_t(i)]
                              << " against " << grouped.integer(i + 1);
        }
    }
    EXPECT_EQ(employees, kDays);
    EXPECT_EQ(differing, 0);
}

// Whether a sum that leaves 64 bits fails turns, as in the query, on the order of the days: one
// that is no whole number (a real, text of one) before it makes the sum a real of every day,
// which does not fail; whole numbers before it do. Each employee's read fails where the query
// summing only his days fails, and gives its figures where it does not.
TEST_F(PayAttendance, ASumLeavingSixtyFourBitsFailsAsTheQueryFailsInTheOrderOfTheDays)
{
    const char *const max = "9223372036854775807";
    const std::vector<std::pair<const char *, std::vector<QString>>> cases{
        {"1001", {QStringLiteral("1.5"), QLatin1String(max), QStringLiteral("10")}},
        {"1002", {QLatin1String(max), QStringLiteral("10"), QStringLiteral("1.5")}},
        {"1003", {QStringLiteral("'2.5분'"), QLatin1String(max), QLatin1String(max)}},
        {"1004", {QStringLiteral("'7'"), QLatin1String(max), QStringLiteral("null")}},
        {"1005", {QLatin1String(max), QStringLiteral("null"), QStringLiteral("-5")}},
    };
    for (const auto &[id, lateness] : cases) {
        addEmployee(QLatin1String(id), QStringLiteral("사원"));
        for (std::size_t d = 0; d < lateness.size(); ++d)
            db().exec(QStringLiteral("insert into TEAttend(attid,attdate,jobtime,lattime) values('%1','2026-02-0%2',480,%3)")
                          .arg(QLatin1String(id))
                          .arg(d + 2)
                          .arg(lateness[d]));
    }
    QString perEmployee = kGroupedSums;
    perEmployee.replace(QStringLiteral("group by"), QStringLiteral("and e.empid=?3 group by"));
    modPayCalc::AttendanceReader reader(db(), period);
    std::vector<bool> failed;
    for (const auto &[id, lateness] : cases) {
        SCOPED_TRACE(id);
        auto query = db().prepare(perEmployee);
        query.bindAll({period.start, period.end, QLatin1String(id)});
        bool queryFailed = false;
        try {
            ASSERT_TRUE(query.next());
        } catch (const platform::db::DbError &) {
            queryFailed = true;
        }
        failed.push_back(queryFailed);
        if (queryFailed) {
            EXPECT_THROW(reader.read(QLatin1String(id)), platform::db::DbError);
            continue;
        }
        const std::array<qint64, 17> got = figures(reader.read(QLatin1String(id)));
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(got[std::size_t(i)], query.integer(i + 1)) << "sum " << i + 1;
    }
    EXPECT_EQ(failed, (std::vector<bool>{false, true, false, true, false}));
}

// A sum beyond 64 bits (damaged rows) fails that employee's read rather than paying a wrapped
// figure; in a pay run that employee alone is refused with a remark, and the others are paid.
TEST_F(PayAttendance, ASumBeyondSixtyFourBitsRefusesThatEmployeeAlone)
{
    addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    for (const char *id : {"1001", "1002", "1003"}) {
        addEmployee(QLatin1String(id), QStringLiteral("사원"));
        addBase(QLatin1String(id), {2000000, 1000, 10000, 0, 0, 0, 0});
        addAttend(QLatin1String(id), QStringLiteral("2026-02-02"), {{"jobtime", 480}});
        addAttend(QLatin1String(id), QStringLiteral("2026-02-03"), {{"jobtime", 480}});
    }
    db().exec(QStringLiteral("update TEAttend set lattime=9223372036854775807 where attid='1002'"));

    modPayCalc::AttendanceReader reader(db(), period);
    EXPECT_THROW(reader.read(QStringLiteral("1002")), platform::db::DbError);
    EXPECT_EQ(reader.read(QStringLiteral("1003")).sums.jobtime, 960);

    const QString month = QStringLiteral("2026-02-01");
    modPayCalc::PayRun run(month, QStringLiteral("admin"));
    EXPECT_EQ(run.calculate(QStringLiteral("1001")), QString());
    EXPECT_EQ(run.calculate(QStringLiteral("1002")), QStringLiteral("일반접속 오류"));
    EXPECT_EQ(run.calculate(QStringLiteral("1003")), QString());
    run.finish();
    EXPECT_TRUE(run.takeUndone().empty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome where insdate='2026-02-01'")), 2);
    EXPECT_TRUE(recordValue(QStringLiteral("1002"), month, QStringLiteral("num")).isNull());
    EXPECT_EQ(recordValue(QStringLiteral("1003"), month, QStringLiteral("sumpay1")).toLongLong(), 2000000);
}

} // namespace
