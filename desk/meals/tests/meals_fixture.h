// The meal tests' fixture: the main connection on a new database, a logged-in administrator,
// and quick ways to put meal groups, periods, menus, members and authentications into it.
#pragma once

#include "core/tests/desk_fixture.h"
#include "desk/queue/processors.h"
#include "desk/printing/ui/printing.h"
#include "platform/xlsx/readback.h"

#include <QDir>

#include <QStringList>

namespace mealtest {

// Counts what a processing run reports.
class CountingSink : public desk::ProgressSink {
public:
    // The numbers are stored as reported, not added up, so a sink used for two runs holds what the
    // later report said.
    void setTotal(int rows) override { total = rows; }
    void setDone(int rows) override { done = rows; }
    void setTally(const desk::RunTally &t) override
    {
        // The whole tally is kept for tests that look at its parts, and the two counts most tests
        // check are copied out. waiting() is worked out by the tally itself, so the copy is taken
        // anew at each report.
        tally = t;
        unreadable = t.unreadable;
        waiting = t.waiting();
    }
    // Minus one means that no total was ever reported, which a test can tell from a run that
    // reported zero rows.
    int total = -1;
    int done = -1;
    int unreadable = 0;
    int waiting = 0;
    desk::RunTally tally;
};

// The add functions and db() are public, not protected as is usual in a fixture, because the case
// tables call them from plain functions and lambdas outside the class.
class MealsFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the session values below are the last ones written
        // before a test body starts.
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        modMain::CompCode = QStringLiteral("00001");
        modMain::DeviceCode = QStringLiteral("30");
        // A fixed working day keeps the tests independent of the clock; most authentications in
        // the meal tests fall on this date.
        modMain::Today = QStringLiteral("2026-03-10");
    }

public:
    using DeskFixture::db;

    // The staff name is looked up in TCode by the joined code, so a staff code without a row there
    // leaves the name null. The placeholders are numbered, and the list below follows the numbers,
    // not the order of the parameters: state is ?6, after both dates.
    void addEmployee(const QString &empid, const QString &name, const QString &staff = QStringLiteral("E01001"),
                     int state = 1, const QString &insdate = QStringLiteral("2025-01-02"),
                     const QString &enddate = QString(), const QString &service = QStringLiteral("E06001"))
    {
        db().exec(QStringLiteral("insert into Temp(compcode,empid,name,staff,staffname,station,statname,insdate,enddate,"
                                 "isview,sex,paytype,service,regid) values('00001',?1,?2,?3,"
                                 "(select name from TCode where mcode||scode=?3),'E02001','사원',?4,?5,?6,'남',"
                                 "'E04002',?7,'admin')"),
                  {empid, name, staff, insdate, enddate, state, service});
    }
    // The bounds are minutes from midnight, so 660 to 840 is 11:00 to 14:00. The meal group goes
    // into the compcode column, and isview 0 stores a hidden definition.
    void addPeriod(const QString &group, const QString &code, const QString &name, int from, int to,
                   const QString &insdate = QStringLiteral("2026-01-01"), int isview = 1)
    {
        db().exec(QStringLiteral("insert into TFoodSet(compcode,code,name,instime,endtime,insdate,modid,isview) "
                                 "values(?1,?2,?3,?4,?5,?6,'admin',?7)"),
                  {group, code, name, from, to, insdate, isview});
    }
    // foodcd is the code of the meal the menu belongs to, while key is the function key that picks
    // it; 10 is the default key.
    void addMenu(const QString &foodcd, const QString &menucd, const QString &name, int s1, int s2, int key = 10,
                 int isview = 1)
    {
        db().exec(QStringLiteral("insert into TFoodMenu(foodcd,menucd,name,sales1,sales2,funckey,isview) "
                                 "values(?1,?2,?3,?4,?5,?6,?7)"),
                  {foodcd, menucd, name, s1, s2, key, isview});
    }
    // count is how many times the member may take the same meal: 0 stores a member who is refused
    // each time, which differs from having no member row at all.
    void addMember(const QString &empid, const QString &group, int count = 1, int isview = 1)
    {
        db().exec(QStringLiteral("insert into TFoodMan(empid,code,iscount,isview) values(?1,?2,?3,?4)"),
                  {empid, group, count, isview});
    }
    // Date and time go in as plain text without any check, so a test can store a malformed moment.
    // The returned number identifies the new row and has to be read before another insert on the
    // connection.
    qint64 addHistory(const QString &empid, const QString &date, const QString &time, int key = 10, int btype = 1)
    {
        db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno) "
                                 "values(?1,?2,?3,?4,?5,'1')"),
                  {empid, date, time, key, btype});
        return db().lastInsertId();
    }
    // cutOff is the minute at which the meal day ends, counted from its own midnight: 1440 ends it
    // at midnight, 1920 at 08:00 the next morning. fallback is the meal code used outside the
    // periods.
    void setMealOptions(int cutOff, int fallback)
    {
        db().exec(QStringLiteral("insert into TLOption(code,A1,A2,regid,isview) values('FD',?1,?2,'admin',1)"),
                  {cutOff, fallback});
    }
    // Time and count are bound as ?7 and ?8 but stand earlier in the column list, so the argument
    // order below must follow the numbers. The function key is fixed at 10.
    void addRecord(const QString &empid, const QString &date, const QString &foodcd, const QString &menucd,
                   int count, int s1, int s2, int isview = 1, const QString &time = QStringLiteral("12:00:00"))
    {
        db().exec(QStringLiteral("insert into TFAttend(compcode,attid,attdate,atttime,foodcd,menucd,menunm,sales1,"
                                 "sales2,iscount,funckey,modid,isview) values('00001',?1,?2,?7,?3,?4,'메뉴',?5,?6,?8,10,"
                                 "'admin',?9)"),
                  {empid, date, foodcd, menucd, s1, s2, time, count, isview});
    }

    // Breakfast 06:00-09:00, lunch 11:00-14:00 and dinner 17:00-20:00 in the first meal group;
    // default-key menus for each, and a special lunch on F2.
    void standardMeals()
    {
        addPeriod(QStringLiteral("10001"), QStringLiteral("10001"), QStringLiteral("조식"), 360, 540);
        addPeriod(QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("중식"), 660, 840);
        addPeriod(QStringLiteral("10001"), QStringLiteral("10003"), QStringLiteral("석식"), 1020, 1200);
        addMenu(QStringLiteral("10001"), QStringLiteral("10001"), QStringLiteral("기본식사"), 2000, 1000);
        addMenu(QStringLiteral("10002"), QStringLiteral("10001"), QStringLiteral("기본식사"), 3000, 1500);
        // The one standard menu on key 17: that key picks it at whatever time it is pressed.
        addMenu(QStringLiteral("10002"), QStringLiteral("10002"), QStringLiteral("특식"), 5000, 2500, 17);
        addMenu(QStringLiteral("10003"), QStringLiteral("10001"), QStringLiteral("기본식사"), 2500, 1500);
    }

    // Runs export (a screen's Excel_View) without opening the workbook, and gives the texts of
    // every cell of the one workbook in Files/, joined by '|'; empty text when there is not
    // exactly one or it cannot be read.
    template <typename Export>
    QString exportedText(Export export_)
    {
        // The earlier setting is remembered and put back after the export, so the switch does not
        // leak into later tests.
        const bool previous = desk::printing::setOpenReports(false);
        export_();
        desk::printing::setOpenReports(previous);
        const QString folder = homePath() + QStringLiteral("/Files/");
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.xlsx")});
        if (files.size() != 1)
            return QString();
        const auto sheet = platform::xlsx::readFirstSheet(folder + files.front());
        if (!sheet)
            return QString();
        QStringList texts;
        for (const auto &[at, cell] : sheet->cells)
            texts << cell.text;
        return texts.join(QLatin1Char('|'));
    }

    // Every meal record as "attid|attdate|foodcd|menucd|funckey|iscount|atttime|sales1|sales2|isview", by num.
    QStringList records() { return records(db()); }
    // Taking the connection as an argument lets a test read the records through another connection
    // than the fixture's own.
    static QStringList records(platform::db::Connection &conn)
    {
        return desktest::rowsOf(conn, {"select attid,attdate,foodcd,menucd,funckey,iscount,atttime,"
                                       "sales1,sales2,isview from TFAttend order by num"});
    }
};

} // namespace mealtest
