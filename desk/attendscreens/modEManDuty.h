// One employee's attendance over a monthly period: the period of a month by the workplace's
// closing day, its holidays, the employee's day records, the base-time line of the employee's
// shift, and the totals.
#pragma once

#include "desk/attendscreens/modDutyRows.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace modEManDuty {

struct Period {
    QString start;   // "yyyy-mm-dd", both days included
    QString end;
    int days = 0;
};

// The period of the month of monthFirst (its first day) under the first workplace's closing day.
Period MonthPeriod(const QString &monthFirst);
// The day row (from 1) of a date of the period, 0 outside it.
int RowOfDate(const Period &period, const QString &date);
// The label of a period: year & "년 " & month & "월" of its start.
QString MonthLabel(const Period &period);

// The full Korean name of the date's weekday ("월요일" ...).
QString WeekdayName(const QDate &date);

struct Holiday {
    QString date;
    QString name;
};
// Named holidays of the period, whatever their other columns.
std::vector<Holiday> Holidays(const platform::db::Reader &db, const Period &period);

// The employee's day records of the period by date (every isview). Throws DbError.
std::vector<modDutyRows::DayRecord> Records(const platform::db::Reader &db, const QString &empid, const Period &period);

// The employee's first record of the day, whatever its isview; nothing when the day has none.
std::optional<modDutyRows::DayRecord> DayOf(platform::db::Connection &conn, const QString &empid, const QString &day);

// The totals row: sums of the nine minute columns and the worked days (no day off or absence).
struct Totals {
    modDutyRows::Minutes minutes{};
    int workedDays = 0;
};
Totals Sum(const std::vector<modDutyRows::DayRecord> &records);

// "※ 기준시간: 09:00 부터 18:00 까지" for the shift of the employee's work setting in force on
// day (its own time code, the latest definition in force); a night shift reads "익일 06:00";
// without a setting or shift "※ 기준시간: 근무기록 설정이 없습니다.".
QString BaseTimeLine(const platform::db::Reader &db, const QString &empid, const QString &day);

} // namespace modEManDuty
