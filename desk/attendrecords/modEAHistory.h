// The authentication history: the raw terminal records of TEHistory of one record kind for a
// period, with the employee's name and department and the result of their processing.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <functional>

#include <vector>

namespace modEAHistory {

// Which processing results are listed.
enum class ResultFilter { All, Applied, NotApplied };

struct Filter {
    int btype = 0;        // 0 attendance records, 1 meal records
    QString from;         // "yyyy-mm-dd", first day
    QString to;           // "yyyy-mm-dd", last day, included whole
    QString staff;        // six-character department code; empty for all
    QString hardno;       // terminal number as stored; empty for all
    int funckey = 0;      // 10, 16 to 19; 0 for all
    ResultFilter result = ResultFilter::All;
    QString name;         // part of the employee's name, taken literally; empty for all
};

struct Entry {
    qint64 num = 0;
    QString empid;
    QString name;
    QString staffname;
    QString hisdate;
    QString histime;
    QString hardno;
    QString terminal;     // the terminal's name; its number when no terminal has that number
    QString funckey;      // the key's name ("Enter", "F1" ...), empty for any other code
    QString attoption;
    QString etc;
};

// Records whose employee is in the register, by date and time (then row key). A record is
// "applied" when the last digit of its result code is 1. Throws DbError.
std::vector<Entry> List(const platform::db::Reader &db, const Filter &filter);
// The records of List handed to take one at a time as they are read, for a caller that keeps
// them in a form of its own: a long list is never held twice.
void Each(const platform::db::Reader &db, const Filter &filter, const std::function<void(Entry &&)> &take);

} // namespace modEAHistory
