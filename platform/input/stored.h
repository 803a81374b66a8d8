// Dates and times as the database stores them, read back: a day "yyyy-mm-dd", a time of day
// "hh:mm:ss" and a stamp "yyyy-mm-dd hh:mm:ss". Every run, list and report that reads a stored
// date or time reads it here, so a text is a moment for all of them or for none.
//
// Only the forms the programs write are read: ASCII digits, every field with all its digits, a
// day of the calendar (years 0001 to 9999), hours 00-23, minutes and seconds 00-59. Blanks
// around a text, one hour digit ("9:05"), a time without seconds, a fraction of a second or
// anything after the form ("12:30:15.5", "2026-03-10x") make it no date or time.
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform::input {

// A moment: a day number (Julian day) and the seconds since midnight of that day.
struct Moment {
    qint64 day = 0;
    int secs = 0;
    // Whole minutes since the day-number origin: the unit every minute difference uses.
    qint64 minute() const { return day * 1440 + secs / 60; }
    int minuteOfDay() const { return secs / 60; }
    bool operator==(const Moment &) const = default;
};

// A stored day as its day number; nothing when the text is no "yyyy-mm-dd" day.
std::optional<qint64> storedDay(QStringView text);
// The same as a QDate; an invalid date when the text is no stored day.
QDate storedDate(QStringView text);
// A stored time of day as seconds since midnight; nothing when the text is no "hh:mm:ss".
std::optional<int> storedTime(QStringView text);
// A stored stamp "yyyy-mm-dd hh:mm:ss"; nothing for any other text.
std::optional<Moment> storedStamp(QStringView text);
// The day of a date column and the time of a time column of one row. A row stores a moment
// whose time is missing (a day without its arrival) with an empty time: that is the day's
// midnight. Nothing when the date is no stored day or the time neither empty nor a stored time.
std::optional<Moment> storedMoment(QStringView date, QStringView time);

// The day and time columns of a row that always holds both (an authentication): nothing when
// either is no stored form, an empty time included.
std::optional<Moment> storedDayTime(QStringView date, QStringView time);

// The stored forms of a time of day (seconds since midnight, below a day) and of a moment.
QString storedTimeText(int secs);
QString storedStampText(const Moment &m);

} // namespace platform::input
