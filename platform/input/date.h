// Dates as a person types them into a date box: "2026-05-05", "2026.05.05", "2026/05/05" or
// "20260505", and back to the text the box shows.
#pragma once

#include "platform/input/reading.h"

#include <QDate>
#include <QString>

namespace platform::input {

// The dates a field takes, both ends included.
struct DateKind {
    QDate first{1900, 1, 1};
    QDate last{9999, 12, 31};
};

// Reads a date: a four-digit year, the month and the day, either as eight digits "yyyymmdd" or
// separated by one of "-", "." or "/" (the same twice; month and day of one or two digits).
// Blanks around the text are taken. The value is the date's Julian day (QDate::fromJulianDay).
// A text that is no date or names no day of the calendar ("2026-02-30", month 13) is refused
// with "<field>을(를) 날짜로 입력하십시오.", a date outside the kind with the range, an empty text
// as not entered.
Reading readDate(const QString &text, const QString &field, const DateKind &kind = {});
// "yyyy-mm-dd" of a value read by readDate (a Julian day); the one date formatter of the
// programs. An invalid day gives empty text.
QString dateText(qint64 julianDay);
// "yy-mm-dd" of the same (the year's last two digits), as lists show a day in a narrow column.
// An invalid day gives empty text.
QString shortDateText(qint64 julianDay);

} // namespace platform::input
