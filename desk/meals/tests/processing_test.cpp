// Meal-log processing: which meal and menu an authentication counts for, the record it writes
// or counts up, and the result written back into the history row.
#include "desk/meals/modFodData.h"
#include "desk/meals/tests/meals_fixture.h"
#include "platform/db/schema.h"
#include "platform/testing/queryplan.h"

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

struct Auth {
    const char *empid;
    const char *date;
    const char *time;
    int key;
};
struct Expect {
    int code;
    const char *text;
};

struct Case {
    const char *name;
    std::function<void(mealtest::MealsFixture &)> setup;
    std::vector<Auth> auths;
    std::vector<Expect> results;
    std::vector<const char *> records;
};

// The test list names a case by its name, not by its bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

void none(mealtest::MealsFixture &) {}

const std::vector<Case> &cases()
{
    static const std::vector<Case> list = {
        {"DefaultKeyByPeriod", none, {{"1001", "2026-03-10", "12:30:15", 10}},
         {{2, "중식[기본식사] 정상등록"}}, {"1001|2026-03-10|10002|10001|10|1|12:30:15|3000|1500|1"}},
        {"KeyZeroCountsAsDefault", none, {{"1001", "2026-03-10", "07:00:00", 0}},
         {{1, "조식[기본식사] 정상등록"}}, {"1001|2026-03-10|10001|10001|0|1|07:00:00|2000|1000|1"}},
        {"StartInclusiveEndExclusive", none,
         {{"1001", "2026-03-10", "11:00:00", 10}, {"1002", "2026-03-10", "14:00:00", 10}},
         {{2, "중식[기본식사] 정상등록"}, {201, "식사설정이 등록되지 않음"}},
         {"1001|2026-03-10|10002|10001|10|1|11:00:00|3000|1500|1"}},
        {"OutsidePeriodsUsesFallback", [](auto &f) { f.setMealOptions(1440, 10003); },
         {{"1001", "2026-03-10", "15:00:00", 10}}, {{3, "석식[기본식사] 정상등록"}},
         {"1001|2026-03-10|10003|10001|10|1|15:00:00|2500|1500|1"}},
        {"FunctionKeyTakesItsMenuWhateverTheTime", none, {{"1001", "2026-03-10", "07:10:00", 17}},
         {{2, "중식[특식] 정상등록"}}, {"1001|2026-03-10|10002|10002|17|1|07:10:00|5000|2500|1"}},
        {"KeyWithoutMenu", none, {{"1001", "2026-03-10", "12:00:00", 18}}, {{202, "메뉴설정이 등록되지 않음"}}, {}},
        {"KeyCountsByTimeWhenNoMenuHasAKey",
         [](auto &f) { f.db().exec(QStringLiteral("update TFoodMenu set isview=0 where funckey=17")); },
         {{"1001", "2026-03-10", "12:00:00", 17}}, {{2, "중식[기본식사] 정상등록"}},
         {"1001|2026-03-10|10002|10001|17|1|12:00:00|3000|1500|1"}},
        {"NoEmployeeSetting", none, {{"1003", "2026-03-10", "12:00:00", 10}, {"1004", "2026-03-10", "12:00:00", 17}},
         {{200, "사원설정이 등록되지 않음"}, {200, "사원설정이 등록되지 않음"}}, {}},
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
         {{"1001", "2026-03-10", "12:00:00", 10}}, {{201, "식사설정이 등록되지 않음"}}, {}},
        {"PeriodValidFromTheAuthenticationsOwnDay",
         [](auto &f) { f.db().exec(QStringLiteral("update TFoodSet set insdate='2026-03-10' where code='10002'")); },
         {{"1001", "2026-03-10", "12:00:00", 10}}, {{2, "중식[기본식사] 정상등록"}},
         {"1001|2026-03-10|10002|10001|10|1|12:00:00|3000|1500|1"}},
        {"EarliestValidFromWins",
         [](auto &f) {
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
        {"OtherGroupWithoutPeriods", [](auto &f) { f.addMember(QStringLiteral("1006"), QStringLiteral("10002")); },
         {{"1006", "2026-03-10", "12:00:00", 10}}, {{201, "식사설정이 등록되지 않음"}}, {}},
        {"MealWithoutMenu", [](auto &f) { f.db().exec(QStringLiteral("delete from TFoodMenu where foodcd='10003'")); },
         {{"1001", "2026-03-10", "18:00:00", 10}}, {{202, "메뉴설정이 등록되지 않음"}}, {}},
        {"TwoKeysMakeTwoRecords", none,
         {{"1001", "2026-03-10", "12:00:00", 10}, {"1001", "2026-03-10", "12:05:00", 17}},
         {{2, "중식[기본식사] 정상등록"}, {2, "중식[특식] 정상등록"}},
         {"1001|2026-03-10|10002|10001|10|1|12:00:00|3000|1500|1",
          "1001|2026-03-10|10002|10002|17|1|12:05:00|5000|2500|1"}},
        {"HiddenRecordIsCountedUp",
         [](auto &f) {
             f.db().exec(QStringLiteral("insert into TFAttend(compcode,attid,attdate,atttime,foodcd,menucd,menunm,"
                                        "sales1,sales2,funckey,modid,isview) values('00001','1002','2026-03-10',"
                                        "'11:30:00','10002','10001','기본식사',3000,1500,10,'admin',0)"));
         },
         {{"1002", "2026-03-10", "12:10:00", 10}}, {{2, "중식[기본식사] 추가등록"}},
         {"1002|2026-03-10|10002|10001|10|2|12:10:00|3000|1500|0"}},
        {"MidnightCrossingMatchesBeforeMidnightOnly",
         [](auto &f) {
             f.addPeriod(QStringLiteral("10001"), QStringLiteral("10004"),
                                                    QStringLiteral("야식"), 1320, 1530);
             f.addMenu(QStringLiteral("10004"), QStringLiteral("10001"),
                                                  QStringLiteral("기본식사"), 1000, 1000);
         },
         {{"1001", "2026-03-10", "23:00:00", 10}, {"1002", "2026-03-11", "01:00:00", 10}},
         {{4, "야식[기본식사] 정상등록"}, {201, "식사설정이 등록되지 않음"}},
         {"1001|2026-03-10|10004|10001|10|1|23:00:00|1000|1000|1"}},
    };
    return list;
}

class MealWorld : public mealtest::MealsFixture {
protected:
    void SetUp() override
    {
        MealsFixture::SetUp();
        standardMeals();
        for (const char *id : {"1001", "1002", "1003", "1004", "1005", "1006"})
            addEmployee(QString::fromLatin1(id), QStringLiteral("사원") + QString::fromLatin1(id));
        addMember(QStringLiteral("1001"), QStringLiteral("10001"), 1);
        addMember(QStringLiteral("1002"), QStringLiteral("10001"), 2);
        addMember(QStringLiteral("1004"), QStringLiteral("10001"), 1, 0);
        addMember(QStringLiteral("1005"), QStringLiteral("10001"), 0);
    }
};

class MealProcessingCases : public MealWorld, public ::testing::WithParamInterface<Case> {};

TEST_P(MealProcessingCases, ResultsAndRecords)
{
    const Case &c = GetParam();
    c.setup(*this);
    std::vector<qint64> nums;
    for (const Auth &a : c.auths)
        nums.push_back(addHistory(QString::fromLatin1(a.empid), QString::fromLatin1(a.date),
                                  QString::fromLatin1(a.time), a.key));
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"), 10, 0);

    mealtest::CountingSink sink;
    EXPECT_EQ(modFodData::ApplyMealHistory(sink, 1), int(c.auths.size()));
    EXPECT_EQ(sink.total, int(c.auths.size()));
    EXPECT_EQ(sink.done, int(c.auths.size()));
    for (std::size_t i = 0; i < nums.size(); ++i) {
        const auto row = db().rows(QStringLiteral("select attoption,etc,isview from TEHistory where num=?1"), {nums[i]});
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].integer(QStringLiteral("attoption")), c.results[i].code) << i;
        EXPECT_EQ(row[0].text(QStringLiteral("etc")), QString::fromUtf8(c.results[i].text)) << i;
        EXPECT_EQ(row[0].integer(QStringLiteral("isview")), 1) << i;
    }
    QStringList expected;
    for (const char *r : c.records)
        expected << QString::fromUtf8(r);
    EXPECT_EQ(records(), expected);
    // The attendance row is not a meal row: it stays unprocessed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where btype=0 and isview=0")), 1);
}

INSTANTIATE_TEST_SUITE_P(Meals, MealProcessingCases, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MealWorld, NothingIsCountedTwiceOverTwoRuns)
{
    // Key 0 with meal 1: the result code equals the key + 1 and must still be marked processed.
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("07:00:00"), 0);
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"), 10);
    mealtest::CountingSink sink;
    EXPECT_EQ(modFodData::ApplyMealHistory(sink), 2);
    mealtest::CountingSink second;
    EXPECT_EQ(modFodData::ApplyMealHistory(second), 0);
    EXPECT_EQ(second.total, -1) << "no progress without rows";
    EXPECT_EQ(count(QStringLiteral("select sum(iscount) from TFAttend")), 2);
}

TEST_F(MealWorld, ByKeyRefreshesPricesWhenCountingUp)
{
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"), 17);
    mealtest::CountingSink sink;
    modFodData::ApplyMealHistory(sink);
    db().exec(QStringLiteral("update TFoodMenu set sales1=6000 where funckey=17"));
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:30:00"), 17);
    modFodData::ApplyMealHistory(sink);
    EXPECT_EQ(records(), QStringList{QStringLiteral("1002|2026-03-10|10002|10002|17|2|12:30:00|6000|2500|1")});
}

TEST_F(MealWorld, AFailureKeepsTheRowsBeforeItAndTheFailingRowUnprocessed)
{
    const qint64 first = addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"));
    const qint64 bad = addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:10:00"));
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("18:00:00"));
    db().exec(QStringLiteral("create trigger fail_meal before insert on TFAttend when new.attid='1002' "
                             "begin select raise(abort, 'disk gone'); end"));
    mealtest::CountingSink sink;
    EXPECT_THROW(modFodData::ApplyMealHistory(sink), platform::db::DbError);
    EXPECT_FALSE(db().inTransaction());
    platform::db::Connection reader;
    reader.open(db().path(), 1);
    EXPECT_EQ(reader.scalar(QStringLiteral("select isview from TEHistory where num=?1"), {first}).toInt(), 1);
    EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from TEHistory where isview=0")).toInt(), 2);
    EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from TFAttend")).toInt(), 1);
    EXPECT_EQ(reader.scalar(QStringLiteral("select isview from TEHistory where num=?1"), {bad}).toInt(), 0);
}

TEST_F(MealWorld, AnUnreadableRowIsMarkedAndTheRowsAfterItAreRegistered)
{
    // In date and time order the bad date comes first and the bad time last.
    const qint64 badDate = addHistory(QStringLiteral("1002"), QStringLiteral("2026-02-30"), QStringLiteral("12:00:00"));
    const qint64 badTime = addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("xx:yy:zz"));
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"));
    mealtest::CountingSink sink;
    EXPECT_EQ(modFodData::ApplyMealHistory(sink), 3);
    EXPECT_EQ(sink.unreadable, 2);
    for (const qint64 bad : {badDate, badTime}) {
        const auto row = db().rows(QStringLiteral("select attoption,etc,isview from TEHistory where num=?1"), {bad});
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].integer(QStringLiteral("attoption")), modFodData::UnreadableMoment);
        EXPECT_EQ(row[0].text(QStringLiteral("etc")), QStringLiteral("인증일시를 읽을 수 없음"));
        EXPECT_EQ(row[0].integer(QStringLiteral("isview")), 1);
    }
    EXPECT_EQ(records(), QStringList{QStringLiteral("1002|2026-03-10|10002|10001|10|1|12:00:00|3000|1500|1")});
}

// An employee allowed two meals, whose one lunch an earlier program stored twice (it stored a
// re-download's repeats) and had not processed: after the upgrade it is one meal.
TEST_F(MealWorld, ARepeatAnEarlierProgramStoredIsOneMealAfterTheUpgrade)
{
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"));
    const qint64 repeat = addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"));
    reopenAsVersion(2);

    mealtest::CountingSink sink;
    EXPECT_EQ(modFodData::ApplyMealHistory(sink), 1);
    EXPECT_EQ(records(), QStringList{QStringLiteral("1002|2026-03-10|10002|10001|10|1|12:00:00|3000|1500|1")});
    const auto row = db().rows(QStringLiteral("select attoption,etc,isview from TEHistory where num=?1"), {repeat});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].integer(QStringLiteral("attoption")), platform::db::kRepeatedHistoryRow);
    EXPECT_EQ(row[0].text(QStringLiteral("etc")), QStringLiteral("중복기록"));
    EXPECT_EQ(row[0].integer(QStringLiteral("isview")), 1);
}

// The period and menu lookups as they stand read their few rows without an index and sort them;
// every other statement of a run searches an index in the order it asks for.
TEST_F(MealWorld, EveryStatementOfARunSearchesAnIndexAndNoneSortsButTheSettingsLookups)
{
    setMealOptions(1440, 10003);
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:30:00"));
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("07:10:00"), 17);
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("15:00:00"));
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-11"), QStringLiteral("12:00:00"));
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-11"), QStringLiteral("12:20:00"));
    addHistory(QStringLiteral("1003"), QStringLiteral("2026-03-11"), QStringLiteral("12:00:00"));
    db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,funckey,btype,hardno) values('1001','2026-03-10',10,1,'1')"));

    std::vector<QString> statements;
    {
        platform::testing::EngineWatch watch(modMain::DbConn());
        mealtest::CountingSink sink;
        EXPECT_EQ(modFodData::ApplyMealHistory(sink), 7);
        statements.assign(watch.statements().begin(), watch.statements().end());
    }
    EXPECT_GT(statements.size(), 10u);
    // Tables of a few rows each, read per authentication as they stand.
    const QStringList settingsTables{QStringLiteral("TFoodSet"), QStringLiteral("TFoodMenu")};
    for (const QString &sql : statements) {
        const QStringList steps = platform::testing::unindexedSteps(modMain::DbConn(), sql);
        const bool settingsLookup = std::any_of(settingsTables.begin(), settingsTables.end(), [&](const QString &t) {
            return sql.contains(QStringLiteral("from ") + t, Qt::CaseInsensitive);
        });
        if (!settingsLookup)
            EXPECT_EQ(steps.join(QStringLiteral(" / ")).toStdString(), "") << sql.toStdString();
    }
}

TEST_F(MealWorld, RegisteredAsTheDownloadWindowsMealProcessor)
{
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"));
    modFodData::RegisterMealProcessor();
    mealtest::CountingSink sink;
    desk::ApplyMealHistory(sink, 1);
    EXPECT_EQ(sink.done, 1);
    desk::SetMealProcessor({});
}

} // namespace
