/*
 * Exercises the holiday calendar and the postcode search against the fixture's database. Holidays
 * go in through Save and come back through List, StoredName and Delete, while direct SQL plants or
 * counts rows whose isview flag List would filter on. The postcode test adds two rows of its own
 * beside the one for 삼성동 that it expects to find there already.
 */
#include "desk/codes/modHolidayData.h"
#include "desk/codes/modZipData.h"

#include "platform/testing/testing.h"

using namespace modHolidayData;

namespace {

using HolidayData = platform::testing::AppFixture;

TEST_F(HolidayData, YearCalendarHoldsOneRowPerDate)
{
    Save(db(), {QStringLiteral("2026-01-01"), QStringLiteral("신정"), 0});
    Save(db(), {QStringLiteral("2026-05-05"), QStringLiteral("어린이날"), 0});
    Save(db(), {QStringLiteral("2025-12-25"), QStringLiteral("성탄절"), 0});
    Save(db(), {QStringLiteral("2026-05-05"), QStringLiteral("근무일"), 1});   // replaces
    // The hidden row falls in 2026 as well, so a List that ignored isview would return three rows
    // below instead of two.
    db().exec(QStringLiteral("INSERT INTO TLHoliday (name, insdate, defday, isview) VALUES ('숨김', '2026-03-01', 0, 0)"));

    const auto list = List(db(), 2026);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].date, QStringLiteral("2026-01-01"));
    EXPECT_EQ(list[1].name, QStringLiteral("근무일"));
    EXPECT_EQ(list[1].defday, 1);
    EXPECT_EQ(List(db(), 2025).size(), 1u);

    // A hidden row comes back in force when its date is saved.
    EXPECT_EQ(StoredName(db(), QStringLiteral("2026-03-01")), QStringLiteral("숨김"));
    Save(db(), {QStringLiteral("2026-03-01"), QStringLiteral("삼일절"), 0});
    EXPECT_EQ(List(db(), 2026).size(), 3u);
    // Counted in SQL because List would also give three rows if the hidden one had stayed beside a
    // new one.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TLHoliday WHERE insdate = '2026-03-01'")).toInt(), 1);

    EXPECT_EQ(Delete(db(), QStringLiteral("2026-03-01")), 1);
    // The result is the number of rows removed; a date without a row gives 0, not an error.
    EXPECT_EQ(Delete(db(), QStringLiteral("2026-03-02")), 0);
    EXPECT_FALSE(StoredName(db(), QStringLiteral("2026-03-01")));
}

TEST(HolidayYears, FourAroundTheLoginYear)
{
    // Two years back to one ahead: 2026 gives 2024 to 2027.
    EXPECT_EQ(Years(QStringLiteral("2026-12-12")), (std::vector<int>{2024, 2025, 2026, 2027}));
    EXPECT_EQ(KindText(0), QStringLiteral("휴일"));
    EXPECT_EQ(KindText(1), QStringLiteral("일반"));
}

using ZipData = platform::testing::AppFixture;

TEST_F(ZipData, FindsTheTextAnywhereInTheNeighbourhoodLiterally)
{
    // Two near twins: read as a wildcard, the % in "0%" would match 다1000동 too; taken literally it
    // finds just 다100%동.
    db().exec(QStringLiteral("INSERT INTO ZipCode VALUES ('999-001', '가도', '나군', '다100%동', '1', '비고'), "
                             "('999-002', '가도', '나군', '다1000동', '', '')"));
    auto found = modZipData::Search(db(), QStringLiteral("삼성"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].zip, QStringLiteral("135-090"));
    EXPECT_EQ(found[0].address, QStringLiteral("서울특별시 강남구 삼성동"));

    EXPECT_EQ(modZipData::Search(db(), QStringLiteral("역")).size(), 1u);   // 역삼동: not only at the start
    found = modZipData::Search(db(), QStringLiteral("0%"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].detail, QStringLiteral("1 비고"));
    EXPECT_EQ(modZipData::Search(db(), QStringLiteral("_")).size(), 0u);
    EXPECT_EQ(modZipData::Search(db(), QStringLiteral("o'neil")).size(), 0u);
}

} // namespace
