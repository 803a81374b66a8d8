/*
 * Builds and runs the query for the active employees; AddListFilters adds its conditions to the
 * caller's sql and their values to params, so the two must be passed on together.
 */
#include "porticowindows/employeeList.h"

#include "core/employeeFilter.h"
#include "core/modMain.h"
#include "platform/db/db.h"

namespace employeeList {

void AddListFilters(QString &sql, std::vector<QVariant> &params, const QString &name, const QString &staff,
                    const QString &service)
{
    auto employee = platform::db::Conditions::following(params.size());
    desk::EmployeeFilter{-1, staff, service, name.trimmed()}.addTo(employee, {});
    employee.appendTo(sql, params);
}

std::vector<ListRow> ActiveEmployees(const QString &name, const QString &staff, const QString &service)
{
    QString sql = QStringLiteral("select empid,name,staffname from Temp where isview=1 ");
    std::vector<QVariant> params;
    AddListFilters(sql, params, name, staff, service);
    // Length first puts numbers kept as text in numeric order: 9 comes before 10, which plain text
    // order would reverse.
    sql += QStringLiteral("order by length(empid),empid");
    std::vector<ListRow> list;
    for (const auto &r : modMain::DbConn().rows(sql, params)) {
        ListRow row;
        row.empid = r.value(0).toString();
        row.name = r.value(1).toString();
        row.staffname = r.value(2).toString();
        list.push_back(row);
    }
    return list;
}

} // namespace employeeList
