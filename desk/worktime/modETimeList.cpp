/*
 * Lists employees beside their work setting and writes one setting to many employees. Reading is a
 * single joined query narrowed by the filter; writing calls modEmpSet::saveSetting for each
 * employee inside one surrounding transaction.
 */
#include "desk/worktime/modETimeList.h"

#include "core/employeeFilter.h"
#include "core/modMain.h"

#include <QVariant>

namespace modETimeList {

std::vector<Row> load(const Filter &filter)
{
    platform::db::Conditions where;
    desk::EmployeeFilter{filter.state, filter.staff, {}, filter.name.trimmed()}.addTo(where);
    // This condition is on the joined side, where an employee without a setting has null, so
    // choosing a work type drops those employees.
    if (!filter.code.isEmpty())
        where.add(QStringLiteral("m.code=?%1"), filter.code);
    if (!filter.empid.trimmed().isEmpty())
        where.addContains(QStringLiteral("e.empid"), filter.empid.trimmed());

    // The isview=1 test sits inside the subquery: placed in the outer where clause, it would
    // remove the employees who have no setting. Ordering by length first puts number 9 before 10.
    const QString sql = QStringLiteral(
        "select m.num,e.empid,e.staffname,e.name,m.insdate,m.codename,m.groupname,m.times,m.holiday,m.dummy1 "
        "from Temp e left outer join (select num,empid,code,codename,groupname,insdate,times,holiday,dummy1 "
        "from TEmpSet where isview=1) m on m.empid=e.empid ")
        + where.whereClause() + QStringLiteral(" order by length(e.empid),e.empid");

    std::vector<Row> list;
    for (const auto &r : modMain::DbConn().rows(sql, where.params())) {
        Row row;
        row.num = r.integer(QStringLiteral("num"));
        row.empid = r.text(QStringLiteral("empid"));
        row.staffName = r.text(QStringLiteral("staffname"));
        row.name = r.text(QStringLiteral("name"));
        row.insdate = r.text(QStringLiteral("insdate")).left(10);
        row.codename = r.text(QStringLiteral("codename"));
        row.groupname = r.text(QStringLiteral("groupname"));
        row.times = r.text(QStringLiteral("times"));
        row.holiday = r.text(QStringLiteral("holiday"));
        row.dummy1 = r.text(QStringLiteral("dummy1"));
        list.push_back(row);
    }
    return list;
}

std::vector<qint64> applySetting(const std::vector<QString> &empids, const modEmpSet::SettingInput &input,
                                 const QString &userId)
{
    // Spans the whole loop, so an error thrown on from below leaves before the commit.
    platform::db::Transaction tx(modMain::DbConn());
    std::vector<qint64> nums;
    nums.reserve(empids.size());
    for (const QString &empid : empids) {
        try {
            nums.push_back(modEmpSet::saveSetting(empid, input, userId));
        } catch (const platform::db::DbError &e) {
            // Only a refused row is that employee's own outcome; anything else ends the change.
            if (!e.isRefusal())
                throw;
            // Keeps the result in step with empids: if the second of three is refused, the keys
            // might read 11, 0, 12.
            nums.push_back(0);
        }
    }
    tx.commit();
    return nums;
}

} // namespace modETimeList
