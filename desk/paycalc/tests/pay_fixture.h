// The pay tests' fixture: the program's connection on a new database, a logged-in
// administrator, the default term names, and quick ways to write the rows the pay screens
// read (employees, pay rules, pay bases, allowances, attendance, pay records).
#pragma once

#include "core/tests/desk_fixture.h"

#include <QStringList>

#include <initializer_list>
#include <map>
#include <utility>

namespace paytest {

// Each helper writes its row with a plain insert and checks nothing, so the values passed have to
// fit the columns in number and order. Rows carry workplace 00001 where the table has a compcode,
// matching modMain::CompCode and the one office row made in SetUp. Dates are passed as
// year-month-day text, and a pay record's month is given as its first day.
class PayFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // These variables live outside the fixture and keep their values from one test to the
        // next, so they are set again before each test. The fixed Today makes February 2026, used
        // by addFebruaryPay, the month just past.
        modMain::UserId = QStringLiteral("admin");
        modMain::Today = QStringLiteral("2026-03-10");
        modMain::CompCode = QStringLiteral("00001");
        modMain::AliasOvertime = QStringLiteral("잔업");
        modMain::AliasNight = QStringLiteral("심야");
        modMain::AliasHoliday = QStringLiteral("특근");
        modMain::AliasAdvance = QStringLiteral("가지급금");
        modMain::AliasMutualAid = QStringLiteral("상조회비");
        modMain::AliasOtherDeduction = QStringLiteral("기타공제");
        // Clears the table first, so that 00001 is the only office whatever the new database came
        // with.
        db().exec(QStringLiteral("delete from TLOffice"));
        db().exec(QStringLiteral("insert into TLOffice(code,name,paydate,isview) values('00001','본사',0,1)"));
    }

    // Needs no where clause, because SetUp leaves a single office row.
    void setClosingDay(int day) { db().exec(QStringLiteral("update TLOffice set paydate=?"), {day}); }

    // An employee of workplace 00001: monthly pay, 관리부, 사원, 정규직, 남, employed since
    // 2000-01-01; columns given in changes replace those values (staff and station also set
    // their names).
    void addEmployee(const QString &empid, const QString &name,
                     std::initializer_list<std::pair<const char *, QVariant>> changes = {})
    {
        std::map<QString, QVariant> v{{QStringLiteral("paytype"), QStringLiteral("E04001")},
                                      {QStringLiteral("insdate"), QStringLiteral("2000-01-01")},
                                      {QStringLiteral("enddate"), QString()},
                                      {QStringLiteral("isview"), 1},
                                      {QStringLiteral("staff"), QStringLiteral("E01001")},
                                      {QStringLiteral("service"), QStringLiteral("E06001")},
                                      {QStringLiteral("station"), QStringLiteral("E02001")},
                                      {QStringLiteral("sex"), QStringLiteral("남")}};
        // Only the columns bound in the insert below can be changed this way. Another name, such
        // as bank, would land in the map and be dropped without an error.
        for (const auto &[column, value] : changes)
            v[QLatin1String(column)] = value;
        // The numbered parameters let ?3 and ?4 serve twice, as the code stored and as the key for
        // its name. TCode splits a code into mcode and scode, so the two are joined for the
        // comparison; a code not found there leaves the name null.
        db().exec(QStringLiteral(
                      "insert into Temp(compcode,empid,name,staff,staffname,station,statname,insdate,enddate,isview,"
                      "sex,paytype,service,bank,banknum,regid) values('00001',?1,?2,?3,"
                      "(select name from TCode where mcode||scode=?3),?4,(select name from TCode where mcode||scode=?4),"
                      "?5,?6,?7,?8,?9,?10,'국민은행','123-45-6789','admin')"),
                  {empid, name, v[QStringLiteral("staff")], v[QStringLiteral("station")], v[QStringLiteral("insdate")],
                   v[QStringLiteral("enddate")], v[QStringLiteral("isview")], v[QStringLiteral("sex")],
                   v[QStringLiteral("paytype")], v[QStringLiteral("service")]});
    }

    // Pay rule: dfttime, overate, etcrate, sptrate, sptoverate, sptallrate, foodpay, abslog, latlog, earlog.
    void addRule(const QString &paytype, const QString &service, std::initializer_list<qint64> v,
                 const QString &insdate = QStringLiteral("2020-01-01"))
    {
        // insdate is the last argument but the third value bound. With the ten values of the list
        // it fills the thirteen placeholders, so the list must be complete.
        std::vector<QVariant> p{paytype, service, insdate};
        for (const qint64 x : v)
            p.push_back(x);
        db().exec(QStringLiteral("insert into TEPaySet(paytype,service,insdate,dfttime,overate,etcrate,sptrate,"
                                 "sptoverate,sptallrate,foodpay,abslog,latlog,earlog) values(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  p);
    }
    // Pay base: salepay, datepay, timepay, option1 .. option4.
    void addBase(const QString &empid, std::initializer_list<qint64> v, const QString &insdate = QStringLiteral("2020-01-01"))
    {
        // Two keys and the seven values of the list make the nine placeholders; options that do
        // not matter to a test still have to be given as 0.
        std::vector<QVariant> p{empid, insdate};
        for (const qint64 x : v)
            p.push_back(x);
        db().exec(QStringLiteral("insert into TESaleSet(empid,insdate,salepay,datepay,timepay,option1,option2,option3,"
                                 "option4) values(?,?,?,?,?,?,?,?,?)"),
                  p);
    }
    // One attendance day; columns given as (name, value) pairs.
    void addAttend(const QString &empid, const QString &date, std::initializer_list<std::pair<const char *, int>> cols)
    {
        // Names, marks and values grow together, one entry each per column, so that the n-th mark
        // belongs to the n-th name. The employee's number goes into attid.
        QStringList names{QStringLiteral("attid"), QStringLiteral("attdate")};
        QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
        std::vector<QVariant> p{empid, date};
        for (const auto &[n, v] : cols) {
            names << QLatin1String(n);
            marks << QStringLiteral("?");
            p.push_back(v);
        }
        // Column names cannot be bound as parameters, so they become part of the statement's text,
        // while the values are bound. With no columns given, the row holds just the employee and
        // the date.
        db().exec(QStringLiteral("insert into TEAttend(%1) values(%2)").arg(names.join(u','), marks.join(u',')), p);
    }
    void addCatalogue(const QString &insdate, const QStringList &codes, const QStringList &names)
    {
        std::vector<QVariant> p{insdate};
        // QStringList::value returns an empty string past the end of the list, so a test can name
        // two allowances and leave the other six slots blank. Entries after the eighth are
        // ignored.
        for (int i = 0; i < 8; ++i)
            p.push_back(codes.value(i));
        // In this table bonus1 to bonus8 hold the allowances' names; in TEBonus, written by
        // addEmployeeBonus, columns of the same names hold amounts.
        for (int i = 0; i < 8; ++i)
            p.push_back(names.value(i));
        db().exec(QStringLiteral("insert into TBonusCode(compcode,insdate,boncode1,boncode2,boncode3,boncode4,boncode5,"
                                 "boncode6,boncode7,boncode8,bonus1,bonus2,bonus3,bonus4,bonus5,bonus6,bonus7,bonus8) "
                                 "values('00001',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  p);
    }
    void addEmployeeBonus(const QString &empid, const QString &insdate, const QStringList &codes,
                          std::initializer_list<qint64> amounts)
    {
        std::vector<QVariant> p{empid, insdate};
        for (int i = 0; i < 8; ++i)
            p.push_back(codes.value(i));
        // Counts the amounts given so that the rest can be filled with 0: two amounts leave n at 2
        // and six zeros follow. More than eight would exceed the eighteen placeholders.
        int n = 0;
        for (const qint64 a : amounts) {
            p.push_back(a);
            ++n;
        }
        for (; n < 8; ++n)
            p.push_back(0);
        db().exec(QStringLiteral("insert into TEBonus(empid,insdate,boncode1,boncode2,boncode3,boncode4,boncode5,"
                                 "boncode6,boncode7,boncode8,bonus1,bonus2,bonus3,bonus4,bonus5,bonus6,bonus7,bonus8) "
                                 "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  p);
    }
    // A stored pay record with the given columns; returns its num.
    qint64 addRecord(const QString &empid, const QString &insdate, std::initializer_list<std::pair<const char *, QVariant>> cols = {},
                     const QString &paytype = QStringLiteral("E04001"))
    {
        // The five fixed columns come first. Since compcode and regid are written as literals
        // among the marks, only three values are bound at the start, against five names.
        QStringList names{QStringLiteral("compcode"), QStringLiteral("empid"), QStringLiteral("insdate"),
                          QStringLiteral("paytype"), QStringLiteral("regid")};
        QStringList marks{QStringLiteral("'00001'"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"),
                          QStringLiteral("'admin'")};
        // The pay type is the record's own and is not looked up from the employee. For an employee
        // who is not on E04001 it must be passed, unless the two are meant to differ.
        std::vector<QVariant> p{empid, insdate, paytype};
        for (const auto &[n, v] : cols) {
            names << QLatin1String(n);
            marks << QStringLiteral("?");
            p.push_back(v);
        }
        db().exec(QStringLiteral("insert into TEIncome(%1) values(%2)").arg(names.join(u','), marks.join(u',')), p);
        // Has to follow the insert directly, as another insert on this connection would change the
        // number.
        return db().lastInsertId();
    }
    // Two employed employees with their records of February 2026: 1001 (monthly, 2,000,000 basic,
    // 30,000 income tax, 1,970,000 net) and 1002 (daily, 1,600,000).
    void addFebruaryPay()
    {
        addEmployee(QStringLiteral("1001"), QStringLiteral("김영수"));
        addEmployee(QStringLiteral("1002"), QStringLiteral("이민호"), {{"paytype", QStringLiteral("E04002")}});
        const QString m = QStringLiteral("2026-02-01");
        // The totals are written as given, not calculated: 2,000,000 less 30,000 is 1,970,000, and
        // the -12,345 in ovepay2 is in none of them. A test that recalculates this record should
        // not expect the same figures.
        addRecord(QStringLiteral("1001"), m,
                  {{"workdate", 28}, {"workpay", 2000000}, {"ovepay2", -12345}, {"ovetime3", 125}, {"mintax1", 30000},
                   {"sumpay1", 2000000}, {"sumpay5", 30000}, {"sumpay6", 1970000}, {"memo", QStringLiteral("처음")}});
        // Passes E04002 to match the employee above, as addRecord would otherwise store the
        // monthly type. workpay is not given, only the totals.
        addRecord(QStringLiteral("1002"), m, {{"workdate", 20}, {"sumpay1", 1600000}, {"sumpay6", 1600000}},
                  QStringLiteral("E04002"));
    }

    QVariant recordValue(const QString &empid, const QString &insdate, const QString &column)
    {
        // The column name is put into the statement's text, the employee and the date are bound.
        // insdate must be the exact text the record was stored with, such as 2026-02-01, and the
        // lookup expects one record per employee and month.
        return db().scalar(QStringLiteral("select %1 from TEIncome where empid=? and insdate=?").arg(column),
                           {empid, insdate});
    }
};

} // namespace paytest
