// The monthly attendance grid: one block of rows per employee, one row per chosen row kind, one
// column per day with the day's time, minutes or symbol, and each row's total. Also the stored
// standing choice of row kinds. Runs on modMain::DbConn() and throws platform::db::DbError.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace modMonthGrid {

// Row kinds, in list order.
enum Kind { Arrival, Departure, Work, Late, Early, Overtime, Night, Holiday, DayOff, Remark };
constexpr int KindCount = 10;
constexpr int MaxDays = 31;

// The list texts of the row kinds, with the term names in force.
QStringList kindNames();
// The digits of the chosen kinds in list order ("023"); the block height is its length.
QString kindString(const std::array<bool, KindCount> &chosen);

// The standing choice: kind 0 always, kinds 1 to 9 as the 'S' row holds them (none without it).
std::array<bool, KindCount> standingChoice();
// Stores kinds 1 to 9 in the 'S' row (adding it with userId the first time).
void storeChoice(const std::array<bool, KindCount> &chosen, const QString &userId);

// Search choices of the employee list.
struct Filter {
    int state = 1;
    QString staff;
    QString service;
};
struct Employee {
    QString empid;
    QString staffName;
    QString name;
};
// Employees who pass the filter, by the length of the number, then the number.
std::vector<Employee> employees(const platform::db::Reader &db, const Filter &filter);

// One current attendance day.
struct Day {
    QString attdate;
    QString atttime;
    QString endtime;
    QString attetc;
    qint64 work = 0;      // regular work as the summaries count it
    qint64 late = 0;
    qint64 early = 0;
    qint64 overtime = 0;  // with the early arrival
    qint64 night = 0;
    qint64 holiday = 0;   // less the outside-work minutes
    qint64 dayOff = 0;
    qint64 absent = 0;
    qint64 weekly = 0;
};
std::vector<Day> days(const platform::db::Reader &db, const QString &empid, const QString &start, const QString &end);


// One row of a block: the day cells from the start date on, the weekly-holiday figure (on the
// regular-work row only), the total, and which day cells show red.
struct BlockRow {
    int kind = 0;
    std::array<QString, MaxDays> cells;
    std::array<bool, MaxDays> red{};
    QString weekly;
    QString total;
};
// The block of an employee's days for the chosen kinds. dayColumns days from start have a
// column; days after them are left out. symbols: day symbols instead of times and minutes;
// decimal: minutes as decimal hours. An employee without days gets empty totals.
std::vector<BlockRow> block(const std::vector<Day> &days, const QString &start, int dayColumns, const QString &kinds,
                            bool symbols, bool decimal);

// An employee of the grid with his block.
struct EmployeeBlock {
    Employee employee;
    std::vector<BlockRow> rows;
};
// The block (as block()) of each employee who passes the filter (as employees()), of his days from
// start to end (as days()), all read from the one file of db: a file moved over the working file's
// name meanwhile changes none of them, and the next read reads the file at the name.
std::vector<EmployeeBlock> monthBlocks(const platform::db::Reader &db, const Filter &filter, const QString &start,
                                       const QString &end, int dayColumns, const QString &kinds, bool symbols,
                                       bool decimal);

// The header of the day column of date: "01(일)".
QString dayHeader(const QString &date);

} // namespace modMonthGrid
