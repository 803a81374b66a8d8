/*
 * Reads fixed-width date and time texts in place and writes the time and stamp forms. A stamp is
 * cut into its two halves, which storedMoment joins through storedDay and storedTime; a failure in
 * either one gives nothing.
 */
#include "platform/input/stored.h"

#include "platform/input/date.h"

namespace platform::input {

namespace {

// The number held by count ASCII digits of text from position at; -1 when one of them is none.
// Read in place: runs read the same few forms many times over.
int digits(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

void putDigits(QChar *at, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        at[i] = QLatin1Char(char('0' + value % 10));
}

} // namespace

std::optional<qint64> storedDay(QStringView text)
{
    // The size is tested first because the index reads after it need all ten characters.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    // y < 1 refuses both the -1 of a bad digit and the year 0000.
    if (y < 1 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return std::nullopt;
    return QDate(y, m, d).toJulianDay();
}

QDate storedDate(QStringView text)
{
    const auto day = storedDay(text);
    return day ? QDate::fromJulianDay(*day) : QDate();
}

std::optional<int> storedTime(QStringView text)
{
    if (text.size() != 8 || text[2] != u':' || text[5] != u':')
        return std::nullopt;
    const int h = digits(text, 0, 2), m = digits(text, 3, 2), s = digits(text, 6, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return std::nullopt;
    // "09:30:15" gives 32400 + 1800 + 15 = 34215.
    return h * 3600 + m * 60 + s;
}

std::optional<Moment> storedStamp(QStringView text)
{
    if (text.size() != 19 || text[10] != u' ')
        return std::nullopt;
    // The size check leaves eight characters for the time, so a stamp never takes storedMoment's
    // empty-time path to midnight.
    return storedMoment(text.left(10), text.mid(11));
}

std::optional<Moment> storedMoment(QStringView date, QStringView time)
{
    const auto day = storedDay(date);
    if (!day)
        return std::nullopt;
    if (time.isEmpty())
        return Moment{*day, 0};
    const auto secs = storedTime(time);
    if (!secs)
        return std::nullopt;
    return Moment{*day, *secs};
}

std::optional<Moment> storedDayTime(QStringView date, QStringView time)
{
    // The empty time must be caught here, as storedMoment would read it as midnight.
    return time.isEmpty() ? std::nullopt : storedMoment(date, time);
}

QString storedTimeText(int secs)
{
    // Filling with colons leaves the separators standing at 2 and 5 once the digits overwrite the
    // rest.
    QString out(8, QLatin1Char(':'));
    QChar *c = out.data();
    putDigits(c, secs / 3600, 2);
    putDigits(c + 3, secs / 60 % 60, 2);
    putDigits(c + 6, secs % 60, 2);
    return out;
}

QString storedStampText(const Moment &m) { return dateText(m.day) + QLatin1Char(' ') + storedTimeText(m.secs); }

} // namespace platform::input
