// Outings and outside duty (TESalDuty): the intervals of a period of work dates with sums per
// department, the correction and deletion of one interval, and the registration of a new one
// by hand. Every change refreshes the outing minutes of the attendance day it touches.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <optional>
#include <vector>

namespace modEGoesDuty {

struct ListFilter {
    QString from;       // work dates, both included
    QString to;
    int state = 1;      // Temp.isview: 1 employed, 0 retired
    QString staff;      // six-character codes; empty for all
    QString service;
    QString name;       // part of the name, taken literally; empty for all
};

struct Entry {
    qint64 num = 0;
    QString empid;
    QString name;
    QString staffname;
    QString moddate;
    QString outdate;
    QString outtime;
    QString insdate;
    QString instime;
    QString memo;
    qint64 jobtime = 0;
    // The return falls on another date than the go-out (shown blue).
    bool returnsOtherDay() const { return !instime.isEmpty() && insdate != outdate; }
};

struct DeptSum {
    QString staffname;
    int records = 0;
    qint64 minutes = 0;
};

// The current intervals of the period's work dates, by the length of the employee number and
// the number (then go-out date and time). Throws DbError.
std::vector<Entry> List(const platform::db::Reader &db, const ListFilter &filter);
// The same intervals per department name: how many and their settled minutes.
std::vector<DeptSum> Sums(const platform::db::Reader &db, const ListFilter &filter);

struct Outing {
    QString moddate;
    QString outdate;
    QString outtime;
    QString insdate;
    QString instime;
    QString memo;
    int defset = 0;
    qint64 jobtime = 0;
};
// The employee's interval num; nothing when it is gone.
std::optional<Outing> Load(platform::db::Connection &conn, const QString &empid, qint64 num);

// What a person typed for an interval.
struct OutingInput {
    QString workDate;      // "yyyy-mm-dd"
    QString outDate;
    QString outTime;       // "hh:mm:ss", empty when not typed
    QString returnDate;
    QString returnTime;    // empty: the stored return stays (update) or none (new interval)
    qint64 minutes = 0;    // settled minutes as typed
    QString memo;          // stored trimmed
};

// True when the return lies at an earlier minute than the go-out; false when either time is
// not typed.
bool ReturnsBeforeGoOut(const OutingInput &input);

// The changes below run on modMain::DbConn(), as the outing-minute refresh of the attendance
// calculation does, each in one transaction with that refresh.

// Writes the input into interval num of the employee (outpart 3, inspart 4 with a return);
// false, with nothing written, when the interval is gone. The outing minutes of the new work
// date are refreshed.
bool Update(const QString &empid, qint64 num, const OutingInput &input);
// Deletes interval num of the employee and refreshes the outing minutes of workDate.
void Delete(const QString &empid, qint64 num, const QString &workDate);

// Rows of the employee on a work date, whatever their isview.
int CountOfDay(platform::db::Connection &conn, const QString &empid, const QString &workDate);
// Adds an interval whose work date is its go-out date, and refreshes that day's outing minutes.
void Register(const QString &empid, const OutingInput &input);
// The employee's current intervals whose work date is on or after since, by work date and
// go-out.
std::vector<Outing> Recent(platform::db::Connection &conn, const QString &empid, const QString &since);

} // namespace modEGoesDuty
