// The attendance road's arithmetic on date and time texts: days and whole minutes between two
// moments (seconds never count), weekday numbers, the stamps the attendance tables store, and
// the one error for a text that is no date or time or a minute value outside a stored column.
#pragma once

#include "platform/input/stored.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace attendcalc {

// A date or time text that cannot be read, or a minute value that does not fit the 16-bit
// column it goes to. The calculation dialogs list it as "일반접속 오류"; a history run ends on it.
class CalcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A moment of the attendance road: the stored forms' moment (platform/input/stored.h).
using Moment = platform::input::Moment;

// A stored day, time of day or date and time (platform/input/stored.h), throwing CalcError for
// a text that is none. momentOf takes an empty time as the day's midnight.
qint64 requireDay(const QString &date);
int requireSeconds(const QString &time);
Moment requireStamp(const QString &stamp);
Moment momentOf(const QString &date, const QString &time);

// A date text read once: its day number, or, for a text that is no date (the empty text too),
// the CalcError that requireDay would throw, raised only when the number is asked for.
class DateValue {
public:
    DateValue() = default;
    explicit DateValue(const QString &date);
    bool isEmpty() const { return m_empty; }
    // The day number; CalcError when the text was no date.
    qint64 day() const
    {
        if (!m_ok)
            unreadable();
        return m_day;
    }

private:
    [[noreturn]] void unreadable() const;
    qint64 m_day = 0;
    bool m_ok = false;
    bool m_empty = true;
    QString m_text;   // kept only when it cannot be read, for the error
};

// A time text read once the same way: its seconds (0 for the empty text, which is midnight), or
// the CalcError that requireSeconds would throw.
class TimeValue {
public:
    TimeValue() = default;
    explicit TimeValue(const QString &time);
    bool isEmpty() const { return m_empty; }
    int seconds() const
    {
        if (!m_ok)
            unreadable();
        return m_secs;
    }

private:
    [[noreturn]] void unreadable() const;
    int m_secs = 0;
    bool m_ok = true;
    bool m_empty = true;
    QString m_text;
};

// The four texts of a day row (work date, arrival time, departure date, departure time) read
// once for every minute rule of the day. A text that cannot be read throws only where a rule
// uses it, so each rule gives what it gave reading the texts itself.
struct DayTimes {
    DayTimes(const QString &workDate, const QString &arrTime, const QString &depDate, const QString &depTime)
        : work(workDate), arr(arrTime), endDate(depDate), endTime(depTime)
    {
    }
    DateValue work;
    TimeValue arr;
    DateValue endDate;
    TimeValue endTime;

    // The arrival moment (work date and arrival time, midnight without one) and the departure
    // moment (departure date and time); CalcError for a text they need that cannot be read.
    Moment arrival() const { return {work.day(), arr.seconds()}; }
    Moment departure() const { return {endDate.day(), endTime.seconds()}; }
};

// Minutes from a to b, each cut down to its whole minute; negative when b lies before a.
inline qint64 minutesBetween(const Moment &a, const Moment &b) { return b.minute() - a.minute(); }

// Day number back to "yyyy-mm-dd", a moment to "yyyy-mm-dd hh:mm:ss", seconds to "hh:mm:ss".
QString dateText(qint64 day);
QString timeText(int secs);
QString stampText(const Moment &m);
// Weekday number of a day: 1 Sunday .. 7 Saturday.
int weekdayOf(qint64 day);

// Minutes as a clock text "hh:mm:00"; nullopt when they are no time of day (below 1 minute past
// midnight's "00:00:00", which the tables read as a missing time, or 24:00 and later).
std::optional<QString> clockOf(int minutes);

// A minute value that goes into a 16-bit column or sum: the value itself, or CalcError when it
// lies outside -32768..32767.
int fit16(qint64 value);

} // namespace attendcalc
