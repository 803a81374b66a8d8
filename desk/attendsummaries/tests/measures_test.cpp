// The ten attendance measures over a month of fixture days, the month blocks of a period and the
// cell texts of the summaries.
#include "desk/attendsummaries/modAttendSum.h"
#include "desk/attendsummaries/tests/summary_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace modAttendSum;
using sumtest::Day;

// One employee with five days that feed the measures, one with nothing but an outing, and two that
// must be left out. The values are chosen so that a wrong rule for outings, holiday work or period
// limits changes at least one expected sum.
class MeasuresTest : public sumtest::SummaryFixture {
protected:
    void SetUp() override
    {
        SummaryFixture::SetUp();
        addEmployee(QStringLiteral("101"), QStringLiteral("김일"));
        const QString id = QStringLiteral("101");
        Day late{id, QStringLiteral("2026-03-02")};
        // Regular work here is 480 - 30 + 5 = 455, as there is no holiday work to take the outing
        // from.
        late.jobtime = 480, late.gostime = 30, late.alltime = 5, late.lattime = 10;
        Day holidayWork{id, QStringLiteral("2026-03-03")};
        // With spatime set, the outing comes off holiday work (300 - 20 = 280) and jobtime counts
        // whole. The overtime, 60 + 15 = 75, goes to Spo and not to Ove.
        holidayWork.spatime = 300, holidayWork.gostime = 20, holidayWork.jobtime = 100, holidayWork.ovetime = 60,
        holidayWork.alptime = 15;
        Day overtime{id, QStringLiteral("2026-03-04")};
        overtime.jobtime = 480, overtime.ovetime = 120, overtime.alptime = 30, overtime.etctime = 60,
        overtime.eartime = 25;
        Day dayOff{id, QStringLiteral("2026-03-08")};
        // The 480 weekly-holiday minutes count in Pls and again in regular work.
        dayOff.holdate = 1, dayOff.plstime = 480;
        Day absent{id, QStringLiteral("2026-03-31")};
        // Placed on the last day of March to prove that the end date is included.
        absent.mindate = 1;
        Day outingOnly{id, QStringLiteral("2026-03-10")};
        // An outing with no work gives -40 for both regular and holiday work: it lowers the sums
        // but is not counted as a day.
        outingOnly.gostime = 40;
        Day removed{id, QStringLiteral("2026-03-11")};
        // The 999 late minutes would stand out in the Lat sum if a row with isview 0 were read;
        // the April row below does the same for the end of the period.
        removed.lattime = 999, removed.isview = 0;
        Day nextMonth{id, QStringLiteral("2026-04-01")};
        nextMonth.lattime = 999;
        for (const Day &d : {late, holidayWork, overtime, dayOff, absent, outingOnly, removed, nextMonth})
            addDay(d);
    }
};

// Checks the same month through three summaries, by employee, by department and by employee type,
// so their rules cannot drift apart unnoticed.
TEST_F(MeasuresTest, TenMeasuresOfAMonth)
{
    struct Case {
        Measure measure;
        qint64 days;
        qint64 sum;
        const char *why;
    };
    // Job is 455 + 100 + 480 + 480 - 40 = 1475 over four days, since the -40 day is not above
    // zero. Spa is 300 - 20 - 30 - 40 = 210: outings of days without holiday work come off it too.
    const Case cases[] = {
        {Lat, 1, 10, "a removed row and a row after the period do not count"},
        {Ear, 1, 25, ""},
        {Job, 4, 1475, "outings come off a plain day only; credited and weekly-holiday minutes add"},
        {Ove, 1, 150, "overtime with early arrival, holiday-work days left out"},
        {Etc, 1, 60, ""},
        {Spa, 1, 210, "every day's outing minutes come off the holiday work"},
        {Spo, 1, 75, "overtime of the holiday-work day"},
        {Pls, 1, 480, ""},
        {Hol, 1, 1, ""},
        {Min, 1, 1, "an absence on the period's last day"},
    };
    Filter f;
    f.start = QStringLiteral("2026-03-01");
    f.end = QStringLiteral("2026-03-31");
    const auto lines = employeeSummary(f);
    // Sizes are asserted because the loop below indexes the first element of each result.
    ASSERT_EQ(lines.size(), 1u);
    const auto grouped = groupSummary(modMain::DbRead(), f, Grouping::Department);
    ASSERT_EQ(grouped.size(), 1u);
    const auto block = blockSummary(modMain::DbRead(), f, Grouping::EmployeeType);
    ASSERT_EQ(block.size(), 1u);
    for (const Case &c : cases) {
        SCOPED_TRACE(measureHeaders().at(c.measure).toStdString() + " " + c.why);
        EXPECT_EQ(lines[0].m.days[c.measure], c.days);
        EXPECT_EQ(lines[0].m.sums[c.measure], c.sum);
        EXPECT_EQ(grouped[0].m.sums[c.measure], c.sum);
        EXPECT_EQ(block[0].m.days[c.measure], c.days);
    }
    // The employee was added without codes, so these are the fixture's default department and
    // employee type.
    EXPECT_EQ(grouped[0].code, QStringLiteral("E01001"));
    EXPECT_EQ(block[0].code, QStringLiteral("E06001"));
}

// The fixture's days lie in March and April, so February has employees but no attendance.
// groupSummary then returns nothing, while blockSummary still lists the departments.
TEST_F(MeasuresTest, GroupsWithoutAttendance)
{
    addEmployee(QStringLiteral("201"), QStringLiteral("박이"), QStringLiteral("E01003"));
    // The last argument puts this employee in the waiting state, so E01003 has two employees but a
    // head count of 1.
    addEmployee(QStringLiteral("202"), QStringLiteral("최삼"), QStringLiteral("E01003"), 2);
    Filter f;
    f.start = QStringLiteral("2026-02-01");
    f.end = QStringLiteral("2026-02-28");
    EXPECT_TRUE(groupSummary(modMain::DbRead(), f, Grouping::Department).empty());
    const auto block = blockSummary(modMain::DbRead(), f, Grouping::Department);
    ASSERT_EQ(block.size(), 2u) << "every department with an employee passing the filter";
    // Index 1 relies on departments coming in code order, after the default E01001.
    EXPECT_EQ(block[1].code, QStringLiteral("E01003"));
    EXPECT_EQ(block[1].m.sums, (std::array<qint64, MeasureCount>{})) << "no attendance sums to 0";
    EXPECT_EQ(headCount(modMain::DbRead(), Grouping::Department, QStringLiteral("E01003"), f.end), 1) << "waiting employees never count";
}

// The period crosses a year end. Its first and last blocks are cut to the period's own dates and
// those between run over whole months.
TEST(MonthBlocks, CalendarMonthsOfAPeriod)
{
    const auto blocks = monthBlocks(QStringLiteral("2006-11-15"), QStringLiteral("2007-02-10"));
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].start, QStringLiteral("2006-11-15"));
    EXPECT_EQ(blocks[0].end, QStringLiteral("2006-11-30"));
    EXPECT_EQ(blocks[1].start, QStringLiteral("2006-12-01"));
    EXPECT_EQ(blocks[2].end, QStringLiteral("2007-01-31"));
    EXPECT_EQ(blocks[3].end, QStringLiteral("2007-02-10"));
    EXPECT_EQ(monthLabel(blocks[2].start), QStringLiteral("07년01월"));
    // An end in an earlier month gives no block, unlike an earlier day of the same month below.
    EXPECT_TRUE(monthBlocks(QStringLiteral("2026-03-05"), QStringLiteral("2026-02-28")).empty());
    EXPECT_EQ(monthBlocks(QStringLiteral("2026-03-05"), QStringLiteral("2026-03-01")).size(), 1u)
        << "an end earlier in the same month still makes the month's block";
}

TEST(SummaryCells, TextsByLineAndMode)
{
    struct Case {
        QString text;
        QString expected;
    };
    // Hours do not wrap at 24: 7385 minutes are 123:05, or 123.08 hours shown as 123.1. periodCell
    // rounds to whole hours with halves away from zero, so 90 gives 2, -30 gives -1 and 20 gives a
    // blank. periodTotalCell takes a Job figure already in hours: 4706 becomes "4,706". Zero is
    // blank or "0" depending on the cell function, measure and mode.
    const Case cases[] = {
        {employeeCell(Lat, 7385, false, false), QStringLiteral("123:05")},
        {employeeCell(Lat, 7385, false, true), QStringLiteral("123.1")},
        {employeeCell(Job, 65, false, false), QStringLiteral("01:05")},
        {employeeCell(Job, -40, false, false), QString()},
        {employeeCell(Hol, 1234, false, false), QStringLiteral("1,234")},
        {employeeCell(Lat, 0, true, false), QString()},
        {totalCell(Lat, 0, true, false), QStringLiteral("0")},
        {totalCell(Lat, 0, false, false), QString()},
        {totalCell(Min, 0, false, false), QStringLiteral("0")},
        {totalCell(Ear, 1234, true, false), QStringLiteral("1234")},
        {groupCell(Lat, 0, true, false), QStringLiteral("0")},
        {groupCell(Job, 90, false, true), QStringLiteral("1.5")},
        {groupCell(Job, 6000, false, false), QStringLiteral("100:00")},
        {groupCell(Hol, 0, true, false), QString()},
        {groupCell(Min, 2, false, false), QStringLiteral("2")},
        {periodCell(Lat, 90, false), QStringLiteral("2")},
        {periodCell(Lat, 20, false), QString()},
        {periodCell(Job, 30, false), QStringLiteral("1")},
        {periodCell(Job, -30, false), QStringLiteral("-1")},
        {periodCell(Job, 600000, false), QStringLiteral("10,000")},
        {periodCell(Hol, 2, false), QStringLiteral("2")},
        {periodTotalCell(Lat, 0), QStringLiteral("0")},
        {periodTotalCell(Job, 4706), QStringLiteral("4,706")},
        {periodTotalCell(Hol, 1500), QStringLiteral("1500")},
        {periodTotalCell(Hol, 0), QStringLiteral("0")},
    };
    // EXPECT lets the remaining cases run after a failure, and the index is what identifies the
    // case.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].text, cases[i].expected) << "case " << i;
}

} // namespace
