#include "desk/attendcalc/daytime.h"
#include "platform/input/date.h"

#include <QDate>

namespace attendcalc {

namespace {

// The number held by text[from, from+count) when every character is a digit; -1 otherwise.
int digits(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QString twoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

[[noreturn]] void throwUnreadableDate(const QString &date)
{
    throw CalcError((QStringLiteral("날짜를 읽을 수 없습니다: ") + date).toStdString());
}

[[noreturn]] void throwUnreadableTime(const QString &time)
{
    throw CalcError((QStringLiteral("시각을 읽을 수 없습니다: ") + time).toStdString());
}

} // namespace

std::optional<qint64> dayOf(const QString &date)
{
    if (date.size() < 10 || date.at(4) != QLatin1Char('-') || date.at(7) != QLatin1Char('-'))
        return std::nullopt;
    const int y = digits(date, 0, 4), m = digits(date, 5, 2), d = digits(date, 8, 2);
    if (y < 0 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return std::nullopt;
    return QDate(y, m, d).toJulianDay();
}

std::optional<int> secondsOf(const QString &time)
{
    // Read in place: the minute rules read the same few times many times over.
    const int colon = time.indexOf(QLatin1Char(':'));
    if (colon < 1 || colon > 2)
        return std::nullopt;
    const int h = digits(time, 0, colon);
    const qsizetype rest = time.size() - colon - 1;
    int m = -1, s = 0;
    if (rest == 2) {
        m = digits(time, colon + 1, 2);
    } else if (rest == 5 && time.at(colon + 3) == QLatin1Char(':')) {
        m = digits(time, colon + 1, 2);
        s = digits(time, colon + 4, 2);
    }
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return std::nullopt;
    return h * 3600 + m * 60 + s;
}

qint64 requireDay(const QString &date)
{
    const auto d = dayOf(date);
    if (!d)
        throwUnreadableDate(date);
    return *d;
}

int requireSeconds(const QString &time)
{
    const auto s = secondsOf(time);
    if (!s)
        throwUnreadableTime(time);
    return *s;
}

DateValue::DateValue(const QString &date) : m_empty(date.isEmpty())
{
    if (const auto d = dayOf(date)) {
        m_day = *d;
        m_ok = true;
    } else {
        m_text = date;
    }
}

void DateValue::unreadable() const { throwUnreadableDate(m_text); }

TimeValue::TimeValue(const QString &time) : m_empty(time.isEmpty())
{
    if (m_empty)
        return;
    if (const auto s = secondsOf(time)) {
        m_secs = *s;
    } else {
        m_ok = false;
        m_text = time;
    }
}

void TimeValue::unreadable() const { throwUnreadableTime(m_text); }

std::optional<Moment> readMoment(const QString &stamp)
{
    const QString t = stamp.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    const auto day = dayOf(blank < 0 ? t : t.left(blank));
    if (!day)
        return std::nullopt;
    if (blank < 0)
        return Moment{*day, 0};
    const auto secs = secondsOf(t.mid(blank + 1).trimmed());
    if (!secs)
        return std::nullopt;
    return Moment{*day, *secs};
}

Moment requireMoment(const QString &stamp)
{
    const auto m = readMoment(stamp);
    if (!m)
        throw CalcError("일시를 읽을 수 없습니다: " + stamp.toStdString());
    return *m;
}

Moment momentOf(const QString &date, const QString &time)
{
    return {requireDay(date), time.isEmpty() ? 0 : requireSeconds(time)};
}

QString dateText(qint64 day) { return platform::input::dateText(day); }

QString timeText(int secs)
{
    return twoDigits(secs / 3600) + QLatin1Char(':') + twoDigits(secs / 60 % 60) + QLatin1Char(':') +
           twoDigits(secs % 60);
}

QString stampText(const Moment &m) { return dateText(m.day) + QLatin1Char(' ') + timeText(m.secs); }

int weekdayOf(qint64 day) { return QDate::fromJulianDay(day).dayOfWeek() % 7 + 1; }

std::optional<QString> clockOf(int minutes)
{
    if (minutes < 1 || minutes >= 1440)
        return std::nullopt;
    return timeText(minutes * 60);
}

int fit16(qint64 value)
{
    if (value < -32768 || value > 32767)
        throw CalcError((QStringLiteral("분 단위 시간이 저장 범위(-32768~32767)를 벗어났습니다: ") + QString::number(value)).toStdString());
    return int(value);
}

} // namespace attendcalc
