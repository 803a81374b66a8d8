/*
 * Reads and changes single rows of TESalDuty and lists them joined with the employee's Temp row.
 * List and Sums take their conditions and join from the same two definitions, so one filter gives
 * both the same rows. Update, Delete and Register follow one order: open a transaction on
 * modMain::DbConn(), write the row, refresh the day's outing minutes, commit. Load, CountOfDay and
 * Recent only read, on the connection they are given.
 */
#include "desk/attendrecords/modEGoesDuty.h"

#include "core/employeeFilter.h"
#include "desk/attendcalc/modAtdCals.h"
#include "core/modCdLt.h"
#include "core/modMain.h"
#include "platform/input/stored.h"


namespace modEGoesDuty {

using platform::db::Connection;

namespace {

// The conditions use the aliases m and n, so they fit only a statement built on kJoin.
platform::db::Conditions listConditions(const ListFilter &f)
{
    platform::db::Conditions c;
    c.add(QStringLiteral("m.isview = 1"));
    // The bounds are compared as text, which gives date order because a work date is written
    // yyyy-mm-dd. They test moddate, so an outing that starts or ends on another date is listed
    // under its work date.
    c.add(QStringLiteral("m.moddate >= ?%1"), f.from);
    c.add(QStringLiteral("m.moddate <= ?%1"), f.to);
    desk::EmployeeFilter{f.state, f.staff, f.service, f.name}.addTo(c, QStringLiteral("n"));
    return c;
}

// Being an inner join, it leaves out an interval whose attid has no row in Temp, from the list and
// the sums alike.
const QString kJoin = QStringLiteral(" from TESalDuty m inner join Temp n on m.attid = n.empid ");

// The day's outing minutes after one of its intervals changed.
void refreshDay(const QString &empid, const QString &workDate)
{
    // Callers run this between their own write and their commit, so that the row and the day's
    // minutes are kept together or not at all.
    modAtdCals::SetGoesTime(empid, workDate, modCdLt::GetOutingRule());
}


} // namespace

std::vector<Entry> List(const platform::db::Reader &db, const ListFilter &filter)
{
    const auto c = listConditions(filter);
    std::vector<Entry> out;
    // Sorting by length first puts numbers held as text in numeric order: 2 comes before 10, where
    // plain text order would put 10 first. The final num keeps the order fixed for intervals with
    // equal go-out times.
    for (const auto &r : db.rows(QStringLiteral("select m.num, n.empid, n.name, n.staffname, m.moddate, m.outdate, "
                                                "m.outtime, m.insdate, m.instime, m.memo, m.jobtime") +
                                     kJoin + c.whereClause() +
                                     QStringLiteral(" order by length(n.empid), n.empid, m.outdate, m.outtime, m.num"),
                                 c.params()))
        out.push_back({r.integer(QStringLiteral("num")), r.text(QStringLiteral("empid")), r.text(QStringLiteral("name")),
                       r.text(QStringLiteral("staffname")), r.text(QStringLiteral("moddate")),
                       r.text(QStringLiteral("outdate")), r.text(QStringLiteral("outtime")),
                       r.text(QStringLiteral("insdate")), r.text(QStringLiteral("instime")), r.text(QStringLiteral("memo")),
                       r.integer(QStringLiteral("jobtime"))});
    return out;
}

std::vector<DeptSum> Sums(const platform::db::Reader &db, const ListFilter &filter)
{
    const auto c = listConditions(filter);
    std::vector<DeptSum> out;
    // An interval without a return counts as a record too. The coalesce gives 0 for a department
    // whose jobtime values are all null, and a filter that matches nothing gives an empty result,
    // not a row of zeros.
    for (const auto &r : db.rows(QStringLiteral("select n.staffname as staffname, count(*) as records, "
                                                "coalesce(sum(m.jobtime), 0) as minutes") +
                                     kJoin + c.whereClause() +
                                     QStringLiteral(" group by n.staffname order by n.staffname"),
                                 c.params()))
        out.push_back({r.text(QStringLiteral("staffname")), int(r.integer(QStringLiteral("records"))),
                       r.integer(QStringLiteral("minutes"))});
    return out;
}

std::optional<Outing> Load(Connection &conn, const QString &empid, qint64 num)
{
    // There is no isview condition, so a row that List and Recent leave out is still found here.
    // The number must belong to this employee.
    const auto rows = conn.rows(QStringLiteral("select moddate, outdate, outtime, insdate, instime, memo, defset, jobtime "
                                               "from TESalDuty where attid = ? and num = ?"),
                                {empid, num});
    if (rows.empty())
        return std::nullopt;
    const auto &r = rows.front();
    // The fields are filled by position, so the order of Outing's members must stay as it is here
    // and in Recent; swapping two texts would still compile.
    return Outing{r.text(QStringLiteral("moddate")), r.text(QStringLiteral("outdate")), r.text(QStringLiteral("outtime")),
                  r.text(QStringLiteral("insdate")), r.text(QStringLiteral("instime")), r.text(QStringLiteral("memo")),
                  int(r.integer(QStringLiteral("defset"))), r.integer(QStringLiteral("jobtime"))};
}

bool ReturnsBeforeGoOut(const OutingInput &in)
{
    if (in.outTime.isEmpty() || in.returnTime.isEmpty())
        return false;
    const auto back = platform::input::storedMoment(in.returnDate, in.returnTime);
    const auto out = platform::input::storedMoment(in.outDate, in.outTime);
    // Equal minutes are not earlier: out at 14:00 and back at 14:00 gives false, back at 13:59 the
    // same day gives true. A moment that cannot be read also gives false, so false does not prove
    // that both times are valid.
    return back && out && back->minute() < out->minute();
}

bool Update(const QString &empid, qint64 num, const OutingInput &in)
{
    Connection &conn = modMain::DbConn();
    platform::db::Transaction tx(conn);
    int changed = 0;
    // Without a return time, the return columns stay out of the statement and returnDate is
    // ignored: a stored return of 14:47 survives a corrected go-out. The minutes are written as
    // given, not worked out from the times.
    if (in.returnTime.isEmpty())
        changed = conn.exec(QStringLiteral("update TESalDuty set outdate = ?1, outtime = ?2, outpart = '3', jobtime = ?3, "
                                           "memo = ?4, moddate = ?5 where attid = ?6 and num = ?7"),
                            {in.outDate, in.outTime, in.minutes, in.memo.trimmed(), in.workDate, empid, num});
    else
        changed = conn.exec(QStringLiteral("update TESalDuty set outdate = ?1, outtime = ?2, outpart = '3', insdate = ?3, "
                                           "instime = ?4, inspart = '4', jobtime = ?5, memo = ?6, moddate = ?7 "
                                           "where attid = ?8 and num = ?9"),
                            {in.outDate, in.outTime, in.returnDate, in.returnTime, in.minutes, in.memo.trimmed(),
                             in.workDate, empid, num});
    if (changed == 0)
        return false;
    refreshDay(empid, in.workDate);
    tx.commit();
    return true;
}

void Delete(const QString &empid, qint64 num, const QString &workDate)
{
    Connection &conn = modMain::DbConn();
    platform::db::Transaction tx(conn);
    // The row is removed, not hidden through isview. The work date comes from the caller and is
    // not checked against the row, so it must be the row's own moddate for the right day to be
    // refreshed.
    conn.exec(QStringLiteral("delete from TESalDuty where attid = ? and num = ?"), {empid, num});
    refreshDay(empid, workDate);
    tx.commit();
}

int CountOfDay(Connection &conn, const QString &empid, const QString &workDate)
{
    // Hidden rows count as well, so the result can be higher than the number of intervals List
    // shows for that day.
    return int(conn.scalar(QStringLiteral("select count(*) from TESalDuty where attid = ? and moddate = ?"),
                           {empid, workDate})
                   .toLongLong());
}

void Register(const QString &empid, const OutingInput &in)
{
    Connection &conn = modMain::DbConn();
    platform::db::Transaction tx(conn);
    const bool back = !in.returnTime.isEmpty();
    // Parameter 2 fills both moddate and outdate, so workDate in the input is not read. Without a
    // return time the return date is dropped even when given. Columns not named here, defset among
    // them, are left to the table.
    conn.exec(QStringLiteral("insert into TESalDuty (attid, moddate, outdate, outtime, outpart, insdate, instime, inspart, "
                             "jobtime, memo) values (?1, ?2, ?2, ?3, '3', ?4, ?5, ?6, ?7, ?8)"),
              {empid, in.outDate, in.outTime, back ? in.returnDate : QString(), back ? in.returnTime : QString(),
               back ? QStringLiteral("4") : QString(), in.minutes, in.memo.trimmed()});
    refreshDay(empid, in.outDate);
    tx.commit();
}

std::vector<Outing> Recent(Connection &conn, const QString &empid, const QString &since)
{
    std::vector<Outing> out;
    // Intervals of every defset come back together, with no upper date limit; the caller tells the
    // kinds apart by the defset field.
    for (const auto &r : conn.rows(QStringLiteral("select moddate, outdate, outtime, insdate, instime, memo, defset, jobtime "
                                                  "from TESalDuty where isview = 1 and attid = ? and moddate >= ? "
                                                  "order by moddate, outdate, outtime, num"),
                                   {empid, since}))
        out.push_back({r.text(QStringLiteral("moddate")), r.text(QStringLiteral("outdate")), r.text(QStringLiteral("outtime")),
                       r.text(QStringLiteral("insdate")), r.text(QStringLiteral("instime")), r.text(QStringLiteral("memo")),
                       int(r.integer(QStringLiteral("defset"))), r.integer(QStringLiteral("jobtime"))});
    return out;
}

} // namespace modEGoesDuty
