/*
 * Builds one query on Temp in which the state always applies, while name, staff and service narrow
 * it only when they are not empty.
 */
#include "desk/attendrecords/modEmpPick.h"

namespace modEmpPick {

std::vector<Employee> Employees(platform::db::Connection &conn, const Filter &filter)
{
    platform::db::Conditions c;
    c.add(QStringLiteral("isview = ?%1"), filter.isview);
    // The escape character named here must match the one likeContains writes, or a typed % would
    // act as a wildcard.
    if (!filter.name.isEmpty())
        c.add(QStringLiteral("name like ?%1 escape '\\'"), platform::db::likeContains(filter.name));
    if (!filter.staff.isEmpty())
        c.add(QStringLiteral("staff = ?%1"), filter.staff);
    if (!filter.service.isEmpty())
        c.add(QStringLiteral("service = ?%1"), filter.service);
    std::vector<Employee> out;
    // Length before text keeps 9 ahead of 10.
    for (const auto &r : conn.rows(QStringLiteral("select empid, name, staffname, insdate from Temp ") + c.whereClause() +
                                       QStringLiteral(" order by length(empid), empid"),
                                   c.params()))
        out.push_back({r.text(QStringLiteral("empid")), r.text(QStringLiteral("name")), r.text(QStringLiteral("staffname")),
                       r.text(QStringLiteral("insdate"))});
    return out;
}

} // namespace modEmpPick
