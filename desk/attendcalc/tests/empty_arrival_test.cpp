// A day row without an arrival time is a stay from midnight of the work date: the run calculates
// it like any other day rather than stopping the employee on it.
#include "desk/attendcalc/modDutyCell.h"
#include "desk/attendcalc/tests/attend_fixture.h"

namespace empty_arrival {

using attendtest::AttendFixture;

class EmptyArrival : public AttendFixture {};

TEST_F(EmptyArrival, IsMidnightOfTheWorkDate)
{
    addShift({});   // 09:00-18:00, lunch 12-13, overtime 18-22 (at most 240), night 22-06
    setEmp(QStringLiteral("7"));
    db().exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, jobtime, ovetime) "
                             "values ('7', '2026-03-02', '', '11', '2026-03-02', '20:00:00', 99, 99)"));
    const QString start = QStringLiteral("2026-03-01"), end = QStringLiteral("2026-03-10");
    modDutyCell::DutyCalc run(modMain::DbConn(), start, end, 0);
    const modDutyCell::Outcome outcome = run.GetCal(QStringLiteral("7"));
    run.finish();
    EXPECT_EQ(outcome.result, 1);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front().text.toStdString();
    // No regular work without an arrival; the overtime window counts from 18:00 to the departure.
    const auto row = attend(QStringLiteral("7"), QStringLiteral("2026-03-02"));
    EXPECT_EQ(row.text(QStringLiteral("timekey")), QStringLiteral("E07001"));
    EXPECT_EQ(row.integer(QStringLiteral("jobtime")), 0);
    EXPECT_EQ(row.integer(QStringLiteral("lattime")), 0);
    EXPECT_EQ(row.integer(QStringLiteral("ovetime")), 120);
}

} // namespace empty_arrival
