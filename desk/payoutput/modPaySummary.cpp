/*
 * Reads pay summaries from the database and adds them up. byEmployee lists single records, while
 * byGroup lets SQL count and sum per group. byPeriod calls byGroup once per calendar month, and
 * totalOf folds group rows into one total row. Amounts pass through payMoney::read into slots 1 to
 * 6 of sumpay, leaving slot 0 unused.
 */
#include "desk/payoutput/modPaySummary.h"

#include "core/modError.h"
#include "core/modMain.h"

namespace modPaySummary {

using platform::db::Row;

std::vector<EmployeeRow> byEmployee(const modPayList::PayFilter &filter)
{
    // isview=1 is tested on the record, not on the employee, so pay of someone who has since left
    // is still listed. The inner joins drop a record whose employee or pay type code has no row.
    // Ordering by length before the number itself puts 999 ahead of 1001, which plain text order
    // would reverse.
    platform::db::Conditions c;
    c.add(QStringLiteral("i.isview=1"));
    filter.addTo(c);
    const QString sql = QStringLiteral("select i.empid,e.staffname,e.name,c.name as payname,e.insdate as indate,"
                                       "e.enddate as endate,i.memo,i.workdate,i.sumpay1,i.sumpay2,i.sumpay3,"
                                       "i.sumpay4,i.sumpay5,i.sumpay6 from TEIncome i join Temp e on i.empid=e.empid "
                                       "join TCode c on substr(i.paytype,1,3)=c.mcode and substr(i.paytype,4,3)=c.scode ")
                        + c.whereClause() + QStringLiteral(" order by e.staffname,length(i.empid),i.empid,i.num");
    std::vector<EmployeeRow> out;
    for (const Row &r : modMain::DbConn().rows(sql, c.params())) {
        EmployeeRow e;
        e.empid = r.text(QStringLiteral("empid"));
        e.staffname = r.text(QStringLiteral("staffname"));
        e.name = r.text(QStringLiteral("name"));
        e.payname = r.text(QStringLiteral("payname"));
        e.indate = r.text(QStringLiteral("indate"));
        e.endate = r.text(QStringLiteral("endate"));
        e.memo = r.text(QStringLiteral("memo"));
        e.workdate = r.integer(QStringLiteral("workdate"));
        for (int k = 1; k <= 6; ++k)
            e.sumpay[k] = payMoney::read(r.value(QStringLiteral("sumpay%1").arg(k)));
        out.push_back(e);
    }
    return out;
}

std::vector<GroupRow> byGroup(const platform::db::Reader &db, const GroupQuery &q)
{
    // A column name cannot be bound as a parameter, so the grouping picks one of three fixed names
    // that goes into the SQL text.
    const QString key = q.grouping == Grouping::Department     ? QStringLiteral("e.staffname")
                        : q.grouping == Grouping::EmployeeType ? QStringLiteral("c.name")
                                                               : QStringLiteral("e.paytype");
    // The values follow the question marks in the text: two for the record window inside the
    // subquery, then three for the employment test. A new placeholder needs its value at the same
    // position.
    std::vector<QVariant> params{q.recordsFrom, q.recordsBefore, q.employedOn, q.employedOn, q.employedOn};
    // The window sits inside the left-joined subquery, so an employee without records in it stays
    // as one row and counts once; in the outer where clause it would remove that employee. An
    // employee with isview=0 counts up to and including the end date, and one without an end date
    // is given a far future one. Other isview values than 0 and 1 are left out.
    QString sql = QStringLiteral(
                      "select %1 as grp,count(*) as cnt,sum(x.workdate) as workdate,sum(x.sumpay1) as sumpay1,"
                      "sum(x.sumpay2) as sumpay2,sum(x.sumpay3) as sumpay3,sum(x.sumpay4) as sumpay4,"
                      "sum(x.sumpay5) as sumpay5,sum(x.sumpay6) as sumpay6 from Temp e "
                      "left join (select empid,workdate,sumpay1,sumpay2,sumpay3,sumpay4,sumpay5,sumpay6 from TEIncome "
                      "where insdate>=? and insdate<?) x on e.empid=x.empid "
                      "join TCode c on substr(e.service,1,3)=c.mcode and substr(e.service,4,3)=c.scode "
                      "where ((e.insdate<=? and e.isview=1) or (e.isview=0 and e.insdate<=? and "
                      "? <= case when e.enddate<>'' then e.enddate else '9999-01-31' end)) ")
                      .arg(key);
    // Each optional condition adds its text and its value together, which keeps placeholders and
    // parameters in step.
    if (!q.compcode.isEmpty()) {
        sql += QStringLiteral("and e.compcode=? ");
        params.push_back(q.compcode);
    }
    if (!q.paytype.isEmpty()) {
        sql += QStringLiteral("and e.paytype=? ");
        params.push_back(q.paytype);
    }
    sql += QStringLiteral("group by %1 order by %1").arg(key);
    std::vector<GroupRow> out;
    for (const Row &r : db.rows(sql, params)) {
        GroupRow g;
        g.key = r.text(QStringLiteral("grp"));
        g.count = r.integer(QStringLiteral("cnt"));
        g.workdate = r.integer(QStringLiteral("workdate"));
        for (int k = 1; k <= 6; ++k)
            g.sumpay[k] = payMoney::read(r.value(QStringLiteral("sumpay%1").arg(k)));
        out.push_back(g);
    }
    return out;
}

GroupRow totalOf(const std::vector<GroupRow> &rows)
{
    GroupRow t;
    for (const GroupRow &r : rows) {
        t.count += r.count;
        t.workdate += r.workdate;
        // Amounts are rounded before they are added, so the total agrees with the lines above it;
        // counts and days are added as they are.
        for (int k = 1; k <= 6; ++k)
            t.sumpay[k] += payMoney::asShown(r.sumpay[k]);
    }
    return t;
}

std::vector<MonthBlock> byPeriod(const platform::db::Reader &db, const QString &from, const QString &to,
                                 Grouping grouping, const QString &compcode, const QString &paytype)
{
    std::vector<MonthBlock> blocks;
    // Both ends are moved to the first of their month, so 2005-02-10 to 2005-04-05 gives blocks
    // for February, March and April.
    QDate month = modError::ParseDate(modError::FirstDayOfMonth(from));
    const QDate last = modError::ParseDate(modError::FirstDayOfMonth(to));
    // An invalid QDate compares as earlier than a valid one, so without the isValid test a bad
    // start would enter the loop.
    for (; month.isValid() && month <= last; month = month.addMonths(1)) {
        const QString start = modError::DateText(month);
        const QString end = modError::DateText(month.addMonths(1).addDays(-1));
        // The fields go in declaration order: end is first the day of employment and then the open
        // end of the record window. For March 2005 that is employment on 03-31 and records from
        // 03-01 to before 03-31.
        blocks.push_back({start, byGroup(db, {grouping, end, start, end, compcode, paytype})});
    }
    return blocks;
}

} // namespace modPaySummary
