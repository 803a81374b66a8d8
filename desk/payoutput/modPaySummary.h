// Pay summaries: the records of a pay month per employee, and the employees of a day per group
// (department name, employee type name or pay type) with the sums of their pay records in a
// window of days, one month or month after month. Every sum is 64-bit.
#pragma once

#include "desk/paycalc/modPayList.h"
#include "platform/db/db.h"

#include <QString>

#include <array>
#include <vector>

namespace modPaySummary {

using payMoney::Tenths;

struct EmployeeRow {
    QString empid, staffname, name, payname, indate, endate, memo;
    qint64 workdate = 0;
    std::array<Tenths, 7> sumpay{};   // [1] .. [6]
};
// The month's records of the filter (workplace and pay type of the record; department, type
// and name of the employee), ordered by department name and employee number.
std::vector<EmployeeRow> byEmployee(const modPayList::PayFilter &filter);

enum class Grouping { Department = 0, EmployeeType = 1, PayType = 2 };

struct GroupRow {
    QString key;   // department name, employee type name, or the pay type code
    qint64 count = 0;
    qint64 workdate = 0;
    std::array<Tenths, 7> sumpay{};
};

struct GroupQuery {
    Grouping grouping = Grouping::Department;
    QString employedOn;    // the day an employee must be employed on, "yyyy-mm-dd"
    QString recordsFrom;   // pay records with insdate on or after this day
    QString recordsBefore; // and before this day
    QString compcode;      // the employee's workplace; empty: any
    QString paytype;       // the employee's pay type; empty: any
};
// One row per group of the employees employed on the day whose employee type has a code row,
// each counted once per pay record in the window (once without one), ordered by the group.
std::vector<GroupRow> byGroup(const platform::db::Reader &db, const GroupQuery &query);

// The totals of group rows: each amount added as its line shows it.
GroupRow totalOf(const std::vector<GroupRow> &rows);

struct MonthBlock {
    QString monthStart;   // "yyyy-mm-dd"
    std::vector<GroupRow> rows;
};
// For every calendar month from the month of from to the month of to: the groups employed on
// the month's last day with their records from its first day up to (not including) its last.
// Every month is read from the one file of db.
std::vector<MonthBlock> byPeriod(const platform::db::Reader &db, const QString &from, const QString &to,
                                 Grouping grouping, const QString &compcode, const QString &paytype);

} // namespace modPaySummary
