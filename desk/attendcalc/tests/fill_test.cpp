// The batch fill of one employee: what each mode does to each kind of day, and its problems.
#include "desk/attendcalc/tests/attend_fixture.h"

#include "desk/attendcalc/modDutyAdd.h"

namespace {

using attendtest::AttendFixture;
using attendtest::Shift;

class FillTest : public AttendFixture {
protected:
    modDutyAdd::FillOutcome fill(const QString &empid, const QString &first, const QString &last, int mode,
                                 int weekly = 0, const QString &hire = QStringLiteral("2025-01-02"))
    {
        modDutyAdd::DutyFill run(modMain::DbConn(), QStringLiteral("T"), first, last, mode, weekly);
        return run.GetCal(empid, hire);
    }

    void dayRow(const QString &date, const QString &arr, const QString &endDate, const QString &endTime,
                int holdate = 0)
    {
        db().exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, moddate, "
                                 "holdate) values ('7', ?1, ?2, '11', ?3, ?4, ?1 || ' 00:00:01', ?5)"),
                  {date, arr, endDate, endTime, holdate});
    }

    // The row of the date as "atttime enddate endtime endpart timekey plstime defset", or "none".
    QString row(const QString &date)
    {
        const auto rows = db().rows(QStringLiteral("select * from TEAttend where attid='7' and attdate=?1"), {date});
        if (rows.empty())
            return QStringLiteral("none");
        const auto &r = rows.front();
        QStringList parts;
        for (const char *c : {"atttime", "enddate", "endtime", "endpart", "timekey", "plstime", "defset"})
            parts << r.text(QLatin1String(c));
        return parts.join(u'|');
    }
};

TEST_F(FillTest, EachModeOnEachKindOfDay)
{
    enum State { NoRow, DayOff, Open, Closed, OutOnly, OpenWithoutArrival };
    struct Case {
        State state;
        int mode;
        const char *expected;
        int days;
    };
    const Case cases[] = {
        {NoRow, 0, "09:00:00|||21|E07001|0|0", 1},
        {NoRow, 1, "none", 1},
        {NoRow, 2, "09:00:00|2026-03-02|18:00:00|21|E07001|0|0", 1},
        {DayOff, 0, "00:00:00||||10|0|0", 0},
        {DayOff, 2, "00:00:00||||10|0|0", 0},
        {Open, 0, "08:55:00|||21|E07001|0|0", 1},
        {Open, 1, "08:55:00|2026-03-02|18:00:00|21|E07001|0|0", 1},
        {Open, 2, "08:55:00|2026-03-02|18:00:00|21|E07001|0|0", 1},
        {Closed, 0, "08:55:00|2026-03-02|17:00:00|21||0|0", 1},
        {Closed, 2, "08:55:00|2026-03-02|17:00:00|21||0|0", 1},
        {OutOnly, 0, "00:00:00|2026-03-02|17:00:00|21||0|0", 1},
        {OutOnly, 2, "00:00:00|2026-03-02|17:00:00|21||0|0", 1},
        {OpenWithoutArrival, 0, "09:00:00|||21|E07001|0|0", 1},
        {OpenWithoutArrival, 2, "09:00:00|2026-03-02|18:00:00|21|E07001|0|0", 1},
    };
    addShift({});
    setEmp(QStringLiteral("7"));
    const QString day = QStringLiteral("2026-03-02");
    for (const auto &c : cases) {
        db().exec(QStringLiteral("delete from TEAttend"));
        switch (c.state) {
        case NoRow: break;
        case DayOff:
            dayRow(day, QStringLiteral("00:00:00"), QString(), QString(), 1);
            db().exec(QStringLiteral("update TEAttend set timekey='10', endpart=''"));
            break;
        case Open: dayRow(day, QStringLiteral("08:55:00"), QString(), QString()); break;
        case Closed: dayRow(day, QStringLiteral("08:55:00"), day, QStringLiteral("17:00:00")); break;
        case OutOnly: dayRow(day, QStringLiteral("00:00:00"), day, QStringLiteral("17:00:00")); break;
        case OpenWithoutArrival: dayRow(day, QStringLiteral("00:00:00"), QString(), QString()); break;
        }
        if (c.state == Closed || c.state == OutOnly)
            db().exec(QStringLiteral("update TEAttend set endpart='21'"));
        const auto out = fill(QStringLiteral("7"), day, day, c.mode);
        EXPECT_FALSE(out.problem) << "state " << c.state << " mode " << c.mode;
        EXPECT_EQ(out.days, c.days) << "state " << c.state << " mode " << c.mode;
        EXPECT_EQ(row(day), QLatin1String(c.expected)) << "state " << c.state << " mode " << c.mode;
    }
}

TEST_F(FillTest, NightShiftAndTheWeeklyHolidayTime)
{
    addShift(Shift::night());
    setEmp(QStringLiteral("7"), QStringLiteral("E07001"), 0, QStringLiteral("10"), QStringLiteral("10000"));
    // Sunday the 1st and Sunday the 8th are weekly days off; the days between get no credit.
    const auto out = fill(QStringLiteral("7"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-08"), 2, 1);
    EXPECT_FALSE(out.problem);
    EXPECT_EQ(out.days, 8);
    EXPECT_EQ(row(QStringLiteral("2026-03-01")), QStringLiteral("22:00:00|2026-03-02|06:00:00|21|E07001|420|1"));
    EXPECT_EQ(row(QStringLiteral("2026-03-04")), QStringLiteral("22:00:00|2026-03-05|06:00:00|21|E07001|0|0"));
    EXPECT_EQ(row(QStringLiteral("2026-03-08")), QStringLiteral("22:00:00|2026-03-09|06:00:00|21|E07001|420|1"));
}

TEST_F(FillTest, ProblemsStopTheEmployee)
{
    Shift weekdays;
    weekdays.datetype = QStringLiteral("23456");
    addShift(weekdays);
    setEmp(QStringLiteral("7"));

    auto hired = fill(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("2026-03-06"), 2, 0,
                      QStringLiteral("2026-03-07"));
    EXPECT_EQ(hired.problem, QStringLiteral("입사일자 확인"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 0);

    // Hired on the Wednesday: the days before are neither written nor counted.
    auto inside = fill(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("2026-03-06"), 2, 0,
                       QStringLiteral("2026-03-04"));
    EXPECT_EQ(inside.days, 3);
    EXPECT_EQ(row(QStringLiteral("2026-03-03")), QStringLiteral("none"));

    // Saturday has no shift: the days before stay written and counted, the problem names the
    // Saturday, the rest is left.
    db().exec(QStringLiteral("delete from TEAttend"));
    auto saturday = fill(QStringLiteral("7"), QStringLiteral("2026-03-05"), QStringLiteral("2026-03-09"), 2);
    EXPECT_EQ(saturday.problem, QStringLiteral("근무설정 오류"));
    EXPECT_EQ(saturday.problemDate, QStringLiteral("2026-03-07"));
    EXPECT_EQ(saturday.days, 2);
    EXPECT_NE(row(QStringLiteral("2026-03-06")), QStringLiteral("none"));
    EXPECT_EQ(row(QStringLiteral("2026-03-09")), QStringLiteral("none"));

    EXPECT_EQ(fill(QStringLiteral("8"), QStringLiteral("2026-03-02"), QStringLiteral("2026-03-02"), 2).problem,
              QStringLiteral("개인설정 오류"));
}

TEST_F(FillTest, AShiftTimeThatIsNoTimeOfDayIsRefused)
{
    setEmp(QStringLiteral("7"));
    // Neither midnight nor 24:00, the next day's midnight, is an arrival a day can hold.
    for (const int start : {1440, 0}) {
        db().exec(QStringLiteral("delete from TETimeSet"));
        Shift shift;
        shift.instime = start;
        shift.outtime = start + 480;
        addShift(shift);
        EXPECT_EQ(fill(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("2026-03-02"), 0).problem,
                  QStringLiteral("근무설정 오류"))
            << start;
        EXPECT_EQ(row(QStringLiteral("2026-03-02")), QStringLiteral("none")) << start;
    }
    // The midnight shift's departure at 08:00 is fine for a departure-only fill of an open day.
    dayRow(QStringLiteral("2026-03-02"), QStringLiteral("00:10:00"), QString(), QString());
    EXPECT_FALSE(fill(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("2026-03-02"), 1).problem);
    EXPECT_EQ(row(QStringLiteral("2026-03-02")), QStringLiteral("00:10:00|2026-03-02|08:00:00|21|E07001|0|0"));
}

} // namespace

namespace {

// A database error in the middle of an employee's days that the engine answers by taking back only
// the failing statement: the days written before it stay written, and they are what the employee
// counts, in the run's outcome as in its ledger once committed.
TEST_F(FillTest, AFailureThatKeepsTheBatchCountsTheDaysWrittenBeforeIt)
{
    addShift(Shift{});
    setEmp(QStringLiteral("7"));
    modMain::DbConn().exec(QStringLiteral("create temp trigger refuse before insert on TEAttend when new.attdate='2026-03-04' "
                             "begin select raise(abort, 'refused'); end"));
    modDutyAdd::DutyFill run(modMain::DbConn(), QStringLiteral("T"), QStringLiteral("2026-03-02"),
                             QStringLiteral("2026-03-06"), modDutyAdd::Both, 0);
    const modDutyAdd::FillOutcome out = run.GetCal(QStringLiteral("7"), QStringLiteral("2025-01-02"));
    EXPECT_EQ(out.problem, QStringLiteral("일반접속 오류"));
    EXPECT_EQ(out.problemDate, QStringLiteral("2026-03-04"));
    EXPECT_EQ(out.days, 2);
    run.end();
    EXPECT_EQ(run.ledger().kept(), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attid='7'")), 2);
}

} // namespace
