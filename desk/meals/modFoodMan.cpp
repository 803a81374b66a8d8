/*
 * Lists the employees inside and outside a meal group and changes who belongs to it, through the
 * rows of TFoodMan. Both lists join that table with the active employees, take the same filter and
 * are read by one function, on the caller's Reader. The writes run on the main connection, each
 * inside its own transaction.
 */
#include "desk/meals/modFoodMan.h"

#include "core/employeeFilter.h"
#include "core/modMain.h"
#include "desk/meals/mealSql.h"

using mealSql::Query;

namespace modFoodMan {

namespace {

// Has to run before the "order by" is appended, because the conditions are added as a further "
// and ". The "emp" prefix keeps their value names apart from the ":g" of the lists.
void addFilter(Query &q, const Filter &f)
{
    platform::db::Conditions c(QStringLiteral("emp"));
    desk::EmployeeFilter{-1, f.staff, f.service, f.name.trimmed()}.addTo(c);
    q.add(c);
}

std::vector<Employee> read(const platform::db::Reader &db, const Query &q)
{
    std::vector<Employee> out;
    for (const auto &r : q.rows(db))
        out.push_back({r.text(QStringLiteral("empid")), r.text(QStringLiteral("name")),
                       r.text(QStringLiteral("staffname")), r.text(QStringLiteral("code")),
                       r.integer(QStringLiteral("iscount"))});
    return out;
}

} // namespace

// The left join keeps employees who have no TFoodMan row. They need the null test, since null<>:g
// is not true in SQL and would drop them.
std::vector<Employee> outsiders(const platform::db::Reader &db, const QString &groupKey, const Filter &filter)
{
    Query q(QStringLiteral("select e.empid,e.name,e.staffname,f.code,0 as iscount from Temp e "
                           "left outer join TFoodMan f on f.empid=e.empid where e.isview=1 "
                           "and (f.code is null or f.code<>:g)"));
    q.bind(QStringLiteral(":g"), groupKey);
    addFilter(q, filter);
    // Sorting by length first puts number 9 before 10, which plain text order would reverse.
    q << QStringLiteral(" order by length(e.empid),e.empid");
    return read(db, q);
}

std::vector<Employee> members(const platform::db::Reader &db, const QString &groupKey, const Filter &filter)
{
    Query q(QStringLiteral("select e.empid,e.name,e.staffname,f.code,f.iscount from TFoodMan f "
                           "inner join Temp e on f.empid=e.empid where e.isview=1 and f.code=:g"));
    q.bind(QStringLiteral(":g"), groupKey);
    addFilter(q, filter);
    q << QStringLiteral(" order by length(e.empid),e.empid");
    return read(db, q);
}

// The update writes only the code, which is how a moved employee keeps the count. An id given
// twice is inserted once: the second pass finds the new row and updates it.
void add(const std::vector<QString> &empids, const QString &groupKey)
{
    platform::db::Transaction tx(modMain::DbConn());
    for (const QString &id : empids) {
        const bool has = Query(QStringLiteral("select count(*) from TFoodMan where empid=:e"))
                             .bind(QStringLiteral(":e"), id)
                             .scalar()
                             .toLongLong()
            > 0;
        Query(has ? QStringLiteral("update TFoodMan set code=:g where empid=:e")
                  : QStringLiteral("insert into TFoodMan(empid,code) values(:e,:g)"))
            .bind(QStringLiteral(":e"), id)
            .bind(QStringLiteral(":g"), groupKey)
            .exec();
    }
    tx.commit();
}

void remove(const std::vector<QString> &empids)
{
    platform::db::Transaction tx(modMain::DbConn());
    for (const QString &id : empids)
        Query(QStringLiteral("delete from TFoodMan where empid=:e")).bind(QStringLiteral(":e"), id).exec();
    tx.commit();
}

// An employee without a TFoodMan row is passed over silently, as the update then matches nothing.
void setCount(const std::vector<QString> &empids, int count)
{
    platform::db::Transaction tx(modMain::DbConn());
    for (const QString &id : empids)
        Query(QStringLiteral("update TFoodMan set iscount=:c where empid=:e"))
            .bind(QStringLiteral(":c"), count)
            .bind(QStringLiteral(":e"), id)
            .exec();
    tx.commit();
}

QString groupName(const platform::db::Reader &db, const QString &groupKey)
{
    if (groupKey.isEmpty())
        return QString();
    const auto rows = Query(QStringLiteral("select name from TCode where mcode='M10' and isview=1 "
                                           "and substr(mcode,-2)||scode=:g order by num limit 1"))
                          .bind(QStringLiteral(":g"), groupKey)
                          .rows(db);
    return rows.empty() ? QString() : rows.front().text(QStringLiteral("name"));
}

} // namespace modFoodMan
