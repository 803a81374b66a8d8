/*
 * Checks the queries and totals of modPaySummary on a small staff whose hire and leaving dates lie
 * on or next to 2005-03-01. Each fixture test starts from the same six employees and five pay
 * records, then calls one query with its own dates or filter. Amounts are entered in whole won but
 * come back in tenths, so expected values are ten times the entered ones. The rounding test needs
 * no database and builds its rows by hand.
 */
#include "desk/paycalc/tests/pay_fixture.h"
#include "desk/paycalc/modPayList.h"
#include "desk/payoutput/modPaySummary.h"

#include <gtest/gtest.h>

namespace {

using modPaySummary::Grouping;

class PaySummaries : public paytest::PayFixture {
protected:
    void SetUp() override
    {
        PayFixture::SetUp();
        // 관리부: 1001 hired long ago, 1002 hired on 2005-03-01, 1003 hired 2005-03-02 (not counted
        // in March by the group summary); 총무부: 1004 retired 2005-03-01, 1005 retired 2005-02-28,
        // 1006 waiting.
        addEmployee(QStringLiteral("1001"), QStringLiteral("가"));
        addEmployee(QStringLiteral("1002"), QStringLiteral("나"), {{"insdate", QStringLiteral("2005-03-01")}});
        addEmployee(QStringLiteral("1003"), QStringLiteral("다"), {{"insdate", QStringLiteral("2005-03-02")}});
        addEmployee(QStringLiteral("1004"), QStringLiteral("라"), {{"enddate", QStringLiteral("2005-03-01")}, {"isview", 0}, {"staff", QStringLiteral("E01002")}});
        addEmployee(QStringLiteral("1005"), QStringLiteral("마"), {{"enddate", QStringLiteral("2005-02-28")}, {"isview", 0}, {"staff", QStringLiteral("E01002")}});
        addEmployee(QStringLiteral("1006"), QStringLiteral("바"), {{"isview", 2}});
        const QString m = QStringLiteral("2005-03-01");
        // Pay of 1001 reaches every March result, while the next record, of 1003, tells the
        // queries apart: the record list shows it, the group summary of March 1 does not.
        addRecord(QStringLiteral("1001"), m, {{"workdate", 31}, {"sumpay1", 1000000}, {"sumpay5", 30000}, {"sumpay6", 970000}});
        addRecord(QStringLiteral("1003"), m, {{"workdate", 30}, {"sumpay1", 500000}, {"sumpay6", 500000}});
        // The last argument gives this record its own pay type, which the filter test looks for.
        addRecord(QStringLiteral("1004"), m, {{"workdate", 1}, {"sumpay1", 30000}, {"sumpay6", 30000}}, QStringLiteral("E04002"));
        // Each amount fits a signed 32-bit integer, but the two together make 4,000,000,000, which
        // does not.
        addRecord(QStringLiteral("1001"), QStringLiteral("2005-04-01"), {{"workdate", 30}, {"sumpay6", 2000000000}});
        addRecord(QStringLiteral("1002"), QStringLiteral("2005-04-01"), {{"workdate", 30}, {"sumpay6", 2000000000}});
    }
};

TEST_F(PaySummaries, ByEmployeeListsEveryRecordOfTheMonth)
{
    modPayList::PayFilter f;
    f.month = QStringLiteral("2005-03-01");
    auto rows = modPaySummary::byEmployee(f);
    // Three records carry the March date. They come ordered by department name and then number, so
    // 1004 of 총무부 is last although its employee has retired.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].empid, QStringLiteral("1001"));
    EXPECT_EQ(rows[1].empid, QStringLiteral("1003"));   // hired in the month: listed here
    EXPECT_EQ(rows[2].payname, QStringLiteral("일급제"));
    f.paytype = QStringLiteral("E04002");   // the record's own pay type
    rows = modPaySummary::byEmployee(f);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].empid, QStringLiteral("1004"));
}

TEST_F(PaySummaries, ByGroupCountsTheEmployeesOfTheFirstDay)
{
    modPaySummary::GroupQuery q;
    q.employedOn = QStringLiteral("2005-03-01");
    q.recordsFrom = QStringLiteral("2005-03-01");
    // The upper bound is exclusive, so this window covers all of March and leaves the April
    // records out.
    q.recordsBefore = QStringLiteral("2005-04-01");
    const auto rows = modPaySummary::byGroup(modMain::DbRead(), q);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, QStringLiteral("관리부"));
    // 1003 was hired one day after the day asked for, so neither the employee nor the 500,000 won
    // of its record enters this group.
    EXPECT_EQ(rows[0].count, 2);   // 1001 with a record, 1002 without
    EXPECT_EQ(rows[0].workdate, 31);
    EXPECT_EQ(rows[0].sumpay[6], 9700000);   // tenths of a won
    EXPECT_EQ(rows[1].key, QStringLiteral("총무부"));
    // The end date itself still counts as employed. 1005 left a day earlier and 1006 has isview 2,
    // so both are missing.
    EXPECT_EQ(rows[1].count, 1);   // 1004 retired on the first day
    const auto total = modPaySummary::totalOf(rows);
    EXPECT_EQ(total.count, 3);
    // 1,000,000 and 30,000 won make 1,030,000 won, or 10,300,000 tenths.
    EXPECT_EQ(total.sumpay[1], 10300000);
}

TEST(PayLineTotals, AddTheWholeWonEachLineShows)
{
    // Stored amounts with half a won: the lines show 101 and 201 (halves away from zero), so
    // the total line shows 302, not the 301 of the rounded sum.
    const payMoney::Tenths amounts[] = {1005, 2005};
    // The group rows and the list rows get the same amounts, so both total functions are held to
    // one rule.
    std::vector<modPaySummary::GroupRow> groups(2);
    std::vector<modPayList::ListRow> records(2);
    for (int i = 0; i < 2; ++i) {
        groups[std::size_t(i)].sumpay[1] = records[std::size_t(i)].sumpay[1] = amounts[i];
        // The negated amounts check that halves are rounded away from zero below zero too: -100.5
        // counts as -101.
        groups[std::size_t(i)].sumpay[6] = records[std::size_t(i)].sumpay[6] = -amounts[i];
    }
    for (const auto &total : {modPaySummary::totalOf(groups).sumpay, modPayList::totalsOf(records).sumpay}) {
        EXPECT_EQ(payMoney::withZero(total[1]), QStringLiteral("302"));
        EXPECT_EQ(payMoney::withZero(total[6]), QStringLiteral("-302"));
    }
}

TEST_F(PaySummaries, ByPeriodGivesAMonthBlockEachWithTotalsBeyond32Bits)
{
    const auto blocks = modPaySummary::byPeriod(modMain::DbRead(), QStringLiteral("2005-02-10"), QStringLiteral("2005-04-05"),
                                                Grouping::Department, QString(), QString());
    // Days inside a month do not matter: the range runs from February 10 to April 5 and still
    // gives three full month blocks.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].monthStart, QStringLiteral("2005-02-01"));
    EXPECT_EQ(blocks[2].monthStart, QStringLiteral("2005-04-01"));
    // March, employment on 2005-03-31: 1001, 1002, 1003 employed; 1004 left before.
    ASSERT_EQ(blocks[1].rows.size(), 1u);
    EXPECT_EQ(blocks[1].rows[0].count, 3);
    // 1001 brings 1,000,000 won and 1003 brings 500,000; 1002 has no March record but is part of
    // the count.
    EXPECT_EQ(blocks[1].rows[0].sumpay[1], 15000000);
    const auto april = modPaySummary::totalOf(blocks[2].rows);
    // Two records of 2,000,000,000 won are 40,000,000,000 tenths, beyond even an unsigned 32-bit
    // integer.
    EXPECT_EQ(april.sumpay[6], 40000000000LL);
    // A start month after the end month gives no blocks at all, and no error.
    EXPECT_TRUE(modPaySummary::byPeriod(modMain::DbRead(), QStringLiteral("2005-05-01"), QStringLiteral("2005-04-01"), Grouping::Department,
                                        QString(), QString())
                    .empty());
}

TEST_F(PaySummaries, YearBoundaryAndGroupings)
{
    const auto blocks = modPaySummary::byPeriod(modMain::DbRead(), QStringLiteral("2004-11-01"), QStringLiteral("2005-02-01"),
                                                Grouping::EmployeeType, QString(), QString());
    // November, December, January and February: the month step carries over into the new year.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[1].monthStart, QStringLiteral("2004-12-01"));
    EXPECT_EQ(blocks[2].monthStart, QStringLiteral("2005-01-01"));
    // No pay was added for February, yet the group is there because employees without records are
    // kept by the left join.
    ASSERT_FALSE(blocks[3].rows.empty());
    EXPECT_EQ(blocks[3].rows[0].key, QStringLiteral("정규직"));
}

} // namespace
