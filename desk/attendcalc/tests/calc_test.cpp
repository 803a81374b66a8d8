// The work-time calculation of one employee over a period, and the rounding of its minutes.
#include "desk/attendcalc/tests/attend_fixture.h"

#include "desk/attendcalc/daytime.h"
#include "desk/attendcalc/modDutyCell.h"

#include <sqlite3.h>

namespace {

using attendtest::AttendFixture;
using attendtest::Shift;

// Each case gives a value, a unit and the results expected for modes 0, 1 and 2.
TEST(Rounding, ToTheUnitByMode)
{
    struct Case {
        int v, u, m0, m1, m2;
    };
    // The ties show the half-to-even rule of mode 0: 25 / 10 is 2.5 and goes to 20, 35 / 10 is 3.5
    // and goes to 40. Unit 0 leaves 17 alone. For -25 all modes meet at -20: the tie goes to the
    // even -2, truncation gives -2, and -2.5 + 0.4999 rounds to -2.
    const Case cases[] = {
        {25, 10, 20, 20, 30}, {35, 10, 40, 30, 40}, {30, 10, 30, 30, 30}, {44, 30, 30, 30, 60},
        {45, 30, 60, 30, 60}, {17, 0, 17, 17, 17},  {0, 60, 0, 0, 0},     {91, 90, 90, 90, 180},
        {135, 90, 180, 90, 180}, {-25, 10, -20, -20, -20},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(modDutyCell::GetMargine(c.v, c.u, 0), c.m0) << c.v << "/" << c.u;
        EXPECT_EQ(modDutyCell::GetMargine(c.v, c.u, 1), c.m1) << c.v << "/" << c.u;
        EXPECT_EQ(modDutyCell::GetMargine(c.v, c.u, 2), c.m2) << c.v << "/" << c.u;
    }
    // A result beyond a minute column is an error, never a wrapped number.
    EXPECT_THROW(modDutyCell::GetMargine(32767, 10, 2), attendcalc::CalcError);
    // 32767 is the largest result that fits. With unit 10 above, 3276.7 goes up to 3277 units, and
    // 32770 no longer fits.
    EXPECT_EQ(modDutyCell::GetMargine(32767, 1, 2), 32767);
}

// Each test starts with the default shift in place, so it adds only the settings and day rows it
// is about.
class DutyCalcTest : public AttendFixture {
protected:
    void SetUp() override
    {
        AttendFixture::SetUp();
        addShift({});   // E07001: every day 09:00-18:00, lunch 12-13, overtime 18-22, night 22-06
    }

    qint64 day(const QString &empid, const QString &date, const QString &arr, const QString &endDate,
               const QString &endTime, int defset = 0, int holdate = 0, int mindate = 0)
    {
        // jobtime and lattime start at 99, a mark that shows whether a run wrote the row: a
        // processed row gets real minutes or zeros. defset must equal the run's record kind for
        // the row to be picked up.
        db().exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, moddate, "
                                 "defset, holdate, mindate, jobtime, lattime) "
                                 "values (?1, ?2, ?3, '11', ?4, ?5, ?2 || ' ' || ?3, ?6, ?7, ?8, 99, 99)"),
                  {empid, date, arr, endDate, endTime, defset, holdate, mindate});
        return db().lastInsertId();
    }

    modDutyCell::Outcome calc(const QString &empid, const QString &start = QStringLiteral("2026-03-01"),
                              const QString &end = QStringLiteral("2026-03-10"), int recordKind = 0)
    {
        // The run lives only for this call, so its batch is committed as it is destroyed, before
        // the caller reads the rows. Options and holidays must be stored before calling, because
        // the constructor reads them.
        modDutyCell::DutyCalc run(modMain::DbConn(), start, end, recordKind);
        return run.GetCal(empid);
    }

    // timekey and the ten minute columns of the employee's row of a date.
    QString minutes(const QString &empid, const QString &date)
    {
        // The order of the names below fixes the layout of the expected strings in the tests; it
        // is not the column order of the update.
        const auto r = attend(empid, date);
        QStringList parts{r.text(QStringLiteral("timekey"))};
        for (const char *c : {"jobtime", "lattime", "eartime", "alptime", "ovetime", "etctime", "spatime", "alltime",
                              "plstime", "gostime"})
            parts << QStringLiteral("%1=%2").arg(QLatin1String(c)).arg(r.integer(QLatin1String(c)));
        return parts.join(u' ');
    }
};

// One run over eight day rows, each taking a different path through calculate, so that the
// credits, fixed keys and record kinds are checked side by side.
TEST_F(DutyCalcTest, APeriodWithAHolidayDaysOffAndOutings)
{
    // The value "10000" turns the weekly credit on, and "10" makes Sunday, here 2026-03-08, the
    // day off.
    setEmp(QStringLiteral("7"), QStringLiteral("E07001"), 0, QStringLiteral("10"), QStringLiteral("10000"));
    // Outings are counted only when the unit read from this row is 1 or more.
    setOption(QStringLiteral("C"), {16, 2, 10});
    db().exec(QStringLiteral("insert into TLHoliday (name, insdate, defday) values ('휴일', '2026-03-04', 0)"));
    db().exec(QStringLiteral("insert into TESalDuty (attid, moddate, outdate, outtime, insdate, instime, jobtime) "
                             "values ('7', '2026-03-02', '2026-03-02', '10:00:00', '2026-03-02', '11:30:00', 90)"));
    const QString e = QStringLiteral("7");
    day(e, QStringLiteral("2026-03-02"), QStringLiteral("08:50:00"), QStringLiteral("2026-03-02"), QStringLiteral("18:00:00"));
    // 10 minutes late leaves 470 of the 480, and 18:00 to 20:30 gives 150 minutes of overtime.
    day(e, QStringLiteral("2026-03-03"), QStringLiteral("09:10:00"), QStringLiteral("2026-03-03"), QStringLiteral("20:30:00"));
    day(e, QStringLiteral("2026-03-04"), QStringLiteral("09:00:00"), QStringLiteral("2026-03-04"), QStringLiteral("15:00:00"));
    day(e, QStringLiteral("2026-03-05"), QStringLiteral("00:00:00"), QString(), QString(), 1, 1, 0);
    // The row was inserted as a manual one; changing defset brings it into the run, where holdate
    // gives it key 10. The row of 2026-03-07 stays manual and keeps its 99s.
    db().exec(QStringLiteral("update TEAttend set defset=0 where attdate='2026-03-05'"));
    day(e, QStringLiteral("2026-03-06"), QStringLiteral("00:00:00"), QString(), QString(), 0, 0, 1);
    day(e, QStringLiteral("2026-03-07"), QStringLiteral("09:00:00"), QStringLiteral("2026-03-07"), QStringLiteral("18:00:00"), 1);
    day(e, QStringLiteral("2026-03-08"), QStringLiteral("09:00:00"), QStringLiteral("2026-03-08"), QStringLiteral("18:00:00"));
    // Leaves on the next date: 22:30 to 01:00 is 150 minutes, all inside the window that starts at
    // 22:00.
    day(e, QStringLiteral("2026-03-09"), QStringLiteral("22:30:00"), QStringLiteral("2026-03-10"), QStringLiteral("01:00:00"));

    const auto out = calc(e);
    EXPECT_EQ(out.result, 1);
    EXPECT_TRUE(out.problems.empty());

    // On 2026-03-04 the 300 minutes are 09:00 to 15:00 less lunch, and leaving early is cleared
    // because the work went to spatime. On 2026-03-08 spatime still has 480 although jobtime is 0,
    // since it is worked out before jobtime is cleared; the credit goes to plstime, so alltime
    // stays 0.
    const std::pair<const char *, const char *> expected[] = {
        // Outings capped by the day's work.
        {"2026-03-02", "E07001 jobtime=480 lattime=0 eartime=0 alptime=0 ovetime=0 etctime=0 spatime=0 alltime=0 "
                       "plstime=0 gostime=90"},
        {"2026-03-03", "E07001 jobtime=470 lattime=10 eartime=0 alptime=0 ovetime=150 etctime=0 spatime=0 alltime=0 "
                       "plstime=0 gostime=0"},
        // A calendar holiday: the work becomes holiday work with the basic credit.
        {"2026-03-04", "E07001 jobtime=0 lattime=0 eartime=0 alptime=0 ovetime=0 etctime=0 spatime=300 alltime=480 "
                       "plstime=0 gostime=0"},
        {"2026-03-05", "10 jobtime=0 lattime=0 eartime=0 alptime=0 ovetime=0 etctime=0 spatime=0 alltime=0 "
                       "plstime=0 gostime=0"},
        {"2026-03-06", "20 jobtime=0 lattime=0 eartime=0 alptime=0 ovetime=0 etctime=0 spatime=0 alltime=0 "
                       "plstime=0 gostime=0"},
        // A manual row is not part of an automatic run.
        {"2026-03-07", " jobtime=99 lattime=99 eartime=0 alptime=0 ovetime=0 etctime=0 spatime=0 alltime=0 "
                       "plstime=0 gostime=0"},
        // The weekly day off: the weekly-holiday credit, and the day's work as holiday work.
        {"2026-03-08", "E07001 jobtime=0 lattime=0 eartime=0 alptime=0 ovetime=0 etctime=0 spatime=480 alltime=0 "
                       "plstime=480 gostime=0"},
        // Arriving after the shift: the whole shift late, and the night window until 01:00.
        {"2026-03-09", "E07001 jobtime=0 lattime=480 eartime=0 alptime=0 ovetime=0 etctime=150 spatime=0 alltime=0 "
                       "plstime=0 gostime=0"},
    };
    for (const auto &[date, text] : expected)
        EXPECT_EQ(minutes(e, QLatin1String(date)), QString::fromUtf8(text)) << date;
}

TEST_F(DutyCalcTest, ProblemsOfAnEmployee)
{
    // No setting: nothing written.
    auto none = calc(QStringLiteral("8"));
    // The missing setting is found before the day rows are read, so the problem belongs to no
    // date.
    EXPECT_EQ(none.result, 0);
    ASSERT_EQ(none.problems.size(), 1u);
    EXPECT_EQ(none.problems[0].text, QStringLiteral("개인설정 오류"));
    EXPECT_EQ(none.problems[0].date, QString());

    // No shift on the day's weekday: the row gets its code and zeros, and the employee counts.
    db().exec(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, dummy1) "
                             "values ('9', '2026-01-01', 'E07005', 'E07001', 0, '10', '0')"));
    // Digits 2 to 6 are Monday to Friday. 2026-03-08 is a Sunday, digit 1, and finds no shift;
    // 2026-03-09, a Monday, does. The time code stays E07001, so only the weekday decides.
    Shift weekdays;
    weekdays.code = QStringLiteral("E07005");
    weekdays.datetype = QStringLiteral("23456");
    addShift(weekdays);
    day(QStringLiteral("9"), QStringLiteral("2026-03-08"), QStringLiteral("09:00:00"), QStringLiteral("2026-03-08"),
        QStringLiteral("18:00:00"));
    day(QStringLiteral("9"), QStringLiteral("2026-03-09"), QStringLiteral("09:00:00"), QStringLiteral("2026-03-09"),
        QStringLiteral("18:00:00"));
    auto missing = calc(QStringLiteral("9"));
    EXPECT_EQ(missing.result, 1);
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_EQ(missing.problems[0].date, QStringLiteral("2026-03-08"));
    EXPECT_EQ(missing.problems[0].text, QStringLiteral("근무설정 오류"));
    // The 0 in place of the initial 99 proves that the row was updated even without a shift.
    EXPECT_EQ(attend(QStringLiteral("9"), QStringLiteral("2026-03-08")).integer(QStringLiteral("jobtime")), 0);
    EXPECT_EQ(attend(QStringLiteral("9"), QStringLiteral("2026-03-08")).text(QStringLiteral("timekey")),
              QStringLiteral("E07001"));
    EXPECT_EQ(attend(QStringLiteral("9"), QStringLiteral("2026-03-09")).integer(QStringLiteral("jobtime")), 480);

    // An unreadable time stops the employee; the days before it stay written.
    setEmp(QStringLiteral("12"));
    day(QStringLiteral("12"), QStringLiteral("2026-03-02"), QStringLiteral("09:00:00"), QStringLiteral("2026-03-02"),
        QStringLiteral("18:00:00"));
    // Hour 25 cannot be read, so this day throws. The problem carries its date because calculate
    // notes the day before working on it.
    day(QStringLiteral("12"), QStringLiteral("2026-03-03"), QStringLiteral("25:00:00"), QStringLiteral("2026-03-03"),
        QStringLiteral("18:00:00"));
    day(QStringLiteral("12"), QStringLiteral("2026-03-04"), QStringLiteral("09:00:00"), QStringLiteral("2026-03-04"),
        QStringLiteral("18:00:00"));
    auto broken = calc(QStringLiteral("12"));
    EXPECT_EQ(broken.result, 0);
    ASSERT_EQ(broken.problems.size(), 1u);
    EXPECT_EQ(broken.problems[0].date, QStringLiteral("2026-03-03"));
    EXPECT_EQ(broken.problems[0].text, QStringLiteral("일반접속 오류"));
    EXPECT_EQ(attend(QStringLiteral("12"), QStringLiteral("2026-03-02")).integer(QStringLiteral("jobtime")), 480);
    // Still 99: the loop never reached this day, while 2026-03-02 before it kept its 480.
    EXPECT_EQ(attend(QStringLiteral("12"), QStringLiteral("2026-03-04")).integer(QStringLiteral("jobtime")), 99);
}

// A full disk under the run is remarked as such, not as a lost network.
TEST_F(DutyCalcTest, AFullDiskIsRemarkedAsSuch)
{
    setEmp(QStringLiteral("5"));
    day(QStringLiteral("5"), QStringLiteral("2026-03-02"), QStringLiteral("09:00:00"), QStringLiteral("2026-03-02"),
        QStringLiteral("18:00:00"));
    // The engine answers the row's write with its full-disk code, as it does when the disk is full.
    const auto diskFull = [](sqlite3_context *context, int, sqlite3_value **) {
        sqlite3_result_error_code(context, SQLITE_FULL);
    };
    // The function belongs to this connection and the trigger is a temporary one, so neither
    // enters the database file. The trigger calls it before an update of TEAttend, so the write of
    // the first day row fails.
    ASSERT_EQ(sqlite3_create_function(modMain::DbConn().handle(), "disk_full", 0, SQLITE_UTF8, nullptr, diskFull, nullptr, nullptr),
              SQLITE_OK);
    modMain::DbConn().execScript(QStringLiteral("create temp trigger full before update on TEAttend begin select disk_full(); end"));
    const auto out = calc(QStringLiteral("5"));
    EXPECT_EQ(out.result, 0);
    ASSERT_EQ(out.problems.size(), 1u);
    // The disk error has its own text, unlike the general one that the unreadable time gives.
    EXPECT_EQ(out.problems[0].text, QStringLiteral("디스크 공간 부족"));
    EXPECT_EQ(attend(QStringLiteral("5"), QStringLiteral("2026-03-02")).integer(QStringLiteral("jobtime")), 99);
}

// Employees are committed in batches: a failure that takes the whole open batch back names the
// employees reported calculated before it, whose rows are as they were.
TEST_F(DutyCalcTest, AFailureThatDropsTheOpenBatchNamesTheEmployeesItTookBack)
{
    // Three equal employees, so that only the trigger on the third makes a difference.
    for (const char *e : {"1", "2", "3"}) {
        setEmp(QLatin1String(e));
        day(QLatin1String(e), QStringLiteral("2026-03-02"), QStringLiteral("09:00:00"), QStringLiteral("2026-03-02"),
            QStringLiteral("18:00:00"));
    }
    // raise(rollback) ends the whole transaction, not just the statement or the employee's
    // savepoint, so the uncommitted work of employees 1 and 2 is lost as well.
    modMain::DbConn().exec(QStringLiteral("create temp trigger give_up before update on TEAttend when old.attid='3' "
                             "begin select raise(rollback, 'disk gone'); end"));
    const auto jobtime = [&](const char *e) {
        return attend(QLatin1String(e), QStringLiteral("2026-03-02")).integer(QStringLiteral("jobtime"));
    };
    // One run is kept for all employees instead of calling calc, which would commit after each.
    // The test relies on the default batch still being open at the third employee.
    modDutyCell::DutyCalc run(modMain::DbConn(), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-10"), 0);
    EXPECT_EQ(run.GetCal(QStringLiteral("1")).result, 1);
    // A result of 1 is not final until the batch is committed: both employees reported here are
    // taken back below.
    EXPECT_EQ(run.GetCal(QStringLiteral("2")).result, 1);
    const auto failed = run.GetCal(QStringLiteral("3"));
    EXPECT_EQ(failed.result, 0);
    const QString remark = QStringLiteral("일반접속 오류");
    // The ledger lists the employees undone along with the failing one, in the order they were run
    // and with the failure's text. Employee 3 is not among them; its problem is in its own
    // outcome.
    EXPECT_EQ(run.ledger().take().rows,
              (std::vector<platform::db::UndoneRow>{{QStringLiteral("1"), remark}, {QStringLiteral("2"), remark}}));
    ASSERT_EQ(failed.problems.size(), 1u);
    EXPECT_EQ(failed.problems[0].text, QStringLiteral("일반접속 오류"));
    EXPECT_EQ(jobtime("1"), 99);
    EXPECT_EQ(jobtime("2"), 99);

    // The run goes on with a new batch.
    modMain::DbConn().exec(QStringLiteral("drop trigger give_up"));
    EXPECT_EQ(run.GetCal(QStringLiteral("1")).result, 1);
    // Commits the open batch, so the 480 read below is the kept result.
    run.finish();
    // The two employees handed out by the earlier take are not listed again.
    EXPECT_TRUE(run.ledger().take().rows.empty());
    EXPECT_EQ(jobtime("1"), 480);
}

TEST_F(DutyCalcTest, LatenessMadeGoodAndFreeRotation)
{
    // Inserted directly because setEmp fixes the work code to E07001, while employee 10 needs
    // another one. Employee 11 gets empgroup 5, which sends it to the free rules.
    db().exec(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, dummy1) "
                             "values ('10', '2026-01-01', 'E07002', 'E07001', 0, '10', '0'), "
                             "('11', '2026-01-01', 'E07001', 'E07001', 5, '10', '0')"));
    Shift offset;
    offset.code = QStringLiteral("E07002");
    // A value above 0 lets overtime make good lateness.
    offset.time3 = 1;
    addShift(offset);
    day(QStringLiteral("10"), QStringLiteral("2026-03-02"), QStringLiteral("09:15:00"), QStringLiteral("2026-03-02"),
        QStringLiteral("18:40:00"));
    day(QStringLiteral("11"), QStringLiteral("2026-03-02"), QStringLiteral("09:30:00"), QStringLiteral("2026-03-02"),
        QStringLiteral("20:30:00"));
    EXPECT_EQ(calc(QStringLiteral("10")).result, 1);
    EXPECT_EQ(calc(QStringLiteral("11")).result, 1);
    // 15 minutes late and 40 over: the 15 move from overtime to work, which rises from 465 to 480
    // and leaves 25.
    EXPECT_EQ(minutes(QStringLiteral("10"), QStringLiteral("2026-03-02")),
              QStringLiteral("E07001 jobtime=480 lattime=0 eartime=0 alptime=0 ovetime=25 etctime=0 spatime=0 "
                             "alltime=0 plstime=0 gostime=0"));
    // Present for 660 minutes: 540, the shift's span with no lunch taken off, is work and the
    // other 120 overtime. Arriving at 09:30 is not late, as calculate runs no lateness rule for
    // this group.
    EXPECT_EQ(minutes(QStringLiteral("11"), QStringLiteral("2026-03-02")),
              QStringLiteral("E07001 jobtime=540 lattime=0 eartime=0 alptime=0 ovetime=120 etctime=0 spatime=0 "
                             "alltime=0 plstime=0 gostime=0"));
}

TEST_F(DutyCalcTest, RoundingUnitsFromTheSettings)
{
    // Regular work in 30 minutes down, lateness 10 up, early leave off, overtime 60 nearest.
    setOption(QStringLiteral("T"), {30, 10, 0, 60}, {1, 2, 0, 0});
    setEmp(QStringLiteral("7"));
    day(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("09:07:00"), QStringLiteral("2026-03-02"),
        QStringLiteral("17:00:00"));
    day(QStringLiteral("7"), QStringLiteral("2026-03-03"), QStringLiteral("09:00:00"), QStringLiteral("2026-03-03"),
        QStringLiteral("19:30:00"));
    EXPECT_EQ(calc(QStringLiteral("7")).result, 1);
    // 09:07 to 17:00 less lunch is 413 minutes, down to 390 in units of 30. The 7 late minutes go
    // up to 10. Leaving an hour early shows as 0 because its unit is 0.
    EXPECT_EQ(minutes(QStringLiteral("7"), QStringLiteral("2026-03-02")),
              QStringLiteral("E07001 jobtime=390 lattime=10 eartime=0 alptime=0 ovetime=0 etctime=0 spatime=0 "
                             "alltime=0 plstime=0 gostime=0"));
    // 90 minutes of overtime are 1.5 units of 60, a tie that goes to the even 2, so 120.
    EXPECT_EQ(minutes(QStringLiteral("7"), QStringLiteral("2026-03-03")),
              QStringLiteral("E07001 jobtime=480 lattime=0 eartime=0 alptime=0 ovetime=120 etctime=0 spatime=0 "
                             "alltime=0 plstime=0 gostime=0"));
}

} // namespace

namespace {

TEST_F(DutyCalcTest, TheDaysOutingMinutesCappedByItsWork)
{
    const QString e = QStringLiteral("7");
    // An automatic working day, a day with holdate set and a manual row: the three kinds that
    // SetGoesTime is expected to treat differently.
    const qint64 work = day(e, QStringLiteral("2026-03-02"), QStringLiteral("09:00:00"), QString(), QString());
    const qint64 off = day(e, QStringLiteral("2026-03-03"), QStringLiteral("00:00:00"), QString(), QString(), 0, 1);
    const qint64 manual = day(e, QStringLiteral("2026-03-04"), QStringLiteral("09:00:00"), QString(), QString(), 1);
    // Gives all three rows the same work and the mark 77, so a changed gostime shows that the row
    // was written.
    db().exec(QStringLiteral("update TEAttend set jobtime=240, spatime=0, gostime=77"));
    for (const char *date : {"2026-03-02", "2026-03-03"}) {
        // Three outings a day on the first two dates. The one of 500 is then taken out of use,
        // leaving 300, more than the 240 minutes worked.
        db().exec(QStringLiteral("insert into TESalDuty (attid, moddate, jobtime) values ('7', ?1, 200), ('7', ?1, 100), "
                                 "('7', ?1, 500)"),
                  {QLatin1String(date)});
    }
    db().exec(QStringLiteral("update TESalDuty set isview=0 where jobtime=500"));
    auto gostime = [&](qint64 num) {
        return count(QStringLiteral("select gostime from TEAttend where num=?1"), {num});
    };

    modAtdCals::SetGoesTime(e, QStringLiteral("2026-03-02"), 10);
    modAtdCals::SetGoesTime(e, QStringLiteral("2026-03-03"), 10);
    modAtdCals::SetGoesTime(e, QStringLiteral("2026-03-04"), 10);
    EXPECT_EQ(gostime(work), 240);
    // 0 despite 300 outing minutes and a jobtime of 240, since holdate marks the day.
    EXPECT_EQ(gostime(off), 0);
    EXPECT_EQ(gostime(manual), 0);   // no outing that day

    // Outings not counted: only automatic working days are reset.
    db().exec(QStringLiteral("update TEAttend set gostime=77"));
    for (const char *date : {"2026-03-02", "2026-03-03", "2026-03-04"})
        modAtdCals::SetGoesTime(e, QLatin1String(date), 0);
    EXPECT_EQ(gostime(work), 0);
    EXPECT_EQ(gostime(off), 77);
    EXPECT_EQ(gostime(manual), 77);
    EXPECT_EQ(modAtdCals::GetGoesSum(e, QStringLiteral("2026-03-02"), 0), 0);
    // The sum alone is not capped: 200 + 100, without the outing no longer in use. With unit 0 the
    // same day gives 0.
    EXPECT_EQ(modAtdCals::GetGoesSum(e, QStringLiteral("2026-03-02"), 1), 300);

    // A sum beyond a minute column is reported, not wrapped.
    db().exec(QStringLiteral("update TESalDuty set jobtime=30000, isview=1"));
    // The three outings in use now add up to 90000, beyond the 32767 that a minute column holds.
    EXPECT_THROW(modAtdCals::SetGoesTime(e, QStringLiteral("2026-03-02"), 10), attendcalc::CalcError);
}

} // namespace
