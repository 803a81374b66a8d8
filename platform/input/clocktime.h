// Clock times ("hh:mm", "hh:mm:ss") and durations ("hh:mm" of any day length, or decimal hours)
// as a person types them into a box or a cell, and back to the text a box shows.
#pragma once

#include "platform/input/reading.h"

#include <QString>

namespace platform::input {

// A clock time. A time of day takes hours 00-23; a field that by design takes a time of the
// next day (a work time after midnight) sets maxHour to its limit, 47 for the day after.
struct ClockKind {
    int maxHour = 23;
    // The field keeps seconds: "hh:mm:ss" is read (a seconds group left blank is 00) and the
    // value is in seconds; otherwise "hh:mm" and minutes.
    bool seconds = false;
};

// A duration in minutes: "h:mm" with up to hourDigits hour digits, minutes 00-59, or, for a field
// shown in decimal hours, hours with a decimal part ("1.5"), rounded to tenths of an hour as the
// screens show them. Never negative.
struct DurationKind {
    int hourDigits = 3;
    bool decimalHours = false;
    // An empty box (or an untouched mask) is 0; otherwise the field must be filled.
    bool emptyIsZero = true;
    // The most minutes the field's column holds (a 16-bit column: 32767); 0 for no limit but
    // the hour digits.
    qint64 maxMinutes = 0;
};

// True when nothing is typed: only blanks, mask placeholders ('_') and separators.
bool isBlankTime(const QString &text);

// Reads a clock time: one or two hour digits, ":" and two minute digits (and ":" and two seconds
// digits for a kind with seconds), or four digits "hhmm". A mask's placeholder counts as nothing
// typed, so "9_:00" (typed "9:00") is 09:00, while a minute or second group that is only partly
// filled ("14:3_") is refused. The value is minutes (seconds for a kind with seconds) since
// midnight; a refusal names field and the range. A blank text is refused as not entered.
Reading readClockTime(const QString &text, const QString &field, const ClockKind &kind = {});
// "hh:mm" (or "hh:mm:ss") of a value read under the kind; hours beyond 23 stay as they are.
QString clockTimeText(qint64 value, const ClockKind &kind = {});

// Reads a duration as minutes; a refusal names field and the range.
Reading readDuration(const QString &text, const QString &field, const DurationKind &kind = {});
// Minutes as "hh:mm", the hours in at least hourWidth digits ("h:mm" with 1: 125 gives "2:05");
// hours beyond 23 stay as they are; a negative duration has its minus sign in front (-61 gives
// "-01:01"). Every "h:mm" text of the programs is this one.
QString minutesText(qint64 minutes, int hourWidth = 2);
// Minutes as a duration box shows them: "hh:mm" with two or more hour digits, or decimal hours
// "0.0" (tenths, halves to even).
QString durationText(qint64 minutes, const DurationKind &kind = {});

} // namespace platform::input
