/*
 * Lists, counts, registers, changes and deletes the TEAttend rows that mark a day off (holdate) or
 * an absence (mindate). List and Totals build their conditions in one shared function, so both see
 * the same rows for a filter. Registration runs through PeriodRegistration: add writes one
 * employee's days as one row of the batch run, and end commits what is still open. The remaining
 * functions work on one employee directly over the connection, without a batch.
 */
#include "desk/attendrecords/modEAbsence.h"

#include "core/employeeFilter.h"
#include "core/modError.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace modEAbsence {

using platform::db::Connection;

namespace {

// The join and conditions the list and its totals share.
platform::db::Conditions listConditions(const ListFilter &f)
{
    platform::db::Conditions c;
    c.add(QStringLiteral("m.isview = 1"));
    // Keeps rows with either flag set: 1 + 0 passes, while an ordinary day with 0 + 0 drops out. A
    // null in either column makes the sum null, which also drops the row.
    c.add(QStringLiteral("m.holdate + m.mindate > 0"));
    // Dates are compared as text, which follows the calendar only because they are all written
    // "yyyy-mm-dd".
    c.add(QStringLiteral("m.attdate >= ?%1"), f.from);
    c.add(QStringLiteral("m.attdate <= ?%1"), f.to);
    desk::EmployeeFilter{-1, f.staff, f.service, f.name}.addTo(c, QStringLiteral("n"));
    // Kind::None adds no condition here, so days off and absences are listed together.
    if (f.kind == Kind::DayOff)
        c.add(QStringLiteral("m.holdate = 1"));
    else if (f.kind == Kind::Absence)
        c.add(QStringLiteral("m.mindate = 1"));
    if (!f.reason.isEmpty())
        c.add(QStringLiteral("m.attetc = ?%1"), f.reason);
    return c;
}

const QString kJoin = QStringLiteral(" from TEAttend m inner join Temp n on n.empid = m.attid ");

int rowsOfDay(Connection &conn, const QString &empid, const QString &day)
{
    return int(conn.scalar(QStringLiteral("select count(*) from TEAttend where attid = ? and attdate = ?"), {empid, day})
                   .toLongLong());
}

} // namespace

QString KindText(int holdate, int mindate)
{
    // The day-off flag is tested first, so a row with both flags set reads as a day off.
    if (holdate == 1)
        return QStringLiteral("휴무");
    if (mindate == 1)
        return QStringLiteral("결근");
    return QStringLiteral("정근");
}

std::vector<Entry> List(const platform::db::Reader &db, const ListFilter &filter)
{
    const auto c = listConditions(filter);
    std::vector<Entry> out;
    // Employee numbers are text. Sorting by length first puts "9" before "10", which plain text
    // order would reverse.
    for (const auto &r : db.rows(QStringLiteral("select n.empid, n.name, n.staffname, m.attdate, m.holdate, m.mindate, "
                                                "m.attetc") +
                                     kJoin + c.whereClause() +
                                     QStringLiteral(" order by m.attdate, length(n.empid), n.empid"),
                                 c.params()))
        out.push_back({r.text(QStringLiteral("empid")), r.text(QStringLiteral("name")), r.text(QStringLiteral("staffname")),
                       r.text(QStringLiteral("attdate")),
                       KindText(int(r.integer(QStringLiteral("holdate"))), int(r.integer(QStringLiteral("mindate")))),
                       r.text(QStringLiteral("attetc"))});
    return out;
}

std::vector<ReasonCount> Totals(const platform::db::Reader &db, const ListFilter &filter)
{
    const auto c = listConditions(filter);
    std::vector<ReasonCount> out;
    for (const auto &r : db.rows(QStringLiteral("select m.attetc as reason, count(*) as days") + kJoin + c.whereClause() +
                                     QStringLiteral(" group by m.attetc order by m.attetc"),
                                 c.params()))
        out.push_back({r.text(QStringLiteral("reason")), int(r.integer(QStringLiteral("days")))});
    return out;
}

int DeleteDay(Connection &conn, const QString &empid, const QString &day)
{
    return conn.exec(QStringLiteral("delete from TEAttend where attid = ? and attdate = ?"), {empid, day});
}

namespace {

void registerDays(Connection &conn, const Registration &request, RegistrationRun &run)
{
    // The caller's run may hold values from an earlier employee. The count and day start afresh,
    // while skips is left alone and only appended to.
    run.written = 0;
    run.day.clear();
    const QDate hired = modError::ParseDate(request.hireDate);
    if (!hired.isValid())
        throw std::invalid_argument("입사일자를 읽을 수 없습니다: " + request.hireDate.toStdString());
    QDate day = modError::ParseDate(request.from);
    const QDate last = modError::ParseDate(request.to);
    // Days before the hire date are passed over without a skip entry: with a period from
    // 2024-03-01 and a hire date of 2024-03-10, the first day looked at is the 10th.
    if (hired > day)
        day = hired;
    // Hired 2024-04-01 with a period ending 2024-03-31 leaves no day to write, so the employee
    // gets one skip with an empty day and no transaction is opened.
    if (day > last) {
        run.skips.push_back({QString(), QStringLiteral("입사일자 확인")});
        return;
    }
    const bool dayOff = request.kind == Kind::DayOff;
    platform::db::Transaction tx(conn);
    // Counted locally and handed to run.written only after the commit, so an insert that throws
    // halfway leaves the reported count at 0.
    int written = 0;
    auto insert = conn.prepare(QStringLiteral(
        "insert into TEAttend (attid, attdate, atttime, attpart, holdate, mindate, defset, attetc, timekey, moddate) "
        "values (?1, ?2, '00:00:00', '11', ?3, ?4, 1, ?5, ?6, ?7)"));
    for (; day <= last; day = day.addDays(1)) {
        // Set before the day is touched, so a failure in the check or the insert can be reported
        // with its date.
        run.day = modError::DateText(day);
        // Counts rows of every kind, with no test of isview, so an existing attendance record is
        // never joined by a second row here.
        if (rowsOfDay(conn, request.empid, run.day) > 0) {
            run.skips.push_back({run.day, QStringLiteral("근무기록 존재")});
            continue;
        }
        // A prepared statement has to be reset after each execution before new values can be bound
        // to it.
        insert.reset();
        // A day off binds holdate 1, mindate 0 and timekey "10"; an absence binds 0, 1 and "20".
        // Exactly one flag is set, which is what the list conditions and KindText rely on.
        insert.bindAll({request.empid, run.day, dayOff ? 1 : 0, dayOff ? 0 : 1, request.reason,
                        dayOff ? QStringLiteral("10") : QStringLiteral("20"), run.day + QStringLiteral(" 00:00:01")});
        insert.execute();
        ++written;
    }
    tx.commit();
    run.written = written;
}

} // namespace

PeriodRegistration::PeriodRegistration(Connection &conn, platform::db::RunOptions options)
    : Run(conn, std::move(options)), m_conn(conn)
{
}

void PeriodRegistration::add(const Registration &request, RegistrationRun &run)
{
    try {
        // The lambda's result, the days written for this employee, is what the batch receives as
        // the row's count.
        batch().row(request.empid, [&] {
            registerDays(m_conn, request, run);
            return run.written;
        });
    } catch (const std::exception &) {
        // The failure may come from the batch after registerDays has already set the count, so it
        // is cleared here before the exception goes on to the caller.
        run.written = 0;
        throw;
    }
}

// failure is assigned only when the commit failed, so the caller passes it in empty; stopped is
// overwritten on every call.
void PeriodRegistration::end(QString &failure, std::optional<QString> &stopped)
{
    const platform::db::RowEnd ended = platform::db::CommitRun(batch(), true);
    if (ended.failure)
        failure = ended.failure->text;
    stopped = ended.stopped;
}

QString EmployeeName(Connection &conn, const QString &empid)
{
    return conn.scalar(QStringLiteral("select name from Temp where empid = ?"), {empid}).toString();
}

std::vector<Day> EmployeeDays(Connection &conn, const QString &empid, const QString &from, const QString &to)
{
    std::vector<Day> out;
    // Unlike DeleteDay and ChangeDay, which match on employee and date alone, this reads only rows
    // with isview 1.
    for (const auto &r : conn.rows(QStringLiteral("select attdate, holdate, mindate, attetc from TEAttend where isview = 1 "
                                                  "and attid = ? and holdate + mindate > 0 and attdate >= ? and "
                                                  "attdate <= ? order by attdate"),
                                   {empid, from, to})) {
        const int hol = int(r.integer(QStringLiteral("holdate")));
        const int min = int(r.integer(QStringLiteral("mindate")));
        out.push_back({r.text(QStringLiteral("attdate")),
                       hol > 0 ? QStringLiteral("휴무") : min > 0 ? QStringLiteral("결근") : QString(),
                       r.text(QStringLiteral("attetc"))});
    }
    return out;
}

bool ChangeDay(Connection &conn, const QString &empid, const QString &day, Kind kind, const QString &reason)
{
    const bool dayOff = kind == Kind::DayOff;
    // The values bind by position, so the list must keep the order of ?1 to ?7; day is used twice,
    // inside moddate and as the key. The changed-row count decides the result: no matching row
    // gives 0 and so false, and nothing is inserted.
    return conn.exec(QStringLiteral("update TEAttend set timekey = ?1, atttime = '00:00:00', holdate = ?2, mindate = ?3, "
                                    "alptime = 0, jobtime = 0, gostime = 0, lattime = 0, eartime = 0, ovetime = 0, "
                                    "alltime = 0, etctime = 0, spatime = 0, plstime = 0, defset = 1, attetc = ?4, "
                                    "moddate = ?5 where attid = ?6 and attdate = ?7"),
                     {dayOff ? QStringLiteral("10") : QStringLiteral("20"), dayOff ? 1 : 0, dayOff ? 0 : 1, reason,
                      day + QStringLiteral(" 00:00:01"), empid, day}) > 0;
}

} // namespace modEAbsence
