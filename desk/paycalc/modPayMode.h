// One monthly pay record as the pay record editor shows it, and the editor's changes: the
// correction of its amounts, the re-total, closing and reopening, the memo and deletion.
#pragma once

#include "desk/paycalc/payIncome.h"
#include "desk/paycalc/payMoney.h"

#include <QString>

#include <array>
#include <optional>

namespace modPayMode {

using payMoney::Tenths;

// A record with its employee's name, joining and leaving dates and its pay type's name.
struct PayRecord : payIncome::IncomeRow {
    QString name, payname, indate, endate;
};

// The record num with isview 1, its employee and its pay type name; nullopt when any of them is
// missing. Throws DbError.
std::optional<PayRecord> loadRecord(qint64 num);

// The editor's amounts in the order of its grids, whole won.
struct Amounts {
    // workpay, bonus, monpay, ovepay6, foodpay, ovepay2, ovepay3, ovepay4, ovepay5, ovepay7
    std::array<qint64, 10> amounts{};
    std::array<qint64, 8> allowances{};
    // mintax1 .. mintax5, minpay1 .. minpay3
    std::array<qint64, 8> deductions{};
};

// The editor's re-total: [1] basic (amounts 1 to 5), [2] work (6 to 10), [3] allowances,
// [4] general deductions, [5] taxes, [6] net = 1 + 2 + 3 - 5 - 4. No rounding, no floor; 64-bit.
std::array<qint64, 7> retotal(const Amounts &a);

struct Correction {
    Amounts values;
    std::array<QString, 8> allowanceNames;
    std::array<qint64, 7> totals{};   // [1] .. [6] as the totals grid shows them
    QString memo;
};
// Writes the correction into record num. False when the record is gone (nothing written).
bool saveCorrection(qint64 num, const Correction &c);

// Closes the record on date ("yyyy-mm-dd") or reopens it.
void closeRecord(qint64 num, const QString &date);
void reopenRecord(qint64 num);
void saveMemo(qint64 num, const QString &memo);
void deleteRecord(qint64 num);

// Minutes as the editor shows them: whole hours, ":", two-digit minutes (125 gives "2:05").
QString hoursMinutes(qint64 minutes);

} // namespace modPayMode
