// The employee side of the model-50 enrolment window: the list and its search, one employee's
// stored values, and retiring or deleting an employee in the database.
#pragma once

#include "porticowindows/employeeList.h"

#include <QString>

#include <vector>

namespace modEnrol50 {

using employeeList::ListRow;

struct Search {
    bool active = true;      // 재직사원, else 퇴직사원
    QString staff;           // department code key; empty: any
    QString service;         // employee type code key; empty: any
    int level = 0;           // 1 to 3; 0: any
    QString name;            // part of the name; blank: any
};

// Employees by the search, ordered by the length of the number, then the number.
std::vector<ListRow> SearchEmployees(const Search &search);

struct Employee {
    bool found = false;
    QString compcode, name, empcd, insdate, enddate, barcode, staff, admin, service;
    int plusf1 = 0;
    QString isview;
};
Employee LoadEmployee(const QString &empid);

// Retires the employee on date: Temp's end date and status, the fingerprint rows of the family
// hidden, a career row, and his administrator rights withdrawn; all in one transaction. The
// withdrawal is the logged-in user's (modMain::UserId): std::runtime_error, nothing changed, when
// modTransper_Att::WithdrawalRefusal refuses. Throws platform::db::DbError.
void RetireInDatabase(const QString &empid, const QString &hireDate, const QString &date);
// Deletes every record of the employee and withdraws his administrator rights, in one
// transaction, refused as RetireInDatabase is. Throws platform::db::DbError.
void DeleteInDatabase(const QString &empid);

} // namespace modEnrol50
