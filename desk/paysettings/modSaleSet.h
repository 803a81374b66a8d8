// Each employee's pay basis (TESaleSet: one row per employee with the monthly, daily and hourly
// pay, the date it applies from and four pay options) and the employee lists of the pay-setting
// screens. Runs on modMain::DbConn() and throws platform::db::DbError on a database failure.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace modSaleSet {

// Search choices; empty codes and texts mean all.
struct Filter {
    int state = 1;        // Temp.isview: 1 current, 0 retired
    int setting = 0;      // 0 all, 1 only employees without a pay basis, 2 only those with one
    QString staff;
    QString service;
    QString paytype;
    QString name;         // part of the name
    QString empid;        // part of the number
};

// The employee conditions of a filter on Temp as e (state, codes, name and number; not setting).
platform::db::Conditions employeeConditions(const Filter &filter);

// One employee with the pay basis beside it (num 0 and empty amounts without one).
struct Line {
    qint64 num = 0;
    QString empid;
    QString staffName;
    QString name;
    QString entryDate;    // Temp.insdate
    QString paytype;
    QString payname;
    qint64 salepay = 0;
    qint64 datepay = 0;
    qint64 timepay = 0;
    QString validFrom;    // TESaleSet.insdate
};

// Employees whose pay type names a code row, ordered by the length of the number, then the
// number; waiting employees never appear.
std::vector<Line> list(const Filter &filter);
// The one employee empid, under the same rules (nothing when the pay type names no code).
std::vector<Line> lineOf(const QString &empid);

// The stored basis of an employee.
struct Setting {
    qint64 num = 0;
    QString insdate;
    qint64 salepay = 0;
    qint64 datepay = 0;
    qint64 timepay = 0;
    std::array<int, 4> options{};
};
// The current row with the latest valid-from date, or nothing.
std::optional<Setting> settingOf(const QString &empid);

// How the pay calculation treats a pay type: item 001 monthly, 002 daily, any other hourly.
enum class PayKind { Monthly, Daily, Hourly };
PayKind kindOf(const QString &paytype);

// The hourly pay that eight hours of a daily pay give (whole won).
qint64 hourlyFromDaily(qint64 daily);

struct Input {
    QString paytype;
    QString insdate;
    qint64 salepay = 0;
    qint64 datepay = 0;
    qint64 timepay = 0;
    std::array<int, 4> options{};
};
// Writes the basis for every employee in one transaction: the employee's pay type, and the
// employee's row rewritten (its first creator kept) or added. Returns the employees saved;
// a number that names no employee is passed over.
std::vector<QString> save(const std::vector<QString> &empids, const Input &input, const QString &userId);

} // namespace modSaleSet
