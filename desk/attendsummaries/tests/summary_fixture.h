// The summary tests' fixture: the main connection on a new database, the default term names,
// and quick ways to put employees and daily attendance rows into it.
#pragma once

#include "core/tests/desk_fixture.h"

namespace sumtest {

// One TEAttend row; every minute column and flag defaults to 0.
struct Day {
    // The fields below are stored as they stand, so a test sets just the minutes its sums need.
    // The id has to be one given to addEmployee, and the date is ISO text such as 2026-03-02.
    Day(const QString &id, const QString &date) : attid(id), attdate(date) {}
    QString attid;
    QString attdate;
    int jobtime = 0, gostime = 0, lattime = 0, eartime = 0, alptime = 0, ovetime = 0, etctime = 0, spatime = 0,
        alltime = 0, plstime = 0, holdate = 0, mindate = 0;
    // Arrival and departure are not turned into minutes here: a Day with these defaults still has
    // a jobtime of 0.
    QString atttime = QStringLiteral("09:00:00");
    QString endtime = QStringLiteral("18:00:00");
    QString attetc;
    int isview = 1;
};

class SummaryFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        // Screens take their opening period from this date, so it has to be set before one is
        // built. With 2026-03-10 a monthly screen ends on 2026-03-31.
        modMain::Today = QStringLiteral("2026-03-10");
        modMain::AliasOvertime = QStringLiteral("잔업");
        modMain::AliasNight = QStringLiteral("심야");
        modMain::AliasHoliday = QStringLiteral("특근");
        modMain::AliasHolidayOvertime = QStringLiteral("특잔");
    }

    void addEmployee(const QString &empid, const QString &name, const QString &staff = QStringLiteral("E01001"),
                     int state = 1, const QString &service = QStringLiteral("E06001"),
                     const QString &insdate = QStringLiteral("2025-01-02"), const QString &enddate = QString())
    {
        // Parameter ?3 is used twice, as the staff code and to look up its name in TCode, where
        // mcode and scode joined make the code. The list binds state and service last, unlike the
        // argument order.
        db().exec(QStringLiteral("insert into Temp(compcode,empid,name,staff,staffname,insdate,enddate,isview,sex,"
                                 "paytype,service,regid) values('00001',?1,?2,?3,(select name from TCode where "
                                 "mcode||scode=?3),?4,?5,?6,'남','E04001',?7,'admin')"),
                  {empid, name, staff, insdate, enddate, state, service});
    }

    void addDay(const Day &d)
    {
        // The 18 values fill 19 columns, because moddate takes ?2, the attendance date, again. A
        // field added to Day needs its place in both lists.
        db().exec(QStringLiteral("insert into TEAttend(attid,attdate,atttime,endtime,attetc,isview,jobtime,gostime,"
                                 "lattime,eartime,alptime,ovetime,etctime,spatime,alltime,plstime,holdate,mindate,"
                                 "moddate) values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?2)"),
                  {d.attid, d.attdate, d.atttime, d.endtime, d.attetc, d.isview, d.jobtime, d.gostime, d.lattime,
                   d.eartime, d.alptime, d.ovetime, d.etctime, d.spatime, d.alltime, d.plstime, d.holdate, d.mindate});
    }
};

} // namespace sumtest
