// The attendance a pay month reads: an employee's sums over the work period's day rows, as the
// engine sums them.
#pragma once

#include "core/modCdLt.h"
#include "desk/paycalc/modPayCalc.h"
#include "platform/db/db.h"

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

// The attendance of the employees in the register over period (both ends inclusive), read once
// when the reader is made: each day row's figures are worked out as the engine works them out
// (here for a day of whole numbers, by the engine for any other day or where a figure leaves 64
// bits) and added up as the engine's sum() adds them, so each figure is the one a summing query
// of the same expression gives. Per day row: alptime, ovetime and etctime count as regular-day
// work and jobtime - gostime + alltime as worked minutes when spatime is 0; on a special day
// (spatime above 0) spatime - gostime, alptime + ovetime and etctime count as its three kinds; a
// day with plstime above 0 is a weekly holiday; a day with holdate + mindate = 0 is attended. A
// null takes no part in a sum, and a comparison with a null fails. Throws DbError when the days
// cannot be read.
class AttendanceReader {
public:
    AttendanceReader(platform::db::Connection &conn, const modCdLt::Period &period);
    // The employee's counts, all 0 without days in the period. Throws DbError when a sum of the
    // employee's leaves the 64-bit range (damaged rows: the employee's sums cannot be had).
    AttendanceCounts read(const QString &empId) const;

private:
    struct Entry {
        AttendanceCounts counts;
        bool overflow = false;
    };
    QHash<QString, Entry> m_entries;
};

// The sums as a pay base counts them: meal days under its option1, days with lateness only when
// its option4 is set.
AttendSums countsFor(const AttendanceCounts &counts, const PayBase &base);

} // namespace modPayCalc
