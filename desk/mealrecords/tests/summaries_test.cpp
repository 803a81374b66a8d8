// The meal-kind columns and the summaries and record lists, against counts made by hand over a
// month of meals.
#include "desk/mealrecords/modMealSum.h"
#include "desk/mealrecords/tests/mealrecords_fixture.h"

namespace {

using mealrecordstest::MonthOfMeals;
using modMealKinds::Measure;

// Checks how meal records are sorted into the nine columns and summed per employee, department,
// month and day. The tests load the meal kinds and hand them to a query, because the kinds decide
// which slot a record's value goes to. Most results are turned into text by show() and compared as
// whole lists, so the order of the lines and the blank columns count as much as the sums. Tests
// that need other kinds or records change the fixture's data before they load or query.
TEST_F(MonthOfMeals, MealKindsComeFromTheFirstGroupByCodeAndStopAtNine)
{
    // Another group's kinds and a removed kind take no column.
    addPeriod(QStringLiteral("10002"), QStringLiteral("10001"), QStringLiteral("다른그룹"), 600, 700);
    // The closing 0 marks the kind as removed. Its code would sort fourth, so the empty code in
    // kinds[3] below shows that it was passed over.
    addPeriod(QStringLiteral("10001"), QStringLiteral("10009"), QStringLiteral("폐지"), 1300, 1310,
              QStringLiteral("2026-01-01"), 0);
    auto kinds = modMealKinds::load();
    EXPECT_EQ(modMealKinds::used(kinds), 3);
    EXPECT_EQ(kinds[0].name, QStringLiteral("조식"));
    EXPECT_EQ(kinds[2].name, QStringLiteral("석식"));
    EXPECT_TRUE(kinds[3].code.isEmpty());

    // Adds 10011 to 10017, which makes ten kinds with the three already there.
    for (int i = 1; i <= 7; ++i)
        addPeriod(QStringLiteral("10001"), QStringLiteral("1001%1").arg(i), QStringLiteral("간식%1").arg(i), 1210 + i,
                  1211 + i);
    // The kinds are a copy taken at load time, so the added ones show up only after loading again.
    kinds = modMealKinds::load();
    EXPECT_EQ(modMealKinds::used(kinds), 9) << "a tenth kind is left out, not an error";
    // By code, 10001 to 10003 take slots 0 to 2 and 10011 to 10016 slots 3 to 8; 10017 is the one
    // left out.
    EXPECT_EQ(kinds[8].code, QStringLiteral("10016"));
}

TEST_F(MonthOfMeals, NineKindsSpreadOverNineColumnsAndATenthCountsNowhere)
{
    // The fixture's own meals would add to the counts, and 10009 becomes a live kind in this test.
    db().exec(QStringLiteral("delete from TFAttend"));
    // The number is padded to two digits, so 4 gives 10004 and 10 gives 10010 and the codes sort
    // in the order of i.
    for (int i = 4; i <= 10; ++i)
        addPeriod(QStringLiteral("10001"), QStringLiteral("100%1").arg(i, 2, 10, QLatin1Char('0')),
                  QStringLiteral("간식%1").arg(i), 1200 + i, 1201 + i);
    // Kind k (1 to 10) eaten k times by one employee.
    for (int k = 1; k <= 10; ++k)
        addRecord(QStringLiteral("1001"), QStringLiteral("2026-03-%1").arg(k, 2, 10, QLatin1Char('0')),
                  QStringLiteral("100%1").arg(k, 2, 10, QLatin1Char('0')), QStringLiteral("10001"), k, 1000, 500);
    const auto kinds = modMealKinds::load();
    const auto lines = modMealSum::employeeSummary(kinds, Measure::Count, march(),
                                                   {QString(), QString(), QStringLiteral("김하나")});
    // The name filter leaves one employee, which still gives three lines: the employee, the
    // department subtotal and the total.
    ASSERT_EQ(lines.size(), 3u);
    for (int slot = 0; slot < 9; ++slot)
        EXPECT_EQ(lines[0].values.slot[std::size_t(slot)], slot + 1) << slot;
    // 1 + 2 + ... + 9 = 45; the ten meals of the tenth kind would make it 55.
    EXPECT_EQ(lines[0].values.total(), 45);
    const auto records = modMealSum::periodRecords(kinds, Measure::Full, march(), {}, false);
    EXPECT_EQ(records.back().values.total(), 45 * 1500);
}

TEST_F(MonthOfMeals, MeasuresOfOneRecord)
{
    // The amounts are for four lunches at 3000 and 1500: 4 x 4500 = 18000 in full, 12000 personal,
    // 6000 company.
    const struct {
        Measure measure;
        qint64 lunch;
    } cases[] = {{Measure::Count, 4}, {Measure::Full, 18000}, {Measure::Personal, 12000}, {Measure::Company, 6000}};
    for (const auto &c : cases) {
        const auto lines = modMealSum::employeeSummary(modMealKinds::load(), c.measure, march(),
                                                       {QString(), QString(), QStringLiteral("김하나")});
        ASSERT_EQ(lines.size(), 3u);
        // 김하나 had three lunches in two records, one on 2 March and two on the 3rd, so the full
        // price is 18000 / 4 * 3 = 13500. Each amount in the table must stay divisible by 4 for
        // this integer division to be exact.
        EXPECT_EQ(lines[0].values.slot[1], c.lunch / 4 * 3) << int(c.measure);
    }
    EXPECT_EQ(modMealKinds::summaryMeasure(0, 2), Measure::Count);
    EXPECT_EQ(modMealKinds::summaryMeasure(1, 1), Measure::Personal);
    EXPECT_EQ(modMealKinds::recordMeasure(1), Measure::Full);
}

TEST_F(MonthOfMeals, EmployeeSummaryAgainstHandCounts)
{
    // 강열 has no meals but keeps a line of zeros, while 최넷, gone by 31 March, has no line. The
    // hidden lunch and the removed kind leave 이둘 with one breakfast.
    const auto lines = modMealSum::employeeSummary(modMealKinds::load(), Measure::Count, march(), {});
    EXPECT_EQ(show(lines), (QStringList{
                               QStringLiteral("D|10|관리부|강열||0|0,0,0|0"),
                               QStringLiteral("D|1001|관리부|김하나||0|0,3,1|4"),
                               QStringLiteral("D|1002|관리부|이둘||0|1,0,0|1"),
                               QStringLiteral("S|( 소    계 )||||0|1,3,1|5"),
                               QStringLiteral("D|1003|총무부|박셋||0|0,1,0|1"),
                               QStringLiteral("S|( 소    계 )||||0|0,1,0|1"),
                               QStringLiteral("T|( 합    계 )||||0|1,4,1|6"),
                           }));
    // Filters: a meal kind narrows the meals, the employee type the employees.
    auto lunchOnly = march();
    // The only lunch of 이둘 is hidden, so the filter leaves no meal. The employee still gets a
    // line, because the meal filter does not decide who is listed.
    lunchOnly.mealCode = QStringLiteral("10002");
    EXPECT_EQ(show(modMealSum::employeeSummary(modMealKinds::load(), Measure::Full, lunchOnly,
                                               {QString(), QStringLiteral("E06002"), QString()})),
              (QStringList{QStringLiteral("D|1002|관리부|이둘||0|0,0,0|0"), QStringLiteral("S|( 소    계 )||||0|0,0,0|0"),
                           QStringLiteral("T|( 합    계 )||||0|0,0,0|0")}));
    // A name part with a wildcard matches only itself.
    EXPECT_TRUE(modMealSum::employeeSummary(modMealKinds::load(), Measure::Count, march(),
                                            {QString(), QString(), QStringLiteral("%")})
                    .empty());
}

TEST_F(MonthOfMeals, DepartmentSummaryCountsHeadsOnTheLastDay)
{
    // 총무부 has one head because 최넷 left before the last day, and the lunch of 4 March goes with
    // him: the department shows one meal, not two.
    EXPECT_EQ(show(modMealSum::departmentSummary(modMain::DbRead(), modMealKinds::load(), Measure::Count, march(), QString())),
              (QStringList{QStringLiteral("D||관리부|||3|1,3,1|5"), QStringLiteral("D||총무부|||1|0,1,0|1"),
                           QStringLiteral("T|( 합    계 )||||4|1,4,1|6")}));
    EXPECT_TRUE(modMealSum::departmentSummary(modMain::DbRead(), modMealKinds::load(), Measure::Count, march(), QStringLiteral("E06004"))
                    .empty());
}

TEST_F(MonthOfMeals, MonthlySummaryHasOneBlockPerMonth)
{
    auto period = march();
    // February has no meals but still gets its block. Heads are taken month by month, so 총무부 has 2
    // in February and 1 in March, and the total of 9 adds 5 and 4 rather than counting people
    // once.
    period.from = QStringLiteral("2026-02-15");
    EXPECT_EQ(show(modMealSum::monthlyDepartmentSummary(modMain::DbRead(), modMealKinds::load(), Measure::Count, period, {})),
              (QStringList{
                  QStringLiteral("D|26년02월|관리부|||3|0,0,0|0"),
                  QStringLiteral("D|26년02월|총무부|||2|0,0,0|0"),
                  QStringLiteral("S|( 소    계 )||||5|0,0,0|0"),
                  QStringLiteral("D|26년03월|관리부|||3|1,3,1|5"),
                  QStringLiteral("D|26년03월|총무부|||1|0,1,0|1"),
                  QStringLiteral("S|( 소    계 )||||4|1,4,1|6"),
                  QStringLiteral("T|( 합    계 )||||9|1,4,1|6"),
              }));
    // An end in an earlier month than the start: only the total.
    period.to = QStringLiteral("2026-01-31");
    // The employee and department summaries return nothing when they have no rows; this one keeps
    // a total of zeros.
    EXPECT_EQ(show(modMealSum::monthlyDepartmentSummary(modMain::DbRead(), modMealKinds::load(), Measure::Count, period, {})),
              QStringList{QStringLiteral("T|( 합    계 )||||0|0,0,0|0")});
}

TEST_F(MonthOfMeals, PeriodRecordsByEmployeeAndByDate)
{
    const auto kinds = modMealKinds::load();
    // Lunch and dinner of 2 March share one line, so the subtotal of 1001 counts 2 lines while the
    // total counts all 7 records. The employee columns are filled only on the first line of each
    // employee.
    EXPECT_EQ(show(modMealSum::periodRecords(kinds, Measure::Count, march(), {}, false)),
              (QStringList{
                  QStringLiteral("D|1001|관리부|김하나|2026-03-02|0|0,1,1|2"),
                  QStringLiteral("D||||2026-03-03|0|0,2,0|2"),
                  QStringLiteral("S|( 소    계 )||||2|0,3,1|4"),
                  QStringLiteral("D|1002|관리부|이둘|2026-03-02|0|1,0,0|1"),
                  QStringLiteral("D||||2026-03-06|0|0,0,0|0"),
                  QStringLiteral("S|( 소    계 )||||2|1,0,0|1"),
                  QStringLiteral("D|1003|총무부|박셋|2026-03-10|0|0,1,0|1"),
                  QStringLiteral("S|( 소    계 )||||1|0,1,0|1"),
                  QStringLiteral("D|1004|총무부|최넷|2026-03-04|0|0,1,0|1"),
                  QStringLiteral("S|( 소    계 )||||1|0,1,0|1"),
                  QStringLiteral("T|( 합    계 )||||7|1,5,1|7"),
              }));
    // Here the group is a date within a department, so the repeated date is blank on the second
    // line and the employee is shown. The subtotal joins both people: 2 + 1 = 3 meals.
    const auto byDate = show(modMealSum::periodRecords(kinds, Measure::Count, march(), {}, true));
    ASSERT_GE(byDate.size(), 3);
    EXPECT_EQ(byDate[0], QStringLiteral("D|1001|관리부|김하나|2026-03-02|0|0,1,1|2"));
    EXPECT_EQ(byDate[1], QStringLiteral("D|1002|관리부|이둘||0|1,0,0|1"));
    EXPECT_EQ(byDate[2], QStringLiteral("S|( 소    계 )||||2|1,1,1|3"));
    auto none = march();
    none.to = QStringLiteral("2026-02-28");
    EXPECT_TRUE(modMealSum::periodRecords(kinds, Measure::Count, none, {}, false).empty());
}

TEST_F(MonthOfMeals, DayListAndDepartmentsOfOneDay)
{
    const auto kinds = modMealKinds::load();
    const modMealSum::MealFilter day{QStringLiteral("2026-03-02"), QStringLiteral("2026-03-02"), QString(), QString()};
    const auto list = modMealSum::dayList(modMain::DbRead(), kinds, Measure::Full, day, {});
    QStringList shown;
    for (const auto &e : list)
        shown << e.empid + QLatin1Char('=') + QString::number(e.values.total());
    // 1001 had lunch for 4500 and dinner for 2500 + 1500 = 4000, together 8500. 1004 is listed
    // because he was still employed on that day.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("10=0"), QStringLiteral("1001=8500"), QStringLiteral("1002=3000"),
                                  QStringLiteral("1003=0"), QStringLiteral("1004=0")}));
    const auto depts = modMealSum::dayDepartments(modMain::DbRead(), kinds, Measure::Count, day, {});
    ASSERT_EQ(depts.size(), 2u);
    EXPECT_EQ(depts[0].staffName, QStringLiteral("관리부"));
    // 10 gives one row without a meal, 1001 two and 1002 one, so the rows are 4 while the meals
    // are 3.
    EXPECT_EQ(depts[0].rows, 4) << "one joined row per record, one per employee without";
    EXPECT_EQ(depts[0].values.total(), 3);
    EXPECT_EQ(depts[1].rows, 2);

    modMealSum::deleteDay(QStringLiteral("1001"), QStringLiteral("2026-03-02"));
    // Both meals of 1001 are gone, which leaves the breakfast of 1002.
    EXPECT_EQ(modMealSum::dayDepartments(modMain::DbRead(), kinds, Measure::Count, day, {})[0].values.total(), 1);
}

TEST_F(MonthOfMeals, EmployeeRecordsOfAPayMonth)
{
    const auto records = modMealSum::employeeRecords(modMain::DbRead(), modMealKinds::load(), Measure::Count, QStringLiteral("1001"),
                                                     QStringLiteral("2026-03-02"), QStringLiteral("2026-03-03"));
    // Two rows for one day, as each record has its own; the end date is exclusive, so 3 March is
    // left out.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].date, QStringLiteral("2026-03-02"));
    // The sum is 2 only when lunch comes before dinner; in the other order both slots read are 0.
    EXPECT_EQ(records[0].values.slot[1] + records[1].values.slot[2], 2);
}

} // namespace
