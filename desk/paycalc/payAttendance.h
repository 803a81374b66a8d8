// The attendance a pay month reads: every employee's sums over the work period's day rows,
// added up in one plain read of the rows; an employee with a day that is not all whole numbers
// is left to a summing query, so that each figure is the one a summing query of the same
// expression gives.
#pragma once

#include "desk/core/modCdLt.h"
#include "desk/paycalc/modPayCalc.h"

#include <QHash>
#include <QString>

#include <array>

namespace modPayCalc {

// The sums of one employee's days, with the meal-day count under each of the three meal rules
// and the days with lateness kept apart, so that one read serves every pay base.
struct AttendanceCounts {
    AttendSums sums;                   // foodDays and lateDays left 0
    std::array<qint64, 3> foodDays{};  // under option1 = 1, 2, 3
    qint64 lateDays = 0;
};

// The attendance of every employee in the register over period (both ends inclusive), by
// employee number; an employee without days in the period has no entry. Per day row:
// alptime, ovetime and etctime count as regular-day work and jobtime - gostime + alltime as
// worked minutes when spatime is 0; on a special day (spatime above 0) spatime - gostime,
// alptime + ovetime and etctime count as its three kinds; a day with plstime above 0 is a weekly
// holiday; a day with holdate + mindate = 0 is attended. A null takes no part in a sum, and a
// comparison with a null fails. Throws DbError, also when a sum leaves the 64-bit range.
QHash<QString, AttendanceCounts> readAttendanceCounts(const modCdLt::Period &period);

// The sums as a pay base counts them: meal days under its option1, days with lateness only when
// its option4 is set.
AttendSums countsFor(const AttendanceCounts &counts, const PayBase &base);

} // namespace modPayCalc
