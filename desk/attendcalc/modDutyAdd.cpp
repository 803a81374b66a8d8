/*
 * Fills an employee's missing arrival and departure times over a date range with the times of his
 * shift. GetCal handles one employee: it runs fill as one row of a platform run and turns a Stop
 * or a database failure into the outcome's text and date; end closes the run after the last
 * employee. fill reads the work setting once, then for each day reads the attendance row, picks
 * the shift and writes the result. The tolerance and the shifts already read are kept in the
 * object and shared by all employees of the run.
 */
#include "desk/attendcalc/modDutyAdd.h"

#include "desk/attendcalc/daytime.h"
#include "desk/attendcalc/modAtdCals.h"
#include "desk/attendcalc/modDutyCell.h"

#include <utility>

using attendcalc::QueryCache;

namespace modDutyAdd {

namespace {

// A problem of the fill that is no error: the employee stops with its text.
struct Stop {
    QString text;
};

// Midnight counts as no time, so a stored "00:00:00" is filled like an empty one.
bool missing(const QString &time) { return time.isEmpty() || time == QStringLiteral("00:00:00"); }

// A shift time as a clock text; a time that is no time of day stops the employee.
QString clock(int minutes)
{
    const auto text = attendcalc::clockOf(minutes);
    if (!text)
        throw Stop{QStringLiteral("근무설정 오류")};
    return *text;
}

} // namespace

DutyFill::DutyFill(platform::db::Connection &conn, const QString &optionCode, QString first, QString last, int mode,
                   int weekly, platform::db::RunOptions options)
    : Run(conn, std::move(options)), m_conn(conn), m_q(conn),
      m_first(std::move(first)), m_last(std::move(last)), m_mode(mode), m_weekly(weekly)
{
    // Read once, so the same tolerance holds for every employee; without a visible row of that
    // code both members keep their initial values.
    const auto rows =
        conn.rows(QStringLiteral("select A6, B6 from TLOption where code=?1 and isview=1 order by num limit 1"), {optionCode});
    if (!rows.empty()) {
        m_A6 = int(rows.front().integer(QStringLiteral("A6")));
        m_B6 = int(rows.front().integer(QStringLiteral("B6")));
    }
}

FillOutcome DutyFill::GetCal(const QString &empid, const QString &hireDate)
{
    FillOutcome out;
    platform::db::RowEnd row = platform::db::RunRow(batch(), m_conn, empid, [&](QString &lastDate, int &counted) {
        try {
            // Stop is caught inside the callback, so RunRow sees a normal return and only real
            // failures come back in row.failure.
            fill(empid, hireDate, lastDate, counted);
        } catch (const Stop &stop) {
            out.problem = stop.text;
            // The day fill was working on; a stop before its loop comes before fill has set any
            // date.
            out.problemDate = lastDate;
        }
    });
    // Comes after the callback's own result, so a failure reported by the run replaces the text of
    // a stop.
    if (row.failure) {
        out.problem = row.failure->text;
        out.problemDate = row.failure->date;
    }
    out.days = row.counted;
    out.networkError = std::move(row.networkError);
    out.stopped = std::move(row.stopped);
    return out;
}

FillOutcome DutyFill::end() { return platform::db::EndRun<FillOutcome>(batch()); }

void DutyFill::fill(const QString &empid, const QString &hireDate, QString &lastDate, int &counted)
{
    // Dates as "yyyy-mm-dd" sort as text, so the later one wins: hired 2024-03-11 with a range
    // from 2024-03-01 starts on the 11th. An empty hire date sorts first and leaves the range as
    // it is.
    const QString start = hireDate > m_first ? hireDate : m_first;
    if (start > m_last)
        throw Stop{QStringLiteral("입사일자 확인")};
    QString insdate, code, times, holiday, dummy1;
    int empgroup = 0;
    {
        // The newest setting dated no later than the end of the range serves all its days,
        // including those before its insdate.
        QueryCache::Use st = m_q.run("select insdate, empgroup, code, times, holiday, dummy1 from TEmpSet "
                                     "where empid=?1 and insdate<=?2 order by insdate desc, num desc limit 1",
                                     {empid, m_last});
        if (!st->next())
            throw Stop{QStringLiteral("개인설정 오류")};
        insdate = st->text(0);
        empgroup = attendcalc::fit16(st->integer(1));
        code = st->text(2);
        times = st->text(3);
        holiday = st->text(4);
        dummy1 = st->text(5);
    }

    const qint64 lastDay = attendcalc::requireDay(m_last);
    for (qint64 day = attendcalc::requireDay(start); day <= lastDay; ++day) {
        const QString d = attendcalc::dateText(day);
        // Set before anything in the loop can throw, so that GetCal can name the day that stopped
        // the employee.
        lastDate = d;
        // Stays 0 when the date has no row, which later selects the insert.
        qint64 num = 0;
        QString arrival, endDate, endTime;
        qint64 defset = 0;
        {
            QueryCache::Use st = m_q.run("select num, atttime, enddate, endtime, defset, holdate + mindate "
                                         "from TEAttend where isview=1 and attid=?1 and attdate=?2 order by num limit 1",
                                         {empid, d});
            if (st->next()) {
                if (st->integer(5) != 0)
                    continue;   // a day off or an absence is left alone and not counted
                num = st->integer(0);
                arrival = st->text(1);
                endDate = st->text(2);
                endTime = st->text(3);
                defset = st->integer(4);
            }
        }
        // A day is worked on when it has no departure date, as a day without a row has none, or
        // when arrivals are being filled and its arrival is empty. Other days are counted but left
        // unwritten.
        const bool handled = endDate.isEmpty() || (m_mode == Arrival && arrival.isEmpty());
        if (!handled) {
            ++counted;
            continue;
        }
        // Has to run on the arrival as recorded, possibly empty: the instime that would fill it
        // comes from the shift chosen here.
        const QString timeKey =
            modAtdCals::GetTimeKey(m_q, empid, code, times, insdate, d, arrival, empgroup, m_A6, m_B6);
        const int weekday = attendcalc::weekdayOf(day);
        // Each shift is read once for the run, as the tolerance is.
        const ShiftKey key{weekday, code, timeKey};
        auto found = m_shifts.find(key);
        if (found == m_shifts.end()) {
            // datetype lists weekday digits, so "12345" matches weekday 3. The date limit is the
            // end of the range and not the current day, which is why the key needs no date.
            QueryCache::Use st = m_q.run("select instime, lunstime, lunetime, outtime from TETimeSet "
                                         "where datetype like '%'||?1||'%' and code=?2 and timecode=?3 and insdate<=?4 "
                                         "order by insdate desc, num desc limit 1",
                                         {QString::number(weekday), code, timeKey, m_last});
            std::optional<std::array<int, 4>> shift;
            if (st->next())
                shift = std::array<int, 4>{attendcalc::fit16(st->integer(0)), attendcalc::fit16(st->integer(1)),
                                           attendcalc::fit16(st->integer(2)), attendcalc::fit16(st->integer(3))};
            // A shift that was not found is remembered as well, as an empty optional, so the next
            // employee with the same key stops without another query.
            found = m_shifts.emplace(key, shift).first;
        }
        if (!found->second)
            throw Stop{QStringLiteral("근무설정 오류")};
        const auto [instime, lunstime, lunetime, outtime] = *found->second;
        if (m_mode != Departure && missing(arrival))
            arrival = clock(instime);
        if (m_mode != Arrival && missing(endTime)) {
            // Minutes from 1440 on belong to the next day: an outtime of 1560 becomes 02:00 of the
            // following date, and exactly 1440 its midnight.
            endDate = attendcalc::dateText(outtime < 1440 ? day : day + 1);
            endTime = clock(outtime < 1440 ? outtime : outtime - 1440);
        }
        int weeklyMinutes = 0;
        // Weekly time is added only when both times are being filled; in all other cases plstime
        // is written as 0 and defset keeps the value read.
        if (m_mode == Both && m_weekly == 1 && dummy1 == QStringLiteral("10000") && !holiday.isEmpty() &&
            holiday.front() == QChar(u'0' + weekday)) {
            // Shift length less lunch: from 510 to 1050 with a lunch of 60 minutes gives 480.
            weeklyMinutes = attendcalc::fit16(qint64(outtime - instime) - (lunetime - lunstime));
            defset = 1;
        }
        // The arrival can still be empty only when departures alone are filled; such a day is not
        // written, yet it is counted below.
        if (!arrival.isEmpty()) {
            const QString stamp = d + QLatin1Char(' ') + arrival;
            if (num == 0)
                m_q.exec("insert into TEAttend (attid, attdate, atttime, attpart, plstime, enddate, endtime, endpart, "
                         "defset, timekey, moddate) values (?1, ?2, ?3, '11', ?4, ?5, ?6, '21', ?7, ?8, ?9)",
                         {empid, d, arrival, weeklyMinutes, endDate, endTime, defset, timeKey, stamp});
            else
                m_q.exec("update TEAttend set attdate=?3, atttime=?4, attpart='11', plstime=?5, enddate=?6, "
                         "endtime=?7, endpart='21', defset=?8, timekey=?9, moddate=?10 where attid=?1 and num=?2",
                         {empid, num, d, arrival, weeklyMinutes, endDate, endTime, defset, timeKey, stamp});
        }
        ++counted;
    }
}

} // namespace modDutyAdd
