// The employee lists of the attendance dialogs and screens that choose employees by state,
// name, department and employee type.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <vector>

namespace modEmpPick {

struct Filter {
    int isview = 1;     // 1 employed, 0 retired
    QString name;       // part of the name, taken literally; empty for all
    QString staff;      // six-character codes; empty for all
    QString service;
};

struct Employee {
    QString empid;
    QString name;
    QString staffname;
    QString insdate;
};

// Employees by the length of their number, then the number. Throws DbError.
std::vector<Employee> Employees(platform::db::Connection &conn, const Filter &filter);

} // namespace modEmpPick
