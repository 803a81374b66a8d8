// Settlement of outing and outside-duty intervals: for one employee, every interval of a kind
// in a period gets the minutes that fall inside the shift of its work day and the shift's time
// code, and the day's outing minutes follow.
#pragma once

#include "platform/db/db.h"

#include <QString>

namespace modEGoesCalc {

// The standard settings the settlement reads: the shift basis A6 and B6 of row 'T' (0 without
// the row) and the outing unit of row 'C'.
struct Basis {
    int a6 = 0;
    int b6 = 0;
    int unit = 0;
};
Basis LoadBasis(platform::db::Connection &conn);

struct Run {
    int intervals = 0;      // intervals of the kind found in the period
    int settled = 0;        // of which settled
    QString problem;        // "개인설정 오류", "출근기록 없음" or "근무설정 오류"; empty when none
    QString problemDay;     // work date of the problem (empty for "개인설정 오류")
    QString day;            // work date in progress, for a caller that catches a failure
};

// Settles the employee's current intervals whose defset is kind and whose work date lies in
// [from, to], in the order of go-out date and time. The work setting and shift definitions in
// force on to serve the whole period. Stops at the first problem; the intervals settled before
// it stay settled, each together with its day's outing minutes. Runs on modMain::DbConn(), as the
// outing-minute refresh does. Throws DbError.
void Settle(const QString &empid, const QString &from, const QString &to, int kind,
            const Basis &basis, Run &run);

} // namespace modEGoesCalc
