// The employee list of the register screen: employees of every workplace under the state,
// entry-date, department and type filters and the number and name searches, and the count of
// the listed employees per department, each read in the read it is handed; throws DbError.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <vector>

namespace modEmpList {

struct Filter {
    int state = 1;        // Temp.isview: 0 retired, 1 active, 2 waiting
    QString fromDate;     // entry-date range, "yyyy-mm-dd"; empty for no bound
    QString toDate;
    QString staff;        // department code; empty for all
    QString service;      // employee-type code; empty for all
    QString idPart;       // part of the number; empty for none
    QString namePart;     // part of the name; empty for none
};

struct Row {
    QString compcode;
    QString empid;
    QString staffName;
    QString name;
    QString statName;
    QString sex;
    QString insdate;
    QString enddate;
    QString serviceName;
    QString nationName;
    QString authMode;     // plusF1 as stored
    QString bank;
    QString bankNum;
    QString zip;
    QString address;      // address, a blank, details
    QString regdate;      // "yyyy-mm-dd"
};

// Each matching employee once, ordered by the length of the number, then the number.
std::vector<Row> load(const platform::db::Reader &db, const Filter &filter);

struct DepartmentCount {
    QString staff;
    QString staffName;
    int count = 0;
};

// The employees per department under the filter's state, dates, department and type; the
// number and name searches do not narrow the counts.
std::vector<DepartmentCount> countByDepartment(const platform::db::Reader &db, const Filter &filter);

} // namespace modEmpList
