// An authentication before the day's cut-off counts for the day before: the meal it is checked
// against, counted up or refused by, is the record of that day, not of the authentication's day.
#include "desk/meals/modFodData.h"
#include "desk/meals/tests/meals_fixture.h"

namespace cutoff_limit {

class MealCutOff : public mealtest::MealsFixture {
protected:
    void SetUp() override
    {
        MealsFixture::SetUp();
        standardMeals();
        setMealOptions(1920, 0);   // the day ends at 08:00 of the next day
        addEmployee(QStringLiteral("1001"), QStringLiteral("사원1001"));
        addEmployee(QStringLiteral("1002"), QStringLiteral("사원1002"));
        addMember(QStringLiteral("1001"), QStringLiteral("10001"), 1);
        addMember(QStringLiteral("1002"), QStringLiteral("10001"), 2);
    }

    QString resultOf(qint64 num)
    {
        return db().scalar(QStringLiteral("select attoption||' '||etc from TEHistory where num=?"), {num}).toString();
    }
};

TEST_F(MealCutOff, AnEarlyMorningRepeatMeetsThePreviousDaysRecord)
{
    struct Auth {
        const char *empid, *time, *result;
    };
    // Two breakfasts of each employee at 07:00 and 07:30 on 2026-03-10, both before the cut-off.
    const Auth auths[] = {{"1001", "07:00:00", "1 조식[기본식사] 정상등록"},
                          {"1001", "07:30:00", "203 조식[기본식사] 중복처리"},
                          {"1002", "07:00:00", "1 조식[기본식사] 정상등록"},
                          {"1002", "07:30:00", "1 조식[기본식사] 추가등록"}};
    std::vector<qint64> nums;
    for (const Auth &a : auths)
        nums.push_back(addHistory(QLatin1String(a.empid), QStringLiteral("2026-03-10"), QLatin1String(a.time)));

    mealtest::CountingSink sink;
    EXPECT_EQ(modFodData::ApplyMealHistory(sink, 1), 4);
    for (std::size_t i = 0; i < nums.size(); ++i)
        EXPECT_EQ(resultOf(nums[i]), QString::fromUtf8(auths[i].result)) << auths[i].empid << " " << auths[i].time;
    EXPECT_EQ(records(), (QStringList{QStringLiteral("1001|2026-03-09|10001|10001|10|1|07:00:00|2000|1000|1"),
                                      QStringLiteral("1002|2026-03-09|10001|10001|10|2|07:30:00|2000|1000|1")}));
}

} // namespace cutoff_limit
