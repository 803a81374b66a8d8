// The meal settings: periods, menus and members, their checks and their saves; the meal-record
// edit grid's checks and save; the meal authentication log's filters.
#include "desk/meals/modFoodMan.h"
#include "desk/meals/modFoodMenu.h"
#include "desk/meals/modFoodSet.h"
#include "desk/meals/modMealGrid.h"
#include "desk/meals/modMealHistory.h"
#include "desk/meals/tests/meals_fixture.h"

namespace {

using modFoodSet::PeriodRow;

// These texts are compared whole, trailing space included, so a change of wording in
// modFoodSet::check has to be made here as well.
const QString kStartFormat = QStringLiteral("시작시간의 형식이 일치 하지 않습니다. 다시 확인 하십시오. ");
const QString kEndFormat = QStringLiteral("완료시간의 형식이 일치 하지 않습니다. 다시 확인 하십시오. ");
const QString kDateFormat = QStringLiteral("적용일자의 형식이 일치 하지 않습니다. 다시 확인 하십시오. ");
const QString kStartAfterEnd = QStringLiteral("시작시간이 완료시간보다 클 수 없습니다. 다시 확인 하십시오. ");
const QString kConflict = QStringLiteral("시작시간 및 완료시간이 중복되어 입력 되었습니다. 다시 확인 하십시오. ");
const QString kSameName = QStringLiteral("식사시간 이름이 중복 되었습니다. 다시 확인 하십시오. ");

// The default date is a valid one and the default code is empty, so a case spells out only what it
// tests. An empty code stands for a row not yet stored; save gives such a row its code.
PeriodRow period(const char *name, const char *from, const char *to, const char *date = "2026-03-01",
                 const char *code = "")
{
    return {QString::fromUtf8(name), QString::fromLatin1(from), QString::fromLatin1(to), QString::fromLatin1(date),
            QString::fromLatin1(code)};
}

// Each case goes through the check alone, without a database. An empty QString as the expected
// text means the rows are accepted.
TEST(MealPeriodChecks, RefusalsInOrder)
{
    // An end may run past midnight, as 25:30 does, but a start of 24:00 is refused. A one-digit
    // hour passes, so "8:30" is good while "08.30" is not. Periods may touch: 08:00-12:00 and
    // 12:00-13:00 pass, but a second start of 11:59 conflicts. A period of no length, 12:00-12:00,
    // passes the start-after-end rule yet conflicts with another starting at 12:00. Names are
    // compared without outer spaces and with regard to case. A row without a name is skipped,
    // whatever its times hold.
    const struct {
        std::vector<PeriodRow> rows;
        QString refusal;
    } cases[] = {
        {{period("조식", "-1:00", "09:00")}, kStartFormat},
        {{period("조식", "24:00", "25:00")}, kStartFormat},
        {{period("조식", "08:30", "99:99")}, kEndFormat},
        {{period("조식", "8:30", "9:00")}, QString()},
        {{period("조식", "08:30", "09:00", "")}, kDateFormat},
        {{period("조식", "08:30", "09:00", "2026-02-30")}, kDateFormat},
        {{period("조식", "aa:30", "09:00")}, kStartFormat},
        {{period("조식", "10:00", "09:00")}, kStartAfterEnd},
        {{period("조식", "08:00", "12:00"), period("중식", "12:00", "13:00")}, QString()},
        {{period("조식", "08:00", "12:00"), period("중식", "11:59", "13:00")}, kConflict},
        {{period("가", "12:00", "12:00"), period("나", "12:00", "12:00")}, kConflict},
        {{period("가", "12:00", "12:00"), period("나", "12:00", "13:00")}, kConflict},
        {{period("중식", "08:00", "09:00"), period(" 중식 ", "12:00", "13:00")}, kSameName},
        {{period("Lunch", "08:00", "09:00"), period("lunch", "12:00", "13:00")}, QString()},
        {{period("야식", "22:00", "25:30"), period("조식", "08:30", "09:00")}, QString()},
        {{period("조식", "08.30", "09:00")}, kStartFormat},
        {{period("", "xx", "yy", ""), period("조식", "08:30", "09:00")}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(modFoodSet::check(c.rows), c.refusal) << c.rows.front().name.toStdString();
}

class MealSettings : public mealtest::MealsFixture {};

TEST_F(MealSettings, PeriodsGetTheGroupsNextCodesAndKeepRemovedOnesTaken)
{
    // Another group already holds code 10001. The save below still starts at 10001 for its own
    // group, which shows that codes are counted per compcode.
    addPeriod(QStringLiteral("10002"), QStringLiteral("10001"), QStringLiteral("공장조식"), 360, 480);
    auto saved = modFoodSet::save(QStringLiteral("10001"),
                                  {period("조식", "06:00", "09:00"), period("", "", ""), period("야식", "22:00", "25:30")},
                                  QStringLiteral("admin"));
    EXPECT_TRUE(saved.refusal.isEmpty());
    // The codes come back in step with the rows passed in. The blank row yields an empty code and
    // uses up no number, so the third row gets 10002 and not 10003.
    EXPECT_EQ(saved.codes, (std::vector<QString>{QStringLiteral("10001"), QString(), QStringLiteral("10002")}));
    // Times are stored as minutes from midnight and are not wrapped at 24 hours: 25:30 is 25 * 60
    // + 30 = 1530.
    EXPECT_EQ(count(QStringLiteral("select endtime from TFoodSet where compcode='10001' and code='10002'")), 1530);

    // Clearing the name removes the period of this group only; its code is not given out again.
    modMain::UserId = QStringLiteral("other");
    // One save covers the three kinds of row: a code with a name updates, a code without a name
    // removes, and a name without a code is new.
    saved = modFoodSet::save(QStringLiteral("10001"),
                             {period("아침", "06:00", "09:00", "2026-04-01", "10001"), period("", "", "", "", "10002"),
                              period("점심", "11:00", "13:00")},
                             modMain::UserId);
    // The removed period still counts when the next code is chosen: the highest is 10002, so the
    // new row becomes 10003. Reusing 10002 would give the new period the code of the removed one.
    EXPECT_EQ(saved.codes[2], QStringLiteral("10003"));
    // Removing keeps the row and sets isview to 0, which is how its code stays taken.
    EXPECT_EQ(count(QStringLiteral("select isview from TFoodSet where compcode='10001' and code='10002'")), 0);
    // Both groups have a code 10001, so an update that matched on the code alone would reach this
    // row too.
    EXPECT_EQ(count(QStringLiteral("select isview from TFoodSet where compcode='10002' and code='10001'")), 1);
    const auto kept = db().rows(QStringLiteral("select name,modid,insdate from TFoodSet where compcode='10001' and code='10001'"));
    EXPECT_EQ(kept[0].text(QStringLiteral("name")), QStringLiteral("아침"));
    EXPECT_EQ(kept[0].text(QStringLiteral("modid")), QStringLiteral("admin")) << "an update keeps who created it";
    // insdate follows the date typed in the row, so unlike modid it does change with an update.
    EXPECT_EQ(kept[0].text(QStringLiteral("insdate")), QStringLiteral("2026-04-01"));
}

TEST_F(MealSettings, PeriodSaveRefusals)
{
    // A save without a group is refused. The count at the end of this test also shows that it
    // stored nothing.
    EXPECT_FALSE(modFoodSet::save(QString(), {period("조식", "06:00", "09:00")}, QStringLiteral("admin")).refusal.isEmpty());
    // The period is already out of use (the last argument is 0) but still holds the highest code.
    // The next would be 10090, so the group is full although it has no period in use.
    addPeriod(QStringLiteral("10001"), QStringLiteral("10089"), QStringLiteral("마지막"), 100, 200, QStringLiteral("2026-01-01"), 0);
    const auto full = modFoodSet::save(QStringLiteral("10001"), {period("조식", "06:00", "09:00")}, QStringLiteral("admin"));
    EXPECT_FALSE(full.refusal.isEmpty()) << "meal number 90 would read as a refusal";
    // Only the row added above is there: a refused save writes nothing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFoodSet")), 1);
}

TEST_F(MealSettings, AGroupWithoutPeriodsShowsTheTemplateAsNewRows)
{
    // With no periods to take a template from, the list is empty rather than an error.
    EXPECT_TRUE(modFoodSet::loadPeriods(modMain::DbRead(), QStringLiteral("10002"), QStringLiteral("2026-03-10")).empty());
    standardMeals();
    // This period becomes valid only after the 2026-03-10 asked for below. It tells the two kinds
    // of list apart: the template leaves it out, the group's own list keeps it.
    addPeriod(QStringLiteral("10001"), QStringLiteral("10004"), QStringLiteral("미래"), 1300, 1310, QStringLiteral("2026-12-01"));
    const auto rows = modFoodSet::loadPeriods(modMain::DbRead(), QStringLiteral("10002"), QStringLiteral("2026-03-10"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].name, QStringLiteral("중식"));
    EXPECT_EQ(rows[1].start, QStringLiteral("11:00"));
    // Template rows carry over name and times only. With the code empty, a later save treats them
    // as new rows and gives them the group's own codes instead of touching the template's periods.
    EXPECT_TRUE(rows[1].validFrom.isEmpty());
    EXPECT_TRUE(rows[1].code.isEmpty());
    // The three standard periods and the future one: a group sees its own periods before they
    // become valid, so they can still be edited.
    EXPECT_EQ(modFoodSet::loadPeriods(modMain::DbRead(), QStringLiteral("10001"), QStringLiteral("2026-03-10")).size(), 4u);
}

// An empty code marks a new row. The stored meal code is the meal a row was last saved under,
// which save needs once the meal itself has been changed or emptied. The two prices are fixed
// because no test here looks at them.
modFoodMenu::MenuRow menu(const char *meal, const char *name, int key = 10, const char *code = "",
                          const char *stored = "")
{
    modFoodMenu::MenuRow m;
    m.mealCode = QString::fromLatin1(meal);
    m.name = QString::fromUtf8(name);
    m.funcKey = key;
    m.menucd = QString::fromLatin1(code);
    m.storedMealCode = QString::fromLatin1(stored);
    m.sales1 = 3000;
    m.sales2 = 1000;
    return m;
}

TEST(MealMenuChecks, Refusals)
{
    const QString noName = QStringLiteral("메뉴이름을 입력하지 않았습니다. 다시 확인 하십시오. ");
    const QString perMeal = QStringLiteral("식사구분이 같은 경우 단축버튼을 중복적으로 사용 하실 수 없습니다. 다시 확인 하십시오. ");
    const QString overAll = QStringLiteral("단축버튼을 중복적으로 사용 하실 수 없습니다. 다시 확인 하십시오. ");
    // Key 10 may repeat across meals but not within one, while key 17 may not repeat even across
    // meals. The last case uses 17 twice and passes, because its row without a meal is skipped.
    const struct {
        std::vector<modFoodMenu::MenuRow> rows;
        QString refusal;
    } cases[] = {
        {{menu("10001", "")}, noName},
        {{menu("10001", "가"), menu("10001", "나")}, perMeal},
        {{menu("10001", "가"), menu("10002", "나")}, QString()},
        {{menu("10001", "가", 17), menu("10002", "나", 17)}, overAll},
        {{menu("10001", "가", 17), menu("10001", "나", 18), menu("", "", 17)}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(modFoodMenu::check(c.rows), c.refusal);
}

TEST_F(MealSettings, MenusShareOneCodePerNameAndAreTakenOutOfUse)
{
    standardMeals();
    // The menu table is emptied so that the codes given out below start at 10001.
    db().exec(QStringLiteral("delete from TFoodMenu"));
    auto codes = modFoodMenu::save({menu("10001", "기본식사"), menu("10002", "특식", 17), menu("10003", "특식")});
    // The code belongs to the name, not to the row: the second and third rows are the same dish in
    // two meals and share 10002. That makes three stored rows with two codes.
    EXPECT_EQ(codes, (std::vector<QString>{QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("10002")}));
    // A new row of a stored meal and name updates that menu.
    auto again = menu("10001", "기본식사", 16);
    // The row carries no code, so save can find the stored menu only by meal and name. Clearing
    // inUse shows up as isview 0 below.
    again.inUse = false;
    codes = modFoodMenu::save({again});
    EXPECT_EQ(codes[0], QStringLiteral("10001"));
    // Still three rows: the save updated the stored menu and added none.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFoodMenu")), 3);
    EXPECT_EQ(count(QStringLiteral("select funckey from TFoodMenu where foodcd='10001'")), 16);
    EXPECT_EQ(count(QStringLiteral("select isview from TFoodMenu where foodcd='10001'")), 0);
    // A stored row whose meal was emptied is taken out of use.
    modFoodMenu::save({menu("", "특식", 10, "10002", "10003")});
    // Menu code 10002 stands in two meals. The stored meal code picks the one of meal 10003, and
    // the row of meal 10002 stays in use.
    EXPECT_EQ(count(QStringLiteral("select isview from TFoodMenu where foodcd='10003'")), 0);
    EXPECT_EQ(count(QStringLiteral("select isview from TFoodMenu where foodcd='10002'")), 1);
    const auto loaded = modFoodMenu::loadMenus();
    // Loading also returns menus out of use, with inUse false, so they can be put back into use.
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_FALSE(loaded[2].inUse);
}

TEST_F(MealSettings, MembersMoveBetweenGroupsWithTheirCount)
{
    // The numbers 100, 9 and 10 sort differently as text (10, 100, 9) and as numbers (9, 10, 100).
    // The lists below expect the order by number.
    addEmployee(QStringLiteral("100"), QStringLiteral("백"));
    addEmployee(QStringLiteral("9"), QStringLiteral("구"));
    addEmployee(QStringLiteral("10"), QStringLiteral("십"), QStringLiteral("E01002"));
    // The last argument, 0, keeps employee 11 out of every list below.
    addEmployee(QStringLiteral("11"), QStringLiteral("퇴직"), QStringLiteral("E01001"), 0);
    addMember(QStringLiteral("10"), QStringLiteral("10002"), 3);
    // Writes each employee as number:group:count, so one comparison covers who is listed, in which
    // order, and with what group and count.
    const auto ids = [](const std::vector<modFoodMan::Employee> &list) {
        QStringList out;
        for (const auto &e : list)
            out << e.empid + QLatin1Char(':') + e.group + QLatin1Char(':') + QString::number(e.count);
        return out;
    };
    // Members of another group count as outsiders and show that group. Their count reads 0 here,
    // although employee 10 has 3 stored.
    EXPECT_EQ(ids(modFoodMan::outsiders(modMain::DbRead(), QStringLiteral("10001"), {})),
              (QStringList{QStringLiteral("9::0"), QStringLiteral("10:10002:0"), QStringLiteral("100::0")}));
    // Employee 10 moves over from group 10002 and keeps the count of 3, while employee 9, in no
    // group before, starts with 1.
    modFoodMan::add({QStringLiteral("10"), QStringLiteral("9")}, QStringLiteral("10001"));
    EXPECT_EQ(ids(modFoodMan::members(modMain::DbRead(), QStringLiteral("10001"), {})),
              (QStringList{QStringLiteral("9:10001:1"), QStringLiteral("10:10001:3")}));
    EXPECT_EQ(ids(modFoodMan::members(modMain::DbRead(), QStringLiteral("10001"), {QStringLiteral("E01002"), QString(), QString()})),
              QStringList{QStringLiteral("10:10001:3")});
    // A count of 0 does not end the membership: employee 9 is still listed afterwards. Only remove
    // deletes the row.
    modFoodMan::setCount({QStringLiteral("9")}, 0);
    modFoodMan::remove({QStringLiteral("10")});
    EXPECT_EQ(ids(modFoodMan::members(modMain::DbRead(), QStringLiteral("10001"), {})), QStringList{QStringLiteral("9:10001:0")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFoodMan where empid='10'")), 0);
    EXPECT_EQ(modFoodMan::groupName(modMain::DbRead(), QStringLiteral("10002")), QStringLiteral("공장식당"));
}

// A num of 0 marks a row not yet stored. The chosen flags follow from the codes, so an empty code
// stands for a box left blank.
modMealGrid::RowInput gridRow(const char *meal, const char *menu, const char *time, qint64 count, qint64 num = 0)
{
    modMealGrid::RowInput r;
    r.record.mealCode = QString::fromLatin1(meal);
    r.record.menuCode = QString::fromLatin1(menu);
    r.record.menuName = QStringLiteral("기본식사");
    r.record.time = QString::fromLatin1(time);
    r.record.sales1 = 3000;
    r.record.sales2 = 1500;
    r.record.count = count;
    r.record.num = num;
    r.mealChosen = !r.record.mealCode.isEmpty();
    r.menuChosen = !r.record.menuCode.isEmpty();
    return r;
}

TEST(MealGridChecks, Refusals)
{
    // The hour needs two digits here, so "9:30" is refused although the period check accepts it. A
    // row with neither meal nor menu is skipped, even with "9:3" as its time. The same meal and
    // menu may not appear twice even at different times, and one time may not serve two meals.
    const struct {
        std::vector<modMealGrid::RowInput> rows;
        const char *refusal;
    } cases[] = {
        {{gridRow("10002", "10001", "12:00", 1), gridRow("10001", "", "07:00", 1)},
         "식사구분 또는 메뉴구분이 입력되지 않았습니다. 다시 확인 하십시오. "},
        {{gridRow("10002", "10001", "9:30", 1)}, "식사시간의 형식이 일치 하지 않습니다. 다시 확인 하십시오. "},
        {{gridRow("10002", "10001", "25:99", 1)}, "식사시간의 형식이 일치 하지 않습니다. 다시 확인 하십시오. "},
        {{gridRow("10002", "10001", "12:3x", 1)}, "식사시간의 형식이 일치 하지 않습니다. 다시 확인 하십시오. "},
        {{gridRow("10002", "10001", "23:59", 1), gridRow("", "", "9:3", 0)}, ""},
        {{gridRow("10002", "10001", "12:00", 1), gridRow("10002", "10001", "12:30", 1)},
         "식사구분 및 메뉴구분이 중복되었습니다. 다시 확인 하십시오. "},
        {{gridRow("10002", "10001", "12:00", 1), gridRow("10003", "10001", "12:00", 1)},
         "식사시간이 중복 입력 하였습니다. 다시 확인 하십시오. "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(modMealGrid::check(c.rows), QString::fromUtf8(c.refusal));
}

TEST_F(MealSettings, MealGridSaveDecidesByRecordNumber)
{
    addRecord(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("10002"), QStringLiteral("10001"), 1,
              3000, 1500);
    addRecord(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("10003"), QStringLiteral("10001"), 1,
              2500, 1500, 1, QStringLiteral("18:00:00"));
    addRecord(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("10001"), QStringLiteral("10001"), 1,
              2000, 1000, 1, QStringLiteral("07:00:00"));
    const auto loaded = modMealGrid::load(QStringLiteral("1001"), QStringLiteral("2026-03-10"));
    ASSERT_EQ(loaded.size(), 3u);
    // The 07:00 record was added last and comes last, so the list is not sorted by time. Times are
    // shown without seconds, and save writes them back with ":00".
    EXPECT_EQ(loaded[1].time, QStringLiteral("18:00"));
    // The record number and the content decide together. A numbered row with content updates its
    // record, and a numbered row left blank takes the record out of use but keeps its values. A
    // numbered row with count 0 makes the record disappear, and a row without a number is
    // inserted.
    modMealGrid::save(QStringLiteral("1001"), QStringLiteral("2026-03-10"),
                      {gridRow("10002", "10002", "12:10", 2, loaded[0].num), gridRow("", "", "", 0, loaded[1].num),
                       gridRow("10001", "10001", "07:00", 0, loaded[2].num), gridRow("10003", "10001", "19:00", 1)},
                      QStringLiteral("00001"), QStringLiteral("admin"));
    // Meal 10003 appears twice: the blanked 18:00 record, ending in 0, and the new 19:00 one,
    // ending in 1. The 07:00 record is gone.
    EXPECT_EQ(records(), (QStringList{QStringLiteral("1001|2026-03-10|10002|10002|10|2|12:10:00|3000|1500|1"),
                                      QStringLiteral("1001|2026-03-10|10003|10001|10|1|18:00:00|2500|1500|0"),
                                      QStringLiteral("1001|2026-03-10|10003|10001|0|1|19:00:00|3000|1500|1")}));
}

TEST_F(MealSettings, MealLogFilters)
{
    addEmployee(QStringLiteral("1001"), QStringLiteral("김하나"));
    addEmployee(QStringLiteral("1002"), QStringLiteral("이_둘"), QStringLiteral("E01002"));
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"), 10);
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("23:59:59"), 17);
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-11"), QStringLiteral("07:00:00"), 5);
    // Number 9999 belongs to no employee, and the next row is added with a last argument of 0.
    // Neither appears in any list below.
    addHistory(QStringLiteral("9999"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"), 10);
    addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("13:00:00"), 10, 0);
    // These updates set apart the rows the filters must separate: result 2 counts as registered
    // and 95 as not registered, and only the 07:00 row comes from terminal 7.
    db().exec(QStringLiteral("update TEHistory set attoption=2 where histime='12:00:00'"));
    db().exec(QStringLiteral("update TEHistory set attoption=95 where funckey=17"));
    db().exec(QStringLiteral("update TEHistory set hardno='7' where funckey=5"));
    const auto list = [](modMealHistory::Filter f) {
        QStringList out;
        for (const auto &r : modMealHistory::load(modMain::DbRead(), 1, f))
            out << r.empid + QLatin1Char('@') + r.histime + QLatin1Char('/') + modMealHistory::keyName(r.funcKey);
        return out;
    };
    modMealHistory::Filter day;
    day.from = day.to = QStringLiteral("2026-03-10");
    // The end date takes in its whole day, up to 23:59:59.
    EXPECT_EQ(list(day), (QStringList{QStringLiteral("1001@12:00:00/Enter"), QStringLiteral("1002@23:59:59/F2")}));
    // Each filter starts from a fresh copy of the day, so no condition carries over from the one
    // before.
    auto f = day;
    f.to = QStringLiteral("2026-03-11");
    f.terminal = 7;
    // Key 5 has no name, so nothing follows the slash.
    EXPECT_EQ(list(f), QStringList{QStringLiteral("1002@07:00:00/")});
    f = day;
    f.result = modMealHistory::ResultFilter::NotRegistered;
    EXPECT_EQ(list(f), QStringList{QStringLiteral("1002@23:59:59/F2")});
    f = day;
    f.name = QStringLiteral("_");
    // The underscore is matched as a plain character. As an SQL LIKE wildcard it would match any
    // character and list employee 1001 as well.
    EXPECT_EQ(list(f), QStringList{QStringLiteral("1002@23:59:59/F2")});
    f = day;
    f.funcKey = 10;
    f.staff = QStringLiteral("E01001");
    EXPECT_EQ(list(f), QStringList{QStringLiteral("1001@12:00:00/Enter")});
    f = day;
    f.from = QStringLiteral("2026-03-11");
    EXPECT_TRUE(list(f).empty()) << "a start after the end lists nothing";
}

} // namespace
