/*
 * Turns loosely typed values and texts into numbers, grouped amounts and dates; unusable input
 * yields 0, empty text, false or, for a typed amount, the text itself. Numbers are parsed by
 * platform::input::decimalNumber and dates by modError::ParseDate, so the functions here agree on
 * what counts as either. Nothing is remembered between calls, so their order does not matter.
 */
#include "core/modUtil.h"

#include "core/modError.h"
#include "platform/input/number.h"

#include <QDate>

#include <cmath>

namespace modUtil {

QVariant NullToEmpty(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QVariant(QString()) : value;
}

bool IsNumeric(const QString &text) { return platform::input::decimalNumber(text).has_value(); }

double TextToNumber(const QString &text) { return platform::input::decimalNumber(text).value_or(0); }

double RoundToDecimals(const QVariant &value, int decimals)
{
    if (value.isNull() || !value.isValid())
        return 0;
    const auto number = platform::input::decimalNumber(value.toString());
    if (!number)
        return 0;
    const int places = decimals >= 0 && decimals <= 2 ? decimals : 3;
    const double scale = std::pow(10.0, places);
    // With two places, 1.005 scales to just under 100.5; the nudge lifts it over, round gives 101
    // and the result is 1.01.
    const double v = *number;
    // A small nudge keeps values such as 1.005 from losing their half to binary fractions.
    return std::round(v * scale + (v >= 0 ? 1e-9 : -1e-9)) / scale;
}

int DaysInMonth(const QString &date)
{
    const QDate d = modError::ParseDate(date);
    return d.isValid() ? d.daysInMonth() : 0;
}

namespace {

QString grouped(double value, int maxDecimals)
{
    const bool negative = value < 0;
    const double scale = std::pow(10.0, maxDecimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    QString digits = QString::number(rounded, 'f', maxDecimals);
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    QString frac = maxDecimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // Going from the right keeps the positions still to come valid: 1234567 becomes 1234,567, then
    // 1,234,567.
    for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
        intPart.insert(i, QLatin1Char(','));
    if (intPart == QStringLiteral("0"))
        intPart.clear();   // "###,###" writes no leading zero
    QString out = intPart;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    // A value that rounds to zero has no text left by now, so -0.0001 gives empty text rather than
    // a lone minus.
    if (negative && !out.isEmpty())
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString FormatAmountText(const QString &text)
{
    const QString t = text.trimmed();
    const int dot = int(t.indexOf(QLatin1Char('.')));
    // "12.50" comes back untouched, while "12.500" goes on and becomes "12.5".
    if (dot >= 0 && t.size() - dot - 1 < 3)
        return text;
    if (!IsNumeric(t))
        return text;
    return grouped(TextToNumber(t), dot < 0 ? 0 : 3);
}

bool IsValidEmail(const QString &text)
{
    static const QString allowed = QStringLiteral("@._-abcdefghijklmnopqrstuvwxyz0123456789");
    for (const QChar c : text) {
        if (!allowed.contains(c.toLower()))
            return false;
    }
    const int at = int(text.indexOf(QLatin1Char('@')));
    if (text.startsWith(QLatin1Char('.')) || text.contains(QLatin1Char(' ')) || at < 1)
        return false;
    if (text.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    // The search starts at the @, so "a.b@c" fails for lack of a later dot and "a@.com" for one
    // directly behind it.
    const int dot = int(text.indexOf(QLatin1Char('.'), at));
    if (dot < 0 || dot <= at + 1)
        return false;
    return !text.endsWith(QLatin1Char('.'));
}

QString MonthPeriodEnd(const QString &date)
{
    const QDate d = modError::ParseDate(date);
    if (!d.isValid())
        return {};
    // addMonths stops at the last day of a shorter month: 2026-01-31 becomes 2026-02-28 before the
    // day comes off.
    return modError::DateText(d.addMonths(1).addDays(-1));
}

QString NormalizeDateText(const QString &text)
{
    const QString t = text.trimmed();
    QString candidate;
    if (t.size() == 10)
        candidate = t;
    else if (t.size() == 8)
        candidate = t.left(4) + QLatin1Char('-') + t.mid(4, 2) + QLatin1Char('-') + t.mid(6, 2);
    else
        return {};
    return modError::ParseDate(candidate).isValid() && candidate.size() == 10 ? candidate : QString();
}

QString GroupedNumber(qint64 value, bool blankZero) { return platform::input::groupThousands(value, blankZero); }

} // namespace modUtil
