/*
 * Joins the employees in Temp with their pay type's code row and their current TESaleSet row, and
 * writes a pay basis back to both tables. list() and lineOf() differ in their conditions alone and
 * share query(), so the same joins, columns and order hold for a filtered list and for one
 * employee. settingOf() reads the stored row by itself, with the four options that the lines leave
 * out. save() is the one writer: it changes an employee's Temp.paytype and TESaleSet row together,
 * in a transaction over the whole batch.
 */
#include "desk/paysettings/modSaleSet.h"

#include "core/employeeFilter.h"
#include "core/modMain.h"
#include "platform/db/db.h"

namespace modSaleSet {

using platform::db::Row;

namespace {

std::vector<Line> query(const platform::db::Conditions &where)
{
    // A pay type is split into group and item for the code join: E04001 matches mcode E04 and
    // scode 001, and an employee whose code has no row drops out. The basis comes from a subquery
    // already cut to isview 1, so an employee without a current row stays in the list with null
    // amounts. Ordering by length first puts number 99 before 101.
    const QString sql =
        QStringLiteral("select c.num as innum,e.empid,e.staffname,e.name,e.insdate,e.paytype,d.name as payname,"
                       "c.salepay,c.datepay,c.timepay,c.insdate as pdate from Temp e "
                       "inner join TCode d on substr(e.paytype,1,3)=d.mcode and substr(e.paytype,4,3)=d.scode "
                       "left outer join (select * from TESaleSet where isview=1) c on c.empid=e.empid ")
        + where.whereClause() + QStringLiteral(" order by length(e.empid),e.empid");
    std::vector<Line> lines;
    for (const Row &r : modMain::DbConn().rows(sql, where.params())) {
        Line l;
        l.num = r.integer(QStringLiteral("innum"));
        l.empid = r.text(QStringLiteral("empid"));
        l.staffName = r.text(QStringLiteral("staffname"));
        l.name = r.text(QStringLiteral("name"));
        l.entryDate = r.text(QStringLiteral("insdate"));
        l.paytype = r.text(QStringLiteral("paytype"));
        l.payname = r.text(QStringLiteral("payname"));
        l.salepay = r.integer(QStringLiteral("salepay"));
        l.datepay = r.integer(QStringLiteral("datepay"));
        l.timepay = r.integer(QStringLiteral("timepay"));
        l.validFrom = r.text(QStringLiteral("pdate"));
        lines.push_back(l);
    }
    return lines;
}

} // namespace

platform::db::Conditions employeeConditions(const Filter &filter)
{
    platform::db::Conditions where;
    desk::EmployeeFilter{filter.state, filter.staff, filter.service, filter.name.trimmed()}.addTo(where);
    if (!filter.paytype.isEmpty())
        where.add(QStringLiteral("e.paytype=?%1"), filter.paytype);
    if (!filter.empid.trimmed().isEmpty())
        where.addContains(QStringLiteral("e.empid"), filter.empid.trimmed());
    return where;
}

std::vector<Line> list(const Filter &filter)
{
    platform::db::Conditions where = employeeConditions(filter);
    // The outer join leaves c.num null for employees without a current basis. A value other than 1
    // or 2 adds no condition.
    if (filter.setting == 1)
        where.add(QStringLiteral("c.num is null"));
    else if (filter.setting == 2)
        where.add(QStringLiteral("c.num is not null"));
    return query(where);
}

std::vector<Line> lineOf(const QString &empid)
{
    platform::db::Conditions where;
    where.add(QStringLiteral("e.empid=?%1"), empid);
    return query(where);
}

std::optional<Setting> settingOf(const QString &empid)
{
    const auto rows = modMain::DbConn().rows(
        QStringLiteral("select * from TESaleSet where isview=1 and empid=?1 order by insdate desc limit 1"), {empid});
    if (rows.empty())
        return std::nullopt;
    const Row &r = rows.front();
    Setting s;
    s.num = r.integer(QStringLiteral("num"));
    s.insdate = r.text(QStringLiteral("insdate"));
    s.salepay = r.integer(QStringLiteral("salepay"));
    s.datepay = r.integer(QStringLiteral("datepay"));
    s.timepay = r.integer(QStringLiteral("timepay"));
    for (int i = 0; i < 4; ++i)
        s.options[std::size_t(i)] = int(r.integer(QStringLiteral("option%1").arg(i + 1)));
    return s;
}

PayKind kindOf(const QString &paytype)
{
    if (paytype == QLatin1String("E04001"))
        return PayKind::Monthly;
    if (paytype == QLatin1String("E04002"))
        return PayKind::Daily;
    return PayKind::Hourly;
}

// Integer division drops the remainder: 80000 gives 10000, and so does 80007.
qint64 hourlyFromDaily(qint64 daily) { return daily / 8; }

std::vector<QString> save(const std::vector<QString> &empids, const Input &in, const QString &userId)
{
    auto &db = modMain::DbConn();
    platform::db::Transaction tx(db);
    std::vector<QString> saved;
    for (const QString &empid : empids) {
        // The update's row count doubles as the test that the employee exists. With 0 rows the
        // number is skipped before TESaleSet is touched and is missing from the result.
        if (db.exec(QStringLiteral("update Temp set paytype=?1 where empid=?2"), {in.paytype, empid}) == 0)
            continue;
        const QVariant num = db.scalar(QStringLiteral("select num from TESaleSet where empid=?1 order by num"), {empid});
        // Both statements share this list. Position 9 is the employee number for the insert, where
        // the user id follows as position 10, and the row's key for the update, which leaves regid
        // alone.
        const std::vector<QVariant> values{in.insdate, in.salepay,    in.datepay,    in.timepay, in.options[0],
                                           in.options[1], in.options[2], in.options[3], num.isNull() ? QVariant(empid) : num};
        if (num.isNull()) {
            std::vector<QVariant> params = values;
            params.push_back(userId);
            db.exec(QStringLiteral("insert into TESaleSet(insdate,salepay,datepay,timepay,option1,option2,option3,"
                                   "option4,empid,regid,paydate,option5,pluspay1,pluspay2) "
                                   "values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,'',1,0,0)"),
                    params);
        } else {
            db.exec(QStringLiteral("update TESaleSet set insdate=?1,salepay=?2,datepay=?3,timepay=?4,option1=?5,"
                                   "option2=?6,option3=?7,option4=?8,option5=1,pluspay1=0,pluspay2=0 where num=?9"),
                    values);
        }
        saved.push_back(empid);
    }
    tx.commit();
    return saved;
}

} // namespace modSaleSet
