/*
 * Builds the data behind one employee's monthly attendance view. A month is first turned into a
 * date range with a day count; that range then bounds the holiday and record queries and maps a
 * date to its day row. Dates travel as "yyyy-mm-dd" text, so SQL compares them as strings and they
 * are parsed only for day arithmetic. The records read for a range can be handed on to be summed,
 * while the shift line and the single-day lookup need just an employee and a day.
 */
#include "desk/attendscreens/modEManDuty.h"

#include "core/modCdLt.h"
#include "core/modError.h"
#include "platform/input/clocktime.h"

namespace modEManDuty {

Period MonthPeriod(const QString &monthFirst)
{
    const auto p = modCdLt::GetPayPeriod(QString(), monthFirst);
    const QDate s = modError::ParseDate(p.start);
    const QDate e = modError::ParseDate(p.end);
    // Both ends count, hence the added one: 2006-02-26 and 2006-03-25 are 27 days apart and give
    // 28. An end that does not parse gives 0 days, which makes RowOfDate answer 0 for every date.
    return {p.start, p.end, s.isValid() && e.isValid() ? int(s.daysTo(e)) + 1 : 0};
}

int RowOfDate(const Period &period, const QString &date)
{
    const QDate s = modError::ParseDate(period.start);
    const QDate d = modError::ParseDate(date);
    if (!s.isValid() || !d.isValid())
        return 0;
    const int row = int(s.daysTo(d)) + 1;
    return row >= 1 && row <= period.days ? row : 0;
}

QString MonthLabel(const Period &period)
{
    const QDate s = modError::ParseDate(period.start);
    return QStringLiteral("%1년 %2월").arg(s.year()).arg(s.month());
}

QString WeekdayName(const QDate &date)
{
    static const char *const names[] = {"월요일", "화요일", "수요일", "목요일", "금요일", "토요일", "일요일"};
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday and is 0 for an invalid date, which would
    // index before the array without the check.
    return date.isValid() ? QString::fromUtf8(names[date.dayOfWeek() - 1]) : QString();
}

std::vector<Holiday> Holidays(const platform::db::Reader &db, const Period &period)
{
    std::vector<Holiday> out;
    for (const auto &r : db.rows(QStringLiteral("select insdate, name from TLHoliday where insdate >= ? and insdate <= ? "
                                                "and name is not null and name <> '' order by insdate"),
                                 {period.start, period.end}))
        out.push_back({r.text(QStringLiteral("insdate")), r.text(QStringLiteral("name"))});
    return out;
}

std::vector<modDutyRows::DayRecord> Records(const platform::db::Reader &db, const QString &empid, const Period &period)
{
    auto st = db.prepare(QStringLiteral("select ") + modDutyRows::RecordColumns() +
                         QStringLiteral(" from TEAttend a where a.attid = ? and a.attdate >= ? and a.attdate <= ? "
                                        "order by a.attdate, a.num"));
    st.bindAll({empid, period.start, period.end});
    std::vector<modDutyRows::DayRecord> out;
    const int first = modDutyRows::RecordColumnsAt(st);
    while (st.next())
        out.push_back(modDutyRows::ReadRecord(st, first));
    return out;
}

std::optional<modDutyRows::DayRecord> DayOf(platform::db::Connection &conn, const QString &empid, const QString &day)
{
    // The lowest num wins when a day has several records, the same one that comes first for that
    // day in Records.
    auto st = conn.prepare(QStringLiteral("select ") + modDutyRows::RecordColumns() +
                           QStringLiteral(" from TEAttend a where a.attid = ? and a.attdate = ? order by a.num limit 1"));
    st.bindAll({empid, day});
    if (!st.next())
        return std::nullopt;
    return modDutyRows::ReadRecord(st, modDutyRows::RecordColumnsAt(st));
}

Totals Sum(const std::vector<modDutyRows::DayRecord> &records)
{
    Totals t;
    for (const auto &r : records) {
        const auto m = modDutyRows::MinuteValues(r);
        // Minutes are added before the day-off test, so a day off still contributes whatever
        // minutes it holds and only the day count leaves it out.
        for (int i = 0; i < modDutyRows::kMinuteColumns; ++i)
            t.minutes[size_t(i)] += m[size_t(i)];
        if (!modDutyRows::IsDayOff(r))
            ++t.workedDays;
    }
    return t;
}

QString BaseTimeLine(const platform::db::Reader &db, const QString &empid, const QString &day)
{
    const QString prefix = QStringLiteral("※ 기준시간: ");
    // Of the settings begun by that day the latest counts, and num breaks a tie between two of the
    // same date.
    const auto setting = db.rows(QStringLiteral("select code, times from TEmpSet where empid = ? and insdate <= ? "
                                                "order by insdate desc, num desc limit 1"),
                                 {empid, day});
    if (setting.empty())
        return prefix + QStringLiteral("근무기록 설정이 없습니다.");
    // The setting's own shift first; a work type without that shift falls back to its first one.
    const auto shift = db.rows(QStringLiteral("select instime, outtime from TETimeSet where code = ?1 and insdate <= ?2 "
                                              "order by case when timecode = ?3 then 0 else 1 end, insdate desc, "
                                              "timecode limit 1"),
                               {setting.front().text(QStringLiteral("code")), day,
                                setting.front().text(QStringLiteral("times"))});
    if (shift.empty())
        return prefix + QStringLiteral("근무기록 설정이 없습니다.");
    const qint64 in = shift.front().integer(QStringLiteral("instime"));
    const qint64 out = shift.front().integer(QStringLiteral("outtime"));
    const auto hhmm = [](qint64 m) { return platform::input::minutesText(m); };
    // Times are minutes from midnight of the shift's first day, so 1800 reads as 1800 - 1440 =
    // 360, 06:00 of the next day; exactly 1440 is next-day 00:00.
    if (out >= 1440)
        return prefix + hhmm(in) + QStringLiteral(" 부터 익일 ") + hhmm(out - 1440) + QStringLiteral(" 까지");
    return prefix + hhmm(in) + QStringLiteral(" 부터 ") + hhmm(out) + QStringLiteral(" 까지");
}

} // namespace modEManDuty
