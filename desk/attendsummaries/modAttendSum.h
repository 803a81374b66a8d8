// The attendance summaries: the ten measures that sum the daily attendance rows of a period
// (each as a day count and a sum), totalled per employee, per department or employee type, and
// per calendar month, with the cell texts each summary shows. A summary read in several statements
// reads them all in the one read it is handed; the queries throw platform::db::DbError on a
// database failure.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace modAttendSum {

// The measures in the order every summary shows them.
enum Measure { Lat, Ear, Job, Ove, Etc, Spa, Spo, Pls, Hol, Min };
constexpr int MeasureCount = 10;

// Day counts (how many day rows have the measure) and sums (minutes; for days off and
// absences the sum of the day flags), by Measure.
struct Measures {
    std::array<qint64, MeasureCount> days{};
    std::array<qint64, MeasureCount> sums{};
    // The chosen member of every pair: day counts or sums.
    const std::array<qint64, MeasureCount> &values(bool dayCounts) const { return dayCounts ? days : sums; }
};

// The column headings of the measures, with the term names in force.
QStringList measureHeaders();
// The list-column flag of each measure's column (1 shows, 0 hides) from the standard setting
// 'D': lateness A2, early leave A3, regular work A6, overtime A7, night A9, both holiday
// columns A8; the last three always show. Without the row every measure shows.
std::array<int, MeasureCount> measureFlags();

// Search choices shared by the summaries.
struct Filter {
    int state = 1;     // Temp.isview: 1 current, 0 retired
    QString staff;     // department code, empty for all
    QString service;   // employee-type code, empty for all
    QString start;     // "yyyy-mm-dd", both ends included
    QString end;
};

// ---- Per employee -------------------------------------------------------------------------

// Employees with at least one current attendance row in the period, ordered by department
// name, then by the length of the number and the number.
struct EmployeeLine {
    QString empid;
    QString staffName;
    QString name;
    Measures m;
};
std::vector<EmployeeLine> employeeSummary(const Filter &filter);

// ---- Per group ----------------------------------------------------------------------------

enum class Grouping { Department, EmployeeType };

struct GroupLine {
    QString code;   // Temp.staff or Temp.service
    Measures m;
    qint64 heads = 0;   // headCount() on the filter's end
};
// Groups with at least one current attendance row in the period, by code.
std::vector<GroupLine> groupSummary(const platform::db::Reader &db, const Filter &filter, Grouping grouping);
// Every group with an employee who passes the filter, whether or not it has attendance in the
// period (its measures are then 0), by code.
std::vector<GroupLine> blockSummary(const platform::db::Reader &db, const Filter &filter, Grouping grouping);
// Employees of the group (by code) employed on date, whatever the filter.
int headCount(const platform::db::Reader &db, Grouping grouping, const QString &code, const QString &date);

// The calendar months of a period: the first starts on start, the last ends on end. None when
// end's month lies before start's.
struct Block {
    QString start;
    QString end;
};
std::vector<Block> monthBlocks(const QString &start, const QString &end);
// The blockSummary of each calendar month of the filter's period (monthBlocks), each month's
// figures and head counts from the one file of db.
struct MonthSummary {
    Block block;
    std::vector<GroupLine> lines;
};
std::vector<MonthSummary> periodSummary(const platform::db::Reader &db, const Filter &filter, Grouping grouping);
// "yy년mm월" of a date.
QString monthLabel(const QString &date);

// ---- Cell texts ---------------------------------------------------------------------------

// The minutes a time cell shows (modError::FormatMinutes): nothing for none or less, and in
// decimal hours the whole tenths of an hour they round to. Totals add these, so that a total
// equals the sum of the cells it closes.
qint64 shownMinutes(qint64 minutes, bool decimal);
// The amount of value a line's cell shows: shownMinutes for the time measures, else value.
qint64 shownValue(int measure, qint64 value, bool dayCounts, bool decimal);

// The per-employee summary: an employee line, and a subtotal or grand-total line.
QString employeeCell(int measure, qint64 value, bool dayCounts, bool decimal);
QString totalCell(int measure, qint64 total, bool dayCounts, bool decimal);
// The department summary: a group line or the total line.
QString groupCell(int measure, qint64 value, bool dayCounts, bool decimal);
// The period summary: a group row, and a block's subtotal row. Minutes show as whole hours,
// so a subtotal adds the hours its rows show (periodShown), not their minutes.
qint64 periodShown(int measure, qint64 value, bool dayCounts);
QString periodCell(int measure, qint64 value, bool dayCounts);
QString periodTotalCell(int measure, qint64 shownTotal);
// Minutes as whole hours, halves away from zero.
qint64 roundedHours(qint64 minutes);

} // namespace modAttendSum
