#include "platform/input/date.h"

#include "platform/input/number.h"

#include <QRegularExpression>

namespace platform::input {

namespace {

QString notADate(const QString &field) { return field + objectParticle(field) + QStringLiteral(" 날짜로 입력 하십시오. "); }

QString dateRange(const QString &field, const DateKind &kind)
{
    return field + objectParticle(field) + QStringLiteral(" %1 ~ %2 사이의 날짜로 입력 하십시오. ")
                                               .arg(dateText(kind.first.toJulianDay()), dateText(kind.last.toJulianDay()));
}

} // namespace

Reading readDate(const QString &text, const QString &field, const DateKind &kind)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Reading::refuse(field + objectParticle(field) + QStringLiteral(" 입력 하십시오. "));
    // The separator is captured once and required again, so "2026-05.05" is no date.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:(\d{4})(\d{2})(\d{2})|(\d{4})([-./])(\d{1,2})\5(\d{1,2}))$)"));
    const QRegularExpressionMatch m = pattern.match(t);
    if (!m.hasMatch())
        return Reading::refuse(notADate(field));
    const bool plain = m.capturedLength(1) > 0;
    const QDate date(m.captured(plain ? 1 : 4).toInt(), m.captured(plain ? 2 : 6).toInt(),
                     m.captured(plain ? 3 : 7).toInt());
    if (!date.isValid())
        return Reading::refuse(notADate(field));
    if (date < kind.first || date > kind.last)
        return Reading::refuse(dateRange(field, kind));
    return Reading::accept(date.toJulianDay());
}

QString dateText(qint64 julianDay) { return QDate::fromJulianDay(julianDay).toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace platform::input
