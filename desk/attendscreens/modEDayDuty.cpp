/*
 * Builds the one-day attendance view from two queries over the same join of employees and that
 * day's current records. List() returns a line per joined row and applies the filter, while
 * Counts() groups by department and takes only the day. DeptCells() and Totals() run no query:
 * they turn the counts into grid values, so both can be fed from a single Counts() result.
 */
#include "desk/attendscreens/modEDayDuty.h"

#include "core/employeeFilter.h"
#include "core/modCdLt.h"

namespace modEDayDuty {

std::vector<Line> List(const platform::db::Reader &db, const Filter &filter)
{
    QString where = QStringLiteral("where ") + modCdLt::EmployedOnCondition(QStringLiteral("e"));
    // Indexed by the value of Kind, so the entries must keep the order of that enum; an added kind
    // needs its text at the same position.
    static const char *const kinds[] = {"",
                                        " and a.attid is not null",
                                        " and a.attid is null",
                                        " and a.alptime > 0",
                                        " and a.lattime > 0",
                                        " and a.ovetime > 0",
                                        " and a.etctime > 0",
                                        " and a.holdate > 0",
                                        " and a.mindate > 0"};
    where += QString::fromLatin1(kinds[int(filter.kind)]);
    platform::db::Conditions employee(QStringLiteral("emp"));
    desk::EmployeeFilter{-1, filter.staff, filter.service, filter.name}.addTo(employee);
    where += employee.andClause();
    // The date and isview tests stand in the join, not in the where clause, so an employee without
    // a record that day is kept with null record columns; Kind::Missing depends on this. Ordering
    // by length first puts number "9" before "10".
    auto st = db.prepare(QStringLiteral("select e.empid, e.name, e.staffname, e.statname, ") + modDutyRows::RecordColumns() +
                         QStringLiteral(" from Temp e left outer join TEAttend a on a.attid = e.empid and a.isview = 1 "
                                        "and a.attdate = :ondate ") +
                         where + QStringLiteral(" order by length(e.empid), e.empid, a.num"));
    st.bind(QStringLiteral(":ondate"), filter.day);
    st.bind(employee);
    std::vector<Line> out;
    const int first = modDutyRows::RecordColumnsAt(st);
    while (st.next()) {
        Line l{st.text(0), st.text(1), st.text(2), st.text(3), false, modDutyRows::ReadRecord(st, first)};
        // A row without a record reads as an empty attdate, which tells it apart from a stored
        // day.
        l.hasRecord = !l.record.attdate.isEmpty();
        out.push_back(l);
    }
    return out;
}

std::vector<DeptCount> Counts(const platform::db::Reader &db, const QString &day)
{
    // Gives one sum column that counts the rows passing the test. An employee without a record has
    // nulls, which coalesce turns into '' or 0, so that row adds 1 to CN and 0 to the sums.
    const auto flag = [](const char *test, const char *name) {
        return QStringLiteral("sum(case when %1 then 1 else 0 end) as %2").arg(QLatin1String(test), QLatin1String(name));
    };
    const QStringList sums{
        flag("coalesce(a.atttime, '') <> ''", "A0"), flag("coalesce(a.endtime, '') <> ''", "A1"),
        flag("coalesce(a.lattime, 0) <> 0", "A2"),   flag("coalesce(a.eartime, 0) <> 0", "A3"),
        flag("coalesce(a.gostime, 0) <> 0", "A4"),   flag("coalesce(a.alptime, 0) <> 0", "A5"),
        flag("coalesce(a.jobtime, 0) <> 0", "A6"),   flag("coalesce(a.spatime, 0) <> 0", "A7"),
        flag("coalesce(a.ovetime, 0) <> 0", "A8"),   flag("coalesce(a.etctime, 0) <> 0", "A9"),
        flag("coalesce(a.holdate, 0) <> 0", "AA"),   flag("coalesce(a.mindate, 0) <> 0", "AB"),
        flag("coalesce(a.plstime, 0) <> 0", "AC")};
    auto st = db.prepare(QStringLiteral("select e.staffname, count(*) as CN, ") + sums.join(QStringLiteral(", ")) +
                         QStringLiteral(" from Temp e left outer join TEAttend a on a.attid = e.empid and a.isview = 1 "
                                        "and a.attdate = :ondate where ") +
                         modCdLt::EmployedOnCondition(QStringLiteral("e")) +
                         QStringLiteral(" group by e.staffname order by e.staffname"));
    st.bind(QStringLiteral(":ondate"), day);
    std::vector<DeptCount> out;
    while (st.next()) {
        DeptCount c;
        c.staffname = st.text(0);
        // Same order as the select list: column 0 is the department, CN is column 1 and A0 to AC
        // are columns 2 to 14. A new sum must be added at the same place in both lists.
        int *fields[] = {&c.staff,   &c.arrived, &c.departed, &c.late,     &c.earlyLeave, &c.outside, &c.earlyArrival,
                         &c.regular, &c.special, &c.overtime, &c.night,    &c.dayOff,     &c.absence, &c.weekly};
        for (int i = 0; i < 14; ++i)
            *fields[i] = int(st.integer(i + 1));
        out.push_back(c);
    }
    return out;
}

std::array<int, 15> DeptCells(const DeptCount &c)
{
    // Days off and absences also count as arrived, so they are taken off: 20 arrived with 2 days
    // off and 1 absence gives 17 present. The last cell is a 0 or 1 mark, not a count.
    return {c.staff,
            c.absence,
            0,
            c.arrived - (c.dayOff + c.absence),
            c.departed,
            c.dayOff,
            c.late,
            c.earlyLeave,
            c.outside,
            c.earlyArrival,
            c.regular + c.weekly,
            c.special == 0 ? c.overtime : 0,
            c.night,
            c.special,
            c.special > 0 && c.overtime + c.earlyArrival > 0 ? 1 : 0};
}

std::array<int, 13> Totals(const std::vector<DeptCount> &counts)
{
    std::array<int, 13> t{};
    for (const auto &c : counts) {
        // With 25 staff, 20 arrived, 2 days off and 1 absence, a department adds 17 present and 5
        // without an arrival time. An empty list leaves every total at 0.
        const int row[13] = {c.staff,      c.arrived - (c.dayOff + c.absence),
                             c.departed,   c.staff - c.arrived,
                             c.late,       c.earlyLeave,
                             c.outside,    c.earlyArrival,
                             c.overtime,   c.night,
                             c.special,    c.dayOff,
                             c.absence};
        for (int i = 0; i < 13; ++i)
            t[size_t(i)] += row[i];
    }
    return t;
}

} // namespace modEDayDuty
