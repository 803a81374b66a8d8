#include "desk/attendrecords/modEGoesCalc.h"

#include "desk/attendcalc/modAtdCals.h"
#include "desk/attendcalc/modDutyCell.h"
#include "desk/core/modCdLt.h"
#include "desk/core/modError.h"
#include "desk/core/modMain.h"

#include <map>
#include <optional>
#include <utility>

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

// The employee's settlement inside his row of the run; day is the work date in progress.
void settleEmployee(Connection &conn, const QString &empid, const QString &from, const QString &to, int kind,
                    const Basis &basis, Run &run, QString &day)
{
    const auto setting = conn.rows(QStringLiteral("select insdate, empgroup, code, times from TEmpSet where empid = ? and "
                                                  "insdate <= ? order by insdate desc, num desc limit 1"),
                                   {empid, to});
    if (setting.empty()) {
        run.problem = QStringLiteral("개인설정 오류");
        return;
    }
    const auto &s = setting.front();
    const QString workCode = s.text(QStringLiteral("code"));
    // Each interval with its work day's arrival: the settlement writes no arrival, so it is read
    // with the intervals rather than once an interval.
    const auto intervals = conn.rows(
        QStringLiteral("select num, moddate, outdate, outtime, insdate, instime, (select atttime from TEAttend where "
                       "isview = 1 and attid = TESalDuty.attid and attdate = TESalDuty.moddate and holdate + mindate = 0 "
                       "order by num limit 1) as arrival from TESalDuty where isview = 1 and defset = ? and attid = ? "
                       "and moddate >= ? and moddate <= ? order by outdate, outtime, num"),
        {kind, empid, from, to});
    // The shifts met so far, by weekday and time code: all are read as in force on to.
    std::map<std::pair<int, QString>, std::optional<platform::db::Row>> shifts;
    run.intervals = int(intervals.size());
    for (const auto &iv : intervals) {
        day = iv.text(QStringLiteral("moddate"));
        const QString arrival = iv.value(QStringLiteral("arrival")).toString();
        if (arrival.isEmpty()) {
            run.problem = QStringLiteral("출근기록 없음");
            run.problemDay = day;
            return;
        }
        const QString timeCode = modAtdCals::GetTimeKey(empid, workCode, s.text(QStringLiteral("times")),
                                                        s.text(QStringLiteral("insdate")),
                                                        day + QLatin1Char(' ') + arrival,
                                                        int(s.integer(QStringLiteral("empgroup"))), basis.a6, basis.b6);
        const int weekday = modError::ParseDate(day).dayOfWeek() % 7 + 1;
        auto found = shifts.find({weekday, timeCode});
        if (found == shifts.end()) {
            // The pattern is built in the statement: a bound pattern of its own would have the
            // statement prepared anew at every binding.
            auto rows = conn.rows(QStringLiteral("select instime, lunstime, lunetime, outtime from TETimeSet where "
                                                 "datetype like '%' || ? || '%' and code = ? and timecode = ? and "
                                                 "insdate <= ? order by insdate desc, num desc limit 1"),
                                  {QString::number(weekday), workCode, timeCode, to});
            std::optional<platform::db::Row> row;
            if (!rows.empty())
                row = std::move(rows.front());
            found = shifts.emplace(std::pair{weekday, timeCode}, std::move(row)).first;
        }
        if (!found->second) {
            run.problem = QStringLiteral("근무설정 오류");
            run.problemDay = day;
            return;
        }
        const auto &t = *found->second;
        const int minutes = modAtdCals::GetGoesTime(
            int(t.integer(QStringLiteral("instime"))), int(t.integer(QStringLiteral("lunstime"))),
            int(t.integer(QStringLiteral("lunetime"))), int(t.integer(QStringLiteral("outtime"))), day,
            iv.text(QStringLiteral("outdate")), iv.text(QStringLiteral("outtime")), iv.text(QStringLiteral("insdate")),
            iv.text(QStringLiteral("instime")), basis.unit);
        // The interval and its day's outing minutes, all or nothing.
        platform::db::Transaction tx(conn);
        conn.exec(QStringLiteral("update TESalDuty set jobtime = ?, timekey = ? where attid = ? and num = ?"),
                  {minutes, timeCode, empid, iv.integer(QStringLiteral("num"))});
        modAtdCals::SetGoesTime(empid, day, basis.unit);
        tx.commit();
        ++run.settled;
    }
}

} // namespace

Settlement::Settlement(platform::db::RunOptions options)
    : m_batch(modMain::DbConn(), std::move(options)), m_tally(m_batch, modMain::DbConn()),
      m_basis(loadBasis(modMain::DbConn()))
{
}

Run Settlement::settle(const QString &empid, const QString &from, const QString &to, int kind)
{
    Run run;
    Connection &conn = modMain::DbConn();
    const modDutyCell::RowEnd row = modDutyCell::RunRow(m_batch, conn, [&](QString &day) {
        settleEmployee(conn, empid, from, to, kind, m_basis, run, day);
    });
    run.networkError = row.networkError;
    run.stopped = row.stopped;
    if (row.failure) {
        run.problem = row.failure->text;
        run.problemDay = row.failure->date;
    }
    run.undone = m_tally.ended(empid, row.stopped ? 0 : 1, row);
    return run;
}

Run Settlement::end()
{
    Run run;
    std::optional<modDutyCell::Problem> failure;
    run.undone = m_tally.commit(true, failure, run.networkError);
    if (failure)
        run.problem = failure->text;
    return run;
}

} // namespace modEGoesCalc
