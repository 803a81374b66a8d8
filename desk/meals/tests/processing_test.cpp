// Meal-log processing: which meal and menu an authentication counts for, the record it writes
// or counts up, and the result written back into the history row.
#include "desk/meals/mealChoice.h"
#include "desk/meals/modFodData.h"
#include "desk/meals/tests/meals_fixture.h"
#include "platform/db/schema.h"
#include "platform/testing/queryplan.h"
#include "platform/testing/storedtexts.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

// One authentication as the device stored it; the texts reach the history row unchanged through
// addHistory.
struct Auth {
    const char *empid;
    const char *date;
    const char *time;
    int key;
};
// What the run must write back into the history row: code goes to attoption and text to etc. A
// registered meal gives the last digits of its meal code, so 10002 gives 2, while 200 to 203 are
// refusals.
struct Expect {
    int code;
    const char *text;
};

// One row of the case table. setup runs on top of the standard world, results needs one entry for
// each authentication in the same order, and records is the full content of the record table
// afterwards, so an unexpected extra record fails the case.
struct Case {
    // Used as the test's name as well, so it must be unique and made of letters and digits.
    const char *name;
    std::function<void(mealtest::MealsFixture &)> setup;
    std::vector<Auth> auths;
    std::vector<Expect> results;
    std::vector<const char *> records;
};

// The test list names a case by its name, not by its bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// Stands in for the set-up of cases the standard world already suits; an empty std::function would
// throw when the test calls it.
void none(mealtest::MealsFixture &) {}

const std::vector<Case> &cases()
{
    // To trace the first case: 12:30 is minute 750, inside lunch's 660 to 840, so the meal is
    // 10002. Lunch has menus on keys 10 and 17, and the lowest key gives menu 10001 at 3000 and
    // 1500. In the edge case 14:00 is minute 840, which is no longer below the end, so no period
    // matches.
    static const std::vector<Case> list = {
        {"DefaultKeyByPeriod", none, {{"1001", "2026-03-10", "12:30:15", 10}},
         {{2, "중식[기본식사] 정상등록"}}, {"1001|2026-03-10|10002|10001|10|1|12:30:15|3000|1500|1"}},
        {"KeyZeroCountsAsDefault", none, {{"1001", "2026-03-10", "07:00:00", 0}},
         {{1, "조식[기본식사] 정상등록"}}, {"1001|2026-03-10|10001|10001|0|1|07:00:00|2000|1000|1"}},
        {"StartInclusiveEndExclusive", none,
         {{"1001", "2026-03-10", "11:00:00", 10}, {"1002", "2026-03-10", "14:00:00", 10}},
         {{2, "중식[기본식사] 정상등록"}, {201, "식사설정이 등록되지 않음: 식사시간설정 10001 14:00"}},
         {"1001|2026-03-10|10002|10001|10|1|11:00:00|3000|1500|1"}},
        {"OutsidePeriodsUsesFallback", [](auto &f) { f.setMealOptions(1440, 10003); },
         {{"1001", "2026-03-10", "15:00:00", 10}}, {{3, "석식[기본식사] 정상등록"}},
         {"1001|2026-03-10|10003|10001|10|1|15:00:00|2500|1500|1"}},
        {"FunctionKeyTakesItsMenuWhateverTheTime", none, {{"1001", "2026-03-10", "07:10:00", 17}},
         {{2, "중식[특식] 정상등록"}}, {"1001|2026-03-10|10002|10002|17|1|07:10:00|5000|2500|1"}},
        {"KeyWithoutMenu", none, {{"1001", "2026-03-10", "12:00:00", 18}},
         {{202, "메뉴설정이 등록되지 않음: 식사메뉴설정 F3"}}, {}},
        {"KeyMenuOfAMealNoLongerDefined",
         [](auto &f) { f.addMenu(QStringLiteral("10009"), QStringLiteral("10001"), QStringLiteral("간식"), 1000, 500, 19); },
         {{"1001", "2026-03-10", "12:00:00", 19}}, {{201, "식사설정이 등록되지 않음: 식사시간설정 식사코드 10009"}}, {}},
        {"KeyCountsByTimeWhenNoMenuHasAKey",
         [](auto &f) { f.db().exec(QStringLiteral("update TFoodMenu set isview=0 where funckey=17")); },
         {{"1001", "2026-03-10", "12:00:00", 17}}, {{2, "중식[기본식사] 정상등록"}},
         {"1001|2026-03-10|10002|10001|17|1|12:00:00|3000|1500|1"}},
        {"NoEmployeeSetting", none, {{"1003", "2026-03-10", "12:00:00", 10}, {"1004", "2026-03-10", "12:00:00", 17}},
         {{200, "사원설정이 등록되지 않음: 사원별 식수설정"}, {200, "사원설정이 등록되지 않음: 사원별 식수설정"}}, {}},
        {"CountZeroRefusesEverything", none, {{"1005", "2026-03-10", "12:00:00", 10}},
         {{203, "중식[기본식사] 중복처리"}}, {}},
        {"AllowedTwiceThenRefused", none,
         {{"1002", "2026-03-10", "12:00:00", 10}, {"1002", "2026-03-10", "12:20:00", 10},
          {"1002", "2026-03-10", "12:40:00", 10}},
         {{2, "중식[기본식사] 정상등록"}, {2, "중식[기본식사] 추가등록"}, {203, "중식[기본식사] 중복처리"}},
         {"1002|2026-03-10|10002|10001|10|2|12:20:00|3000|1500|1"}},
        {"CutOffMovesEarlyMorningToPreviousDay", [](auto &f) { f.setMealOptions(1920, 0); },
         {{"1001", "2026-03-11", "07:59:00", 10}, {"1002", "2026-03-11", "08:00:00", 10}},
         {{1, "조식[기본식사] 정상등록"}, {1, "조식[기본식사] 정상등록"}},
         {"1001|2026-03-10|10001|10001|10|1|07:59:00|2000|1000|1",
          "1002|2026-03-11|10001|10001|10|1|08:00:00|2000|1000|1"}},
        {"PeriodNotYetValid",
         [](auto &f) { f.db().exec(QStringLiteral("update TFoodSet set insdate='2026-04-01' where code='10002'")); },
         {{"1001", "2026-03-10", "12:00:00", 10}}, {{201, "식사설정이 등록되지 않음: 식사시간설정 10001 12:00"}}, {}},
        {"PeriodValidFromTheAuthenticationsOwnDay",
         [](auto &f) { f.db().exec(QStringLiteral("update TFoodSet set insdate='2026-03-10' where code='10002'")); },
         {{"1001", "2026-03-10", "12:00:00", 10}}, {{2, "중식[기본식사] 정상등록"}},
         {"1001|2026-03-10|10002|10001|10|1|12:00:00|3000|1500|1"}},
        {"EarliestValidFromWins",
         [](auto &f) {
             // Same hours as the standard lunch but valid a month later. Both apply on 2026-03-10,
             // and the one valid since 2026-01-01 must be taken.
             f.addPeriod(QStringLiteral("10001"), QStringLiteral("10004"),
                                                    QStringLiteral("점심"), 660, 840, QStringLiteral("2026-02-01"));
         },
         {{"1001", "2026-03-10", "12:00:00", 10}}, {{2, "중식[기본식사] 정상등록"}},
         {"1001|2026-03-10|10002|10001|10|1|12:00:00|3000|1500|1"}},
        {"KeyNamesItsMealFromTheLatestDefinition",
         [](auto &f) {
             // The same meal code defined again, later, in another meal group.
             f.addPeriod(QStringLiteral("10002"), QStringLiteral("10002"), QStringLiteral("점심"), 660, 840,
                         QStringLiteral("2026-03-01"));
         },
         {{"1001", "2026-03-10", "12:05:00", 17}}, {{2, "점심[특식] 정상등록"}},
         {"1001|2026-03-10|10002|10002|17|1|12:05:00|5000|2500|1"}},
        // The group is named as the meal time screen lists it.
        {"OtherGroupWithoutPeriods", [](auto &f) { f.addMember(QStringLiteral("1006"), QStringLiteral("M10002")); },
         {{"1006", "2026-03-10", "12:00:00", 10}}, {{201, "식사설정이 등록되지 않음: 식사시간설정 공장식당 12:00"}}, {}},
        {"MealWithoutMenu", [](auto &f) { f.db().exec(QStringLiteral("delete from TFoodMenu where foodcd='10003'")); },
         {{"1001", "2026-03-10", "18:00:00", 10}}, {{202, "메뉴설정이 등록되지 않음: 식사메뉴설정 석식"}}, {}},
        {"TwoKeysMakeTwoRecords", none,
         {{"1001", "2026-03-10", "12:00:00", 10}, {"1001", "2026-03-10", "12:05:00", 17}},
         {{2, "중식[기본식사] 정상등록"}, {2, "중식[특식] 정상등록"}},
         {"1001|2026-03-10|10002|10001|10|1|12:00:00|3000|1500|1",
          "1001|2026-03-10|10002|10002|17|1|12:05:00|5000|2500|1"}},
        {"HiddenRecordIsCountedUp",
         [](auto &f) {
             // The statement names no iscount, so the record starts with the column's default of
             // one. Employee 1002 may eat twice, so the authentication raises it to 2 and moves
             // the time to 12:10, while isview stays 0.
             f.db().exec(QStringLiteral("insert into TFAttend(compcode,attid,attdate,atttime,foodcd,menucd,menunm,"
                                        "sales1,sales2,funckey,modid,isview) values('00001','1002','2026-03-10',"
                                        "'11:30:00','10002','10001','기본식사',3000,1500,10,'admin',0)"));
         },
         {{"1002", "2026-03-10", "12:10:00", 10}}, {{2, "중식[기본식사] 추가등록"}},
         {"1002|2026-03-10|10002|10001|10|2|12:10:00|3000|1500|0"}},
        {"MidnightCrossingMatchesBeforeMidnightOnly",
         [](auto &f) {
             // 1320 is 22:00 and 1530 is 01:30 of the next day. 23:00 is minute 1380 and matches;
             // 01:00 is minute 60 of its own day, below the start, and so finds no meal.
             f.addPeriod(QStringLiteral("10001"), QStringLiteral("10004"),
                                                    QStringLiteral("야식"), 1320, 1530);
             // Without a menu of its own the late meal would be refused with 202 and the case
             // would not show which period matched.
             f.addMenu(QStringLiteral("10004"), QStringLiteral("10001"),
                                                  QStringLiteral("기본식사"), 1000, 1000);
         },
         {{"1001", "2026-03-10", "23:00:00", 10}, {"1002", "2026-03-11", "01:00:00", 10}},
         {{4, "야식[기본식사] 정상등록"}, {201, "식사설정이 등록되지 않음: 식사시간설정 10001 01:00"}},
         {"1001|2026-03-10|10004|10001|10|1|23:00:00|1000|1000|1"}},
    };
    return list;
}

// The standard meals plus six employees who differ only in their meal setting, so that a test
// picks the behaviour it wants by the employee number. 1003 and 1006 get no setting here; tests
// that need one add it themselves.
class MealWorld : public mealtest::MealsFixture {
protected:
    void SetUp() override
    {
        // The database and the session must exist before the rows below can be inserted.
        MealsFixture::SetUp();
        standardMeals();
        for (const char *id : {"1001", "1002", "1003", "1004", "1005", "1006"})
            addEmployee(QString::fromLatin1(id), QStringLiteral("사원") + QString::fromLatin1(id));
        addMember(QStringLiteral("1001"), QStringLiteral("10001"), 1);
        // Two meals allowed: tests use 1002 wherever a row wrongly taken twice must show up as a
        // higher count, since for 1001 the repeat would only be refused.
        addMember(QStringLiteral("1002"), QStringLiteral("10001"), 2);
        // A hidden setting, which the run must treat like none at all: the expected code is 200.
        addMember(QStringLiteral("1004"), QStringLiteral("10001"), 1, 0);
        // A setting that allows nothing. The employee is known, so the refusal is 203, the same as
        // for a used-up count, and not 200.
        addMember(QStringLiteral("1005"), QStringLiteral("10001"), 0);
    }
};

// Adds the case parameter to the same world, so the table cases and the single tests below start
// from identical data.
class MealProcessingCases : public MealWorld, public ::testing::WithParamInterface<Case> {};

TEST_P(MealProcessingCases, ResultsAndRecords)
{
    const Case &c = GetParam();
    // The case's changes go in before the run, because the run reads the settings once at its
    // start.
    c.setup(*this);
    std::vector<qint64> nums;
    // The row numbers are kept in the order of the case's authentications, so that nums[i] and
    // results[i] belong together below.
    for (const Auth &a : c.auths)
        nums.push_back(addHistory(QString::fromLatin1(a.empid), QString::fromLatin1(a.date),
                                  QString::fromLatin1(a.time), a.key));
    // An attendance row, type 0, for a member at lunch time. It would make a perfectly good meal
    // if the run took it by mistake, so the totals and records below would give it away.
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"), 10, 0);

    // A refusal for want of a setting (no member, no meal, no menu) leaves its row waiting.
    const auto waits = [](const Expect &e) { return e.code >= 200 && e.code <= 202; };
    // A 203 is not among these: a used-up count is a final answer, and its row is marked
    // processed.
    const int waiting = int(std::count_if(c.results.begin(), c.results.end(), waits));
    mealtest::CountingSink sink;
    // The return value counts rows brought to an end, refused repeats included.
    // AllowedTwiceThenRefused gives 3 for three authentications; KeyWithoutMenu gives 1 - 1 = 0.
    EXPECT_EQ(modFodData::ApplyMealHistory(sink, 1), int(c.auths.size()) - waiting);
    EXPECT_EQ(sink.total, int(c.auths.size()));
    // Progress covers the waiting rows too, so it reaches the total even when nothing could be
    // registered.
    EXPECT_EQ(sink.done, int(c.auths.size()));
    EXPECT_EQ(sink.waiting, waiting);
    for (std::size_t i = 0; i < nums.size(); ++i) {
        const auto row = db().rows(QStringLiteral("select attoption,etc,isview from TEHistory where num=?1"), {nums[i]});
        // Has to stop the test, not just report, because the next lines read row[0].
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].integer(QStringLiteral("attoption")), c.results[i].code) << i;
        EXPECT_EQ(row[0].text(QStringLiteral("etc")), QString::fromUtf8(c.results[i].text)) << i;
        EXPECT_EQ(row[0].integer(QStringLiteral("isview")), waits(c.results[i]) ? 0 : 1) << i;
    }
    QStringList expected;
    for (const char *r : c.records)
        expected << QString::fromUtf8(r);
    // Compared in the order the records were written, which for the case table is the order of the
    // authentications.
    EXPECT_EQ(records(), expected);
    // The attendance row is not a meal row: it stays unprocessed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where btype=0 and isview=0")), 1);
}

// The name generator replaces the default numbering, so a failing case shows up under its own
// name.
INSTANTIATE_TEST_SUITE_P(Meals, MealProcessingCases, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MealWorld, NothingIsCountedTwiceOverTwoRuns)
{
    // Key 0 with meal 1: the result code equals the key + 1 and must still be marked processed.
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("07:00:00"), 0);
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"), 10);
    // Each run gets its own sink; otherwise the untouched total of the second run would be hidden
    // by the first run's number.
    mealtest::CountingSink sink;
    EXPECT_EQ(modFodData::ApplyMealHistory(sink), 2);
    mealtest::CountingSink second;
    EXPECT_EQ(modFodData::ApplyMealHistory(second), 0);
    EXPECT_EQ(second.total, -1) << "no progress without rows";
    // One breakfast and one lunch. Employee 1002 may take each meal twice, so a row processed
    // again would raise this sum instead of being refused.
    EXPECT_EQ(count(QStringLiteral("select sum(iscount) from TFAttend")), 2);
}

TEST_F(MealWorld, ByKeyRefreshesPricesWhenCountingUp)
{
    // The first authentication creates the record at the menu's standard price of 5000.
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"), 17);
    mealtest::CountingSink sink;
    modFodData::ApplyMealHistory(sink);
    // The price changes between two runs. The next run reads the menus afresh and must use 6000.
    db().exec(QStringLiteral("update TFoodMenu set sales1=6000 where funckey=17"));
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:30:00"), 17);
    modFodData::ApplyMealHistory(sink);
    // Still one record: the count is 2, and the time and the first price are those of the second
    // authentication. The second price was not changed and stays 2500.
    EXPECT_EQ(records(), QStringList{QStringLiteral("1002|2026-03-10|10002|10002|17|2|12:30:00|6000|2500|1")});
}

TEST_F(MealWorld, AFailureKeepsTheRowsBeforeItAndTheFailingRowUnprocessed)
{
    // The three rows are worked in time order: 12:00 succeeds, 12:10 hits the trigger, and 18:00
    // is never reached.
    const qint64 first = addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"));
    const qint64 bad = addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:10:00"));
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("18:00:00"));
    // A temporary trigger exists only in the connection that made it, so it is created on the main
    // connection, through which the run writes. It aborts the record's insert for employee 1002
    // alone.
    modMain::DbConn().exec(QStringLiteral("create temp trigger fail_meal before insert on TFAttend when new.attid='1002' "
                             "begin select raise(abort, 'disk gone'); end"));
    mealtest::CountingSink sink;
    // The database error must reach the caller; a run that swallowed it would look complete.
    EXPECT_THROW(modFodData::ApplyMealHistory(sink), platform::db::DbError);
    // A transaction left open here would hold back the finished rows and get in the way of the
    // next run.
    EXPECT_FALSE(db().inTransaction());
    // A second connection sees committed data only, so the checks below prove that the first row's
    // result was really stored and not merely pending.
    platform::db::Connection reader;
    reader.open(db().path(), 1);
    EXPECT_EQ(reader.scalar(QStringLiteral("select isview from TEHistory where num=?1"), {first}).toInt(), 1);
    // The failing row and the 18:00 row behind it, both still there for a later run.
    EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from TEHistory where isview=0")).toInt(), 2);
    // Only the first row's record: the failed insert left nothing behind.
    EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from TFAttend")).toInt(), 1);
    EXPECT_EQ(reader.scalar(QStringLiteral("select isview from TEHistory where num=?1"), {bad}).toInt(), 0);
}

TEST_F(MealWorld, AnUnreadableRowIsMarkedAndTheRowsAfterItAreRegistered)
{
    // In date and time order the bad date comes first and the bad time last.
    const qint64 badDate = addHistory(QStringLiteral("1002"), QStringLiteral("2026-02-30"), QStringLiteral("12:00:00"));
    const qint64 badTime = addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("xx:yy:zz"));
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"));
    // Read by the one reader of stored times: not the stored form, so no second meal.
    const qint64 fraction =
        addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00.5"));
    mealtest::CountingSink sink;
    // Three unreadable rows and one meal. Unreadable rows count as processed because no later run
    // could do better with them.
    EXPECT_EQ(modFodData::ApplyMealHistory(sink), 4);
    EXPECT_EQ(sink.unreadable, 3);
    // All three faults, an impossible date, a time without digits and a time with a fraction, must
    // end with the same code and text.
    for (const qint64 bad : {badDate, badTime, fraction}) {
        const auto row = db().rows(QStringLiteral("select attoption,etc,isview from TEHistory where num=?1"), {bad});
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].integer(QStringLiteral("attoption")), modFodData::UnreadableMoment);
        EXPECT_EQ(row[0].text(QStringLiteral("etc")), QStringLiteral("인증일시를 읽을 수 없음"));
        EXPECT_EQ(row[0].integer(QStringLiteral("isview")), 1);
    }
    // The count of 1 is the proof for the fractional time: employee 1002 may eat twice, so
    // accepting 12:00:00.5 would have made it 2.
    EXPECT_EQ(records(), QStringList{QStringLiteral("1002|2026-03-10|10002|10001|10|1|12:00:00|3000|1500|1")});
}

// The odd stored texts every consumer is tried on: the meal run takes an authentication the reader
// takes, and marks every other one unreadable and goes on.
TEST_F(MealWorld, TheRunReadsTheOddStoredTextsAsTheReaderDoes)
{
    const auto &table = platform::testing::oddStoredTexts();
    std::vector<qint64> rows;
    // One history row for each entry, in table order, so rows[i] always belongs to table[i].
    for (const auto &odd : table)
        rows.push_back(addHistory(QStringLiteral("1002"), QString::fromUtf8(odd.date), QString::fromUtf8(odd.time)));
    mealtest::CountingSink sink;
    // Readable or not, every entry is finished in this one run and none is left waiting.
    EXPECT_EQ(modFodData::ApplyMealHistory(sink), int(table.size()));
    int meals = 0, unreadable = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].what);
        (table[i].punch ? meals : unreadable) += 1;
        // Both sides are yes or no, so the check works in both directions: a readable text marked
        // unreadable fails just as an unreadable one that was accepted.
        EXPECT_EQ(db().scalar(QStringLiteral("select attoption from TEHistory where num=?1"), {rows[i]}).toInt()
                      == modFodData::UnreadableMoment,
                  !table[i].punch);
    }
    EXPECT_EQ(sink.unreadable, unreadable);
    // All entries use one employee, so this holds only while no two readable entries fall on the
    // same day and menu; such a pair would share one record with a count of 2.
    EXPECT_EQ(int(records().size()), meals);
}

// An employee allowed two meals, whose one lunch an earlier program stored twice (it stored a
// re-download's repeats) and had not processed: after the upgrade it is one meal.
TEST_F(MealWorld, ARepeatAnEarlierProgramStoredIsOneMealAfterTheUpgrade)
{
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"));
    // The same employee, moment and key again. The number is kept to see later what became of this
    // second row.
    const qint64 repeat = addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"));
    // Reopening the database as an older version makes the upgrade run over the two stored rows
    // before any meal is processed.
    reopenAsVersion(2);

    mealtest::CountingSink sink;
    // Only one of the two rows is still open: the upgrade has already closed the repeat.
    EXPECT_EQ(modFodData::ApplyMealHistory(sink), 1);
    // Again employee 1002 on purpose: with two meals allowed, a surviving repeat would have been
    // counted up to 2.
    EXPECT_EQ(records(), QStringList{QStringLiteral("1002|2026-03-10|10002|10001|10|1|12:00:00|3000|1500|1")});
    // The repeat is kept and marked with its own code and text, not deleted, so the history still
    // shows it.
    const auto row = db().rows(QStringLiteral("select attoption,etc,isview from TEHistory where num=?1"), {repeat});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].integer(QStringLiteral("attoption")), platform::db::kRepeatedHistoryRow);
    EXPECT_EQ(row[0].text(QStringLiteral("etc")), QStringLiteral("중복기록"));
    EXPECT_EQ(row[0].integer(QStringLiteral("isview")), 1);
}

// Every statement of a run searches an index in the order it asks for and sorts nothing. The
// meal settings alone are read whole, a few rows of a table each, and only once per run.
TEST_F(MealWorld, EveryStatementOfARunSearchesAnIndexAndNoneSorts)
{
    // The cut-off at midnight leaves the days as they are; the fallback lets the 15:00
    // authentication below end in a meal.
    setMealOptions(1440, 10003);
    // The rows are chosen to send the run down its different paths: a meal by time, by function
    // key and by fallback, then a new record, a count-up and a refused third lunch, an employee
    // without a setting, and last a row stored without a time.
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:30:00"));
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("07:10:00"), 17);
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("15:00:00"));
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-11"), QStringLiteral("12:00:00"));
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-11"), QStringLiteral("12:20:00"));
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-11"), QStringLiteral("12:40:00"));
    addHistory(QStringLiteral("1003"), QStringLiteral("2026-03-11"), QStringLiteral("12:00:00"));
    db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,funckey,btype,hardno) values('1001','2026-03-10',10,1,'1')"));

    // Created after the inserts, so that it sees the statements of the run and not those of the
    // preparation.
    platform::testing::EngineWatch watch(modMain::DbConn());
    mealtest::CountingSink sink;
    EXPECT_EQ(modFodData::ApplyMealHistory(sink), 7);   // 1003's waits for his meal setting
    // Guards the loop below, which would pass without checking anything if no statements had been
    // caught.
    EXPECT_GT(watch.statements().size(), 10);
    const QStringList settingsTables{QStringLiteral("TFoodSet"), QStringLiteral("TFoodMenu"),
                                     QStringLiteral("TFoodMan")};
    for (const QString &sql : watch.statements()) {
        const QString steps = platform::testing::unindexedSteps(modMain::DbConn(), sql).join(QStringLiteral(" / "));
        // A settings read is recognised by its text, so it must be written as "from" and the table
        // name with one space between them.
        const bool settingsRead = std::any_of(settingsTables.begin(), settingsTables.end(), [&](const QString &t) {
            return sql.contains(QStringLiteral("from ") + t, Qt::CaseInsensitive);
        });
        // No step without an index, so there is nothing to excuse.
        if (steps.isEmpty())
            continue;
        EXPECT_TRUE(settingsRead) << sql.toStdString() << "\n" << steps.toStdString();
        // Reading a small table whole is accepted once per run; a second time would mean that it
        // is read again for each row.
        EXPECT_EQ(watch.runs(sql), 1) << sql.toStdString() << "\n" << steps.toStdString();
        // SQLite's query plan names its scratch sort this way. Even a settings table read whole
        // must come out in order without one.
        EXPECT_FALSE(steps.contains(QLatin1String("TEMP B-TREE"))) << sql.toStdString();
    }
}

// A registered authentication, a new record or a count-up, runs six statements: its savepoint
// and the release, the queue's check and mark, the lookup of the day's record and its write.
// The settings are not read again for it.
TEST_F(MealWorld, ARegisteredAuthenticationRunsSixStatements)
{
    // Runs the meal processing once, checks that it finished the given number of rows and returns
    // how many statements it took, all of them counted, repeats included.
    const auto statementsOfARun = [&](int rows) {
        platform::testing::EngineWatch watch(modMain::DbConn());
        mealtest::CountingSink sink;
        EXPECT_EQ(modFodData::ApplyMealHistory(sink), rows);
        return watch.runs();
    };
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-02"), QStringLiteral("12:00:00"));
    // The run with a single row is the baseline. What a run costs whatever its size, such as
    // reading the settings, is in both numbers and drops out of the difference.
    const int one = statementsOfARun(1);
    // Five days with two lunches each make the ten rows of the second run.
    for (int d = 3; d <= 7; ++d) {
        // Allowed two meals: each day's first lunch is a new record, the second counts it up.
        const QString date = QStringLiteral("2026-03-%1").arg(d, 2, 10, QLatin1Char('0'));
        addHistory(QStringLiteral("1002"), date, QStringLiteral("12:00:00"));
        addHistory(QStringLiteral("1002"), date, QStringLiteral("12:30:00"));
    }
    // Nine more rows at six statements are 54 and four more days at two are 8, so the difference
    // must be 62.
    const int ten = statementsOfARun(10);
    // Each day after the first adds its page and the probe for the next day.
    EXPECT_EQ(ten - one, 9 * 6 + 4 * 2);
    // The one lunch of the first run and the ten of the second, five of which were counted up.
    EXPECT_EQ(count(QStringLiteral("select sum(iscount) from TFAttend")), 11);
}

// Punches that arrive before their settings wait, remarked, through as many runs as it takes; once
// the menus and the member exist the next run registers each of them once.
TEST_F(MealWorld, PunchesWaitingForTheirSettingsAreRegisteredOnceTheSettingsExist)
{
    // With no menus left, no menu has a function key either, so the key 17 punch below counts by
    // its time. That is why its message names lunch, just like that of the default key.
    db().exec(QStringLiteral("delete from TFoodMenu"));
    const std::vector<qint64> nums = {
        addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00")),
        addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:05:00"), 17),
        addHistory(QStringLiteral("1003"), QStringLiteral("2026-03-11"), QStringLiteral("12:00:00")),
    };
    // Gives code, text and processed flag of the three punches in one piece each, in the order of
    // nums, so that the same comparison serves before and after the settings exist.
    const auto marks = [&] {
        QStringList out;
        for (const qint64 num : nums)
            out << db().scalar(QStringLiteral("select attoption||'|'||etc||'|'||isview from TEHistory where num=?1"),
                               {num})
                       .toString();
        return out;
    };
    const QStringList waiting = {QStringLiteral("202|메뉴설정이 등록되지 않음: 식사메뉴설정 중식|0"),
                                 QStringLiteral("202|메뉴설정이 등록되지 않음: 식사메뉴설정 중식|0"),
                                 QStringLiteral("200|사원설정이 등록되지 않음: 사원별 식수설정|0")};
    // The second round works on rows that already carry a refusal, and must neither drop them nor
    // change their marks.
    for (int run = 0; run < 2; ++run) {
        mealtest::CountingSink sink;
        EXPECT_EQ(modFodData::ApplyMealHistory(sink), 0);
        EXPECT_EQ(sink.waiting, 3);
        // Waiting rows are gone through and reported as done, although none is counted in the
        // return value.
        EXPECT_EQ(sink.done, 3);
        // The tally groups the waiting rows by the setting they lack, so two punches without a
        // lunch menu make one entry with 2.
        EXPECT_EQ(sink.tally.waitingFor, (std::vector<std::pair<QString, int>>{
                                             {QStringLiteral("식사메뉴설정 중식"), 2},
                                             {QStringLiteral("사원별 식수설정"), 1}}));
        EXPECT_EQ(marks(), waiting);
        EXPECT_TRUE(records().isEmpty());
    }

    // Now the three missing settings are supplied: a lunch menu for the default key, one for key
    // 17, and a membership for 1003.
    addMenu(QStringLiteral("10002"), QStringLiteral("10001"), QStringLiteral("기본식사"), 3000, 1500);
    addMenu(QStringLiteral("10002"), QStringLiteral("10002"), QStringLiteral("특식"), 5000, 2500, 17);
    addMember(QStringLiteral("1003"), QStringLiteral("10001"));
    // The first run takes all three punches; the second finds nothing left and must not register
    // them again.
    for (int expected : {3, 0}) {
        mealtest::CountingSink sink;
        EXPECT_EQ(modFodData::ApplyMealHistory(sink), expected);
        EXPECT_EQ(sink.waiting, 0);
        // Counts rows that an earlier run had left waiting: all three in the first round, none in
        // the second.
        EXPECT_EQ(sink.tally.takenFromWaiting, expected);
    }
    // The old refusal texts must be overwritten, not left beside the new result.
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("2|중식[기본식사] 정상등록|1"), QStringLiteral("2|중식[특식] 정상등록|1"),
                                    QStringLiteral("2|중식[기본식사] 정상등록|1")}));
    // The key 17 punch now gets the special menu, since the choice is made anew from the current
    // settings and not from the earlier refusal.
    EXPECT_EQ(records(), (QStringList{QStringLiteral("1001|2026-03-10|10002|10001|10|1|12:00:00|3000|1500|1"),
                                      QStringLiteral("1001|2026-03-10|10002|10002|17|1|12:05:00|5000|2500|1"),
                                      QStringLiteral("1003|2026-03-11|10002|10001|10|1|12:00:00|3000|1500|1")}));
}

// A punch left waiting long ago costs each run its own day, not the processed year since.
TEST_F(MealWorld, APunchWaitingSinceLongAgoDoesNotMakeEveryRunWalkTheYearSince)
{
    addHistory(QStringLiteral("1003"), QStringLiteral("2025-02-15"), QStringLiteral("12:00:00"));   // no member
    // Adds one lunch that can be registered on the given day, runs the processing and returns the
    // engine's step count. The old punch must still be reported as waiting, or the run would have
    // saved its work by skipping it.
    const auto aDay = [&](const QString &date) {
        addHistory(QStringLiteral("1001"), date, QStringLiteral("12:00:00"));
        platform::testing::EngineWatch watch(modMain::DbConn());
        mealtest::CountingSink sink;
        EXPECT_EQ(modFodData::ApplyMealHistory(sink), 1);
        EXPECT_EQ(sink.waiting, 1);
        return watch.steps();
    };
    // The cost with almost no history, against which the later run is measured.
    const qint64 alone = aDay(QStringLiteral("2026-03-02"));
    {
        // One transaction around the inserts avoids a commit for each of the 20000 rows.
        platform::db::Transaction tx(db());
        // Sixty rows share a day by integer division, so the rows run from 2025-03-01 over 334
        // days to 2026-01-28. They lie between the waiting punch and the days being processed, and
        // are stored as already processed.
        for (int i = 0; i < 20000; ++i)
            db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno,isview) "
                                     "values('1002',?1,'12:00:00',10,1,'1',1)"),
                      {QDate(2025, 3, 1).addDays(i / 60).toString(QStringLiteral("yyyy-MM-dd"))});
        tx.commit();
    }
    // Walking the 20000 rows in between would cost many times the baseline, so a factor of two
    // leaves room for small differences and still catches it.
    EXPECT_LT(aDay(QStringLiteral("2026-03-03")), 2 * alone);
}

TEST_F(MealWorld, RegisteredAsTheDownloadWindowsMealProcessor)
{
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"));
    // Hands the meal run to the desk module, whose own ApplyMealHistory is called below in place
    // of the one in modFodData.
    modFodData::RegisterMealProcessor();
    mealtest::CountingSink sink;
    desk::ApplyMealHistory(sink, 1);
    // One finished row shows that the call went through to the registered processor.
    EXPECT_EQ(sink.done, 1);
    // The registration is shared by the whole process and outlives the fixture, so it is taken
    // back for the tests that follow.
    desk::SetMealProcessor({});
}

// The meal settings a run reads once choose what the lookups of each authentication chose:
// the same period, fallback, menu, key menu and latest definition, ties in table order, a
// null key first, a bound that holds text or nothing compared as the engine compares it.
TEST_F(MealWorld, TheChoicesInMemoryAreThoseOfTheLookups)
{
    // The expected values come from SQL run on the same tables, and each choice made in memory is
    // compared with the first row of its query. The rows below are built around ties, hidden
    // entries and nulls, where the two could differ.
    const QString g1 = QStringLiteral("10001"), g2 = QStringLiteral("10002");
    // The fallback is a code defined several times below, so that it matters which definition is
    // taken.
    setMealOptions(1440, 10005);
    // Equal valid-from dates: the first defined wins; a later definition of a code elsewhere.
    addPeriod(g1, QStringLiteral("10005"), QStringLiteral("간식A"), 600, 700, QStringLiteral("2026-01-01"));
    // Same hours and same date as the row before, so only the order in the table decides between
    // them.
    addPeriod(g1, QStringLiteral("10006"), QStringLiteral("간식B"), 600, 700, QStringLiteral("2026-01-01"));
    // Hidden, so no period lookup may choose it, yet it is the latest definition of 10005: the
    // query for the latest meal does not look at isview.
    addPeriod(g2, QStringLiteral("10005"), QStringLiteral("간식C"), 0, 1440, QStringLiteral("2026-03-01"), 0);
    // Gives lunch's code a later definition in the other group, which changes its latest name but
    // not the period lookup of the first group.
    addPeriod(g2, QStringLiteral("10002"), QStringLiteral("점심"), 660, 840, QStringLiteral("2026-03-10"));
    addPeriod(g2, QStringLiteral("10007"), QStringLiteral("같은날"), 660, 840, QStringLiteral("2026-03-10"));
    // Covers the whole day, but counts only on the last of the dates tried below.
    addPeriod(g2, QStringLiteral("10008"), QStringLiteral("미래"), 0, 1440, QStringLiteral("2026-04-01"));
    // A comparison with null is never true, so the rows with a null start, end or date match at no
    // minute. SQLite ranks text above any number, so the end 'x' never closes its period, which
    // then holds from minute 1200 on.
    db().exec(QStringLiteral("insert into TFoodSet(compcode,code,name,instime,endtime,insdate,isview) values"
                             "('10002','10009','빈시작',null,1440,'2026-01-01',1),"
                             "('10002','10010','글자끝',1200,'x','2026-01-01',1),"
                             "('10002','10011','빈날짜',0,1440,null,1),"
                             "('10002','10012','빈끝',0,null,'2026-01-01',1)"));
    // Menus: equal keys, a null key, a key bound twice, an inactive one first.
    addMenu(QStringLiteral("10005"), QStringLiteral("10002"), QStringLiteral("둘째"), 1, 1, 16, 0);
    // The hidden menu before it has the same key and comes first in the table, so this one wins
    // only if hidden rows are left out before the tie is settled.
    addMenu(QStringLiteral("10005"), QStringLiteral("10001"), QStringLiteral("첫째"), 2, 2, 16);
    addMenu(QStringLiteral("10005"), QStringLiteral("10003"), QStringLiteral("셋째"), 3, 3, 16);
    addMenu(QStringLiteral("10006"), QStringLiteral("10001"), QStringLiteral("키있음"), 4, 4, 10);
    // SQLite sorts null first, so the menu without a key comes before the one on key 10 as the
    // first menu of 10006. The text key 'F1' tests a value that is no number.
    db().exec(QStringLiteral("insert into TFoodMenu(foodcd,menucd,name,funckey,isview) values"
                             "('10006','10002','키없음',null,1),('10010','10001','글자키','F1',1)"));
    addMember(QStringLiteral("1003"), g2, 3);

    // Read after all the inserts, since the choices below are made from what was read here.
    const auto settings = mealChoice::MealSettings::read(db());
    // No choice becomes an empty text, the same as a query without rows, so "nothing found" is
    // compared like any other answer.
    const auto name = [](const mealChoice::Meal *m) { return m ? m->code + QLatin1Char('|') + m->name : QString(); };
    const auto menuText = [](const mealChoice::Menu *m) {
        return m ? QStringList{m->foodcd, m->menucd, m->name, QString::number(m->sales1), QString::number(m->sales2)}
                       .join(QLatin1Char('|'))
                 : QString();
    };
    // Runs the reference query and joins the columns of its first row with '|', in the shape the
    // two helpers above produce. A null column turns into an empty part.
    const auto first = [&](const QString &sql, const std::vector<QVariant> &params) {
        const auto rows = db().rows(sql, params);
        if (rows.empty())
            return QString();
        QStringList parts;
        for (int i = 0; i < rows.front().size(); ++i)
            parts << rows.front().value(i).toString();
        return parts.join(QLatin1Char('|'));
    };

    // Two groups with periods, one without any, and an empty group name.
    for (const QString &group : {g1, g2, QStringLiteral("10003"), QString()}) {
        // Mostly minutes on and just before a period's bound, such as 659 and 660 or 839 and 840,
        // where an inclusive and an exclusive comparison give different answers.
        for (const int minute : {0, 359, 360, 599, 600, 659, 660, 700, 839, 840, 1199, 1200, 1439}) {
            // The day before anything is valid, the first valid day, then the eve and the day of
            // the March definitions, and the day the April one starts.
            for (const char *date : {"2025-12-31", "2026-01-01", "2026-03-09", "2026-03-10", "2026-04-01"}) {
                // At minute 660 on 2026-01-01 both lunch and the 600 to 700 snack apply to the
                // first group with equal dates; lunch was inserted earlier, so rowid gives it the
                // place.
                QString expected = first(QStringLiteral("select code,name from TFoodSet where isview=1 and compcode=?1 "
                                                        "and instime<=?2 and endtime>?2 and insdate<=?3 "
                                                        "order by insdate,rowid limit 1"),
                                         {group, minute, QString::fromLatin1(date)});
                // The fallback looks in no particular group and at no date: it is the first
                // visible definition of its code.
                if (expected.isEmpty())
                    expected = first(QStringLiteral("select code,name from TFoodSet where isview=1 and code=?1 "
                                                    "order by rowid limit 1"),
                                     {QStringLiteral("10005")});
                EXPECT_EQ(name(settings.mealAt(group, minute, QString::fromLatin1(date))), expected)
                    << group.toStdString() << " " << minute << " " << date;
            }
        }
    }
    // Codes 10001 to 10013. Two of them, 10004 and 10013, are defined nowhere, so both sides must
    // come out empty for them.
    for (int c = 1; c <= 13; ++c) {
        const QString code = QStringLiteral("100%1").arg(c, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(menuText(settings.firstMenu(code)),
                  first(QStringLiteral("select foodcd,menucd,name,sales1,sales2 from TFoodMenu where isview=1 and "
                                       "foodcd=?1 order by funckey,rowid limit 1"),
                        {code}))
            << code.toStdString();
        // Descending order puts a null date last, so an undated definition is given only when the
        // code has no dated one, as with 10011.
        EXPECT_EQ(name(settings.latestMeal(code)),
                  first(QStringLiteral("select code,name from TFoodSet where code=?1 order by insdate desc,rowid "
                                       "limit 1"),
                        {code}))
            << code.toStdString();
    }
    // Key 10 is shared by several meals and 16 by three menus, where table order decides; -1, 0,
    // 18 and 19 belong to no menu.
    for (const int key : {-1, 0, 10, 16, 17, 18, 19}) {
        EXPECT_EQ(menuText(settings.keyMenu(key)),
                  first(QStringLiteral("select foodcd,menucd,name,sales1,sales2 from TFoodMenu where isview=1 and "
                                       "funckey=?1 order by rowid limit 1"),
                        {key}))
            << key;
    }
    // Active menus hold keys other than the default here, so function keys must not fall back to
    // counting by time.
    EXPECT_TRUE(settings.keyMenus);
    // A plain member, the one added above, a hidden one, one allowed nothing, one without a
    // setting, and an empty number that must find nobody.
    for (const char *id : {"1001", "1002", "1003", "1004", "1005", "1006", ""}) {
        const mealChoice::Member *member = settings.member(QString::fromLatin1(id));
        EXPECT_EQ(member ? member->group + QLatin1Char('|') + QString::number(member->allowed) : QString(),
                  first(QStringLiteral("select code,iscount from TFoodMan where isview=1 and empid=?1"),
                        {QString::fromLatin1(id)}))
            << id;
    }
}

} // namespace
