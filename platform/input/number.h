// Reading whole numbers as a person types them: amounts in won, rates in percent and small
// counts. One rule per field gives its name for the messages, its range and what it takes.
#pragma once

#include "platform/input/reading.h"

#include <QString>
#include <QtGlobal>

#include <limits>
#include <optional>

namespace platform::input {

constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();

// How one whole-number field reads its text.
struct NumberRule {
    QString label;              // the field's caption in messages ("기본급여")
    qint64 min = 0;             // below 0 only where the field's meaning takes a minus
    qint64 max = kInt32Max;
    bool emptyIsZero = true;    // an empty text reads 0; otherwise it is refused as missing
    bool percent = false;       // a trailing "%" is taken (rates)
    bool fractionRounds = false; // "12.5" reads 13 (halves away from zero); otherwise refused
    QString rangeMessage;       // replaces the standard message for a value out of range
};

// An amount in won from 0 to max.
NumberRule amountRule(const QString &label, qint64 max = kInt32Max);
// An amount of at most digits digits; a minus is taken when signedAllowed.
NumberRule amountDigitsRule(const QString &label, int digits, bool signedAllowed = false);
// A rate in percent from 0 to max; "150%" reads 150 and a fraction rounds to whole percent.
NumberRule rateRule(const QString &label, qint64 max = kInt32Max);
// A required whole number from min to max (days, hours, a count).
NumberRule countRule(const QString &label, qint64 min, qint64 max);

// Reads text under rule. Taken: blanks around the text, digits either plain or grouped by
// thousands with "," ("2,500,000"), a leading "-" when the rule's min is below 0, a trailing
// "%" for a percent rule, a fraction when the rule rounds it. Everything else ("12abc", "1e20",
// "1,2345") is refused with "<label>을(를) 숫자로 입력하십시오.", a value outside the range
// (twenty nines included) with the range message, an empty text of a required field with
// "<label>을(를) 입력하십시오.".
Reading readNumber(const QString &text, const NumberRule &rule);

// value grouped by thousands ("-1,234,567"); 0 gives empty text when blankZero.
QString groupThousands(qint64 value, bool blankZero = false);

// What an amount box shows while a person types: text regrouped by thousands when it is a
// (possibly signed) run of digits and separators; any other text is left as typed so that it
// can be refused by name. cursor is the caret's position in text; the result carries the
// caret's position in the new text, after the same digits as before.
struct Regrouped {
    QString text;
    int cursor = 0;
};
Regrouped regroupAmount(const QString &text, int cursor);

// The count of digits in text.
int digitCount(const QString &text);

// A decimal number as the programs show and store one: blanks around it, a sign, a whole part of
// plain digits or grouped by thousands with "," ("1,234.5"), a fraction, an exponent. Nothing for
// any other text ("1,2345", "12abc", "inf") and for the empty text.
std::optional<double> decimalNumber(const QString &text);

} // namespace platform::input
