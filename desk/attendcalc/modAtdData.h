// modAtdData: what one punch does to the employee's day rows (TEAttend) and outing rows
// (TESalDuty). Each handler decides from the rows that the older punches left, writes at most a
// row or two, and returns the result code that the history row records (its last digit 1 when
// the punch was applied). A punch that cannot be applied is never an error; a database failure
// throws platform::db::DbError and an unreadable date or time attendcalc::CalcError.
#pragma once

#include "desk/attendcalc/querycache.h"

#include <QString>

namespace modAtdData {

// The settings of a history run, read once at its start.
struct HistorySettings {
    int offset = -120;   // departure window against the shift end; 0 switches the shift rule off
    int A1 = 16;         // hours: window of the automatic key, going out and return
    int A2 = 2;          // minutes: a punch this close after the recorded one is a repeat
    int A3 = 1;          // 0: going out and return are not recorded
    int A6 = 0;          // shift-choice tolerance, hours as minutes
    int B6 = 0;          // shift-choice tolerance, minutes
};

// The settings of rows T and C of TLOption (the first row of each code); the defaults above
// for a missing row.
HistorySettings ReadHistorySettings(attendcalc::QueryCache &q);

// What the shift rule answers for a punch it cannot place because the employee has no work
// setting, or his shift no time setting, in force on the punch's day: the key's code (10 or 20)
// negated. Nothing was written, and the punch waits for the setting. The handlers below that may
// answer it name that setting in waitsFor, when given: "사원별 근무설정", or "근무설정관리" with
// the work type's name and the shift team ("근무설정관리 정규근무 1조"; the weekday instead of the
// team when the work type has no shift at all on that day).
constexpr int WaitingFor(int code) { return -code; }

// punch is "yyyy-mm-dd hh:mm:ss".
// Automatic key: arrival or departure as the employee's rows demand; 11, 13, 14, 21, 24, or
// WaitingFor(10).
int SetAutoRecord(attendcalc::QueryCache &q, const HistorySettings &s, const QString &empid, const QString &punch,
                  QString *waitsFor = nullptr);
// Arrival key F1: 11, 12, 13.
int SetInRecord(attendcalc::QueryCache &q, const HistorySettings &s, const QString &empid, const QString &punch);
// Departure key F2: 20, 21, 23, 24, 25, or WaitingFor(20).
int SetOutRecord(attendcalc::QueryCache &q, const HistorySettings &s, const QString &empid, const QString &punch,
                 QString *waitsFor = nullptr);
// The shift rule for a punch without a recent row (code 10 from the automatic key, 20 from the
// departure key): arrival or departure by the employee's shift; code unchanged, 11, 14, 21, 24,
// or WaitingFor(code).
int SetShiftRecord(attendcalc::QueryCache &q, const HistorySettings &s, const QString &empid, int code,
                   const QString &punch, QString *waitsFor = nullptr);
// An arrival row of the punch date, unless the date has a row already (then taken).
int InsertAttendRecord(attendcalc::QueryCache &q, const QString &empid, const QString &punch, int code, int taken);
// Going-out key F3: 30, 31, 32, 33, 35, 36.
int SetGoOutRecord(attendcalc::QueryCache &q, const HistorySettings &s, const QString &empid, const QString &punch);
// Return key F4: 40, 41, 43, 45, 46.
int SetReturnRecord(attendcalc::QueryCache &q, const HistorySettings &s, const QString &empid, const QString &punch);

} // namespace modAtdData
