// The employee lists of the model-50 windows: the row they show and the filters they share, with
// the active employees the node window offers to a node. The enrolment window's own search is
// Horaenrol's (enrol/network/modEnrol50.h).
#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace employeeList {

struct ListRow {
    QString empid, staffname, statname, name, finger, plusf1, level;
};

// Adds the filters both lists share to sql and params: a part of the name, the department and the
// employee type.
void AddListFilters(QString &sql, std::vector<QVariant> &params, const QString &name, const QString &staff,
                    const QString &service);

// The active employees (isview 1) by name part, department and employee type, in the list's
// order; the columns: empid, name, staffname.
std::vector<ListRow> ActiveEmployees(const QString &name, const QString &staff, const QString &service);

} // namespace employeeList
