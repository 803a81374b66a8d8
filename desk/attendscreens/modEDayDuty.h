// One working day of the whole workplace: every employee employed on the day with the day's
// attendance record (or none), and per department the number of staff and of each kind of
// record.
#pragma once

#include "desk/attendscreens/modDutyRows.h"

#include <QString>

#include <array>
#include <vector>

namespace modEDayDuty {

// The record kinds of the list's first search combo, by position.
enum class Kind { All, Present, Missing, EarlyArrival, Late, Overtime, Night, DayOff, Absence };

struct Filter {
    QString day;        // "yyyy-mm-dd"
    Kind kind = Kind::All;
    QString staff;      // six-character codes; empty for all
    QString service;
    QString name;       // part of the name, taken literally; empty for all
};

struct Line {
    QString empid;
    QString name;
    QString staffname;
    QString statname;
    bool hasRecord = false;
    modDutyRows::DayRecord record;
};

// Employees employed on the day (hired by then and in service, or retired on or after it),
// each with the day's current record, by the length of the number and the number. The kind
// tests the record's stored columns. Throws DbError.
std::vector<Line> List(const platform::db::Reader &db, const Filter &filter);

// Per department (by name) of the employees employed on the day, whatever the list's filter.
struct DeptCount {
    QString staffname;
    int staff = 0;          // CN: employees
    int arrived = 0;        // A0: records with an arrival time (days off and absences too)
    int departed = 0;       // A1
    int late = 0;           // A2
    int earlyLeave = 0;     // A3
    int outside = 0;        // A4
    int earlyArrival = 0;   // A5
    int regular = 0;        // A6
    int special = 0;        // A7
    int overtime = 0;       // A8
    int night = 0;          // A9
    int dayOff = 0;         // AA
    int absence = 0;        // AB
    int weekly = 0;         // AC
};
std::vector<DeptCount> Counts(const platform::db::Reader &db, const QString &day);

// The department grid's columns 3 to 17 for one department (column 5 blank as 0).
std::array<int, 15> DeptCells(const DeptCount &c);
// The workplace totals of the count grid, rows 1 to 13.
std::array<int, 13> Totals(const std::vector<DeptCount> &counts);

} // namespace modEDayDuty
