/*
 * Reads and changes the employee tables for the model-50 enrolment window, through the shared
 * connection of modMain. SearchEmployees builds its query piece by piece from the search, and
 * LoadEmployee fetches one row by number. RetireInDatabase and DeleteInDatabase group their
 * statements in a transaction that takes effect only at the commit, so an exception on the way
 * leaves the tables as they were.
 */
#include "enrol/network/modEnrol50.h"

#include "core/modCdLt.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "platform/db/db.h"

namespace modEnrol50 {

std::vector<ListRow> SearchEmployees(const Search &search)
{
    QString sql = QStringLiteral("select empid,staffname,statname,name,admin,finger,plusF1 from Temp where ");
    sql += search.active ? QStringLiteral("isview>=1 ") : QStringLiteral("isview<1 ");
    std::vector<QVariant> params;
    // The filters append SQL text and parameters together, and the level below does the same. The
    // placeholders are positional, so both must grow in the same order.
    employeeList::AddListFilters(sql, params, search.name, search.staff, search.service);
    if (search.level > 0) {
        sql += QStringLiteral("and substr(admin,-3)=? ");
        params.push_back(QString::number(search.level));
    }
    // Sorting by length first puts "999" before "1000", which plain text order would reverse.
    sql += QStringLiteral("order by length(empid),empid");
    std::vector<ListRow> list;
    for (const auto &r : modMain::DbConn().rows(sql, params)) {
        const QString admin = r.value(4).toString();
        // The level is the number in the last three characters, so "E05003" and "3" both give "3".
        // An employee without a value is listed as "2".
        list.push_back({r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                        r.value(5).toString(), r.value(6).toString(),
                        admin.isEmpty() ? QStringLiteral("2") : QString::number(admin.right(3).toInt())});
    }
    return list;
}

Employee LoadEmployee(const QString &empid)
{
    Employee e;
    const auto rows = modMain::DbConn().rows(
        QStringLiteral("select compcode,name,empcd,insdate,enddate,barcode,staff,admin,service,plusF1,isview from Temp "
                       "where empid=?"),
        {empid});
    if (rows.empty())
        return e;
    const auto &r = rows.front();
    e.found = true;
    e.compcode = r.value(0).toString();
    e.name = r.value(1).toString();
    e.empcd = r.value(2).toString();
    e.insdate = r.value(3).toString();
    e.enddate = r.value(4).toString();
    e.barcode = r.value(5).toString();
    e.staff = r.value(6).toString();
    e.admin = r.value(7).toString();
    e.service = r.value(8).toString();
    e.plusf1 = r.value(9).toInt();
    e.isview = r.value(10).toString();
    return e;
}

void RetireInDatabase(const QString &empid, const QString &hireDate, const QString &date)
{
    auto &conn = modMain::DbConn();
    platform::db::Transaction tx(conn);
    conn.exec(QStringLiteral("update Temp set enddate=?,isview=0 where empid=?"), {date, empid});
    // Only rows whose devices value equals the first two characters of the device code are hidden,
    // and of these only the ones with nmaster 0.
    conn.exec(QStringLiteral("update TFingers set isview=0 where empid=? and devices=? and nmaster=0"),
              {empid, modMain::DeviceCode.left(2)});
    conn.exec(QStringLiteral("insert into TEmpCareer(empid,name,insdate,enddate,etc,regid) values(?,'퇴직처리',?,?,'',?)"),
              {empid, hireDate, date, modMain::UserId.trimmed()});
    // A refusal is thrown here, before the commit, which takes back the three statements above as
    // well.
    modTransper_Att::WithdrawAdministrator(empid, modMain::UserId);
    tx.commit();
}

void DeleteInDatabase(const QString &empid)
{
    auto &conn = modMain::DbConn();
    platform::db::Transaction tx(conn);
    modCdLt::DeleteEmployeeData(empid);
    modTransper_Att::WithdrawAdministrator(empid, modMain::UserId);
    tx.commit();
}

} // namespace modEnrol50
