/*
 * Reads typed whole numbers under a rule, reads decimal numbers without one, and writes or
 * regroups amounts with thousands commas. The rule builders only fill in a NumberRule; readNumber
 * applies it, checking the form first, then rounding, sign and range. regroupAmount serves a box
 * while it is being typed in and keeps the caret by counting digits. decimalNumber has its own
 * character scanner, which takes forms readNumber refuses, such as a leading plus or an exponent.
 */
#include "platform/input/number.h"

#include <QRegularExpression>

#include <algorithm>

namespace platform::input {

namespace {

// Past this many digits a whole number no longer fits 64 bits; every rule's range is smaller.
constexpr int kMaxNumberDigits = 18;

QString numberMissing(const QString &label) { return enterText(label); }

QString numberNotANumber(const QString &label) { return enterText(label, QStringLiteral("숫자로")); }

QString numberOutOfRange(const NumberRule &rule)
{
    // A rule's own message replaces the standard one, which shows both limits with commas.
    if (!rule.rangeMessage.isEmpty())
        return rule.rangeMessage;
    return enterText(rule.label,
                     QStringLiteral("%1~%2 사이의 숫자로").arg(groupThousands(rule.min), groupThousands(rule.max)));
}

Reading numberInRange(qint64 value, const NumberRule &rule)
{
    if (value < rule.min || value > rule.max)
        return Reading::refuse(numberOutOfRange(rule));
    return Reading::accept(value);
}

} // namespace

NumberRule amountRule(const QString &label, qint64 max)
{
    NumberRule rule;
    rule.label = label;
    rule.max = max;
    return rule;
}

NumberRule amountDigitsRule(const QString &label, int digits, bool signedAllowed)
{
    qint64 max = 1;
    // Five digits give 100000 and so a limit of 99999. Stopping at 18 keeps the power of ten
    // within 64 bits.
    for (int i = 0; i < digits && i < kMaxNumberDigits; ++i)
        max *= 10;
    NumberRule rule = amountRule(label, max - 1);
    if (signedAllowed)
        rule.min = -rule.max;
    return rule;
}

// With both switches on, "3.5%" is read as 4.
NumberRule rateRule(const QString &label, qint64 max)
{
    NumberRule rule = amountRule(label, max);
    rule.percent = true;
    rule.fractionRounds = true;
    return rule;
}

NumberRule countRule(const QString &label, qint64 min, qint64 max)
{
    NumberRule rule;
    rule.label = label;
    rule.min = min;
    rule.max = max;
    rule.emptyIsZero = false;
    return rule;
}

Reading readNumber(const QString &text, const NumberRule &rule)
{
    QString t = text.trimmed();
    // An empty box that counts as 0 still has to pass the range, so a rule with a minimum above 0
    // refuses it.
    if (t.isEmpty())
        return rule.emptyIsZero ? numberInRange(0, rule) : Reading::refuse(numberMissing(rule.label));
    // One sign goes, with the blanks before it: "12 %" becomes "12". A lone "%" becomes empty and
    // fails the pattern.
    if (rule.percent && t.endsWith(QLatin1Char('%')))
        t = t.chopped(1).trimmed();

    // Commas are all or nothing: "1234" and "1,234" match, "12,34" and "1234,567" do not. A point
    // needs digits on both sides.
    static const QRegularExpression pattern(QStringLiteral(R"(^(-)?(\d+|\d{1,3}(?:,\d{3})+)(?:\.(\d+))?$)"));
    const QRegularExpressionMatch m = pattern.match(t);
    if (!m.hasMatch())
        return Reading::refuse(numberNotANumber(rule.label));
    const QString fraction = m.captured(3);
    // Without rounding even "12.0" is refused, not only a fraction that would change the value.
    if (!fraction.isEmpty() && !rule.fractionRounds)
        return Reading::refuse(numberNotANumber(rule.label));

    QString digits = m.captured(2).remove(QLatin1Char(','));
    // Leading zeros go before the length test, so they cannot make a small number look too long.
    // The last digit stays, so "000" becomes "0".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > kMaxNumberDigits)
        return Reading::refuse(numberOutOfRange(rule));
    // At most 18 digits are left, so neither the conversion nor the rounding step can overflow.
    qint64 value = digits.toLongLong();
    // The first decimal alone decides: "2.49" gives 2, "2.5" gives 3 and "-2.5" gives -3.
    if (!fraction.isEmpty() && fraction.at(0) >= QLatin1Char('5'))
        ++value; // halves away from zero: the sign is applied after
    if (!m.captured(1).isEmpty())
        value = -value;
    // The range is tested on the rounded value: with a maximum of 100, "100.4" passes as 100 and
    // "100.5" is refused as 101.
    return numberInRange(value, rule);
}

QString groupThousands(qint64 value, bool blankZero)
{
    if (value == 0)
        return blankZero ? QString() : QStringLiteral("0");
    // The magnitude as unsigned, so that the smallest 64-bit value keeps its digits.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const QString digits = QString::number(magnitude);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: for 1234567
        // before the 2 and before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

int digitCount(const QString &text)
{
    int n = 0;
    for (const QChar c : text)
        if (c.isDigit())
            ++n;
    return n;
}

Regrouped regroupAmount(const QString &text, int cursor)
{
    static const QRegularExpression plain(QStringLiteral(R"(^\s*-?[0-9,]*\s*$)"));
    // Text holding anything else, such as a letter, a point or a minus after a digit, comes back
    // unchanged with its caret.
    if (!plain.match(text).hasMatch())
        return {text, cursor};

    const bool negative = text.trimmed().startsWith(QLatin1Char('-'));
    int digitsBefore = 0;
    QString digits;
    for (int i = 0; i < text.size(); ++i) {
        if (!text.at(i).isDigit())
            continue;
        // The caret is remembered as the number of digits to its left, because commas move. In
        // "1,2345" with the caret after the 3 that is three digits, and the result "12,345" has it
        // after the 3 again.
        if (i < cursor)
            ++digitsBefore;
        digits += text.at(i);
    }
    // Leading zeros go (a lone 0 stays), the caret keeps its place among the digits left.
    int zeros = 0;
    // With no digits at all the bound is -1, so the loop does not run.
    while (zeros < digits.size() - 1 && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    digits.remove(0, zeros);
    // A caret among the dropped zeros ends up before the first digit left.
    digitsBefore = std::max(0, digitsBefore - zeros);

    QString out = negative ? QStringLiteral("-") : QString();
    // With no digit to its left the caret stays behind a minus it had passed, or goes to 0. Here
    // -1 means that the loop below places it.
    int newCursor = negative && cursor > 0 && digitsBefore == 0 ? 1 : (digitsBefore == 0 ? 0 : -1);
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
        // Set right after the digit, so the caret stands before a comma that follows.
        if (i + 1 == digitsBefore)
            newCursor = int(out.size());
    }
    if (newCursor < 0)
        newCursor = int(out.size());
    return {out, newCursor};
}

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The number of ASCII digits in text from position i on.
qsizetype digitRun(const QString &text, qsizetype i)
{
    qsizetype n = 0;
    while (i + n < text.size() && isAsciiDigit(text[i + n]))
        ++n;
    return n;
}

// A sign, a whole part of plain digits or of 1 to 3 digits followed by groups of ",ddd", a
// fraction, an exponent; digits before or after the point. Checked character by character: the
// pay calculation and the amount boxes read every value through it.
bool isDecimal(const QString &t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const qsizetype whole = digitRun(t, i);
    i += whole;
    // Commas count only after one to three digits; in "1234,567" the scan stops at the comma and
    // the final test fails.
    if (whole >= 1 && whole <= 3 && i < n && t[i] == QLatin1Char(',')) {
        while (i < n && t[i] == QLatin1Char(',')) {
            // The run must be exactly three long, so "1,23" and "1,2345" both fail.
            if (digitRun(t, i + 1) != 3)
                return false;
            i += 4;
        }
    }
    qsizetype fraction = 0;
    if (i < n && t[i] == QLatin1Char('.')) {
        fraction = digitRun(t, i + 1);
        i += 1 + fraction;
    }
    // Either side of the point may be empty ("5." and ".5" pass), but not both; empty text fails
    // here too.
    if (whole == 0 && fraction == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        const qsizetype exponent = digitRun(t, i);
        if (exponent == 0)
            return false;
        i += exponent;
    }
    // Whatever the scan could not use, such as a second point or a trailing letter, leaves i short
    // of the end.
    return i == n;
}

} // namespace

std::optional<double> decimalNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (!isDecimal(t))
        return std::nullopt;
    return QString(t).remove(QLatin1Char(',')).toDouble();
}

} // namespace platform::input
