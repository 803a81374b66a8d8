// The daily list and its counts, the monthly period with holidays, records and totals, the
// base-time line, and the period list with its groups and reason counts.
#include "desk/attendrecords/tests/attend_fixture.h"
#include "desk/attendscreens/modDutyRows.h"
#include "desk/attendscreens/modEDayDuty.h"
#include "desk/attendscreens/modEGabDuty.h"
#include "desk/attendscreens/modEManDuty.h"
#include "core/modError.h"

#include <gtest/gtest.h>

namespace {

using modDutyRows::DayRecord;

// The nine minute slots of a regular record: lattime 5 goes to the first, alptime 30 to the fourth
// and ovetime 60 to the sixth, while the fifth holds 480 although jobtime is only 420, so other
// minute fields are added into it. The duty code is then the record's own timekey. The second half
// checks the texts and the blue mark drawn from the raw date and time fields.
TEST(DutyRows, SpecialDaysMoveEarlyArrivalAndOvertime)
{
    DayRecord r;
    r.attdate = QStringLiteral("2026-03-10");
    r.atttime = QStringLiteral("08:00:00");
    r.lattime = 5;
    r.alptime = 30;
    r.ovetime = 60;
    r.jobtime = 420;
    r.plstime = 30;
    r.alltime = 30;
    r.timekey = QStringLiteral("E07002");
    EXPECT_EQ(modDutyRows::MinuteValues(r), (modDutyRows::Minutes{5, 0, 0, 30, 480, 60, 0, 0, 0}));
    EXPECT_EQ(modDutyRows::DutyCode(r), QStringLiteral("E07002"));
    // A spatime above zero makes the same record a special day: the early 30 and the overtime 60
    // leave their slots and reappear as 90 in the last one, next to the 240 special minutes, and
    // the code becomes 30 in place of the timekey.
    r.spatime = 240;
    EXPECT_EQ(modDutyRows::MinuteValues(r), (modDutyRows::Minutes{5, 0, 0, 0, 480, 0, 0, 240, 90}));
    EXPECT_EQ(modDutyRows::DutyCode(r), QStringLiteral("30"));

    // Blue needs an end on another date and an end time: the first case has both, the third has
    // the date but no time. An attendance time of 00:00:00 stands for no arrival and shows blank,
    // and a record with holdate set shows blank even though its atttime is 08:00:00.
    struct Case { QString atttime; int holdate; QString enddate; QString endtime; QString arrival; QString endText; bool blue; };
    const Case cases[] = {
        {QStringLiteral("08:00:00"), 0, QStringLiteral("2026-03-11"), QStringLiteral("01:00:00"), QStringLiteral("08:00:00"),
         QStringLiteral("26-03-11"), true},
        {QStringLiteral("08:00:00"), 0, QStringLiteral("2026-03-10"), QStringLiteral("18:00:00"), QStringLiteral("08:00:00"),
         QStringLiteral("26-03-10"), false},
        {QStringLiteral("08:00:00"), 0, QStringLiteral("2026-03-11"), QString(), QStringLiteral("08:00:00"),
         QStringLiteral("26-03-11"), false},
        {QStringLiteral("00:00:00"), 0, QString(), QString(), QString(), QString(), false},
        {QStringLiteral("08:00:00"), 1, QString(), QString(), QString(), QString(), false},
    };
    for (const Case &c : cases) {
        DayRecord d;
        d.attdate = QStringLiteral("2026-03-10");
        d.atttime = c.atttime;
        d.holdate = c.holdate;
        d.enddate = c.enddate;
        d.endtime = c.endtime;
        EXPECT_EQ(modDutyRows::ArrivalText(d), c.arrival) << c.atttime.toStdString();
        EXPECT_EQ(modDutyRows::EndDateText(d), c.endText);
        EXPECT_EQ(modDutyRows::EndsOnOtherDay(d), c.blue) << c.enddate.toStdString();
    }
}

// A cast around 10 March 2026: 1002 is hired a day later, 1003 retires on the day, 1004 the day
// before, 1005 is waiting and 1006 is retired without a date. Only 1001, 101 and 1003 get a
// record, so the others show what a person without one does to lists and counts.
class ScreensLogic : public recordstest::RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        addEmployee(QStringLiteral("1001"), QStringLiteral("김철수"));
        addEmployee(QStringLiteral("101"), QStringLiteral("이영희"), 1, QStringLiteral("E01002"));
        addEmployee(QStringLiteral("1002"), QStringLiteral("박민수"), 1, QStringLiteral("E01001"), QStringLiteral("2026-03-11"));
        addEmployee(QStringLiteral("1003"), QStringLiteral("최퇴직"), 0, QStringLiteral("E01001"), QStringLiteral("2025-01-02"),
                    QStringLiteral("2026-03-10"));
        addEmployee(QStringLiteral("1004"), QStringLiteral("정퇴직"), 0, QStringLiteral("E01001"), QStringLiteral("2025-01-02"),
                    QStringLiteral("2026-03-09"));
        addEmployee(QStringLiteral("1005"), QStringLiteral("한대기"), 2);
        addEmployee(QStringLiteral("1006"), QStringLiteral("오무기"), 0);
        const QStringList mins{QStringLiteral("enddate"), QStringLiteral("endtime"), QStringLiteral("lattime"),
                               QStringLiteral("jobtime"), QStringLiteral("ovetime"), QStringLiteral("timekey")};
        // Values pair with the names in mins by position. This is the one ordinary working day:
        // ten minutes late, 480 regular and 90 overtime, ending after midnight.
        addDay(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("09:10:00"), mins,
               {QStringLiteral("2026-03-11"), QStringLiteral("01:00:00"), 10, 480, 90, QStringLiteral("E07001")});
        addDay(QStringLiteral("101"), QStringLiteral("2026-03-10"), QStringLiteral("00:00:00"),
               {QStringLiteral("holdate"), QStringLiteral("timekey"), QStringLiteral("attetc")},
               {1, QStringLiteral("10"), QStringLiteral("연차")});
        addDay(QStringLiteral("1003"), QStringLiteral("2026-03-10"), QStringLiteral("08:00:00"),
               {QStringLiteral("spatime"), QStringLiteral("alptime")}, {240, 30});
    }
};

TEST_F(ScreensLogic, DailyListTakesWhoIsEmployedOnTheDay)
{
    modEDayDuty::Filter f;
    f.day = QStringLiteral("2026-03-10");
    auto ids = [&](const modEDayDuty::Filter &g) {
        QStringList out;
        for (const auto &l : modEDayDuty::List(oneRead(), g))
            out << l.empid + (l.hasRecord ? QStringLiteral("*") : QString());
        return out;
    };
    // 101 stands before 1001, which a plain text order of the ids would reverse.
    EXPECT_EQ(ids(f), (QStringList{QStringLiteral("101*"), QStringLiteral("1001*"), QStringLiteral("1003*"),
                                   QStringLiteral("1006")}))
        << "hired later, retired before and waiting employees are left out; retired on the day or without a date stay";
    // Present here means having a record, so 101 on leave is in it, unlike in the counts below.
    // Early arrival finds 1003 although its day is special and MinuteValues moves its 30 early
    // minutes to the last slot.
    struct Case { modEDayDuty::Kind kind; QStringList ids; };
    const Case cases[] = {
        {modEDayDuty::Kind::Present, {QStringLiteral("101*"), QStringLiteral("1001*"), QStringLiteral("1003*")}},
        {modEDayDuty::Kind::Missing, {QStringLiteral("1006")}},
        {modEDayDuty::Kind::EarlyArrival, {QStringLiteral("1003*")}},
        {modEDayDuty::Kind::Late, {QStringLiteral("1001*")}},
        {modEDayDuty::Kind::Overtime, {QStringLiteral("1001*")}},
        {modEDayDuty::Kind::Night, {}},
        {modEDayDuty::Kind::DayOff, {QStringLiteral("101*")}},
        {modEDayDuty::Kind::Absence, {}},
    };
    for (const Case &c : cases) {
        auto g = f;
        g.kind = c.kind;
        EXPECT_EQ(ids(g), c.ids) << int(c.kind);
    }
    auto g = f;
    g.staff = QStringLiteral("E01002");
    EXPECT_EQ(ids(g), QStringList{QStringLiteral("101*")});
    // Starting again from f drops the department, which would otherwise leave out 1003. The name
    // matches in part; 정퇴직 has it too but retired on the 9th.
    g = f;
    g.name = QStringLiteral("퇴직");
    EXPECT_EQ(ids(g), QStringList{QStringLiteral("1003*")});

    const auto counts = modEDayDuty::Counts(oneRead(), f.day);
    ASSERT_EQ(counts.size(), 2u);
    const auto &admin = counts[0];   // 관리부: 1001, 1003, 1006
    EXPECT_EQ(admin.staffname, QStringLiteral("관리부"));
    EXPECT_EQ(admin.staff, 3);
    EXPECT_EQ(admin.arrived, 2);
    EXPECT_EQ(admin.late, 1);
    EXPECT_EQ(admin.special, 1);
    EXPECT_EQ(modEDayDuty::DeptCells(admin),
              (std::array<int, 15>{3, 0, 0, 2, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1}));
    // The four people employed on the day are two who came, one on leave and one without a record.
    EXPECT_EQ(modEDayDuty::Totals(counts), (std::array<int, 13>{4, 2, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0}))
        << "a day off counts neither as present nor as missing";
}

TEST_F(ScreensLogic, MonthPeriodFollowsTheClosingDay)
{
    // MonthPeriod takes no connection, so the closing day has to be in the table before it is
    // called.
    db().exec(QStringLiteral("insert into TLOffice(code,name,paydate) values('00001','본사',25)"));
    auto p = modEManDuty::MonthPeriod(QStringLiteral("2006-03-01"));
    // Closing on the 25th, March runs from the day after February's closing: three February days
    // and 25 March days make 28.
    EXPECT_EQ(p.start, QStringLiteral("2006-02-26"));
    EXPECT_EQ(p.end, QStringLiteral("2006-03-25"));
    EXPECT_EQ(p.days, 28);
    EXPECT_EQ(modEManDuty::MonthLabel(p), QStringLiteral("2006년 2월"));
    // 5 March is seven days after the start and so row 8; 26 March would be row 29 of a 28-day
    // period and gives 0.
    EXPECT_EQ(modEManDuty::RowOfDate(p, QStringLiteral("2006-03-05")), 8);
    EXPECT_EQ(modEManDuty::RowOfDate(p, QStringLiteral("2006-03-26")), 0);
    db().exec(QStringLiteral("update TLOffice set paydate=1"));
    p = modEManDuty::MonthPeriod(QStringLiteral("2006-03-01"));
    EXPECT_EQ(p.days, 31);
    EXPECT_EQ(modEManDuty::MonthLabel(p), QStringLiteral("2006년 3월"));
    EXPECT_EQ(modEManDuty::WeekdayName(QDate(2006, 3, 5)), QStringLiteral("일요일"));
}

TEST_F(ScreensLogic, MonthRecordsHolidaysTotalsAndBaseTime)
{
    db().exec(QStringLiteral("insert into TLHoliday(insdate,name,defday) values('2026-03-01','삼일절',1),('2026-03-02','',0)"));
    const modEManDuty::Period p{QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), 31};
    const auto holidays = modEManDuty::Holidays(oneRead(), p);
    ASSERT_EQ(holidays.size(), 1u);
    EXPECT_EQ(holidays[0].name, QStringLiteral("삼일절"));

    // mindate marks this record as an absence, so two records are read but one is counted.
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-11"), QStringLiteral("00:00:00"), {QStringLiteral("mindate")}, {1});
    const auto records = modEManDuty::Records(oneRead(), QStringLiteral("1001"), p);
    ASSERT_EQ(records.size(), 2u);
    const auto t = modEManDuty::Sum(records);
    EXPECT_EQ(t.workedDays, 1) << "an absence is no worked day";
    EXPECT_EQ(t.minutes, (modDutyRows::Minutes{10, 0, 0, 0, 480, 90, 0, 0, 0}));
    EXPECT_FALSE(modEManDuty::DayOf(db(), QStringLiteral("1001"), QStringLiteral("2026-03-12")));
    EXPECT_EQ(modEManDuty::DayOf(db(), QStringLiteral("1001"), QStringLiteral("2026-03-10"))->ovetime, 90);

    EXPECT_EQ(modEManDuty::BaseTimeLine(oneRead(), QStringLiteral("1001"), QStringLiteral("2026-03-31")),
              QStringLiteral("※ 기준시간: 근무기록 설정이 없습니다."));
    auto shift = [&](const QString &timecode, int in, int out, const QString &from) {
        db().exec(QStringLiteral("insert into TETimeSet(code,timecode,instime,lunstime,lunetime,outtime,datetype,insdate) "
                                 "values('E07001',?1,?2,720,780,?3,'23456',?4)"),
                  {timecode, in, out, from});
    };
    db().exec(QStringLiteral("insert into TEmpSet(empid,insdate,code,times,empgroup) values"
                             "('1001','2026-03-01','E07001','E07002',0),('101','2025-01-01','E07001','E07003',0)"));
    shift(QStringLiteral("E07001"), 540, 1080, QStringLiteral("2025-01-01"));
    // 1320 is 22:00, and 1800 passes 1440 by 360 minutes, which is 06:00 of the next day.
    shift(QStringLiteral("E07002"), 1320, 1800, QStringLiteral("2025-01-01"));
    EXPECT_EQ(modEManDuty::BaseTimeLine(oneRead(), QStringLiteral("1001"), QStringLiteral("2026-03-31")),
              QStringLiteral("※ 기준시간: 22:00 부터 익일 06:00 까지"))
        << "the setting in force on the day, with its own shift";
    // The setting begins on 1 March, so the day before finds none even though the shifts are
    // older.
    EXPECT_EQ(modEManDuty::BaseTimeLine(oneRead(), QStringLiteral("1001"), QStringLiteral("2026-02-28")),
              QStringLiteral("※ 기준시간: 근무기록 설정이 없습니다."));
    // Neither shift matches E07003, so both rank equal, their dates tie too, and the lowest
    // timecode wins: E07001 with 540 to 1080.
    EXPECT_EQ(modEManDuty::BaseTimeLine(oneRead(), QStringLiteral("101"), QStringLiteral("2026-03-31")),
              QStringLiteral("※ 기준시간: 09:00 부터 18:00 까지"))
        << "a time code without a shift falls back to the work type's first shift";
}

TEST_F(ScreensLogic, PeriodListGroupsWithSubtotals)
{
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-11"), QStringLiteral("08:55:00"),
           {QStringLiteral("jobtime"), QStringLiteral("attetc")}, {480, QStringLiteral("외근")});
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-12"), QStringLiteral("00:00:00"),
           {QStringLiteral("mindate"), QStringLiteral("attetc")}, {1, QStringLiteral("외근")});
    modEGabDuty::Filter f;
    f.from = QStringLiteral("2026-03-01");
    f.to = QStringLiteral("2026-03-31");
    const auto entries = modEGabDuty::List(oneRead(), f);
    ASSERT_EQ(entries.size(), 5u) << "a retired employee's days are listed too";
    // Writes a line as short text: S with worked days and regular minutes for a subtotal, K for a
    // row that shows its keys and a dash for one that repeats them. entry is read only on record
    // lines.
    auto shape = [](const std::vector<modEGabDuty::Line> &lines) {
        QStringList out;
        for (const auto &l : lines)
            out << (l.subtotal ? QStringLiteral("S%1:%2").arg(l.workedDays).arg(l.sums[4])
                               : (l.showKeys ? QStringLiteral("K") : QStringLiteral("-")) + l.entry->empid +
                                     QLatin1Char('@') + l.entry->record.attdate.right(2));
        return out;
    };
    // 1001 has two days of 480 and an absence, giving S2:960. The special day of 1003 counts as
    // worked with no regular minutes, and the leave of 101 gives neither.
    EXPECT_EQ(shape(modEGabDuty::Group(entries, false)),
              (QStringList{QStringLiteral("K1001@10"), QStringLiteral("-1001@11"), QStringLiteral("-1001@12"),
                           QStringLiteral("S2:960"), QStringLiteral("K1003@10"), QStringLiteral("S1:0"),
                           QStringLiteral("K101@10"), QStringLiteral("S0:0")}));
    // The choice is passed both in the filter to List and as an argument to Group, and here both
    // say by day.
    f.byDay = true;
    // Days are grouped within a department: 101 has a record on the 10th too but gets a group of
    // its own after the first department's days.
    EXPECT_EQ(shape(modEGabDuty::Group(modEGabDuty::List(oneRead(), f), true)),
              (QStringList{QStringLiteral("K1001@10"), QStringLiteral("K1003@10"), QStringLiteral("S2:480"),
                           QStringLiteral("K1001@11"), QStringLiteral("S1:480"), QStringLiteral("K1001@12"),
                           QStringLiteral("S0:0"), QStringLiteral("K101@10"), QStringLiteral("S0:0")}));
    f.kind = modEGabDuty::Kind::Special;
    EXPECT_EQ(modEGabDuty::List(oneRead(), f).size(), 1u);
    f.kind = modEGabDuty::Kind::All;
    // from is now later than to, so nothing matches, and an empty list gives no subtotal either.
    f.from = QStringLiteral("2026-04-01");
    EXPECT_TRUE(modEGabDuty::Group(modEGabDuty::List(oneRead(), f), false).empty());

    f.from = QStringLiteral("2026-03-01");
    // Days without a reason are not counted: the records of 1001 and 1003 on the 10th appear in no
    // row.
    const auto reasons = modEGabDuty::Reasons(oneRead(), f);
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_EQ(reasons[0].reason, QStringLiteral("외근"));
    EXPECT_EQ(reasons[0].days, 2) << "counts days, not employees";
    EXPECT_EQ(reasons[1].staffname, QStringLiteral("총무부"));
}

} // namespace
