/*
 * Builds the rows of the meal reports. Queries join employees with their meal records, spread the
 * records over the nine meal-kind columns, and valuesOf reads these back into a Line or day entry.
 * The reports with subtotals walk the sorted rows once and write a subtotal when the group
 * changes, so each "order by" has to suit the grouping in the loop below it. What is built on
 * employedJoin also lists employees without meals; periodRecords and employeeRecords show only
 * existing records. Small lookups and the deletion of a day complete the set.
 */
#include "desk/mealrecords/modMealSum.h"

#include "core/employeeFilter.h"
#include "core/modCdLt.h"
#include "core/modError.h"
#include "desk/meals/mealSql.h"
#include "platform/input/stored.h"

#include <QDate>

#include <map>

using mealSql::Query;

namespace modMealSum {

namespace {

const QString kSubtotal = QStringLiteral("( 소    계 )");
const QString kTotal = QStringLiteral("( 합    계 )");

// The meal records of the filter as "a", joined by the caller.
QString mealSource(Query &q, const MealFilter &f)
{
    // Both end dates are included. The filters sit inside the subquery on purpose: placed in the
    // outer where clause, a condition on the meal code would drop the employees without a matching
    // meal that the left join is there to keep.
    QString sql = QStringLiteral("(select num as rnum,attid,foodcd,attdate,iscount,sales1,sales2 from TFAttend "
                                 "where isview=1 and attdate>=:from and attdate<=:to");
    q.bind(QStringLiteral(":from"), f.from).bind(QStringLiteral(":to"), f.to);
    if (!f.mealCode.isEmpty()) {
        sql += QStringLiteral(" and foodcd=:food");
        q.bind(QStringLiteral(":food"), f.mealCode);
    }
    if (!f.menuCode.isEmpty()) {
        sql += QStringLiteral(" and menucd=:menu");
        q.bind(QStringLiteral(":menu"), f.menuCode);
    }
    return sql + QStringLiteral(") a");
}

// Binds the filter values to q and returns text that continues an existing where clause, so the
// caller's query must already have a condition in front of it.
QString employeeConditions(Query &q, const EmployeeFilter &f)
{
    platform::db::Conditions c(QStringLiteral("emp"));
    desk::EmployeeFilter{-1, f.staff, f.service, f.name}.addTo(c);
    q.bind(c);
    return c.andClause();
}

// Cuts the comma that pivotSql leaves after the last column, so these columns have to come last in
// the select list.
QString pivot(const Kinds &kinds, Measure m, bool sum, Query &q)
{
    QString sql = modMealKinds::pivotSql(kinds, m, sum, q);
    sql.chop(1);
    return sql;
}

// Reads the columns a0 to a8 by name; the query must have been built with pivot, which supplies
// all nine.
Values valuesOf(const platform::db::Row &r)
{
    Values v;
    for (int i = 0; i < modMealKinds::kSlots; ++i)
        v.slot[std::size_t(i)] = r.integer(QStringLiteral("a%1").arg(i));
    return v;
}

// Employees employed on :ondate, left-joined with their meal records of the filter.
QString employedJoin(Query &q, const MealFilter &meals)
{
    // Employment is judged on the last day of the period, not on the day of each meal.
    q.bind(QStringLiteral(":ondate"), meals.to);
    return QStringLiteral(" from Temp e left outer join ") + mealSource(q, meals)
        + QStringLiteral(" on e.empid=a.attid where ") + modCdLt::EmployedOnCondition();
}

// The label decides the kind of row: kTotal makes a Total, any other text a Subtotal. What head
// counts depends on the report: employees in the department summaries, lines or records in
// periodRecords, and a plain 0 in employeeSummary.
Line totalLine(const QString &label, qint64 head, const Values &v)
{
    Line l;
    l.kind = label == kTotal ? RowKind::Total : RowKind::Subtotal;
    l.key1 = label;
    l.head = head;
    l.values = v;
    return l;
}

QString dayText(const QDate &d) { return modError::DateText(d); }

} // namespace

// One line per employee with a subtotal after each department. For departments A, A, B the result
// is two lines, subtotal, one line, subtotal, total. Without rows it is empty, with no total line.
std::vector<Line> employeeSummary(const Kinds &kinds, Measure m, const MealFilter &meals, const EmployeeFilter &emps)
{
    Query q;
    q << QStringLiteral("select e.compcode,e.staffname,e.empid,e.name,") + pivot(kinds, m, true, q);
    q << employedJoin(q, meals) + employeeConditions(q, emps);
    // Sorting by length first puts ids held as text into number order, "9" before "10". The
    // department leads the order because the subtotals depend on it.
    q << QStringLiteral(" group by e.compcode,e.staffname,e.empid,e.name order by e.staffname,length(e.empid),e.empid");
    const auto rows = q.rows();
    std::vector<Line> out;
    if (rows.empty())
        return out;
    Values sub;
    Values all;
    // Starting with the first row's department keeps the loop from writing an empty subtotal
    // before the first line.
    QString dept = rows.front().text(QStringLiteral("staffname"));
    for (const auto &r : rows) {
        if (r.text(QStringLiteral("staffname")) != dept) {
            out.push_back(totalLine(kSubtotal, 0, sub));
            sub = Values();
            dept = r.text(QStringLiteral("staffname"));
        }
        Line l;
        l.key1 = r.text(QStringLiteral("empid"));
        l.key2 = dept;
        l.key3 = r.text(QStringLiteral("name"));
        l.values = valuesOf(r);
        sub += l.values;
        all += l.values;
        out.push_back(l);
    }
    // No change of department follows the last one, so its subtotal is written after the loop.
    out.push_back(totalLine(kSubtotal, 0, sub));
    out.push_back(totalLine(kTotal, 0, all));
    return out;
}

std::vector<Line> departmentSummary(const platform::db::Reader &db, const Kinds &kinds, Measure m,
                                    const MealFilter &meals, const QString &service)
{
    Query q;
    q << QStringLiteral("select e.compcode,e.staffname,") + pivot(kinds, m, true, q);
    q << employedJoin(q, meals) + employeeConditions(q, EmployeeFilter{QString(), service, QString()});
    q << QStringLiteral(" group by e.compcode,e.staffname order by e.staffname,e.compcode");
    std::vector<Line> out;
    Values all;
    qint64 heads = 0;
    for (const auto &r : q.rows(db)) {
        Line l;
        l.key2 = r.text(QStringLiteral("staffname"));
        // The head count comes from its own query for the last day of the period, since the joined
        // rows stand for meal records, not people.
        l.head = modCdLt::CountStaffOnDate(db, true, l.key2, meals.to);
        l.values = valuesOf(r);
        heads += l.head;
        all += l.values;
        out.push_back(l);
    }
    // Nothing found gives an empty list rather than a lone total line.
    if (!out.empty())
        out.push_back(totalLine(kTotal, heads, all));
    return out;
}

// Splits the period into calendar months and runs one query for each. From 2024-01-15 to
// 2024-03-10 the blocks are 01-15 to 01-31, 02-01 to 02-29 and 03-01 to 03-10. The total line is
// written even when a date is invalid or no month is covered.
std::vector<Line> monthlyDepartmentSummary(const platform::db::Reader &db, const Kinds &kinds, Measure m,
                                           const MealFilter &meals, const EmployeeFilter &emps)
{
    const QDate from = platform::input::storedDate(meals.from);
    const QDate to = platform::input::storedDate(meals.to);
    std::vector<Line> out;
    Values all;
    qint64 heads = 0;
    if (from.isValid() && to.isValid()) {
        // Stepping from the first of the month keeps addMonths exact; from January 31 it would
        // move to the end of February and stay on that shorter day afterwards.
        for (QDate month(from.year(), from.month(), 1); month <= QDate(to.year(), to.month(), 1);
             month = month.addMonths(1)) {
            const QDate blockFrom = month < from ? from : month;
            const QDate lastDay(month.year(), month.month(), month.daysInMonth());
            const QDate blockTo = (month.year() == to.year() && month.month() == to.month()) ? to : lastDay;
            MealFilter block = meals;
            block.from = dayText(blockFrom);
            block.to = dayText(blockTo);
            const QString label = month.toString(QStringLiteral("yy년MM월"));

            Query q;
            q << QStringLiteral("select e.compcode,e.staffname,") + pivot(kinds, m, true, q);
            // Employment is judged on the last day of each block, as block.to goes into the join.
            // Only staff and service are passed on, so emps.name has no effect here.
            q << employedJoin(q, block)
                    + employeeConditions(q, EmployeeFilter{emps.staff, emps.service, QString()});
            q << QStringLiteral(" group by e.compcode,e.staffname order by e.staffname,e.compcode");
            const auto rows = q.rows(db);
            // Marks where this month's lines begin. Without it a month's first row would look at
            // the line before it, which is the previous month's subtotal, or at nothing at all in
            // the first month.
            const std::size_t first = out.size();
            Values sub;
            qint64 subHeads = 0;
            for (const auto &r : rows) {
                const QString dept = r.text(QStringLiteral("staffname"));
                const Values v = valuesOf(r);
                if (out.size() == first || out.back().key2 != dept) {
                    // One line per department name: its workplaces add their meals, and the
                    // head count of the name (over all workplaces) is taken once.
                    Line l;
                    l.key1 = label;
                    l.key2 = dept;
                    l.head = modCdLt::CountStaffOnDate(db, true, dept, block.to);
                    subHeads += l.head;
                    out.push_back(l);
                }
                out.back().values += v;
                sub += v;
            }
            // A month without rows still shows a line with its label above its subtotal.
            if (rows.empty()) {
                Line l;
                l.key1 = label;
                out.push_back(l);
            }
            out.push_back(totalLine(kSubtotal, subHeads, sub));
            // The head counts of the months are added up: 10 employees in each of three months
            // give 30 in the total line.
            heads += subHeads;
            all += sub;
        }
    }
    out.push_back(totalLine(kTotal, heads, all));
    return out;
}

// Merges the records of one employee on one day into a single line. byDate chooses both the sort
// order and the value whose change writes a subtotal, the day or the employee id, so the two must
// be changed together.
std::vector<Line> periodRecords(const Kinds &kinds, Measure m, const MealFilter &meals, const EmployeeFilter &emps,
                                bool byDate)
{
    Query q;
    q << QStringLiteral("select a.rnum,e.compcode,e.empid,e.name,e.staffname,a.attdate,") + pivot(kinds, m, false, q);
    q << QStringLiteral(" from Temp e inner join ") + mealSource(q, meals) + QStringLiteral(" on e.empid=a.attid where 1=1")
            + employeeConditions(q, emps);
    q << (byDate ? QStringLiteral(" order by e.staffname,a.attdate,length(e.empid),e.empid,a.rnum")
                 : QStringLiteral(" order by e.staffname,length(e.empid),e.empid,a.attdate,a.rnum"));
    const auto rows = q.rows();
    std::vector<Line> out;
    if (rows.empty())
        return out;
    const auto groupKey = [byDate](const platform::db::Row &r) {
        return r.text(byDate ? QStringLiteral("attdate") : QStringLiteral("empid"));
    };
    QString group = groupKey(rows.front());
    QString prevEmp;
    // Together with the empty prevEmp this matches no ordinary record, so the first row opens a
    // line before out.back() is used.
    QString prevDay = QStringLiteral("9999-12-31");
    Values sub;
    Values all;
    qint64 linesInGroup = 0;
    qint64 records = 0;
    bool firstOfGroup = true;
    for (const auto &r : rows) {
        const QString empid = r.text(QStringLiteral("empid"));
        const QString day = r.text(QStringLiteral("attdate"));
        // A change of group is a change of day or employee, so the next check opens a new line as
        // well. That is why values never land in the subtotal just written.
        if (groupKey(r) != group) {
            out.push_back(totalLine(kSubtotal, linesInGroup, sub));
            sub = Values();
            linesInGroup = 0;
            group = groupKey(r);
            firstOfGroup = true;
        }
        if (empid != prevEmp || day != prevDay) {
            Line l;
            // Repeated values stay blank: by date, each line names the employee and only the first
            // of a group shows the day; by employee it is the other way round.
            const bool showEmployee = byDate || firstOfGroup;
            if (showEmployee) {
                l.key1 = empid;
                l.key2 = r.text(QStringLiteral("staffname"));
                l.key3 = r.text(QStringLiteral("name"));
            }
            if (!byDate || firstOfGroup)
                l.key4 = day;
            out.push_back(l);
            prevEmp = empid;
            prevDay = day;
            ++linesInGroup;
            firstOfGroup = false;
        }
        const Values v = valuesOf(r);
        out.back().values += v;
        // When several records share a line the last one's number remains, and as the rows are
        // sorted by it, that is the highest: 12 and 15 leave 15.
        out.back().recordNum = r.integer(QStringLiteral("rnum"));
        sub += v;
        all += v;
        ++records;
    }
    // The subtotal counts lines but the total counts records: one employee with two meals on one
    // day adds 1 to the first and 2 to the second.
    out.push_back(totalLine(kSubtotal, linesInGroup, sub));
    out.push_back(totalLine(kTotal, records, all));
    return out;
}

// Gives one entry per meal record, so a day with two meals appears twice. The end date is
// excluded: January runs from 2024-01-01 to 2024-02-01. The table is aliased a because the measure
// expressions use that name.
std::vector<DayValues> employeeRecords(const platform::db::Reader &db, const Kinds &kinds, Measure m,
                                       const QString &empid, const QString &from, const QString &toExclusive)
{
    Query q;
    q << QStringLiteral("select a.compcode,a.attdate,") + pivot(kinds, m, false, q);
    q.add(QStringLiteral(" from TFAttend a where a.isview=1 and a.attid=:e"), QStringLiteral(":e"), empid);
    q.add(QStringLiteral(" and a.attdate>=:from"), QStringLiteral(":from"), from);
    q.add(QStringLiteral(" and a.attdate<:to order by a.attdate,a.foodcd,a.num"), QStringLiteral(":to"), toExclusive);
    std::vector<DayValues> out;
    for (const auto &r : q.rows(db))
        out.push_back({r.text(QStringLiteral("attdate")), valuesOf(r), r.text(QStringLiteral("compcode"))});
    return out;
}

// One entry per employee, including those without meals, whose values are all 0. Only empid is
// grouped, so the query needs a database such as SQLite that accepts the other selected columns
// ungrouped.
std::vector<DayEmployee> dayList(const platform::db::Reader &db, const Kinds &kinds, Measure m, const MealFilter &meals,
                                 const EmployeeFilter &emps)
{
    Query q;
    q << QStringLiteral("select e.compcode,e.empid,e.name,e.staffname,e.statname,") + pivot(kinds, m, true, q);
    q << employedJoin(q, meals) + employeeConditions(q, emps);
    q << QStringLiteral(" group by e.empid order by length(e.empid),e.empid");
    std::vector<DayEmployee> out;
    for (const auto &r : q.rows(db))
        out.push_back({r.text(QStringLiteral("empid")), r.text(QStringLiteral("staffname")),
                       r.text(QStringLiteral("name")), r.text(QStringLiteral("statname")),
                       r.text(QStringLiteral("compcode")), valuesOf(r)});
    return out;
}

std::vector<DayDepartment> dayDepartments(const platform::db::Reader &db, const Kinds &kinds, Measure m,
                                          const MealFilter &meals, const EmployeeFilter &emps)
{
    Query q;
    q << QStringLiteral("select e.staffname,count(*) as cnt,") + pivot(kinds, m, true, q);
    q << employedJoin(q, meals) + employeeConditions(q, emps);
    q << QStringLiteral(" group by e.staffname order by e.staffname");
    std::vector<DayDepartment> out;
    for (const auto &r : q.rows(db))
        out.push_back({r.text(QStringLiteral("staffname")), r.integer(QStringLiteral("cnt")), valuesOf(r)});
    return out;
}

// Removes every meal record of the employee on that day. There is no isview condition, so records
// that the reports leave out are deleted too.
void deleteDay(const QString &empid, const QString &date)
{
    Query(QStringLiteral("delete from TFAttend where attid=:e and attdate=:d"))
        .bind(QStringLiteral(":e"), empid)
        .bind(QStringLiteral(":d"), date)
        .exec();
}

// The end date is excluded, as in employeeRecords, so the same pair of dates covers the same days
// in both.
std::vector<Holiday> holidays(const platform::db::Reader &db, const QString &from, const QString &toExclusive)
{
    std::vector<Holiday> out;
    for (const auto &r : Query(QStringLiteral("select insdate,name from TLHoliday where insdate>=:f and insdate<:t "
                                              "and name is not null order by insdate"))
                             .bind(QStringLiteral(":f"), from)
                             .bind(QStringLiteral(":t"), toExclusive)
                             .rows(db))
        out.push_back({r.text(QStringLiteral("insdate")), r.text(QStringLiteral("name"))});
    return out;
}

std::vector<Person> people(int state, const QString &staff, const QString &service)
{
    Query q(QStringLiteral("select compcode,name,empid from Temp e where e.isview=:s"));
    q.bind(QStringLiteral(":s"), state);
    q << employeeConditions(q, EmployeeFilter{staff, service, QString()});
    q << QStringLiteral(" order by length(empid),empid");
    std::vector<Person> out;
    for (const auto &r : q.rows())
        out.push_back({r.text(QStringLiteral("empid")), r.text(QStringLiteral("name")), r.text(QStringLiteral("compcode"))});
    return out;
}

// Null and empty codes are left out, and the grouping removes repeats. A code stored with two
// different names still gives two entries.
std::vector<Menu> menus()
{
    std::vector<Menu> out;
    for (const auto &r : Query(QStringLiteral("select menucd,name from TFoodMenu where coalesce(menucd,'')<>'' "
                                              "group by menucd,name order by menucd,name"))
                             .rows())
        out.push_back({r.text(QStringLiteral("menucd")), r.text(QStringLiteral("name"))});
    return out;
}

} // namespace modMealSum
