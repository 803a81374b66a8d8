// The list of the employee work-settings screen: employees, active or retired, with their one
// work setting (TEmpSet) beside them, under the screen's search conditions. Runs on
// modMain::DbConn() and throws platform::db::DbError on a database failure.
#pragma once

#include "desk/worktime/modEmpSet.h"

#include <QString>

#include <vector>

namespace modETimeList {

struct Filter {
    int state = 1;       // Temp.isview: 1 active, 0 retired (waiting employees are never listed)
    QString staff;       // department code, empty for all
    QString code;        // work-type code of the setting, empty for all
    QString name;        // part of the name, trimmed; empty for all
    QString empid;       // part of the number, trimmed; empty for all
};

// One employee; the setting columns are empty (num 0) for an employee without a setting row.
struct Row {
    qint64 num = 0;
    QString empid;
    QString staffName;
    QString name;
    QString insdate;
    QString codename;
    QString groupname;
    QString times;
    QString holiday;
    QString dummy1;
};

// Employees ordered by the length of the number, then the number. With a work type chosen,
// employees without a setting are left out.
std::vector<Row> load(const Filter &filter);

// Writes one setting to each of the employees, all in one transaction: an employee whose row
// is refused (a constraint) is left as it was and the others are kept. Returns per employee the
// key of the saved row, or 0 when that employee's row was refused. Any other database error
// (I/O, busy, a broken table) throws DbError and nothing is saved.
std::vector<qint64> applySetting(const std::vector<QString> &empids, const modEmpSet::SettingInput &input,
                                 const QString &userId);

} // namespace modETimeList
