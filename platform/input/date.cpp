/*
 * Reads a typed date into a Julian day and writes Julian days back as text. Reading narrows in
 * three steps: a pattern settles the form, QDate settles whether the day exists, and the kind
 * settles the range. The first two share one refusal; the last names both ends, written by the
 * same formatter that serves the boxes.
 */
#include "platform/input/date.h"

#include <QRegularExpression>

namespace platform::input {

namespace {

QString notADate(const QString &field) { return enterText(field, QStringLiteral("날짜로")); }

QString dateRange(const QString &field, const DateKind &kind)
{
    return enterText(field, QStringLiteral("%1~%2 사이의 날짜로")
                                .arg(dateText(kind.first.toJulianDay()), dateText(kind.last.toJulianDay())));
}

} // namespace

Reading readDate(const QString &text, const QString &field, const DateKind &kind)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Reading::refuse(enterText(field));
    // The separator is captured once and required again, so "2026-05.05" is no date.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:(\d{4})(\d{2})(\d{2})|(\d{4})([-./])(\d{1,2})\5(\d{1,2}))$)"));
    // Groups 1 to 3 hold the eight-digit form and 4 to 7 the separated one, with the separator
    // itself in group 5.
    const QRegularExpressionMatch m = pattern.match(t);
    if (!m.hasMatch())
        return Reading::refuse(notADate(field));
    // A group that took no part has length 0, so group 1 tells which form matched. "2026.5.5"
    // leaves it empty and is read from groups 4, 6 and 7.
    const bool plain = m.capturedLength(1) > 0;
    const QDate date(m.captured(plain ? 1 : 4).toInt(), m.captured(plain ? 2 : 6).toInt(),
                     m.captured(plain ? 3 : 7).toInt());
    // The pattern checks digits only; month 13 or 30 February gets this far and is stopped here.
    if (!date.isValid())
        return Reading::refuse(notADate(field));
    if (date < kind.first || date > kind.last)
        return Reading::refuse(dateRange(field, kind));
    return Reading::accept(date.toJulianDay());
}

QString shortDateText(qint64 julianDay)
{
    int y = 0, m = 0, d = 0;
    const QDate date = QDate::fromJulianDay(julianDay);
    // Without this an invalid day would go on with year, month and day all 0 and come out as
    // "00-00-00".
    if (!date.isValid())
        return {};
    date.getDate(&y, &m, &d);
    // The remainder of a negative year is negative, which the digit arithmetic below cannot write.
    if (y < 0)
        return QStringLiteral("%1-%2-%3")
            .arg(y % 100, 2, 10, QLatin1Char('0'))
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(d, 2, 10, QLatin1Char('0'));
    // For 2026 the first two digits are 2026 / 10 % 10 = 2 and 2026 % 10 = 6. Month and day have
    // at most two digits, so their tens need no remainder.
    const char16_t text[8] = {char16_t(u'0' + y / 10 % 10), char16_t(u'0' + y % 10), u'-',
                              char16_t(u'0' + m / 10),      char16_t(u'0' + m % 10), u'-',
                              char16_t(u'0' + d / 10),      char16_t(u'0' + d % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 8);
}

QString dateText(qint64 julianDay)
{
    // Written digit by digit: lists and punches format a few dates a row, and the formatter of
    // QDate parses its pattern each time.
    int y = 0, m = 0, d = 0;
    const QDate date = QDate::fromJulianDay(julianDay);
    date.getDate(&y, &m, &d);
    // An invalid date comes here too, since getDate sets its year to 0, and toString then returns
    // empty text.
    if (y < 1000 || y > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    const char16_t text[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),    u'-',
                               char16_t(u'0' + m / 10),    char16_t(u'0' + m % 10),
                               u'-',                       char16_t(u'0' + d / 10),
                               char16_t(u'0' + d % 10)};
    // The array has no terminating zero, so the length is passed; QString copies the characters
    // before the array goes.
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

} // namespace platform::input
