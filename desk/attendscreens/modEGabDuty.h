// Attendance over any period: the day records grouped by employee or by work day with a
// subtotal after each group, and how often each reason occurs per department.
#pragma once

#include "desk/attendscreens/modDutyRows.h"

#include <QString>

#include <vector>

namespace modEGabDuty {

// The record kinds of the first search combo, by position.
enum class Kind { All, EarlyArrival, Late, Overtime, Night, Special, DayOff, Absence };

struct Filter {
    QString from;       // "yyyy-mm-dd", both days included
    QString to;
    Kind kind = Kind::All;
    QString staff;      // six-character codes; empty for all
    QString service;
    QString name;       // part of the name, taken literally
    bool byDay = false; // group by work day instead of by employee
};

struct Entry {
    QString empid;
    QString name;
    QString staffname;
    modDutyRows::DayRecord record;
};

// The current records of the period with their employees (retired ones too), by department,
// then employee and day (or day and employee). Throws DbError.
std::vector<Entry> List(const platform::db::Reader &db, const Filter &filter);

// One line of the grouped list: a record, or the subtotal of the group before it.
struct Line {
    bool subtotal = false;
    bool showKeys = false;          // a record line that writes number, department and name
    const Entry *entry = nullptr;   // record lines
    modDutyRows::Minutes sums{};    // subtotal lines
    int workedDays = 0;
};
// Groups entries (in List's order) by employee or by day: a subtotal line after every change of
// the group key and at the end. By employee only a group's first line shows the keys.
std::vector<Line> Group(const std::vector<Entry> &entries, bool byDay);

struct ReasonCount {
    QString staffname;
    QString reason;
    int days = 0;
};
// Records with a reason in the period per department and reason, under the employee filter
// (name, department, employee type) but not the record kind.
std::vector<ReasonCount> Reasons(const platform::db::Reader &db, const Filter &filter);

} // namespace modEGabDuty
