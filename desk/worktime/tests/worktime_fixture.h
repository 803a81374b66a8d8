// The work-time tests' fixture: the program's main connection on the fixture's new database, a
// logged-in administrator, the default term names, and quick ways to put definitions and
// employees into it.
#pragma once

#include "core/tests/desk_fixture.h"
#include "desk/worktime/modTimeSet.h"

namespace wttest {

class WorktimeFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        modMain::DeviceCode = QStringLiteral("30");
        modMain::Today = QStringLiteral("2026-03-10");
        modMain::AliasOvertime = QStringLiteral("잔업");
        modMain::AliasNight = QStringLiteral("심야");
        modMain::AliasHoliday = QStringLiteral("특근");
    }

    // A day shift 09:00-18:00 with a 12:00-13:00 break, overtime 18:00-22:00, night 22:00-06:00.
    static modTimeSet::Definition dayShift(const QString &code = QStringLiteral("E07001"), int team = 1,
                                           const QString &datetype = QStringLiteral("23456"),
                                           const QString &insdate = QStringLiteral("2026-01-01"))
    {
        modTimeSet::Definition d;
        d.code = code;
        d.timecode = modTimeSet::teamCode(team);
        d.instime = 540;
        d.lunstime = 720;
        d.lunetime = 780;
        d.outtime = 1080;
        d.ovetime = 1080;
        d.alltime = 1320;
        d.etctime = 1320;
        d.endtime = 360 + 1440;
        d.datetype = datetype;
        d.datename = QStringLiteral("월.화.수.목.금");
        d.insdate = insdate;
        d.part = QStringLiteral("Y");
        d.regid = QStringLiteral("admin");
        return d;
    }

    void addEmployee(const QString &empid, const QString &name, int state = 1,
                     const QString &staff = QStringLiteral("E01001"))
    {
        db().exec(QStringLiteral("insert into Temp(compcode,empid,name,staff,staffname,insdate,isview,sex,paytype,"
                                 "service,regid) values('00001',?1,?2,?3,(select name from TCode where mcode||scode=?3),"
                                 "'2025-01-02',?4,'남','E04002','E06001','admin')"),
                  {empid, name, staff, state});
    }
};

} // namespace wttest
