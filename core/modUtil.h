// modUtil, the logic half: null-safe values, rounding and amount formatting, days in a month,
// the e-mail check, the monthly period end, and the conversions of date and time texts.
// None of these touches the database or a window; the helpers that act on controls
// (required fields, select-all, Enter as Tab) are in core/ui/modUtil.h.
#pragma once

#include <QString>
#include <QVariant>

namespace modUtil {

// Empty text for a null value, else the value unchanged.
QVariant NullToEmpty(const QVariant &value);

// The value rounded to 0, 1, 2 or 3 (any other count) decimals, halves away from zero.
// Null, blank and non-numeric values (thousands commas are allowed) give 0.
double RoundToDecimals(const QVariant &value, int decimals);

// Days in the month of a "yyyy-mm-dd" date; 0 when the text is not a date.
int DaysInMonth(const QString &date);

// A numeric text (sign, digits grouped by commas, decimals, exponent) as a number
// (platform::input::decimalNumber); any other text, and empty text, gives 0.
double TextToNumber(const QString &text);
// True when text is numeric in the sense of TextToNumber.
bool IsNumeric(const QString &text);

// The amount a box shows while the user types: without "." grouped by thousands ("1,234,567";
// zero or empty give empty text; non-numeric text stays); with three or more characters after
// the "." grouped with at most three decimals; fewer decimals stay exactly as typed.
QString FormatAmountText(const QString &text);

// A whole number grouped by thousands ("-1,234,567"); 0 gives empty text when blankZero
// ("###,###") and "0" otherwise ("###,##0").
QString GroupedNumber(qint64 value, bool blankZero);

// The e-mail check of the employee and administrator screens.
bool IsValidEmail(const QString &text);

// One calendar month after date, minus one day ("2026-01-31" gives "2026-02-27");
// empty text when date is not a date.
QString MonthPeriodEnd(const QString &date);

// "yyyy-mm-dd" from ten characters or eight digits; empty text when that is no valid date.
QString NormalizeDateText(const QString &text);

} // namespace modUtil
