// Outings and outside duty: the list by work date with sums per department, correction,
// deletion and registration of an interval with the day's outing minutes following, and the
// settlement of intervals from the shifts.
#include "desk/attendrecords/modEGoesCalc.h"
#include "desk/attendrecords/modEGoesDuty.h"
#include "desk/attendrecords/tests/attend_fixture.h"
#include "core/modMain.h"

#include <gtest/gtest.h>

namespace {

// Tests the outing functions against a real database: rows are planted with the fixture's helpers,
// a function under test runs, and the stored rows are read back as text. The outing rows in
// TESalDuty and each day's gostime in TEAttend are the shared state, and most checks ask whether
// the second still follows the first. A derived fixture adds a shift, a larger outing unit and
// three attended days for the settlement tests. Steps inside a test build on the rows left by the
// steps before, so their order matters.
class Outings : public recordstest::RecordsFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below go into the database it prepares.
        RecordsFixture::SetUp();
        addEmployee(QStringLiteral("1001"), QStringLiteral("김철수"));
        addEmployee(QStringLiteral("1002"), QStringLiteral("이영희"), 1, QStringLiteral("E01002"));
        // The third argument 0 marks this employee as retired; the list test relies on him being
        // left out by default and found with state 0.
        addEmployee(QStringLiteral("1003"), QStringLiteral("박퇴직"), 0);
        // Outing unit 10 minutes.
        db().exec(QStringLiteral("insert into TLOption(code,A3,isview) values('C',10,1)"));
    }
    QString gostime(const QString &empid, const QString &date)
    {
        // Reads the stored total rather than summing the outings, so a total that was not
        // refreshed shows up.
        return value(QStringLiteral("select gostime from TEAttend where attid=? and attdate=?"), {empid, date});
    }
    modEGoesDuty::OutingInput input(const QString &work, const QString &out, const QString &outTime, const QString &back,
                                    const QString &backTime, qint64 minutes, const QString &memo = QString())
    {
        return {work, out, outTime, back, backTime, minutes, memo};
    }
};

// Five outings are planted and each of the two left out fails one condition: one has its work date
// in April, the other belongs to the retired employee.
TEST_F(Outings, ListByWorkDateWithDepartmentSums)
{
    // Work date 31 March but go-out on 1 April: it belongs to March. The next outing is the mirror
    // case, with work date 1 April and go-out on 31 March, and must not appear.
    addOuting(QStringLiteral("1001"), QStringLiteral("2026-03-31"), QStringLiteral("2026-04-01"), QStringLiteral("23:00:00"),
              QStringLiteral("2026-04-01"), QStringLiteral("23:30:00"), 30);
    addOuting(QStringLiteral("1001"), QStringLiteral("2026-04-01"), QStringLiteral("2026-03-31"), QStringLiteral("10:00:00"),
              QStringLiteral("2026-03-31"), QStringLiteral("11:00:00"), 60);
    addOuting(QStringLiteral("1002"), QStringLiteral("2026-03-05"), QStringLiteral("2026-03-05"), QStringLiteral("22:00:00"),
              QStringLiteral("2026-03-06"), QStringLiteral("01:00:00"), 90);
    // Without a return there are no minutes, yet the outing still counts as a record: the second
    // department's sum is 2 records and 90 + 0 minutes.
    addOuting(QStringLiteral("1002"), QStringLiteral("2026-03-06"), QStringLiteral("2026-03-06"), QStringLiteral("14:00:00"),
              QString(), QString());
    addOuting(QStringLiteral("1003"), QStringLiteral("2026-03-06"), QStringLiteral("2026-03-06"), QStringLiteral("14:00:00"),
              QStringLiteral("2026-03-06"), QStringLiteral("15:00:00"), 60);
    modEGoesDuty::ListFilter f;
    f.from = QStringLiteral("2026-03-01");
    f.to = QStringLiteral("2026-03-31");
    const auto list = modEGoesDuty::List(oneRead(), f);
    ASSERT_EQ(list.size(), 3u) << "the work date decides, not the go-out date; retired employees apart";
    EXPECT_EQ(list[0].outdate, QStringLiteral("2026-04-01"));
    EXPECT_EQ(list[1].empid, QStringLiteral("1002"));
    EXPECT_TRUE(list[1].returnsOtherDay());
    EXPECT_FALSE(list[2].returnsOtherDay()) << "no return time";
    const auto sums = modEGoesDuty::Sums(oneRead(), f);
    ASSERT_EQ(sums.size(), 2u);
    EXPECT_EQ(sums[0].staffname, QStringLiteral("관리부"));
    EXPECT_EQ(sums[0].records, 1);
    EXPECT_EQ(sums[0].minutes, 30);
    EXPECT_EQ(sums[1].records, 2) << "two outings of one employee count two";
    EXPECT_EQ(sums[1].minutes, 90);
    // State 0 turns the filter round to retired employees, which leaves only the outing of 1003.
    f.state = 0;
    EXPECT_EQ(modEGoesDuty::List(oneRead(), f).size(), 1u);
    f.state = 1;
    // Part of a name is enough to match: this finds both March outings of 이영희.
    f.name = QStringLiteral("영희");
    EXPECT_EQ(modEGoesDuty::List(oneRead(), f).size(), 2u);
}

// Only a complete pair of times can be refused. An equal time passes, a later date outweighs an
// earlier clock time, and a blank time on either side passes even when the return date lies before
// the go-out date, as in the last case.
TEST_F(Outings, ReturnBeforeGoOut)
{
    struct Case { const char *outDate, *outTime, *backDate, *backTime; bool refused; };
    const Case cases[] = {
        {"2024-03-05", "14:00:00", "2024-03-05", "13:59:00", true},
        {"2024-03-05", "14:00:00", "2024-03-05", "14:00:00", false},
        {"2024-03-05", "14:00:00", "2024-03-06", "01:00:00", false},
        {"2024-03-05", "14:00:00", "2024-03-05", "", false},
        {"2024-03-05", "", "2024-03-04", "13:00:00", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modEGoesDuty::ReturnsBeforeGoOut(input(QString(), QString::fromLatin1(c.outDate),
                                                         QString::fromLatin1(c.outTime), QString::fromLatin1(c.backDate),
                                                         QString::fromLatin1(c.backTime), 0)),
                  c.refused)
            << c.outTime << " " << c.backDate << " " << c.backTime;
}

// One outing is registered, moved to another day, edited and deleted. The two days hold 480 and 60
// minutes so that the same kind of refresh is once below the day's limit and once above it.
TEST_F(Outings, ChangesRefreshTheDaysOutingMinutes)
{
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("09:00:00"), {QStringLiteral("jobtime")}, {480});
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-11"), QStringLiteral("09:00:00"), {QStringLiteral("jobtime")}, {60});
    // The work date is left blank and is taken from the go-out date. The return date is given
    // without a time, so no part of the return is stored.
    modEGoesDuty::Register(QStringLiteral("1001"), input(QString(), QStringLiteral("2026-03-10"), QStringLiteral("14:00:00"),
                                                         QStringLiteral("2026-03-10"), QString(), 90, QStringLiteral(" 은행 ")));
    // In SQL a null joined with || makes the whole result null, so this text also proves that the
    // blank return columns hold empty strings.
    EXPECT_EQ(value(QStringLiteral("select moddate||'|'||outpart||'|'||insdate||'|'||instime||'|'||inspart||'|'||jobtime||'|'||"
                                   "memo||'|'||defset from TESalDuty")),
              QStringLiteral("2026-03-10|3||||90|은행|0"));
    EXPECT_EQ(gostime(QStringLiteral("1001"), QStringLiteral("2026-03-10")), QStringLiteral("90"));
    EXPECT_EQ(modEGoesDuty::CountOfDay(db(), QStringLiteral("1001"), QStringLiteral("2026-03-10")), 1);

    const qint64 num = db().scalar(QStringLiteral("select num from TESalDuty")).toLongLong();
    // Moves the outing to the 11th with a blank go-out time, which clears the stored 14:00:00
    // while outpart stays 3. A blank return time behaves differently, as the next update shows.
    ASSERT_TRUE(modEGoesDuty::Update(QStringLiteral("1001"), num,
                                     input(QStringLiteral("2026-03-11"), QStringLiteral("2026-03-11"), QString(),
                                           QStringLiteral("2026-03-11"), QStringLiteral("16:00:00"), 120)));
    EXPECT_EQ(value(QStringLiteral("select moddate||'|'||outtime||'|'||outpart||'|'||instime||'|'||inspart||'|'||jobtime "
                                   "from TESalDuty")),
              QStringLiteral("2026-03-11||3|16:00:00|4|120"));
    // The outing has 120 minutes but the day only 60, so min(120, 60) = 60 is stored; the outing
    // row itself keeps 120.
    EXPECT_EQ(gostime(QStringLiteral("1001"), QStringLiteral("2026-03-11")), QStringLiteral("60"))
        << "capped at the day's regular and holiday minutes";
    EXPECT_EQ(gostime(QStringLiteral("1001"), QStringLiteral("2026-03-10")), QStringLiteral("90"))
        << "the old work date keeps its total";
    ASSERT_TRUE(modEGoesDuty::Update(QStringLiteral("1001"), num,
                                     input(QStringLiteral("2026-03-11"), QStringLiteral("2026-03-11"),
                                           QStringLiteral("13:00:00"), QStringLiteral("2026-03-11"), QString(), 30)));
    EXPECT_EQ(value(QStringLiteral("select instime from TESalDuty")), QStringLiteral("16:00:00"))
        << "an empty return time keeps the stored return";
    // The number exists but belongs to 1001: employee and number must both match, otherwise
    // nothing is updated and the result is false.
    EXPECT_FALSE(modEGoesDuty::Update(QStringLiteral("1002"), num, input(QStringLiteral("2026-03-11"),
                                                                          QStringLiteral("2026-03-11"), QString(),
                                                                          QString(), QString(), 0)));

    // The work date passed here names the day whose total is refreshed; with its only outing gone,
    // the total falls to 0.
    modEGoesDuty::Delete(QStringLiteral("1001"), num, QStringLiteral("2026-03-11"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESalDuty")), 0);
    EXPECT_EQ(gostime(QStringLiteral("1001"), QStringLiteral("2026-03-11")), QStringLiteral("0"));
}

// Adds what settling needs: a shift assigned to 1001, the shift's hours, and attendance on three
// working days. Employee 1002 gets no shift on purpose, which one test uses as a failure.
class Settlement : public Outings {
protected:
    void SetUp() override
    {
        Outings::SetUp();
        // Changes the row the base fixture inserted, so it must run after it. With the unit left
        // at 10, an outing of 100 minutes would stay 100 and the cut to whole units would not be
        // seen.
        db().exec(QStringLiteral("update TLOption set A3=30 where code='C'"));
        db().exec(QStringLiteral("insert into TEmpSet(empid,insdate,code,times,empgroup) values"
                                 "('1001','2026-01-01','E07001','E07001',0)"));
        // Times are minutes from midnight: 540 is 09:00, lunch runs from 720 to 780 (12:00 to
        // 13:00), and 1080 is 18:00. The datetype digits 2 to 6 cover Monday to Friday.
        db().exec(QStringLiteral("insert into TETimeSet(code,timecode,instime,lunstime,lunetime,outtime,datetype,insdate) "
                                 "values('E07001','E07001',540,720,780,1080,'23456','2026-01-01')"));
        for (const char *d : {"2026-03-09", "2026-03-10", "2026-03-11"})
            addDay(QStringLiteral("1001"), QString::fromLatin1(d), QStringLiteral("08:50:00"), {QStringLiteral("jobtime")},
                   {480});
    }
    // Each call makes a new run and replaces the caller's result whole, so no count or problem
    // carries over. The qualified name is needed because plain Settlement means this fixture here.
    // The run object is gone before the checks read the rows, so they also rely on its work
    // outliving it.
    void settle(const QString &empid, modEGoesCalc::Run &run, int kind = 0)
    {
        modEGoesCalc::Settlement settlement;
        run = settlement.settle(empid, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), kind);
    }
};

// The same three outings are settled again and again while one condition at a time is broken.
// Outings are taken in day order, so what lies before the failing day is settled and what lies
// after is untouched.
TEST_F(Settlement, SettlesInsideTheShiftAndStopsAtTheFirstProblem)
{
    // 11:00 to 14:00 is 180 minutes; less the 60 of lunch, 120 remain, exactly four units of 30.
    const qint64 a = addOuting(QStringLiteral("1001"), QStringLiteral("2026-03-09"), QStringLiteral("2026-03-09"),
                               QStringLiteral("11:00:00"), QStringLiteral("2026-03-09"), QStringLiteral("14:00:00"));
    const qint64 b = addOuting(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("2026-03-10"),
                               QStringLiteral("10:00:00"), QStringLiteral("2026-03-10"), QStringLiteral("11:40:00"));
    // The stored 77 must be replaced by 0, which shows that settling recomputes the minutes and
    // does not merely fill in missing ones. The outing still counts as settled.
    const qint64 c = addOuting(QStringLiteral("1001"), QStringLiteral("2026-03-11"), QStringLiteral("2026-03-11"),
                               QStringLiteral("15:00:00"), QString(), QString(), 77);
    modEGoesCalc::Run run;
    settle(QStringLiteral("1001"), run);
    EXPECT_EQ(run.problem, QString());
    EXPECT_EQ(run.settled, 3);
    auto jobtime = [&](qint64 num) {
        return value(QStringLiteral("select jobtime||'|'||timekey from TESalDuty where num=?"), {num});
    };
    EXPECT_EQ(jobtime(a), QStringLiteral("120|E07001")) << "lunch taken out";
    EXPECT_EQ(jobtime(b), QStringLiteral("90|E07001")) << "100 minutes cut to whole units of 30";
    EXPECT_EQ(jobtime(c), QStringLiteral("0|E07001")) << "no return time";
    EXPECT_EQ(gostime(QStringLiteral("1001"), QStringLiteral("2026-03-09")), QStringLiteral("120"));

    // Kind 1 selects outings with defset 1. None exists here, and an empty selection is no
    // problem.
    settle(QStringLiteral("1001"), run, 1);
    EXPECT_EQ(run.intervals, 0) << "no interval set by hand";
    EXPECT_EQ(run.problem, QString());

    // With holdate set, the row for the 10th no longer counts as attendance although it is still
    // there.
    db().exec(QStringLiteral("update TEAttend set holdate=1 where attdate='2026-03-10'"));
    // The value 5 is a marker no settlement here would produce, so it tells an untouched outing
    // from a settled one.
    db().exec(QStringLiteral("update TESalDuty set jobtime=5"));
    settle(QStringLiteral("1001"), run);
    EXPECT_EQ(run.problem, QStringLiteral("출근기록 없음"));
    EXPECT_EQ(run.problemDay, QStringLiteral("2026-03-10"));
    EXPECT_EQ(jobtime(a), QStringLiteral("120|E07001")) << "settled before the problem";
    EXPECT_EQ(jobtime(c), QStringLiteral("5|E07001")) << "left as it was after the problem";

    // The shift now covers none of the three days, so the run already stops on the 9th, before it
    // reaches the 10th with its own problem.
    db().exec(QStringLiteral("update TETimeSet set datetype='1'"));
    settle(QStringLiteral("1001"), run);
    EXPECT_EQ(run.problem, QStringLiteral("근무설정 오류"));
    EXPECT_EQ(run.problemDay, QStringLiteral("2026-03-09"));

    addOuting(QStringLiteral("1002"), QStringLiteral("2026-03-09"), QStringLiteral("2026-03-09"), QStringLiteral("11:00:00"),
              QStringLiteral("2026-03-09"), QStringLiteral("14:00:00"), 7);
    // The missing shift assignment concerns the employee and not a day, so the problem day is
    // empty and his outing keeps its 7 minutes.
    settle(QStringLiteral("1002"), run);
    EXPECT_EQ(run.problem, QStringLiteral("개인설정 오류"));
    EXPECT_EQ(run.problemDay, QString());
    // The helper is used here to read one number, the stored minutes, not to count rows.
    EXPECT_EQ(count(QStringLiteral("select jobtime from TESalDuty where attid='1002'")), 7);
}

TEST_F(Settlement, DaysOutingMinutesFollowEveryIntervalOfTheDayAndATooLargeSumWritesNothing)
{
    // Two intervals of the kind on one day, one already counted, beside one of another kind.
    const qint64 a = addOuting(QStringLiteral("1001"), QStringLiteral("2026-03-09"), QStringLiteral("2026-03-09"),
                               QStringLiteral("11:00:00"), QStringLiteral("2026-03-09"), QStringLiteral("14:00:00"), 50);
    const qint64 b = addOuting(QStringLiteral("1001"), QStringLiteral("2026-03-09"), QStringLiteral("2026-03-09"),
                               QStringLiteral("15:00:00"), QStringLiteral("2026-03-09"), QStringLiteral("16:00:00"));
    const qint64 other = addOuting(QStringLiteral("1001"), QStringLiteral("2026-03-09"), QStringLiteral("2026-03-09"),
                                   QStringLiteral("16:00:00"), QStringLiteral("2026-03-09"), QStringLiteral("17:00:00"), 40);
    // The next day's sum would not fit the column: that interval is refused whole.
    const qint64 c = addOuting(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("2026-03-10"),
                               QStringLiteral("10:00:00"), QStringLiteral("2026-03-10"), QStringLiteral("11:40:00"), 3);
    // Settling the outing before it gives 90 minutes, and 90 + 32700 = 32790 is above 32767, the
    // largest signed 16-bit number. With its old 3 minutes the sum would still have been 32703.
    const qint64 big = addOuting(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("2026-03-10"),
                                 QStringLiteral("12:00:00"), QStringLiteral("2026-03-10"), QStringLiteral("13:00:00"), 32700);
    // Puts these two outings into the other kind: settling kind 0 must not change them, yet their
    // minutes still count in the day's sum. The timekey K would be overwritten if they were
    // settled.
    db().exec(QStringLiteral("update TESalDuty set defset=1, timekey='K' where num in (?, ?)"), {other, big});
    // A marker total on every day: the 9th must lose it, and the refused 10th must keep it.
    db().exec(QStringLiteral("update TEAttend set gostime=7"));

    modEGoesCalc::Run run;
    settle(QStringLiteral("1001"), run);
    auto jobtime = [&](qint64 num) {
        return value(QStringLiteral("select jobtime||'|'||timekey from TESalDuty where num=?"), {num});
    };
    EXPECT_EQ(run.settled, 2);
    EXPECT_EQ(run.problemDay, QStringLiteral("2026-03-10"));
    EXPECT_EQ(run.problem, QStringLiteral("일반접속 오류"));
    EXPECT_EQ(jobtime(a), QStringLiteral("120|E07001"));
    EXPECT_EQ(jobtime(b), QStringLiteral("60|E07001"));
    EXPECT_EQ(jobtime(other), QStringLiteral("40|K"));
    // 120 + 60 from the settled outings plus 40 from the one of the other kind.
    EXPECT_EQ(gostime(QStringLiteral("1001"), QStringLiteral("2026-03-09")), QStringLiteral("220"));
    // The empty timekey matters as much as the 3: neither column was written for the refused
    // outing.
    EXPECT_EQ(jobtime(c), QStringLiteral("3|")) << "the refused interval stays as it was";
    EXPECT_EQ(gostime(QStringLiteral("1001"), QStringLiteral("2026-03-10")), QStringLiteral("7"));
}

} // namespace
