// What the daily, monthly and period attendance screens read of a TEAttend day row and how
// they show it: the duty symbol, the arrival and departure cells, and the nine minute columns
// (lateness, early leave, outside duty, early arrival, regular, overtime, night, special work,
// special overtime), with early arrival and overtime moved to special overtime on a day with
// special work.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <array>

namespace modDutyRows {

struct DayRecord {
    qint64 num = 0;
    QString attid;
    QString attdate;
    QString atttime;
    QString enddate;
    QString endtime;
    QString timekey;
    QString attetc;
    int holdate = 0;
    int mindate = 0;
    int defset = 0;
    qint64 lattime = 0, eartime = 0, gostime = 0, alptime = 0, jobtime = 0, ovetime = 0, etctime = 0, spatime = 0,
           alltime = 0, plstime = 0;
};

// The TEAttend columns a DayRecord reads, for a select list (alias a).
QString RecordColumns();
// Where the columns of RecordColumns() start in a statement's result: found once per query,
// not on every row.
int RecordColumnsAt(const platform::db::Statement &st);
// The record of a result row read with RecordColumns() from column first on; a row without a
// record (an outer join that found none) gives num 0 and an empty attdate.
DayRecord ReadRecord(const platform::db::Statement &st, int first);

// Number of minute columns and their order.
constexpr int kMinuteColumns = 9;
using Minutes = std::array<qint64, kMinuteColumns>;
Minutes MinuteValues(const DayRecord &r);

// Special work: spatime above 0.
bool IsSpecialDay(const DayRecord &r);
// Day off or absence.
bool IsDayOff(const DayRecord &r);
// The code of the duty symbol: "30" on a day with special work, else the time key.
QString DutyCode(const DayRecord &r);
// The arrival time, empty on a day off or absence and for "00:00:00".
QString ArrivalText(const DayRecord &r);
// The departure date as "yy-mm-dd", empty without one.
QString EndDateText(const DayRecord &r);
// "yy-mm-dd" of a "yyyy-mm-dd" date; empty text when it is not a date.
QString ShortDateText(const QString &date);
// True when the day has a departure time on another date than the work date (shown blue).
bool EndsOnOtherDay(const DayRecord &r);

// The column switches of the attendance lists (TLOption row 'D', whatever its isview): A1 to
// A9, each 0 hidden or 1 shown; without the row every column is shown except A4 (외근).
std::array<int, 9> ColumnSwitches(platform::db::Connection &conn);

} // namespace modDutyRows
