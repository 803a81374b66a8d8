// Who eats in a meal group and how many authentications per meal each member may make.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <vector>

namespace modFoodMan {

struct Filter {
    QString staff;      // department code, empty for all
    QString service;    // employee-type code, empty for all
    QString name;       // part of the name (trimmed), empty for all
};

struct Employee {
    QString empid;
    QString name;
    QString staffName;
    QString group;      // upper list: the group the employee belongs to now (key), or empty
    qint64 count = 0;   // lower list: the allowed count
};

// Active employees without a row in the group (with the group they belong to now), and the
// group's active members; by the length of the number, then the number.
std::vector<Employee> outsiders(const platform::db::Reader &db, const QString &groupKey, const Filter &filter);
std::vector<Employee> members(const platform::db::Reader &db, const QString &groupKey, const Filter &filter);

// Puts the employees into the group (an existing row of another group moves with its count),
// takes them out of any group, or writes their allowed count; each call one transaction.
// Throws platform::db::DbError (nothing written).
void add(const std::vector<QString> &empids, const QString &groupKey);
void remove(const std::vector<QString> &empids);
void setCount(const std::vector<QString> &empids, int count);

// The name of the meal group with that key; empty for an empty or unknown key.
QString groupName(const platform::db::Reader &db, const QString &groupKey);

} // namespace modFoodMan
