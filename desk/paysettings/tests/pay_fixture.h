// The pay-settings tests' fixture: the main connection on a new database, a logged-in
// administrator with the default term names, and quick ways to put employees into it.
#pragma once

#include "core/tests/desk_fixture.h"

namespace paytest {

class PayFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        modMain::CompCode = QStringLiteral("00001");
        modMain::Today = QStringLiteral("2026-03-10");
        modMain::AliasOvertime = QStringLiteral("잔업");
        modMain::AliasNight = QStringLiteral("심야");
        modMain::AliasHoliday = QStringLiteral("특근");
        modMain::PopupArg.clear();
    }

    void addEmployee(const QString &empid, const QString &name, int state = 1,
                     const QString &staff = QStringLiteral("E01001"), const QString &paytype = QStringLiteral("E04001"),
                     const QString &service = QStringLiteral("E06001"))
    {
        db().exec(QStringLiteral("insert into Temp(compcode,empid,name,staff,staffname,insdate,isview,sex,paytype,"
                                 "service,regid) values('00001',?1,?2,?3,(select name from TCode where mcode||scode=?3),"
                                 "'2025-01-02',?4,'남',?5,?6,'admin')"),
                  {empid, name, staff, state, paytype, service});
    }
};

} // namespace paytest
