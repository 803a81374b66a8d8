#include "desk/attendrecords/modEGoesCalc.h"

#include "desk/attendcalc/modAtdCals.h"
#include "desk/attendcalc/modDutyCell.h"
#include "core/modCdLt.h"
#include "core/modError.h"
#include "core/modMain.h"

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace modEGoesCalc {

using platform::db::Connection;

namespace {

Basis loadBasis(Connection &conn)
{
    Basis b;
    const auto rows =
        conn.rows(QStringLiteral("select A6, B6 from TLOption where code = 'T' and isview = 1 order by num limit 1"));
    if (!rows.empty()) {
        b.a6 = rows.front().value(0).toInt();
        b.b6 = rows.front().value(1).toInt();
    }
    b.unit = modCdLt::GetOutingRule(conn);
    return b;
}

// One interval as the settlement reads it, with its work day's arrival and the day's outing
// minutes before the settlement.
struct Interval {
    qint64 num = 0;
    QString day, outDate, outTime, insDate, insTime, arrival;
    qint64 jobtime = 0;   // its minutes before (0 for none)
    qint64 daySum = 0;    // the day's minutes of every interval before (0 for none)
};

// The employee's settlement inside his row of the run; day is the work date in progress.
void settleEmployee(Connection &conn, const QString &empid, const QString &from, const QString &to, int kind,
                    const Basis &basis, Shifts &shifts, Run &run, QString &day)
{
    // The work setting in force on to, with the intervals, their days' arrivals and outing minutes,
    // read at once: the settlement writes no arrival, and only its own writes change a day's minutes
    // meanwhile, which it follows in daySums. No row: no setting; a row without num: no interval.
    QString workCode, times, baseDate;
    int group = 0;
    bool hasSetting = false;
    std::vector<Interval> intervals;
    {
        platform::db::Statement st = conn.prepare(QStringLiteral(
            "select s.insdate, s.empgroup, s.code, s.times, d.num, d.moddate, d.outdate, d.outtime, d.insdate, "
            "d.instime, (select atttime from TEAttend where isview = 1 and attid = d.attid and attdate = d.moddate "
            "and holdate + mindate = 0 order by num limit 1), d.jobtime, (select sum(jobtime) from TESalDuty where "
            "isview = 1 and attid = d.attid and moddate = d.moddate) "
            "from (select insdate, empgroup, code, times from TEmpSet where empid = ?2 and insdate <= ?4 order by "
            "insdate desc, num desc limit 1) s left join TESalDuty d on d.isview = 1 and d.defset = ?1 and "
            "d.attid = ?2 and d.moddate >= ?3 and d.moddate <= ?4 order by d.outdate, d.outtime, d.num"));
        st.bindInteger(1, kind).bindText(2, empid).bindText(3, from).bindText(4, to);
        while (st.next()) {
            if (!hasSetting) {
                hasSetting = true;
                baseDate = st.text(0);
                group = int(st.value(1).toLongLong());
                workCode = st.text(2);
                times = st.text(3);
            }
            if (st.isNull(4))
                break;
            Interval iv;
            iv.num = st.value(4).toLongLong();
            iv.day = st.text(5);
            iv.outDate = st.text(6);
            iv.outTime = st.text(7);
            iv.insDate = st.text(8);
            iv.insTime = st.text(9);
            iv.arrival = st.value(10).toString();
            iv.jobtime = st.value(11).toLongLong();
            iv.daySum = st.value(12).toLongLong();
            intervals.push_back(std::move(iv));
        }
    }
    if (!hasSetting) {
        run.problem = QStringLiteral("개인설정 오류");
        return;
    }
    run.intervals = int(intervals.size());
    std::map<QString, qint64> daySums;
    for (const Interval &iv : intervals) {
        day = iv.day;
        if (iv.arrival.isEmpty()) {
            run.problem = QStringLiteral("출근기록 없음");
            run.problemDay = day;
            return;
        }
        const QString timeCode = modAtdCals::GetTimeKey(empid, workCode, times, baseDate,
                                                        day + QLatin1Char(' ') + iv.arrival, group, basis.a6, basis.b6);
        const int weekday = modError::ParseDate(day).dayOfWeek() % 7 + 1;
        const ShiftKey key{weekday, workCode, timeCode, to};
        auto found = shifts.find(key);
        if (found == shifts.end()) {
            // The pattern is built in the statement: a bound pattern of its own would have the
            // statement prepared anew at every binding.
            platform::db::Statement st = conn.prepare(
                QStringLiteral("select instime, lunstime, lunetime, outtime from TETimeSet where datetype like '%' || "
                               "?1 || '%' and code = ?2 and timecode = ?3 and insdate <= ?4 order by insdate desc, "
                               "num desc limit 1"));
            st.bindText(1, QString::number(weekday)).bindText(2, workCode).bindText(3, timeCode).bindText(4, to);
            std::optional<std::array<int, 4>> shift;
            if (st.next())
                shift = std::array<int, 4>{int(st.value(0).toLongLong()), int(st.value(1).toLongLong()),
                                           int(st.value(2).toLongLong()), int(st.value(3).toLongLong())};
            found = shifts.emplace(key, shift).first;
        }
        if (!found->second) {
            run.problem = QStringLiteral("근무설정 오류");
            run.problemDay = day;
            return;
        }
        const auto &t = *found->second;
        const int minutes = modAtdCals::GetGoesTime(t[0], t[1], t[2], t[3], day, iv.outDate, iv.outTime, iv.insDate,
                                                    iv.insTime, basis.unit);
        // The day's minutes with this interval's new ones, refused before anything is written
        // when they do not fit.
        auto sum = daySums.try_emplace(day, iv.daySum).first;
        const qint64 daySum = sum->second - iv.jobtime + minutes;
        const int dayMinutes = basis.unit > 0 ? attendcalc::fit16(daySum) : 0;
        // The interval and its day's outing minutes, all or nothing.
        platform::db::Transaction tx(conn);
        {
            platform::db::Statement st = conn.prepare(
                QStringLiteral("update TESalDuty set jobtime = ?1, timekey = ?2 where attid = ?3 and num = ?4"));
            st.bindInteger(1, minutes).bindText(2, timeCode).bindText(3, empid).bindInteger(4, iv.num).execute();
        }
        if (basis.unit > 0) {
            platform::db::Statement st = conn.prepare(
                QStringLiteral("update TEAttend set gostime=case when holdate+mindate>0 then 0 "
                               "when jobtime+spatime<?3 then jobtime+spatime else ?3 end "
                               "where isview=1 and attid=?1 and attdate=?2"));
            st.bindText(1, empid).bindText(2, day).bindInteger(3, dayMinutes).execute();
        } else {
            modAtdCals::SetGoesTime(empid, day, basis.unit);
        }
        tx.commit();
        sum->second = daySum;
        ++run.settled;
    }
}

} // namespace

Settlement::Settlement(platform::db::RunOptions options)
    : Run(modMain::DbConn(), std::move(options)), m_basis(loadBasis(modMain::DbConn()))
{
}

Run Settlement::settle(const QString &empid, const QString &from, const QString &to, int kind)
{
    modEGoesCalc::Run run;
    Connection &conn = modMain::DbConn();
    platform::db::RowEnd row = platform::db::RunRow(batch(), conn, empid, [&](QString &day, int &counted) {
        settleEmployee(conn, empid, from, to, kind, m_basis, m_shifts, run, day);
        counted = 1;
    });
    if (row.failure) {
        run.problem = row.failure->text;
        run.problemDay = row.failure->date;
    }
    run.counted = row.counted;
    run.networkError = std::move(row.networkError);
    run.stopped = std::move(row.stopped);
    return run;
}

Run Settlement::end() { return platform::db::EndRun<modEGoesCalc::Run>(batch()); }

} // namespace modEGoesCalc
