// The employee tests' fixture: the program's main connection on the fixture's new database, a
// logged-in administrator, a workplace, and a quick way to put employees into the register.
#pragma once

#include "core/tests/desk_fixture.h"
#include "desk/employees/modEmpData.h"

namespace emptest {

class EmpFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        modMain::DeviceCode = QStringLiteral("3001");
        modMain::Today = QStringLiteral("2026-03-10");
        db().exec(QStringLiteral("insert into TLOffice(code,name,isview) values('00001','본사',1)"));
        db().exec(QStringLiteral("insert into TLOffice(code,name,isview) values('00002','지사',1)"));
    }

    // An employee as the tests need one; the other columns keep their defaults.
    void addEmployee(const QString &empid, const QString &name, int state = 1,
                     const QString &staff = QStringLiteral("E01001"), const QString &insdate = QStringLiteral("2025-01-02"),
                     const QString &enddate = QString(), const QString &service = QStringLiteral("E06001"))
    {
        db().exec(QStringLiteral("insert into Temp(compcode,empid,name,staff,staffname,service,insdate,enddate,isview,"
                                 "sex,plusF1) values('00001',?1,?2,?3,"
                                 "(select name from TCode where mcode||scode=?3),?4,?5,?6,?7,'남',1)"),
                  {empid, name, staff, service, insdate, enddate, state});
    }

public:
    // A form that passes every check in every family.
    static modEmpData::EmpForm validForm(const QString &empid = QStringLiteral("1234"))
    {
        modEmpData::EmpForm f;
        f.empid = empid;
        f.name = QStringLiteral(" 홍길동 ");
        f.insdate = QStringLiteral("20260105");
        f.compcode = QStringLiteral("1");
        f.staff = QStringLiteral("E01002");
        f.staffName = QStringLiteral("총무부");
        f.station = QStringLiteral("E02003");
        f.statName = QStringLiteral("대리");
        f.service = QStringLiteral("E06001");
        f.nation = QStringLiteral("E08001");
        f.payType = QStringLiteral("E04002");
        f.workType = QStringLiteral("E07001");
        f.workTypeName = QStringLiteral("주간");
        return f;
    }
};

} // namespace emptest
