#include "desk/attendrecords/modEAHistory.h"

#include "desk/core/employeeFilter.h"
#include "desk/core/modError.h"
#include "desk/attendcalc/historyresult.h"

namespace modEAHistory {

std::vector<Entry> List(platform::db::Connection &conn, const Filter &filter)
{
    platform::db::Conditions c;
    c.add(QStringLiteral("m.btype = ?%1"), filter.btype);
    c.add(QStringLiteral("m.hisdate >= ?%1"), filter.from);
    // The end day counts whole: compare with the day after it.
    const QDate last = modError::ParseDate(filter.to);
    c.add(QStringLiteral("m.hisdate < ?%1"), last.isValid() ? modError::DateText(last.addDays(1)) : filter.to);
    desk::EmployeeFilter{-1, filter.staff, {}, filter.name}.addTo(c, QStringLiteral("n"));
    if (!filter.hardno.isEmpty())
        c.add(QStringLiteral("m.hardno = ?%1"), filter.hardno);
    if (filter.funckey != 0)
        c.add(QStringLiteral("m.funckey = ?%1"), filter.funckey);
    if (filter.result == ResultFilter::Applied)
        c.add(QStringLiteral("substr(cast(m.attoption as text), -1) = '1'"));
    else if (filter.result == ResultFilter::NotApplied)
        c.add(QStringLiteral("substr(cast(m.attoption as text), -1) <> '1'"));

    std::vector<Entry> out;
    // The terminal's name: of the terminal of that number and the record's kind, else of any
    // kind; the number itself when none has it.
    auto st = conn.prepare(QStringLiteral("select m.num, m.empid, n.name, n.staffname, m.hisdate, m.histime, m.hardno, "
                                          "m.funckey, m.attoption, m.etc, "
                                          "coalesce((select min(t.name) from TMechine t "
                                          "where t.code = m.hardno and t.ntype = m.btype), "
                                          "(select min(t.name) from TMechine t where t.code = m.hardno), m.hardno) "
                                          "from TEHistory m inner join Temp n on m.empid = n.empid ") +
                           c.whereClause() + QStringLiteral(" order by m.hisdate, m.histime, m.num"));
    st.bindAll(c.params());
    while (st.next())
        out.push_back({st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6),
                       st.text(10), modTstData::ConvertFuncKey(st.text(7)), st.text(8), st.text(9)});
    return out;
}

} // namespace modEAHistory
