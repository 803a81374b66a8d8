// The shared database routines: first-run test, model code, default work setting, removal of an
// employee, next number, pay period of a workplace, outing unit, setting tests, head counts.
#include "core/modCdLt.h"
#include "core/tests/core_fixture.h"
#include "platform/settings/settings.h"

namespace {

// Seeds tables directly with SQL through db(), calls the modCdLt routines and compares their
// answers with fixed values or with rows read back. Within a test the steps build on one another:
// rows and modMain values set early still hold for later checks, so moving a statement changes
// what the following expectations mean. Several checks come in pairs, one input that must match
// and a near miss that must not, to pin down the exact rule.
class DbRoutines : public coretest::CoreFixture {
protected:
    // The isview values stand for the states the head-count test labels: 1 employed, 0 retired, 2
    // waiting. A missing leave date is stored as an empty string, not as null. The department name
    // is the same for every row whatever staff code is passed, which the count by name relies on.
    void addEmployee(const char *id, const char *entry, const char *leave, int isview, const char *staff = "E01001",
                     const char *service = "E06001")
    {
        db().exec(QStringLiteral("insert into Temp(empid, name, insdate, enddate, isview, staff, staffname, service) "
                                 "values(?, '사원', ?, ?, ?, ?, '총무부', ?)"),
                  {QLatin1String(id), QLatin1String(entry), QLatin1String(leave), isview, QLatin1String(staff),
                   QLatin1String(service)});
    }
};

TEST_F(DbRoutines, FirstRunTestAndModelCode)
{
    EXPECT_FALSE(modCdLt::HasCompany());
    EXPECT_EQ(modCdLt::GetTerminalModelCode(), QString());
    // With no Model setting written the answer falls back to 30. The same call after the write
    // below gives 50, so the setting must be read at each call and not remembered from the first.
    EXPECT_EQ(modCdLt::InstallModelCode(), QStringLiteral("30"));
    platform::settings::writeIni(QStringLiteral("Install"), QStringLiteral("Model"), QStringLiteral("50"));
    EXPECT_EQ(modCdLt::InstallModelCode(), QStringLiteral("50"));
    db().exec(QStringLiteral("insert into TLOffice(code, name, paydate) values('00001', '본사', 15)"));
    db().exec(QStringLiteral("insert into TInitLoad(comcode, dummy1, mechine) values(1, '본사', '71')"));
    EXPECT_TRUE(modCdLt::HasCompany());
    EXPECT_EQ(modCdLt::GetTerminalModelCode(), QStringLiteral("71"));
    EXPECT_EQ(modCdLt::TerminalModelName(QStringLiteral("71")), QStringLiteral("Zentor"));
    // An unknown code gives an empty name, not an error.
    EXPECT_EQ(modCdLt::TerminalModelName(QStringLiteral("99")), QString());
}

TEST_F(DbRoutines, PayPeriodOfAWorkplace)
{
    db().exec(QStringLiteral("insert into TLOffice(code, name, paydate) values('00001', '본사', 30), ('00002', '공장', 0)"));
    // With closing day 30 the period runs from the day after the previous closing. February 2026
    // has no 30th, so this period begins on 1 March and ends on 30 March.
    const auto p = modCdLt::GetPayPeriod(QStringLiteral("00001"), QStringLiteral("2026-03-01"));
    EXPECT_EQ(p.start, QStringLiteral("2026-03-01"));
    EXPECT_EQ(p.end, QStringLiteral("2026-03-30"));
    // March has 31 days, so the day after its closing on the 30th is 31 March, and a period asked
    // for with April begins in the month before.
    EXPECT_EQ(modCdLt::GetPayPeriodStart(QStringLiteral("00001"), QStringLiteral("2026-04-01")), QStringLiteral("2026-03-31"));
    // Closing day 0 means plain calendar months: the period begins on the 1st.
    EXPECT_EQ(modCdLt::GetPayPeriodStart(QStringLiteral("00002"), QStringLiteral("2026-04-01")), QStringLiteral("2026-04-01"));
    EXPECT_EQ(modCdLt::ClosingDay(QString()), 30) << "the first workplace without a code";
    // An unknown workplace gives 0, the same value as a workplace stored with 0, so the result
    // alone does not tell them apart.
    EXPECT_EQ(modCdLt::ClosingDay(QStringLiteral("99999")), 0);
}

TEST_F(DbRoutines, DefaultWorkSettingIsWrittenOnce)
{
    modMain::UserId = QStringLiteral("1000");
    modCdLt::AddDefaultEmpSet(QStringLiteral("100001"), QStringLiteral("2026-03-17"), QStringLiteral("E07001"),
                              QStringLiteral("주간"), QStringLiteral("E07001"), QStringLiteral("E04001"));
    // A second call for the same employee, with a later date and other values, must neither add a
    // row nor change the first one.
    modCdLt::AddDefaultEmpSet(QStringLiteral("100001"), QStringLiteral("2026-05-17"), QStringLiteral("E07002"),
                              QStringLiteral("야간"), QStringLiteral("E07001"), QStringLiteral("E04002"));
    // Differs from the first call only in the employee and the last argument; that argument
    // decides whether dummy1 becomes 0 (E04001) or 10000 (E04002).
    modCdLt::AddDefaultEmpSet(QStringLiteral("100002"), QStringLiteral("2026-03-17"), QStringLiteral("E07001"),
                              QStringLiteral("주간"), QStringLiteral("E07001"), QStringLiteral("E04002"));
    const auto rows = db().rows(QStringLiteral("select empid, insdate, empgroup, code, times, dummy1, regid from TEmpSet order by empid"));
    ASSERT_EQ(rows.size(), 2u);
    // The date passed was 17 March; the row is stored from the first day of that month.
    EXPECT_EQ(rows[0].text(QStringLiteral("insdate")), QStringLiteral("2026-03-01"));
    EXPECT_EQ(rows[0].integer(QStringLiteral("empgroup")), 0);
    EXPECT_EQ(rows[0].text(QStringLiteral("code")), QStringLiteral("E07001"));
    EXPECT_EQ(rows[0].text(QStringLiteral("dummy1")), QStringLiteral("0"));
    EXPECT_EQ(rows[0].text(QStringLiteral("regid")), QStringLiteral("1000"));
    EXPECT_EQ(rows[1].text(QStringLiteral("dummy1")), QStringLiteral("10000"));
}

TEST_F(DbRoutines, DeletingAnEmployeeRemovesEveryRowOfThatEmployeeOnly)
{
    const char *const byEmpid[] = {"Temp", "TEmpSet", "TEmpCareer", "TPhoto", "TEHistory", "TEIncome",
                                   "TESaleSet", "TEBonus", "TFingers", "TFoodMan"};
    const char *const byAttid[] = {"TEAttend", "TESalDuty", "TFAttend"};
    // Both employees get one row in every table, so a delete without its filter would show as a
    // count of 0 for the second.
    for (const char *who : {"100001", "100002"}) {
        for (const char *t : byEmpid)
            db().exec(QStringLiteral("insert into %1(empid) values(?)").arg(QLatin1String(t)), {QLatin1String(who)});
        for (const char *t : byAttid)
            db().exec(QStringLiteral("insert into %1(attid) values(?)").arg(QLatin1String(t)), {QLatin1String(who)});
    }
    modCdLt::DeleteEmployeeData(QStringLiteral("100001"));
    for (const char *t : byEmpid) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where empid='100001'").arg(QLatin1String(t))), 0) << t;
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where empid='100002'").arg(QLatin1String(t))), 1) << t;
    }
    for (const char *t : byAttid) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where attid='100001'").arg(QLatin1String(t))), 0) << t;
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where attid='100002'").arg(QLatin1String(t))), 1) << t;
    }
}

TEST_F(DbRoutines, NextEmployeeNumber)
{
    EXPECT_EQ(modCdLt::NextEmployeeId(), QStringLiteral("100000"));
    for (int n = 100000; n <= 100041; ++n)
        db().exec(QStringLiteral("insert into Temp(empid) values(?)"), {QString::number(n)});
    EXPECT_EQ(modCdLt::NextEmployeeId(), QStringLiteral("100042"));
    db().exec(QStringLiteral("delete from Temp"));
    // Numbers are compared by value: 123 beats 7 and gives 124, whereas a comparison as text would
    // pick '7' and propose 8.
    db().exec(QStringLiteral("insert into Temp(empid) values('00000123'), ('7')"));
    EXPECT_EQ(modCdLt::NextEmployeeId(), QStringLiteral("124"));
    db().exec(QStringLiteral("insert into Temp(empid) values('999X'), ('A-5000'), ('')"));
    EXPECT_EQ(modCdLt::NextEmployeeId(), QStringLiteral("124")) << "numbers with other characters are passed over";
    // For this model the proposal is padded with zeros to the longest stored number: 00000123 has
    // eight characters, so 124 becomes 00000124.
    modMain::DeviceCode = QStringLiteral("50");
    EXPECT_EQ(modCdLt::NextEmployeeId(), QStringLiteral("00000124"));
    // The model-50 proposal grows past the longest number instead of wrapping to zeros.
    db().exec(QStringLiteral("delete from Temp"));
    db().exec(QStringLiteral("insert into Temp(empid) values('999999'), ('000012')"));
    EXPECT_EQ(modCdLt::NextEmployeeId(), QStringLiteral("1000000"));
}

TEST_F(DbRoutines, OutingUnitAndSettingTests)
{
    EXPECT_EQ(modCdLt::GetOutingRule(), 0);
    db().exec(QStringLiteral("insert into TLOption(code, A3, isview) values('C', 30, 0)"));
    EXPECT_EQ(modCdLt::GetOutingRule(), 0) << "only the setting in use counts";
    db().exec(QStringLiteral("insert into TLOption(code, A3, isview) values('C', 15, 1)"));
    EXPECT_EQ(modCdLt::GetOutingRule(), 15);

    db().exec(QStringLiteral("insert into TETimeSet(num, code, timecode, datetype) values(1, 'E07001', 'E07001', '2345'),"
                             "(2, 'E07001', 'E07002', '71')"));
    // Both codes must match before days are compared. Only row 1 has this pair, and '17' shares no
    // digit with its '2345'; row 2 has the same days but another timecode.
    EXPECT_TRUE(modCdLt::CheckTimeSetOverlap(0, QStringLiteral("E07001"), QStringLiteral("E07001"), QStringLiteral("17"),
                                             QStringLiteral("2026-01-01")).isEmpty());
    // '17' meets '71' of row 2 although the order differs, so the days are compared digit by digit
    // and not as whole strings.
    EXPECT_EQ(modCdLt::CheckTimeSetOverlap(0, QStringLiteral("E07001"), QStringLiteral("E07002"), QStringLiteral("17"),
                                           QStringLiteral("2026-01-01")),
              QStringLiteral("교대구분, 요일설정 내용이 중복적일 수 있습니다. 다시 확인 하십시오."));
    EXPECT_TRUE(modCdLt::CheckTimeSetOverlap(2, QStringLiteral("E07001"), QStringLiteral("E07002"), QStringLiteral("17"),
                                             QStringLiteral("2026-01-01")).isEmpty()) << "the edited row itself";

    EXPECT_TRUE(modCdLt::CheckShiftOrder(QStringLiteral("E07009"), QStringLiteral("E07004")).isEmpty());
    EXPECT_TRUE(modCdLt::CheckShiftOrder(QStringLiteral("E07001"), QStringLiteral("E07003")).isEmpty());
    // E07004 is accepted after E07009 and refused after E07001, so the verdict depends on the
    // pair. An empty text means accepted.
    EXPECT_EQ(modCdLt::CheckShiftOrder(QStringLiteral("E07001"), QStringLiteral("E07004")),
              QStringLiteral("3조 근무를 입력하지 않았습니다. 다시 확인 하십시오. "));

    db().exec(QStringLiteral("insert into TEPaySet(num, paytype, service, insdate) values(5, 'E04001', 'E06001', '2026-03-01')"));
    const QString refusal = QStringLiteral("급여설정은 적용년월이 중복적일 수 있습니다. 다시 확인 하십시오.");
    // The stored row is dated 1 March and the new one 15 March: the month decides, not the day.
    // Number 0 stands for a row not yet stored, while 5 below excludes the stored row from its own
    // check.
    EXPECT_EQ(modCdLt::CheckPaySetDuplicate(0, QStringLiteral("E04001"), QStringLiteral("E06001"), QStringLiteral("2026-03-15")), refusal);
    EXPECT_TRUE(modCdLt::CheckPaySetDuplicate(5, QStringLiteral("E04001"), QStringLiteral("E06001"), QStringLiteral("2026-03-01")).isEmpty());
    EXPECT_TRUE(modCdLt::CheckPaySetDuplicate(0, QStringLiteral("E04001"), QStringLiteral("E06001"), QStringLiteral("2026-04-01")).isEmpty())
        << "another month of application is a new row of the history";
}

TEST_F(DbRoutines, EmployedOnADateAndHeadCounts)
{
    addEmployee("1", "2026-01-01", "", 1);                     // employed
    addEmployee("2", "2026-03-02", "", 1);                     // enters after the date
    addEmployee("3", "2025-01-01", "2026-02-28", 0);           // left before
    addEmployee("4", "2025-01-01", "2026-03-01", 0);           // leaves on the date
    addEmployee("5", "2025-01-01", "", 0);                     // retired without a date
    addEmployee("6", "2025-01-01", "", 2);                     // waiting
    addEmployee("7", "2025-01-01", "", 1, "E01002", "E06002"); // other department and type
    const QString d = QStringLiteral("2026-03-01");
    const std::pair<const char *, bool> employed[] = {{"1", true}, {"2", false}, {"3", false}, {"4", true},
                                                      {"5", true}, {"6", false}, {"7", true}};
    for (const auto &[id, yes] : employed)
        EXPECT_EQ(modCdLt::IsEmployedOn(QLatin1String(id), d), yes) << id;
    // Employees 1, 4 and 5 count: the leaving day itself is still employed, and a retired row
    // without a leave date is not excluded.
    EXPECT_EQ(modCdLt::CountStaffOnDate(modMain::DbRead(), false, QStringLiteral("E01001"), d), 3);
    // With true the text is matched as a name. Employee 7 has another staff code but the same
    // department name, so the count rises from 3 to 4.
    EXPECT_EQ(modCdLt::CountStaffOnDate(modMain::DbRead(), true, QStringLiteral("총무부"), d), 4);
    EXPECT_EQ(modCdLt::CountServiceOnDate(modMain::DbRead(), false, QStringLiteral("E06002"), d), 1);
    // The name is read from the code table, where E06001 is split into mcode E06 and scode 001,
    // because addEmployee stores only the service code.
    const QString typeName = db().scalar(QStringLiteral("select name from TCode where mcode='E06' and scode='001'")).toString();
    ASSERT_FALSE(typeName.isEmpty());
    EXPECT_EQ(modCdLt::CountServiceOnDate(modMain::DbRead(), true, typeName, d), 3);
}

} // namespace
