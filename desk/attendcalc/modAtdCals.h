// modAtdCals: the attendance road's shared procedures. The shift an employee works on a day,
// the minute rules that turn a day's arrival and departure into regular work, lateness, early
// leave, overtime, late night, early arrival, free-rotation and holiday minutes, the outing
// minutes of a day, and the history driver that turns downloaded punches into day rows.
//
// Minute arguments are whole minutes from 00:00 of the work day (a time of the next day is its
// clock minutes plus 1440); date texts are "yyyy-mm-dd", time texts "hh:mm:ss". The rules read
// no table; the procedures that do run on modMain::DbConn() (or the cache handed in) and throw
// platform::db::DbError on a database failure and attendcalc::CalcError on a text that is no
// date or time.
#pragma once

#include "desk/attendcalc/daytime.h"
#include "desk/attendcalc/querycache.h"
#include "platform/db/run.h"

#include <QString>

namespace desk {
class ProgressSink;
}

namespace modAtdCals {

// ---- Shift choice ----

// The shift time code (a TETimeSet.timecode) the employee works on the day. code is the work
// type, times the employee's own code ("E07002"), baseDate the setting's valid-from date,
// dayText the work date optionally followed by a blank and the arrival time. Rotation kinds:
// 0 and 5 the own code; 1 weekly, 2 two-weekly, 3 monthly rotation of the teams defined for the
// weekday; any other kind the first shift of the weekday, by start, whose start plus tolA plus
// tolB is not before the arrival minute (else the latest-starting one; empty text when the
// weekday has no shift). empid is not used.
QString GetTimeKey(attendcalc::QueryCache &q, const QString &empid, const QString &code, const QString &times,
                   const QString &baseDate, const QString &dayText, int kind, int tolA, int tolB);
QString GetTimeKey(const QString &empid, const QString &code, const QString &times, const QString &baseDate,
                   const QString &dayText, int kind, int tolA, int tolB);
// The same for a day row's work date and arrival time (empty: the date's midnight), read apart.
QString GetTimeKey(attendcalc::QueryCache &q, const QString &empid, const QString &code, const QString &times,
                   const QString &baseDate, const QString &workDate, const QString &arrival, int kind, int tolA,
                   int tolB);

// ---- Minute rules: each returns 0 for a missing input, an empty stay or a unit of 0 ----
// Each rule takes the day's texts read once (attendcalc::DayTimes); the forms with texts read
// them and apply the same rule.

// Regular work: the stay clamped to the shift, less the part of lunch inside it. Without a
// departure time the stay ends at the shift end. unit is not consulted.
int GetWorkTime(const attendcalc::DayTimes &day, int instime, int lunstime, int lunetime, int outtime, int unit);
int GetWorkTime(const QString &workDate, const QString &arrTime, const QString &endDate, const QString &endTime,
                int instime, int lunstime, int lunetime, int outtime, int unit);
// Lateness beyond the grace minutes (the grace is a threshold, not a deduction), lunch left out.
int GetLateTime(int instime, int lunstime, int lunetime, int outtime, const attendcalc::DayTimes &day, int grace,
                int unit);
int GetLateTime(int instime, int lunstime, int lunetime, int outtime, const QString &workDate,
                const QString &arrTime, int grace, int unit);
// Early leave beyond the grace minutes; a departure at or before the shift start gives 0.
int GetEarlyTime(int instime, int lunstime, int lunetime, int outtime, const attendcalc::DayTimes &day, int grace,
                 int unit);
int GetEarlyTime(int instime, int lunstime, int lunetime, int outtime, const QString &workDate,
                 const QString &endDate, const QString &endTime, int grace, int unit);
// The stay inside the window [winStart, winEnd], less lunch and the second break, at most cap.
// A cap above the window's length is lowered to it in the caller's variable.
int GetRangeTime(int instime, int lunstime, int lunetime, int outtime, int brkStart, int brkEnd, int winStart,
                 int winEnd, const attendcalc::DayTimes &day, int &cap, int unit);
int GetRangeTime(int instime, int lunstime, int lunetime, int outtime, int brkStart, int brkEnd, int winStart,
                 int winEnd, const QString &workDate, const QString &arrTime, const QString &endDate,
                 const QString &endTime, int &cap, int unit);
// Minutes before the shift start when the arrival is more than time1 minutes ahead, at most time2.
int GetEarlyWorkTime(int instime, const attendcalc::DayTimes &day, int time1, int time2, int unit);
int GetEarlyWorkTime(int instime, const QString &workDate, const QString &arrTime, const QString &endDate,
                     const QString &endTime, int time1, int time2, int unit);
// Free rotation: the stay up to the shift's length (lunch not removed), and the stay beyond it
// up to cap.
int GetFreeWorkTime(int instime, int outtime, const attendcalc::DayTimes &day, int unit);
int GetFreeWorkTime(int instime, int outtime, const QString &workDate, const QString &arrTime,
                    const QString &endDate, const QString &endTime, int unit);
int GetFreeOverTime(int instime, int outtime, const attendcalc::DayTimes &day, int cap, int unit);
int GetFreeOverTime(int instime, int outtime, const QString &workDate, const QString &arrTime,
                    const QString &endDate, const QString &endTime, int cap, int unit);
// Holiday work: minutes when the shift counts holiday work ("Y") and the day is a calendar
// holiday (dayKind 0), or, on a day without a calendar entry (dayKind -1), one of the
// employee's days off or a rest week of the shift's alternate-week rule; 0 otherwise.
// A declared working day (dayKind above 0) never counts.
int GetSpecialTime(const attendcalc::DateValue &baseDate, const attendcalc::DateValue &workDate, int minutes,
                   const QString &part, int dayKind, const QString &holiday, const QString &intergab,
                   const QString &datetype);
int GetSpecialTime(const QString &baseDate, const QString &workDate, int minutes, const QString &part, int dayKind,
                   const QString &holiday, const QString &intergab, const QString &datetype);

// ---- Outing minutes ----

// The part of one outing inside the shift, less lunch, cut down to a whole number of units
// (unit 0 or less: not cut). 0 for an outing without a go-out date or return time, or one that
// lies outside the shift.
int GetGoesTime(int instime, int lunstime, int lunetime, int outtime, const QString &workDate,
                const QString &outDate, const QString &outTime, const QString &insDate, const QString &insTime,
                int unit);
// The employee's outing minutes filed under the work date (current rows); 0 for unit 0 or less.
// CalcError when the sum does not fit a minute column.
int GetGoesSum(attendcalc::QueryCache &q, const QString &empid, const QString &workDate, int unit);
int GetGoesSum(const QString &empid, const QString &workDate, int unit);
// Writes the day's outing minutes into gostime of the employee's current rows of the date:
// the sum capped by jobtime + spatime, 0 on a day off or absence; with unit 0 or less only
// automatic working-day rows are reset to 0. Throws on failure.
void SetGoesTime(const QString &empid, const QString &workDate, int unit);

// ---- History processing ----

// Processes every unprocessed TEHistory row of record type btype in date, time and row order:
// each goes to the punch handler of its function key and is marked processed with the result
// code and its text, all or nothing with what the handler wrote, only while it is still
// unprocessed (another PC may run at the same time); the rows are committed in batches and at
// the end (desk::ProcessHistoryQueue). A row whose date or time is empty or cannot be read is
// marked with modTstData::kUnreadableHistoryRow and counted to progress at the end. A punch the
// shift rule cannot place for want of the employee's work setting (modAtdData::WaitingFor) gets
// its code and text followed by the missing setting ("퇴근기록 적용없음(X): 사원별 근무설정 없음"; a
// punch of the automatic key, neither arrival nor departure yet, "출퇴근기록 적용없음(X): ...")
// but stays unprocessed, counted to progress as waiting for that setting. Reports
// the queue size and the progress to progress (nothing when the queue is empty). Returns the
// rows this run marked processed. A failure ends the run with the exception; the failing row is left
// unprocessed and untouched, the rows before it are committed. options: the run's batches.
int ApplyHistory(desk::ProgressSink &progress, int btype);
int ApplyHistory(platform::db::Connection &conn, desk::ProgressSink &progress, int btype,
                 platform::db::RunOptions options = {});

} // namespace modAtdCals
