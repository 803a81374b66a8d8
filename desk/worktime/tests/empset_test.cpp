/*
 * Checks how one employee's work setting is saved, read back and refused, and how its stored codes
 * become display text. Database tests share a fixture that supplies shift rows and a ready-made
 * input; they save through saveSetting and read the row back with settingOf or settingInForce. The
 * refusal cases run as one parameterized test over the same shift rows, and the display texts are
 * tested without the fixture.
 */
#include "desk/worktime/modEmpSet.h"

#include "core/tests/desk_fixture.h"

namespace {

class EmpSetTest : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
    }

    // Each row gets the days Monday to Friday ('23456'). Passing isview 0 makes a row out of use,
    // which checkWorkTypeTeam has to treat like a row that is absent.
    void addShift(const QString &code, const QString &team, int isview = 1)
    {
        db().exec(QStringLiteral("insert into TETimeSet(code,timecode,datetype,isview) values(?1,?2,'23456',?3)"),
                  {code, team, isview});
    }

    static modEmpSet::SettingInput input(const QString &date)
    {
        modEmpSet::SettingInput in;
        in.insdate = date;
        in.code = QStringLiteral("E07001");
        in.codename = QStringLiteral("주간");
        in.times = QStringLiteral("E07002");
        in.empgroup = modEmpSet::Weekly;
        in.dayOff = 1;
        in.secondDayOff = 7;
        in.weeklyAllowance = true;
        return in;
    }

    qint64 rowCount(const QString &empid)
    {
        return db().scalar(QStringLiteral("select count(*) from TEmpSet where empid=?1"), {empid}).toLongLong();
    }
};

TEST_F(EmpSetTest, FirstSaveAddsTheRowAndLaterSavesMoveIt)
{
    const qint64 num = modEmpSet::saveSetting(QStringLiteral("100"), input(QStringLiteral("2026-03-01")),
                                              QStringLiteral("admin"));
    auto stored = modEmpSet::settingOf(QStringLiteral("100"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->num, num);
    EXPECT_EQ(stored->regid, QStringLiteral("admin"));
    EXPECT_EQ(stored->groupname, QStringLiteral("일주교대"));
    // The two days off are stored as two digits, first then second, counted from 1 for Sunday: 1
    // and 7 give "17". The later save passes 0 as the second day and gives "10".
    EXPECT_EQ(stored->holiday, QStringLiteral("17"));
    EXPECT_EQ(stored->dummy1, QStringLiteral("10000"));

    // Before the valid-from date there is no setting in force; from it on there is.
    EXPECT_FALSE(modEmpSet::settingInForce(QStringLiteral("100"), QStringLiteral("2026-02-28")));
    EXPECT_TRUE(modEmpSet::settingInForce(QStringLiteral("100"), QStringLiteral("2026-03-01")));

    // A second save by someone else updates the same row, its date included, and keeps regid.
    auto later = input(QStringLiteral("2026-05-01"));
    later.code = QStringLiteral("E07002");
    later.empgroup = modEmpSet::Basic;
    later.secondDayOff = 0;
    later.weeklyAllowance = false;
    EXPECT_EQ(modEmpSet::saveSetting(QStringLiteral("100"), later, QStringLiteral("other")), num);
    EXPECT_EQ(rowCount(QStringLiteral("100")), 1);
    stored = modEmpSet::settingOf(QStringLiteral("100"));
    EXPECT_EQ(stored->regid, QStringLiteral("admin"));
    EXPECT_EQ(stored->code, QStringLiteral("E07002"));
    EXPECT_EQ(stored->holiday, QStringLiteral("10"));
    EXPECT_EQ(stored->dummy1, QStringLiteral("0"));
    EXPECT_EQ(stored->groupname, QStringLiteral("기본설정"));

    // This date was covered after the first save, valid from 2026-03-01. Moving the employee's one
    // row to 2026-05-01 takes that away, as no earlier setting is kept behind it.
    EXPECT_FALSE(modEmpSet::settingInForce(QStringLiteral("100"), QStringLiteral("2026-04-30")));
    const auto inForce = modEmpSet::settingInForce(QStringLiteral("100"), QStringLiteral("2026-12-31"));
    ASSERT_TRUE(inForce);
    EXPECT_EQ(inForce->insdate, QStringLiteral("2026-05-01"));
    // Other employees are not touched.
    EXPECT_FALSE(modEmpSet::settingOf(QStringLiteral("1000")));
}

struct CheckCase {
    const char *workType;
    const char *team;
    int rotation;
    // Empty when the combination is accepted, otherwise the full message, its trailing space
    // included.
    QString expected;
};

// GoogleTest finds this printer through the namespace of its argument, so it has to stay in the
// same namespace as CheckCase.
void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.workType << '/' << c.team << '/' << c.rotation; }

class WorkTypeTeamCheck : public EmpSetTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(WorkTypeTeamCheck, RefusesWhatTheWorkTypeCannotWork)
{
    // E07001 gets teams 1 and 3, E07002 team 1 alone, and E07003 nothing in use. Team 2 of E07001
    // has no row but lies below the highest team, 3, and is accepted; team 4 lies above it and is
    // refused.
    addShift(QStringLiteral("E07001"), QStringLiteral("E07001"));
    addShift(QStringLiteral("E07001"), QStringLiteral("E07003"));
    addShift(QStringLiteral("E07002"), QStringLiteral("E07001"));
    addShift(QStringLiteral("E07003"), QStringLiteral("E07002"), 0);

    const CheckCase &c = GetParam();
    const QString team = QString::fromLatin1(c.team);
    EXPECT_EQ(modEmpSet::checkWorkTypeTeam(QString::fromLatin1(c.workType), QStringLiteral("교대근무"), team,
                                           modEmpSet::teamText(team), c.rotation),
              c.expected);
}

const QString kNoShifts = QStringLiteral("교대근무 근무설정이 없습니다. 근무설정을 추가 하십시오. ");
// Expected for E07002, whose single team has no other to change places with: Basic and Free pass,
// the four other rotations are refused.
const QString kNoRotation = QStringLiteral("교대근무은 교대주기를 설정 할 수 없습니다. 교대구분을 추가 하십시오. ");

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkTypeTeamCheck,
    ::testing::Values(CheckCase{"E07001", "E07003", modEmpSet::Monthly, QString()},
                      CheckCase{"E07001", "E07002", modEmpSet::Basic, QString()},
                      CheckCase{"E07001", "E07004", modEmpSet::Basic,
                                QStringLiteral("선택한 근무구분에는 4조 설정이 없습니다. 다시 확인 하십시오. ")},
                      CheckCase{"E07003", "E07001", modEmpSet::Basic, kNoShifts},   // only rows out of use
                      CheckCase{"E07009", "E07001", modEmpSet::Basic, kNoShifts},   // no rows at all
                      CheckCase{"E07002", "E07001", modEmpSet::Basic, QString()},
                      CheckCase{"E07002", "E07001", modEmpSet::Free, QString()},
                      CheckCase{"E07002", "E07001", modEmpSet::Weekly, kNoRotation},
                      CheckCase{"E07002", "E07001", modEmpSet::Biweekly, kNoRotation},
                      CheckCase{"E07002", "E07001", modEmpSet::Monthly, kNoRotation},
                      CheckCase{"E07002", "E07001", modEmpSet::ByArrival, kNoRotation}));

TEST(EmpSetTexts, DisplayTextsOfAStoredSetting)
{
    EXPECT_EQ(modEmpSet::dayOffText(QStringLiteral("70")), QStringLiteral("토요일"));
    EXPECT_EQ(modEmpSet::dayOffText(QStringLiteral("17")), QStringLiteral("일요일/토요일"));
    // Two equal days are both written out, not merged into one; only a 0 in second place, as in
    // "70", drops the second name.
    EXPECT_EQ(modEmpSet::dayOffText(QStringLiteral("77")), QStringLiteral("토요일/토요일"));
    EXPECT_EQ(modEmpSet::dayOffText(QString()), QString());
    EXPECT_EQ(modEmpSet::teamText(QStringLiteral("E07003")), QStringLiteral("3조"));
    EXPECT_EQ(modEmpSet::allowanceText(QStringLiteral("10000")), QStringLiteral("주차적용"));
    EXPECT_EQ(modEmpSet::allowanceText(QStringLiteral("0")), QString());
    EXPECT_EQ(modEmpSet::rotationName(4), QStringLiteral("임의교대"));
}

} // namespace
