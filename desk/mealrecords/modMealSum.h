// The meal summaries and record lists: each query returns plain rows with the nine meal-kind
// values, and the row builders add the subtotal and total rows the screens show.
#pragma once

#include "desk/mealrecords/modMealKinds.h"
#include "platform/db/db.h"

#include <QString>

#include <vector>

namespace modMealSum {

using modMealKinds::Kinds;
using modMealKinds::Measure;
using modMealKinds::Values;

// Which meal records count: their dates (inclusive) and, when not empty, one meal kind and one
// menu.
struct MealFilter {
    QString from;
    QString to;
    QString mealCode;
    QString menuCode;
};
// Which employees count: department and employee-type codes and part of the name; empty for all.
struct EmployeeFilter {
    QString staff;
    QString service;
    QString name;
};

enum class RowKind { Data, Subtotal, Total };

// A row as the summaries and the period list show it.
struct Line {
    RowKind kind = RowKind::Data;
    QString key1;        // first text column (employee number, month label, label of a (sub)total)
    QString key2;        // department name, ...
    QString key3;        // employee name, ...
    QString key4;        // meal date on the period list
    qint64 head = 0;     // head count or number of rows
    Values values;
    qint64 recordNum = 0;
};

// Per employee (employed on the last day), department subtotals and the grand total.
// The last two lines are the last subtotal and the total; no line at all without employees.
std::vector<Line> employeeSummary(const Kinds &kinds, Measure m, const MealFilter &meals, const EmployeeFilter &emps);

// Per workplace and department name with the head count of that name on the last day, and the
// total; no line without departments. Only the employee type narrows the employees.
std::vector<Line> departmentSummary(const platform::db::Reader &db, const Kinds &kinds, Measure m,
                                    const MealFilter &meals, const QString &service);

// The months of the period as blocks: per department name (workplaces of one name in one line,
// its head count once) then the month's subtotal; the total at the end. A month without
// departments gives one line with only its label. key1 is the month label "yy년MM월".
std::vector<Line> monthlyDepartmentSummary(const platform::db::Reader &db, const Kinds &kinds, Measure m,
                                           const MealFilter &meals, const EmployeeFilter &emps);

// The period list: one line per employee and meal date (every employee of the register whose
// records pass the filters), a subtotal after each employee (byDate false) or each date
// within a department (byDate true), and the total. head of a subtotal is its number of lines,
// of the total the number of records. Empty when no record passes.
std::vector<Line> periodRecords(const Kinds &kinds, Measure m, const MealFilter &meals, const EmployeeFilter &emps,
                                bool byDate);

// One employee's records of the period: each record's date and values, by date.
struct DayValues {
    QString date;
    Values values;
    QString compcode;
};
std::vector<DayValues> employeeRecords(const platform::db::Reader &db, const Kinds &kinds, Measure m,
                                       const QString &empid, const QString &from, const QString &toExclusive);

// The day list: each employee employed on the day with his values of that day (records that
// pass the meal filter), and per department name its number of joined rows and its values.
struct DayEmployee {
    QString empid;
    QString staffName;
    QString name;
    QString statName;
    QString compcode;
    Values values;
};
std::vector<DayEmployee> dayList(const platform::db::Reader &db, const Kinds &kinds, Measure m, const MealFilter &meals,
                                 const EmployeeFilter &emps);
struct DayDepartment {
    QString staffName;
    qint64 rows = 0;
    Values values;
};
std::vector<DayDepartment> dayDepartments(const platform::db::Reader &db, const Kinds &kinds, Measure m,
                                          const MealFilter &meals, const EmployeeFilter &emps);

// Deletes every meal record of the employee on the day, hidden ones included. Throws.
void deleteDay(const QString &empid, const QString &date);

// Holidays of the period: date and name.
struct Holiday {
    QString date;
    QString name;
};
std::vector<Holiday> holidays(const platform::db::Reader &db, const QString &from, const QString &toExclusive);

// Employees for the monthly screen's list: state 1 current or 0 retired.
struct Person {
    QString empid;
    QString name;
    QString compcode;
};
std::vector<Person> people(int state, const QString &staff, const QString &service);

// The menus for the filter lists: distinct code and name pairs, removed ones included.
struct Menu {
    QString code;
    QString name;
};
std::vector<Menu> menus();

} // namespace modMealSum
