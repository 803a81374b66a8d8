/*
 * Turns typed clock times and durations into whole minutes or seconds, and such numbers back into
 * text. Both readers trim the text, settle the blank case first, split at the colon and pass the
 * groups to helpers that return -1 for a malformed group, so one range test catches bad form and
 * bad value alike. A refusal carries either the plain prompt for the field or the range its kind
 * allows. The formatters fill a stack buffer from its end and go through Qt's formatting for
 * values the buffer path does not take.
 */
#include "platform/input/clocktime.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace platform::input {

namespace {

bool isClockPlaceholder(QChar c) { return c == QLatin1Char('_') || c == QLatin1Char(' '); }

// ASCII digits only, where QChar::isDigit would also take those of other scripts. Empty text is
// false, which is what turns a group of bare placeholders into a refusal.
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The digits of an hour group: at most width characters, placeholders dropped, one digit or
// more left; -1 when the group holds anything else.
int clockHourOf(const QString &group, int width)
{
    // The width counts placeholders too, so "_9_" is too long for a width of 2 although one digit
    // would be left.
    if (group.size() > width)
        return -1;
    QString digits;
    for (const QChar c : group) {
        if (!isClockPlaceholder(c))
            digits += c;
    }
    return allDigits(digits) ? digits.toInt() : -1;
}

// A minute or second group: exactly two digits; -1 otherwise.
int clockPairOf(const QString &group)
{
    // A half-filled "3_" has two characters but fails the digit test, so it gives -1 and not 3.
    return group.size() == 2 && allDigits(group) ? group.toInt() : -1;
}

// True for an empty group as well, so "14:30:" reads like "14:30:__".
bool blankGroup(const QString &group)
{
    for (const QChar c : group) {
        if (!isClockPlaceholder(c))
            return false;
    }
    return true;
}


QString clockRange(const QString &field, const ClockKind &kind)
{
    const QString last = kind.seconds ? QStringLiteral("%1:59:59") : QStringLiteral("%1:59");
    const QString first = kind.seconds ? QStringLiteral("00:00:00") : QStringLiteral("00:00");
    return enterText(field, QStringLiteral("%1~%2 사이의 시각으로").arg(first, last.arg(kind.maxHour, 2, 10, QLatin1Char('0'))));
}

QString twoDigitText(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// The upper end comes from the digit count unless maxMinutes is set: three hour digits give
// "999:59" or "999.9", while 32767 minutes give "546:07" or "546.1". The integer division by 6
// rounds down, so the tenth shown never lies above the limit.
QString durationRange(const QString &field, const DurationKind &kind)
{
    const QString hours(std::max(kind.hourDigits, 1), QLatin1Char('9'));
    QString last = kind.decimalHours ? hours + QStringLiteral(".9") : hours + QStringLiteral(":59");
    if (kind.maxMinutes > 0 && kind.decimalHours)
        last = QString::number(double(kind.maxMinutes / 6) / 10.0, 'f', 1);
    else if (kind.maxMinutes > 0)
        last = QString::number(kind.maxMinutes / 60) + QLatin1Char(':') + twoDigitText(kind.maxMinutes % 60);
    const QString first = kind.decimalHours ? QStringLiteral("0.0") : QStringLiteral("0:00");
    return enterText(field, QStringLiteral("%1~%2 사이의 시간으로").arg(first, last));
}

Reading withinDuration(qint64 minutes, const QString &field, const DurationKind &kind)
{
    if (kind.maxMinutes > 0 && minutes > kind.maxMinutes)
        return Reading::refuse(durationRange(field, kind));
    return Reading::accept(minutes);
}

} // namespace

bool isBlankTime(const QString &text)
{
    for (const QChar c : text) {
        if (!isClockPlaceholder(c) && c != QLatin1Char(':') && !c.isSpace())
            return false;
    }
    return true;
}

Reading readClockTime(const QString &text, const QString &field, const ClockKind &kind)
{
    const QString t = text.trimmed();
    if (isBlankTime(t))
        return Reading::refuse(enterText(field));
    QStringList groups = t.split(QLatin1Char(':'));
    // Only exactly four digits may come without a colon: "0930" splits into "09" and "30", while
    // "930" stays one group and is refused below.
    if (groups.size() == 1 && t.size() == 4 && allDigits(t))
        groups = {t.left(2), t.right(2)};
    const int allowedGroups = kind.seconds ? 3 : 2;
    if (groups.size() < 2 || groups.size() > allowedGroups)
        return Reading::refuse(clockRange(field, kind));
    const int hour = clockHourOf(groups.at(0), 2);
    const int minute = clockPairOf(groups.at(1));
    int second = 0;
    // A blank seconds group leaves second at 0, so "14:30:__" is 52200 seconds.
    if (groups.size() == 3 && !blankGroup(groups.at(2)))
        second = clockPairOf(groups.at(2));
    // The -1 of a malformed group fails the same tests as a value out of range.
    if (hour < 0 || hour > kind.maxHour || minute < 0 || minute > 59 || second < 0 || second > 59)
        return Reading::refuse(clockRange(field, kind));
    const qint64 minutes = qint64(hour) * 60 + minute;
    return Reading::accept(kind.seconds ? minutes * 60 + second : minutes);
}

QString clockTimeText(qint64 value, const ClockKind &kind)
{
    // Hours are not wrapped at 24: 90061 gives "25:01:01".
    if (kind.seconds)
        return twoDigitText(value / 3600) + QLatin1Char(':') + twoDigitText(value / 60 % 60) + QLatin1Char(':') +
               twoDigitText(value % 60);
    return minutesText(value);
}

Reading readDuration(const QString &text, const QString &field, const DurationKind &kind)
{
    const QString t = text.trimmed();
    if (isBlankTime(t))
        return kind.emptyIsZero ? Reading::accept(0) : Reading::refuse(enterText(field));
    if (kind.decimalHours) {
        const int dot = int(t.indexOf(QLatin1Char('.')));
        const QString whole = dot < 0 ? t : t.left(dot);
        const QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
        // A point needs digits on both sides, so "1." and ".5" are refused. A second point lands
        // in fraction and fails the digit test there.
        if (!allDigits(whole) || whole.size() > kind.hourDigits || (dot >= 0 && !allDigits(fraction)))
            return Reading::refuse(durationRange(field, kind));
        // Rounded to a tenth first, then six minutes a tenth: "1.25" gives 12.5, rounded to 13
        // tenths, which is 78 minutes.
        const double tenths = std::round(t.toDouble() * 10.0);
        return withinDuration(std::llround(tenths * 6.0), field, kind);
    }
    const QStringList groups = t.split(QLatin1Char(':'));
    // Unlike a clock time, a duration has no form without the colon: "0130" is refused, "1:30" is
    // 90.
    if (groups.size() != 2)
        return Reading::refuse(durationRange(field, kind));
    const int hours = clockHourOf(groups.at(0), kind.hourDigits);
    const int minutes = clockPairOf(groups.at(1));
    if (hours < 0 || minutes < 0 || minutes > 59)
        return Reading::refuse(durationRange(field, kind));
    return withinDuration(qint64(hours) * 60 + minutes, field, kind);
}

namespace {

// Lists format a few durations a row: the digits are written into a buffer on the stack and
// the text made in one step, without the pattern parsing of QString::arg.
constexpr qint64 kBufferedMinutes = qint64(1) << 40;

// Writes the decimal digits of value (not negative) before end, at least width of them with
// leading zeros; returns where they start.
char16_t *digitsBefore(char16_t *end, qint64 value, int width)
{
    // The first loop runs at least once, so 0 still gets a digit. The width is a minimum: 7 at
    // width 2 becomes "07", and 125 keeps its three digits.
    char16_t *p = end;
    do {
        *--p = char16_t(u'0' + value % 10);
        value /= 10;
        --width;
    } while (value > 0);
    while (width-- > 0)
        *--p = u'0';
    return p;
}

} // namespace

QString durationText(qint64 minutes, const DurationKind &kind)
{
    if (!kind.decimalHours)
        return minutesText(minutes);
    // Under the default rounding mode halves go to the even tenth: 15 minutes are 2.5 tenths and
    // show "0.2", 21 are 3.5 and show "0.4". The reader rounds halves up instead.
    const double tenths = std::nearbyint(double(minutes) / 6.0);
    // Negative values must not reach the buffer path, where the remainder would be negative and
    // give no digit.
    if (minutes < 0 || minutes >= kBufferedMinutes)
        return QString::number(tenths / 10.0, 'f', 1);
    // Tenths of an hour as whole hours, a point and the tenth.
    char16_t text[24];
    char16_t *end = text + 24;
    const auto t = qint64(tenths);
    *--end = char16_t(u'0' + t % 10);
    *--end = u'.';
    // Filled from the right: 95 minutes round to 16 tenths, so '6', the point and then '1' make
    // "1.6".
    const char16_t *start = digitsBefore(end, t / 10, 1);
    return QString(reinterpret_cast<const QChar *>(start), text + 24 - start);
}

QString minutesText(qint64 minutes, int hourWidth)
{
    // A negative duration is its length with a minus sign in front ("-00:30"), never a sign
    // inside the minutes ("00:-30").
    const bool negative = minutes < 0;
    // Negated as unsigned, because negating the smallest qint64 would overflow.
    const quint64 length = negative ? 0 - quint64(minutes) : quint64(minutes);
    // These bounds keep the text inside the 24 characters below: under 2^40 minutes the hours take
    // at most 11 digits, and colon, minutes and sign add four.
    if (length >= quint64(kBufferedMinutes) || hourWidth < 1 || hourWidth > 8)
        return QStringLiteral("%1%2:%3")
            .arg(negative ? QStringLiteral("-") : QString())
            .arg(length / 60, hourWidth, 10, QLatin1Char('0'))
            .arg(length % 60, 2, 10, QLatin1Char('0'));
    char16_t text[24];
    char16_t *end = text + 24;
    end = digitsBefore(end, qint64(length % 60), 2);
    *--end = u':';
    char16_t *start = digitsBefore(end, qint64(length / 60), hourWidth);
    if (negative)
        *--start = u'-';
    return QString(reinterpret_cast<const QChar *>(start), text + 24 - start);
}

} // namespace platform::input
