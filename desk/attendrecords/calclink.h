// What the outing screens use of the attendance calculation: the shift worked on a day, the
// settled minutes of one interval, and the refresh of a day's outing minutes. Reached through
// one place; the calculation sets the three functions once when it is linked in.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <functional>

namespace calclink {

// The arrival of a work day and the employee's work setting in force.
struct ShiftQuery {
    QString empid;
    QString workCode;     // TEmpSet.code
    QString timeCode;     // TEmpSet.times
    QString validFrom;    // TEmpSet.insdate
    QString arrival;      // "yyyy-mm-dd hh:mm:ss"
    int rotation = 0;     // TEmpSet.empgroup
    int basisA6 = 0;      // TLOption 'T' A6 and B6
    int basisB6 = 0;
};
// The shift time code worked that day.
inline std::function<QString(const ShiftQuery &query)> GetTimeKey;

struct Interval {
    int shiftStart = 0, lunchStart = 0, lunchEnd = 0, shiftEnd = 0;   // minutes of the work date
    QString workDate;
    QString outDate, outTime, returnDate, returnTime;
    int unit = 0;
};
// The settled minutes of the interval inside the shift.
inline std::function<qint64(const Interval &interval)> GetGoesTime;

// Refreshes TEAttend.gostime of the employee's work date under the outing unit.
inline std::function<void(platform::db::Connection &conn, const QString &empid, const QString &workDate, int unit)>
    SetGoesTime;

// SetGoesTime under the outing unit in force (standard setting 'C'). Throws DbError.
void RefreshGoesTime(platform::db::Connection &conn, const QString &empid, const QString &workDate);

} // namespace calclink
