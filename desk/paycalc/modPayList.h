// The pay records of one pay month as the pay list shows them, its summary per pay type and
// department, and the list's delete. The list's filter is a set of values that the pay slips
// and the pay ledger take over too; each reader makes its own bound conditions from it.
#pragma once

#include "desk/paycalc/payMoney.h"
#include "platform/db/db.h"

#include <QString>

#include <array>
#include <vector>

namespace modPayList {

using payMoney::Tenths;

struct PayFilter {
    QString month;         // first day of the pay month, "yyyy-mm-dd"; empty: every month
    int employment = -1;   // the employee's isview (1 employed, 0 retired); -1: any
    QString staff;         // department code of the employee; empty: any
    QString service;       // employee type code of the employee
    QString paytype;       // pay type code of the record
    QString name;          // part of the employee's name
    QString empId;         // one employee's records
    QString compcode;      // workplace stored in the record

    // The conditions over the pay record (alias i) and its employee (alias e), every value bound.
    void addTo(platform::db::Conditions &conditions) const;
};

struct ListRow {
    qint64 num = 0;
    QString empid, name, payname, staffname, service, indate, endate, insdate, clsdate, memo;
    qint64 workdate = 0;
    std::array<Tenths, 7> sumpay{};   // [1] .. [6]
};

// The records of the filter with isview 1 whose employee and pay type code exist, ordered by
// the length of the employee number, then the number.
std::vector<ListRow> listRecords(const platform::db::Reader &db, const PayFilter &filter);

// Totals of the listed records, 64-bit: each amount added as its line shows it.
struct ListTotals {
    qint64 workdate = 0;
    std::array<Tenths, 7> sumpay{};
};
ListTotals totalsOf(const std::vector<ListRow> &rows);

struct SummaryRow {
    QString payname, staffname;
    qint64 count = 0;
    Tenths basic = 0;   // sum of sumpay1
};
// Records per pay type name and department, ordered by pay type name, then department code.
std::vector<SummaryRow> summarize(const platform::db::Reader &db, const PayFilter &filter);

// Deletes the record num of employee empId. Throws DbError.
void deleteRecord(const QString &empId, qint64 num);

} // namespace modPayList
