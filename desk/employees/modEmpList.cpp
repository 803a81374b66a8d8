/*
 * Reads the employee list and the head count per department from Temp. Both queries build their
 * conditions through filterPart, so state, dates, department and type always narrow them alike;
 * load then adds the searches by number and name. Values travel as bound parameters, and the text
 * of the where clause and its parameters must come from the same Conditions object.
 */
#include "desk/employees/modEmpList.h"

#include "core/employeeFilter.h"
#include "core/modMain.h"

#include <QVariant>

namespace modEmpList {

namespace {

using platform::db::Conditions;

// The state, date, department and type conditions, which the counts share with the list.
Conditions filterPart(const Filter &f)
{
    Conditions c;
    desk::EmployeeFilter{f.state, f.staff, f.service, {}}.addTo(c);
    // Both bounds are inclusive and compare as text, which follows the calendar because
    // "yyyy-mm-dd" puts the year first: "2024-02-28" sorts before "2024-03-01". An empty bound
    // adds no condition.
    if (!f.fromDate.isEmpty())
        c.add(QStringLiteral("e.insdate>=?%1"), f.fromDate);
    if (!f.toDate.isEmpty())
        c.add(QStringLiteral("e.insdate<=?%1"), f.toDate);
    return c;
}

// A code's name whatever workplace's TCode row carries it, so that an employee is listed once.
QString codeName(const QString &column)
{
    // Temp holds the group and the code joined in one column, hence mcode || scode. A join would
    // repeat the employee for each matching TCode row; min reduces several matches to one name.
    return QStringLiteral("(select min(c.name) from TCode c where c.mcode || c.scode = e.%1)").arg(column);
}

// Keeps the date of a stamp: "2024-03-05 08:30:00" gives "2024-03-05", and a shorter or empty text
// stays as it is.
QString dateOnly(const QString &stamp) { return stamp.left(10); }

} // namespace

std::vector<Row> load(const platform::db::Reader &db, const Filter &filter)
{
    Conditions c = filterPart(filter);
    if (!filter.idPart.isEmpty())
        c.addContains(QStringLiteral("e.empid"), filter.idPart);
    if (!filter.namePart.isEmpty())
        c.addContains(QStringLiteral("e.name"), filter.namePart);

    // Employee numbers are text, so sorting by length first puts "9" before "10". One arg call
    // fills all three places at once, so a percent sign inside an inserted part is not taken for a
    // place marker.
    const QString sql = QStringLiteral("select e.compcode,e.empid,e.staffname,e.name,e.statname,e.sex,e.insdate,"
                                       "e.enddate,%1 as servicename,%2 as nationname,e.plusF1,e.bank,e.banknum,"
                                       "e.zipcode,e.address,e.details,e.regdate from Temp e %3 "
                                       "order by length(e.empid),e.empid")
                            .arg(codeName(QStringLiteral("service")), codeName(QStringLiteral("nation")),
                                 c.whereClause());
    std::vector<Row> rows;
    for (const auto &r : db.rows(sql, c.params())) {
        Row row;
        row.compcode = r.text(QStringLiteral("compcode"));
        row.empid = r.text(QStringLiteral("empid"));
        row.staffName = r.text(QStringLiteral("staffname"));
        row.name = r.text(QStringLiteral("name"));
        row.statName = r.text(QStringLiteral("statname"));
        row.sex = r.text(QStringLiteral("sex"));
        row.insdate = dateOnly(r.text(QStringLiteral("insdate")));
        row.enddate = dateOnly(r.text(QStringLiteral("enddate")));
        row.serviceName = r.text(QStringLiteral("servicename"));
        row.nationName = r.text(QStringLiteral("nationname"));
        row.authMode = r.text(QStringLiteral("plusF1"));
        row.bank = r.text(QStringLiteral("bank"));
        row.bankNum = r.text(QStringLiteral("banknum"));
        row.zip = r.text(QStringLiteral("zipcode"));
        row.address = r.text(QStringLiteral("address")) + QLatin1Char(' ') + r.text(QStringLiteral("details"));
        row.regdate = dateOnly(r.text(QStringLiteral("regdate")));
        rows.push_back(row);
    }
    return rows;
}

std::vector<DepartmentCount> countByDepartment(const platform::db::Reader &db, const Filter &filter)
{
    const Conditions c = filterPart(filter);
    std::vector<DepartmentCount> counts;
    // Grouping uses code and stored name together. If employees of one department carry different
    // names for it, that code appears once per name, each with its own count.
    const QString sql = QStringLiteral("select e.staff,e.staffname,count(*) as n from Temp e %1 "
                                       "group by e.staff,e.staffname order by e.staff")
                            .arg(c.whereClause());
    for (const auto &r : db.rows(sql, c.params()))
        counts.push_back({r.text(QStringLiteral("staff")), r.text(QStringLiteral("staffname")),
                          int(r.integer(QStringLiteral("n")))});
    return counts;
}

} // namespace modEmpList
