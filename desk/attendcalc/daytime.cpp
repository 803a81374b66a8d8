/*
 * Turns date and time texts into day numbers, seconds and moments and back again. Reading and
 * formatting are left to platform::input, while the code here adds the CalcError and the range
 * checks. DateValue and TimeValue read their text once when built, keep it if that fails, and
 * throw only when the number is asked for.
 */
#include "desk/attendcalc/daytime.h"
#include "platform/input/date.h"

#include <QDate>

namespace attendcalc {

namespace {

[[noreturn]] void throwUnreadableDate(const QString &date)
{
    // toStdString encodes as UTF-8, so code that shows what() has to decode it as UTF-8.
    throw CalcError((QStringLiteral("날짜를 읽을 수 없습니다: ") + date).toStdString());
}

[[noreturn]] void throwUnreadableTime(const QString &time)
{
    throw CalcError((QStringLiteral("시각을 읽을 수 없습니다: ") + time).toStdString());
}

} // namespace

qint64 requireDay(const QString &date)
{
    const auto d = platform::input::storedDay(date);
    if (!d)
        throwUnreadableDate(date);
    return *d;
}

int requireSeconds(const QString &time)
{
    const auto s = platform::input::storedTime(time);
    if (!s)
        throwUnreadableTime(time);
    return *s;
}

DateValue::DateValue(const QString &date) : m_empty(date.isEmpty())
{
    if (const auto d = platform::input::storedDay(date)) {
        m_day = *d;
        m_ok = true;
    } else {
        m_text = date;
    }
}

void DateValue::unreadable() const { throwUnreadableDate(m_text); }

TimeValue::TimeValue(const QString &time) : m_empty(time.isEmpty())
{
    // The defaults stay, m_ok true and m_secs 0, so seconds() gives midnight without an error.
    if (m_empty)
        return;
    if (const auto s = platform::input::storedTime(time)) {
        m_secs = *s;
    } else {
        m_ok = false;
        m_text = time;
    }
}

void TimeValue::unreadable() const { throwUnreadableTime(m_text); }

Moment requireStamp(const QString &stamp)
{
    const auto m = platform::input::storedStamp(stamp);
    if (!m)
        throw CalcError("일시를 읽을 수 없습니다: " + stamp.toStdString());
    return *m;
}

Moment momentOf(const QString &date, const QString &time)
{
    // If this read fails, the braced return below evaluates its parts left to right, which fixes
    // whose error comes first.
    if (const auto m = platform::input::storedMoment(date, time))
        return *m;
    // The error names the text that is none: the date before the time.
    return {requireDay(date), requireSeconds(time)};
}

QString dateText(qint64 day) { return platform::input::dateText(day); }

QString timeText(int secs) { return platform::input::storedTimeText(secs); }

QString stampText(const Moment &m) { return platform::input::storedStampText(m); }

// Qt counts Monday 1 to Sunday 7: Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday 7.
int weekdayOf(qint64 day) { return QDate::fromJulianDay(day).dayOfWeek() % 7 + 1; }

std::optional<QString> clockOf(int minutes)
{
    // So 1 gives "00:01:00" and 1439 gives "23:59:00", while 0 and 1440 give nullopt.
    if (minutes < 1 || minutes >= 1440)
        return std::nullopt;
    return timeText(minutes * 60);
}

int fit16(qint64 value)
{
    // Checked while still 64 bits wide, so a huge value cannot wrap into the range first; 32767
    // passes and 32768 throws.
    if (value < -32768 || value > 32767)
        throw CalcError((QStringLiteral("분 단위 시간이 저장 범위(-32768~32767)를 벗어났습니다: ") + QString::number(value)).toStdString());
    return int(value);
}

} // namespace attendcalc
