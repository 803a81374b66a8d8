/*
 * Turns a PayFilter into bound SQL conditions and runs the list and summary queries with them.
 * conditionsOf and kJoins are shared by listRecords and summarize, so both work on the same set of
 * records. These reads use the Reader the caller passes, while the delete goes through the
 * program's own connection. totalsOf needs no database: it adds up rows already read.
 */
#include "desk/paycalc/modPayList.h"

#include "core/employeeFilter.h"
#include "core/modError.h"
#include "core/modMain.h"

namespace modPayList {

using platform::db::Conditions;
using platform::db::Row;

namespace {

// The pay type code is split for the lookup: characters 1 to 3 match mcode, 4 to 6 match scode.
// Both joins are inner, so a record lacking either partner drops out.
const QString kJoins = QStringLiteral(
    "from TEIncome i join Temp e on i.empid=e.empid "
    "join TCode c on substr(i.paytype,1,3)=c.mcode and substr(i.paytype,4,3)=c.scode ");

Conditions conditionsOf(const PayFilter &filter)
{
    Conditions c;
    c.add(QStringLiteral("i.isview=1"));
    filter.addTo(c);
    return c;
}

} // namespace

// The conditions name the aliases i and e, so a query that uses them must define both.
void PayFilter::addTo(Conditions &c) const
{
    // A half-open range avoids working out the month's last day: 2024-12-01 selects insdate from
    // 2024-12-01 up to, but not including, 2025-01-01.
    if (!month.isEmpty()) {
        c.add(QStringLiteral("i.insdate>=?%1"), month);
        c.add(QStringLiteral("i.insdate<?%1"), modError::DateText(modError::ParseDate(month).addMonths(1)));
    }
    desk::EmployeeFilter{employment, staff, service, name}.addTo(c);
    if (!paytype.isEmpty())
        c.add(QStringLiteral("i.paytype=?%1"), paytype);
    if (!empId.isEmpty())
        c.add(QStringLiteral("i.empid=?%1"), empId);
    if (!compcode.isEmpty())
        c.add(QStringLiteral("i.compcode=?%1"), compcode);
}

std::vector<ListRow> listRecords(const platform::db::Reader &db, const PayFilter &filter)
{
    const Conditions c = conditionsOf(filter);
    // Employee numbers are text; ordering by length first puts 9 before 10.
    const QString sql = QStringLiteral(
                            "select i.num,i.empid,e.name,c.name as payname,e.staffname,e.service,i.insdate,"
                            "i.workdate,i.sumpay1,i.sumpay2,i.sumpay3,i.sumpay4,i.sumpay5,i.sumpay6,"
                            "e.insdate as indate,e.enddate as endate,i.clsdate,i.memo ")
                        + kJoins + c.whereClause() + QStringLiteral(" order by length(i.empid),i.empid,i.num");
    std::vector<ListRow> out;
    for (const Row &r : db.rows(sql, c.params())) {
        ListRow row;
        row.num = r.integer(QStringLiteral("num"));
        row.empid = r.text(QStringLiteral("empid"));
        row.name = r.text(QStringLiteral("name"));
        row.payname = r.text(QStringLiteral("payname"));
        row.staffname = r.text(QStringLiteral("staffname"));
        row.service = r.text(QStringLiteral("service"));
        row.insdate = r.text(QStringLiteral("insdate"));
        row.indate = r.text(QStringLiteral("indate"));
        row.endate = r.text(QStringLiteral("endate"));
        row.clsdate = r.text(QStringLiteral("clsdate"));
        row.memo = r.text(QStringLiteral("memo"));
        row.workdate = r.integer(QStringLiteral("workdate"));
        for (int k = 1; k <= 6; ++k)
            row.sumpay[k] = payMoney::read(r.value(QStringLiteral("sumpay%1").arg(k)));
        out.push_back(row);
    }
    return out;
}

ListTotals totalsOf(const std::vector<ListRow> &rows)
{
    ListTotals t;
    for (const ListRow &r : rows) {
        t.workdate += r.workdate;
        // Rounding comes before adding; otherwise fractions hidden in the lines could make the
        // total differ from their visible sum.
        for (int k = 1; k <= 6; ++k)
            t.sumpay[k] += payMoney::asShown(r.sumpay[k]);
    }
    return t;
}

std::vector<SummaryRow> summarize(const platform::db::Reader &db, const PayFilter &filter)
{
    const Conditions c = conditionsOf(filter);
    // Sums sumpay1 as stored, without asShown, so basic can differ slightly from totalsOf. Pay
    // type codes sharing a name merge into one line.
    const QString sql = QStringLiteral("select c.name as payname,e.staff,e.staffname,count(*) as cnt,"
                                       "sum(i.sumpay1) as basic ")
                        + kJoins + c.whereClause()
                        + QStringLiteral(" group by c.name,e.staff,e.staffname order by c.name,e.staff");
    std::vector<SummaryRow> out;
    for (const Row &r : db.rows(sql, c.params()))
        out.push_back({r.text(QStringLiteral("payname")), r.text(QStringLiteral("staffname")),
                       r.integer(QStringLiteral("cnt")), payMoney::read(r.value(QStringLiteral("basic")))});
    return out;
}

void deleteRecord(const QString &empId, qint64 num)
{
    // Both values must match: a num belonging to another employee deletes nothing, and the caller
    // is not told.
    modMain::DbConn().exec(QStringLiteral("delete from TEIncome where empid=? and num=?"), {empId, num});
}

} // namespace modPayList
