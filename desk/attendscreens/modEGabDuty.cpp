/*
 * Reads attendance records over a period and arranges them for a grouped list. List() and
 * Reasons() share the period and employee conditions, so both cover the same days and people, but
 * only List() applies the record kind. Group() runs no query; it walks the entries once and
 * inserts subtotals, and it must get the same byDay value that List() sorted by.
 */
#include "desk/attendscreens/modEGabDuty.h"

#include "core/employeeFilter.h"

namespace modEGabDuty {

namespace {

// The employee conditions both queries share.
void employeeConditions(platform::db::Conditions &c, const Filter &f)
{
    desk::EmployeeFilter{-1, f.staff, f.service, f.name}.addTo(c);
}

void periodConditions(platform::db::Conditions &c, const Filter &f)
{
    c.add(QStringLiteral("a.isview = 1"));
    c.add(QStringLiteral("a.attdate >= ?%1"), f.from);
    c.add(QStringLiteral("a.attdate <= ?%1"), f.to);
}

} // namespace

std::vector<Entry> List(const platform::db::Reader &db, const Filter &filter)
{
    platform::db::Conditions c;
    periodConditions(c, filter);
    // Indexed by the value of Kind, so the order must match the enum; the null entry for All adds
    // no condition.
    static const char *const kinds[] = {nullptr,           "a.alptime > 0", "a.lattime > 0", "a.ovetime > 0",
                                        "a.etctime > 0",   "a.spatime > 0", "a.holdate > 0", "a.mindate > 0"};
    if (const char *k = kinds[int(filter.kind)])
        c.add(QString::fromLatin1(k));
    employeeConditions(c, filter);
    // The length of the number sorts before the number itself, so "9" comes before "10".
    const QString order = filter.byDay ? QStringLiteral("e.staffname, a.attdate, length(e.empid), e.empid, a.num")
                                       : QStringLiteral("e.staffname, length(e.empid), e.empid, a.attdate, a.num");
    auto st = db.prepare(QStringLiteral("select e.empid, e.name, e.staffname, ") + modDutyRows::RecordColumns() +
                         QStringLiteral(" from Temp e inner join TEAttend a on a.attid = e.empid ") + c.whereClause() +
                         QStringLiteral(" order by ") + order);
    st.bindAll(c.params());
    std::vector<Entry> out;
    const int first = modDutyRows::RecordColumnsAt(st);
    while (st.next())
        out.push_back({st.text(0), st.text(1), st.text(2), modDutyRows::ReadRecord(st, first)});
    return out;
}

// Compares each entry only with the group before it, so equal keys must be adjacent. Entries of
// employees A, A, B give five lines: two records, a subtotal, one record, a subtotal. Empty input
// gives no lines, not a lone subtotal.
std::vector<Line> Group(const std::vector<Entry> &entries, bool byDay)
{
    std::vector<Line> lines;
    if (entries.empty())
        return lines;
    const auto keyOf = [byDay](const Entry &e) { return byDay ? e.record.attdate : e.empid; };
    Line sub;
    sub.subtotal = true;
    QString key = keyOf(entries.front());
    bool first = true;
    for (const Entry &e : entries) {
        if (keyOf(e) != key) {
            lines.push_back(sub);
            sub = Line{};
            sub.subtotal = true;
            key = keyOf(e);
            first = true;
        }
        Line l;
        // Points into the caller's vector, which must outlive the lines and must not be changed
        // while they are in use.
        l.entry = &e;
        l.showKeys = byDay || first;
        first = false;
        lines.push_back(l);
        const auto m = modDutyRows::MinuteValues(e.record);
        for (int i = 0; i < modDutyRows::kMinuteColumns; ++i)
            sub.sums[size_t(i)] += m[size_t(i)];
        // Days off and absences add their minutes to the sums but do not count as worked days.
        if (!modDutyRows::IsDayOff(e.record))
            ++sub.workedDays;
    }
    // The loop closes a group only when the next one starts, so the last subtotal is added here.
    lines.push_back(sub);
    return lines;
}

std::vector<ReasonCount> Reasons(const platform::db::Reader &db, const Filter &filter)
{
    platform::db::Conditions c;
    periodConditions(c, filter);
    // Leaves out null reasons as well as empty ones, because a comparison with null is not true in
    // SQL.
    c.add(QStringLiteral("a.attetc <> ''"));
    employeeConditions(c, filter);
    std::vector<ReasonCount> out;
    for (const auto &r : db.rows(QStringLiteral("select e.staffname as staffname, a.attetc as reason, count(*) as days "
                                                "from TEAttend a inner join Temp e on e.empid = a.attid ") +
                                     c.whereClause() +
                                     QStringLiteral(" group by e.staffname, a.attetc order by e.staffname, a.attetc"),
                                 c.params()))
        out.push_back({r.text(QStringLiteral("staffname")), r.text(QStringLiteral("reason")),
                       int(r.integer(QStringLiteral("days")))});
    return out;
}

} // namespace modEGabDuty
