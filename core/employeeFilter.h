// The employee conditions of the search strips: state, department, employee type and a part of
// the name, as bound conditions on the employee table under an alias.
#pragma once

#include "platform/db/db.h"

#include <QString>

namespace desk {

struct EmployeeFilter {
    int state = -1;       // Temp.isview: 1 employed, 0 retired, 2 waiting; below 0 any
    QString staff;        // department code (six characters); empty for all
    QString service;      // employee type code; empty for all
    QString name;         // part of the name, "%" and "_" taken as typed; empty for all

    // Adds the set conditions on the employee columns of alias ("e.staff=?" ...) to c.
    void addTo(platform::db::Conditions &c, const QString &alias = QStringLiteral("e")) const;
};

} // namespace desk
