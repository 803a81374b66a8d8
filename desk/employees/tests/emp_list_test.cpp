/*
 * Runs the employee list's queries against a small register and checks which employees come back,
 * in what order and with which texts. The fixture stores six employees whose numbers, departments,
 * types, entry dates and states differ just enough for each filter to single some out. Every test
 * starts from that same register and reads through modMain::DbRead(), so a change to one of these
 * employees can shift the expected results of several tests.
 */
#include "desk/employees/modEmpList.h"

#include "empFixture.h"

#include <gtest/gtest.h>

namespace {

// Four employees are active (9, 10, 100, 312), 1200 is retired and 77 is waiting. They are not
// inserted in the order the list must return.
class EmployeeList : public emptest::EmpFixture {
protected:
    void SetUp() override
    {
        EmpFixture::SetUp();
        // Departments: E01001 관리부, E01002 총무부; types E06001 정규직, E06002 계약직.
        addEmployee(QStringLiteral("100"), QStringLiteral("김하나"), 1, QStringLiteral("E01001"),
                    QStringLiteral("2024-03-01"));
        // The one employee of type E06002, on whom the type filter and the typed count rely.
        addEmployee(QStringLiteral("9"), QStringLiteral("이둘"), 1, QStringLiteral("E01002"),
                    QStringLiteral("2025-06-15"), QString(), QStringLiteral("E06002"));
        addEmployee(QStringLiteral("10"), QStringLiteral("박셋"), 1, QStringLiteral("E01002"),
                    QStringLiteral("2026-01-10"));
        addEmployee(QStringLiteral("312"), QStringLiteral("O'Brien"), 1, QStringLiteral("E01001"),
                    QStringLiteral("2025-01-01"));
        addEmployee(QStringLiteral("1200"), QStringLiteral("최넷"), 0, QStringLiteral("E01001"),
                    QStringLiteral("2020-01-01"), QStringLiteral("2025-12-31"));
        addEmployee(QStringLiteral("77"), QStringLiteral("대기"), 2, QStringLiteral("E01002"));
        // Number 100 alone gets a nationality and an address, so that the row test can compare a
        // filled row with one that has none.
        db().exec(QStringLiteral("update Temp set nation='E08001', address='서울', details='1층' where empid='100'"));
    }

    // Keeps the order of the rows, so comparing the joined numbers checks the sorting together
    // with the selection.
    static QStringList ids(const std::vector<modEmpList::Row> &rows)
    {
        QStringList out;
        for (const auto &r : rows)
            out << r.empid;
        return out;
    }
};

TEST_F(EmployeeList, FiltersAndOrder)
{
    struct Case {
        const char *what;
        modEmpList::Filter filter;
        const char *expected;   // numbers joined by ","
    };
    // Starts from a default Filter and changes just what the case is about. The default already
    // limits the list to state 1, as the first case shows.
    auto f = [](auto change) {
        modEmpList::Filter filter;
        change(filter);
        return filter;
    };
    // Sorting by length first puts 9 before 10 and 100, where a plain text order would begin with
    // 10. Both entry bounds are inclusive: 9 entered on 2025-06-15 itself and 312 on 2025-01-01.
    // The part "12" occurs in 312 and in 1200, and the state decides which of them is listed.
    const std::vector<Case> cases = {
        {"active, by length then number", {}, "9,10,100,312"},
        {"retired", f([](auto &x) { x.state = 0; }), "1200"},
        {"waiting", f([](auto &x) { x.state = 2; }), "77"},
        {"department", f([](auto &x) { x.staff = QStringLiteral("E01002"); }), "9,10"},
        {"department and type",
         f([](auto &x) {
             x.staff = QStringLiteral("E01002");
             x.service = QStringLiteral("E06002");
         }),
         "9"},
        {"entry from", f([](auto &x) { x.fromDate = QStringLiteral("2025-06-15"); }), "9,10"},
        {"entry to", f([](auto &x) { x.toDate = QStringLiteral("2025-01-01"); }), "100,312"},
        {"number part on both sides", f([](auto &x) { x.idPart = QStringLiteral("12"); }), "312"},
        {"retired number part", f([](auto &x) {
             x.state = 0;
             x.idPart = QStringLiteral("12");
         }),
         "1200"},
        {"name with apostrophe", f([](auto &x) { x.namePart = QStringLiteral("O'B"); }), "312"},
        {"name part", f([](auto &x) { x.namePart = QStringLiteral("둘"); }), "9"},
        {"a typed % is a character, not a wildcard", f([](auto &x) { x.namePart = QStringLiteral("%"); }), ""},
        {"a typed _ is a character, not a wildcard", f([](auto &x) { x.idPart = QStringLiteral("1_0"); }), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(modEmpList::load(modMain::DbRead(), c.filter)).join(QLatin1Char(',')), QString::fromLatin1(c.expected)) << c.what;
}

TEST_F(EmployeeList, RowCarriesCodeNamesAndAddress)
{
    const auto rows = modEmpList::load(modMain::DbRead(), {});
    // An assertion rather than an expectation, because the rows are indexed below; in the list's
    // order the third one is number 100.
    ASSERT_EQ(rows.size(), 4u);
    const auto &kim = rows[2];
    EXPECT_EQ(kim.empid, QStringLiteral("100"));
    EXPECT_EQ(kim.staffName, QStringLiteral("관리부"));
    EXPECT_EQ(kim.serviceName, QStringLiteral("정규직"));
    EXPECT_FALSE(kim.nationName.isEmpty());
    // The street and the details are stored in two columns and arrive as one text with a blank
    // between them.
    EXPECT_EQ(kim.address, QStringLiteral("서울 1층"));
    EXPECT_EQ(kim.insdate, QStringLiteral("2024-03-01"));
    // The fixture does not set this date, so the test checks its length, that of yyyy-MM-dd
    // without a time.
    EXPECT_EQ(kim.regdate.size(), 10);
    EXPECT_EQ(rows[0].nationName, QString());   // no nationality stored
}

TEST_F(EmployeeList, DepartmentCountsIgnoreTheSearches)
{
    modEmpList::Filter filter;
    filter.namePart = QStringLiteral("김하나");
    EXPECT_EQ(modEmpList::load(modMain::DbRead(), filter).size(), 1u);
    // The name search leaves one row in the list, yet the counts stay at two for each department:
    // 100 and 312, then 9 and 10. The retired and the waiting employee are not counted.
    const auto counts = modEmpList::countByDepartment(modMain::DbRead(), filter);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].staffName, QStringLiteral("관리부"));
    EXPECT_EQ(counts[0].count, 2);
    EXPECT_EQ(counts[1].staffName, QStringLiteral("총무부"));
    EXPECT_EQ(counts[1].count, 2);

    // Unlike the search text, the employee type does narrow the counts. A department without a
    // match is left out instead of being shown with 0.
    filter.service = QStringLiteral("E06002");
    const auto typed = modEmpList::countByDepartment(modMain::DbRead(), filter);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].count, 1);
}

} // namespace
