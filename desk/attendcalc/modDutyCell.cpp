/*
 * Works out the minute columns of one employee's day rows and stores them, one employee per GetCal
 * call. The constructor reads the settings once. GetCal runs calculate inside RunRow: it takes the
 * work setting, collects the day rows, and for each day finds the time key and the shift, applies
 * the modAtdCals rules, rounds and updates the row. Problems that let the run go on are added to
 * the outcome by calculate; a thrown error comes back through RowEnd and outcomeOf. Shifts and
 * prepared statements are kept for the whole run and shared by its employees.
 */
#include "desk/attendcalc/modDutyCell.h"

#include "desk/attendcalc/daytime.h"
#include "desk/attendcalc/modAtdCals.h"
#include "core/modCdLt.h"
#include "core/modError.h"

#include <algorithm>
#include <exception>
#include <utility>

using attendcalc::fit16;
using attendcalc::QueryCache;

namespace modDutyCell {

namespace {

// C++ division drops the fraction towards zero, so an inexact negative quotient is moved one down:
// -25 / 10 gives -2 and becomes -3. roundHalfEven relies on this for a remainder from 0 to den -
// 1.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// num / den rounded to the nearest whole number, a half to the even one; den above 0.
qint64 roundHalfEven(qint64 num, qint64 den)
{
    qint64 q = floorDiv(num, den);
    // Doubling the remainder compares it with one half without fractions. 25 / 10 gives q 2 and
    // twice 10, a tie on an even q, so 2 stays; 35 / 10 ties on 3 and goes to 4.
    const qint64 twice = 2 * (num - q * den);
    if (twice > den || (twice == den && q % 2 != 0))
        ++q;
    return q;
}

int columnValue(const platform::db::Statement &st, int index) { return fit16(st.integer(index)); }

} // namespace

int GetMargine(qint64 value, int unit, int mode)
{
    if (unit == 0)
        return fit16(value);
    qint64 v = value, u = unit;
    if (u < 0) {
        v = -v;
        u = -u;
    }
    // The last branch scales both sides by 10000 to add 0.4999 in whole numbers. 91 with unit 90
    // gives 1359910 / 900000, about 1.51, so 2 units or 180; an exact 30 with unit 10 gives 3.4999
    // and stays 30.
    qint64 q = 0;
    if (mode == 0)
        q = roundHalfEven(v, u);
    else if (mode == 1)
        q = v / u;
    else
        q = roundHalfEven(10000 * v + 4999 * u, 10000 * u);   // the nearest of value/unit + 0.4999
    return fit16(q * u);
}

namespace {

// Row T of TLOption in use, the outing unit (row C) and the TLHoliday rows in use from start to
// end. Throws platform::db::DbError.
CalcSettings readCalcSettings(platform::db::Connection &conn, const QString &start, const QString &end)
{
    CalcSettings s;
    const auto rows = conn.rows(QStringLiteral("select A1, A2, A3, A4, B1, B2, B3, B4, A6, B6 from TLOption "
                                               "where code='T' and isview=1 order by num limit 1"));
    if (!rows.empty()) {
        const auto &r = rows.front();
        auto v = [&r](int i) { return fit16(r.value(i).toLongLong()); };
        // The values are placed by position, so the select list must keep the member order of
        // CalcSettings. The assignment replaces the whole struct, so the outing unit and the
        // calendar must be filled after it.
        s = CalcSettings{v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), 0, {}};
    }
    s.outingRule = fit16(modCdLt::GetOutingRule(conn));
    for (const auto &r : conn.rows(QStringLiteral("select insdate, defday from TLHoliday where isview=1 "
                                                  "and insdate>=?1 and insdate<=?2"),
                                   {start, end}))
        s.calendar.emplace(r.text(QStringLiteral("insdate")), int(r.integer(QStringLiteral("defday"))));
    return s;
}

} // namespace

// The run base is built first, so the file is held before the settings are read. m_settings is
// declared after m_start and m_end and must use them, because the parameters start and end are
// already moved from.
DutyCalc::DutyCalc(platform::db::Connection &conn, QString start, QString end, int recordKind,
                   platform::db::RunOptions options)
    : Run(conn, std::move(options)), m_conn(conn), m_q(conn), m_start(std::move(start)), m_end(std::move(end)),
      m_recordKind(recordKind), m_settings(readCalcSettings(conn, m_start, m_end))
{
}

// Returns the run's shared copy of a shift, or null when no row fits. The date limit is the end of
// the period, not the day, so one row serves a code, time key and weekday for the whole run. The
// pointer stays valid while later shifts are added, since map entries do not move.
const ShiftRow *DutyCalc::shiftFor(const QString &code, const QString &timeKey, int weekday)
{
    auto key = std::make_tuple(code, timeKey, weekday);
    auto it = m_shifts.find(key);
    if (it == m_shifts.end()) {
        std::optional<ShiftRow> shift;
        QueryCache::Use st = m_q.run(
            "select instime, lunstime, lunetime, outtime, ovetime, alltime, etctime, endtime, evtime1, evtime2, "
            "maxove, maxall, sgab, egab, time1, time2, time3, part, datetype, intergab from TETimeSet "
            "where datetype like '%'||?1||'%' and code=?2 and timecode=?3 and insdate<=?4 "
            "order by insdate desc, num desc limit 1",
            {QString::number(weekday), code, timeKey, m_end});
        if (st->next()) {
            ShiftRow r;
            int *ints[] = {&r.instime, &r.lunstime, &r.lunetime, &r.outtime, &r.ovetime, &r.alltime,
                           &r.etctime, &r.endtime, &r.evtime1,  &r.evtime2, &r.maxove,  &r.maxall,
                           &r.sgab,    &r.egab,    &r.time1,    &r.time2,   &r.time3};
            for (int i = 0; i < 17; ++i)
                *ints[i] = columnValue(*st, i);
            r.part = st->text(17);
            r.datetype = st->text(18);
            r.intergab = st->text(19);
            shift = r;
        }
        // A miss is stored too, as an empty optional, so a combination without a shift is queried
        // only once per run.
        it = m_shifts.emplace(key, shift).first;
    }
    return it->second ? &*it->second : nullptr;
}

namespace {

Outcome outcomeOf(platform::db::RowEnd &&end)
{
    Outcome out;
    out.networkError = std::move(end.networkError);
    out.stopped = std::move(end.stopped);
    if (end.failure)
        out.problems.push_back({std::move(end.failure->date), std::move(end.failure->text)});
    return out;
}

} // namespace

Outcome DutyCalc::GetCal(const QString &empid)
{
    Outcome out;
    // calculate fills out directly, so problems of earlier days stay listed when a later day
    // throws. A throw also skips the counting line, while lastDate, passed by reference, still
    // holds the day that was reached.
    platform::db::RowEnd row = platform::db::RunRow(batch(), m_conn, empid, [&](QString &lastDate, int &counted) {
        calculate(empid, out, lastDate);
        counted = out.result;
    });
    Outcome ended = outcomeOf(std::move(row));
    out.networkError = ended.networkError;
    out.stopped = ended.stopped;
    if (!ended.problems.empty()) {
        out.problems.push_back(ended.problems.front());
        out.result = 0;
    }
    return out;
}

Outcome DutyCalc::finish() { return commitBatch(false); }

Outcome DutyCalc::end() { return commitBatch(true); }

Outcome DutyCalc::commitBatch(bool last) { return outcomeOf(platform::db::CommitRun(batch(), last)); }

void DutyCalc::calculate(const QString &empid, Outcome &out, QString &lastDate)
{
    const CalcSettings &s = m_settings;
    QString insdate, code, times, holiday, dummy1;
    int empgroup = 0;
    {
        // One setting serves the whole period: the newest one dated no later than its end.
        QueryCache::Use st = m_q.run("select insdate, empgroup, code, times, holiday, dummy1 from TEmpSet "
                                     "where empid=?1 and insdate<=?2 order by insdate desc, num desc limit 1",
                                     {empid, m_end});
        if (!st->next()) {
            out.problems.push_back({QString(), QStringLiteral("개인설정 오류")});
            out.result = 0;
            return;
        }
        insdate = st->text(0);
        empgroup = columnValue(*st, 1);
        code = st->text(2);
        times = st->text(3);
        holiday = st->text(4);
        dummy1 = st->text(5);
    }
    const attendcalc::DateValue baseDate(insdate);
    const bool weeklyOn = dummy1 == QStringLiteral("10000");

    struct DayRow {
        qint64 num;
        QString attdate, atttime, enddate, endtime;
        int mindate, holdate;
    };
    std::vector<DayRow> days;
    {
        // The rows are copied first, so this read of TEAttend is closed before the loop updates
        // the same table.
        QueryCache::Use st = m_q.run("select num, attdate, atttime, enddate, endtime, mindate, holdate from TEAttend "
                                     "where isview=1 and defset=?1 and attid=?2 and attdate>=?3 and attdate<=?4 "
                                     "order by attdate, num",
                                     {m_recordKind, empid, m_start, m_end});
        while (st->next())
            days.push_back({st->integer(0), st->text(1), st->text(2), st->text(3), st->text(4), columnValue(*st, 5),
                            columnValue(*st, 6)});
    }
    // From here the employee counts as processed, even with no day rows or with days lacking a
    // shift; a throw makes GetCal set the result back to 0.
    out.result = 1;

    for (const DayRow &d : days) {
        // Set before anything of the day can throw, so a failure carries this day's date.
        lastDate = d.attdate;
        QString key;
        int alp = 0, job = 0, go = 0, lat = 0, ear = 0, ove = 0, all = 0, etc = 0, spa = 0, pls = 0;
        // The fixed keys 10 and 20 skip the rules, but the row is still updated, with ten zero
        // minutes. holdate is tested first, so it wins when both are set.
        if (d.holdate > 0) {
            key = QStringLiteral("10");
        } else if (d.mindate > 0) {
            key = QStringLiteral("20");
        } else {
            key = modAtdCals::GetTimeKey(m_q, empid, code, times, insdate, d.attdate, d.atttime,
                                         empgroup, s.A6, s.B6);
            // The day's dates and times, read once for every rule below.
            const attendcalc::DayTimes when(d.attdate, d.atttime, d.enddate, d.endtime);
            const int weekday = attendcalc::weekdayOf(when.work.day());
            const ShiftRow *t = shiftFor(code, key, weekday);
            if (!t) {
                out.problems.push_back({d.attdate, QStringLiteral("근무설정 오류")});
            } else {
                if (empgroup == 5) {
                    job = modAtdCals::GetFreeWorkTime(t->instime, t->outtime, when, s.A1);
                    ove = modAtdCals::GetFreeOverTime(t->instime, t->outtime, when, t->maxove, s.A4);
                    job = GetMargine(job, s.A1, s.B1);
                    ove = GetMargine(ove, s.A4, s.B4);
                } else {
                    job = modAtdCals::GetWorkTime(when, t->instime, t->lunstime, t->lunetime, t->outtime, s.A1);
                    lat = modAtdCals::GetLateTime(t->instime, t->lunstime, t->lunetime, t->outtime, when, t->sgab,
                                                  s.A2);
                    ear = modAtdCals::GetEarlyTime(t->instime, t->lunstime, t->lunetime, t->outtime, when, t->egab,
                                                   s.A3);
                    int overCap = t->maxove, nightCap = t->maxall;
                    ove = modAtdCals::GetRangeTime(t->instime, t->lunstime, t->lunetime, t->outtime, t->evtime1,
                                                   t->evtime2, t->ovetime, t->alltime, when, overCap, s.A4);
                    etc = modAtdCals::GetRangeTime(t->instime, t->lunstime, t->lunetime, t->outtime, t->evtime1,
                                                   t->evtime2, t->etctime, t->endtime, when, nightCap, s.A4);
                    alp = modAtdCals::GetEarlyWorkTime(t->instime, when, t->time1, t->time2, s.A4);
                    // Lateness made good by staying longer.
                    if (t->time3 > 0 && lat > 0 && ove > 0) {
                        // The minutes are moved before the GetMargine calls, since rounding each
                        // side first would change the balance. With 15 late, 40 over and 465
                        // worked, the result is 0 late, 25 over and 480 worked.
                        const int m = std::min(lat, ove);
                        lat -= m;
                        ove -= m;
                        job = fit16(qint64(job) + m);
                    }
                    job = GetMargine(job, s.A1, s.B1);
                    lat = GetMargine(lat, s.A2, s.B2);
                    ear = GetMargine(ear, s.A3, s.B3);
                    ove = GetMargine(ove, s.A4, s.B4);
                    etc = GetMargine(etc, s.A4, s.B4);
                    alp = GetMargine(alp, s.A4, s.B4);
                }
                // GetMargine returns the value unchanged for unit 0, so these tests are what makes
                // a zero unit switch lateness and early leave off.
                if (s.A2 == 0)
                    lat = 0;
                if (s.A3 == 0)
                    ear = 0;
                const auto kind = s.calendar.find(d.attdate);
                const int dayKind = kind == s.calendar.end() ? -1 : kind->second;
                // Uses the rounded job, so it must run before the lines below clear it: on a day
                // off with the credit, job becomes 0 while spa keeps the work.
                spa = modAtdCals::GetSpecialTime(baseDate, when.work, job, t->part, dayKind, holiday, t->intergab,
                                                 t->datetype);
                // Compares just the first character of holiday, as a weekday digit: "10" makes
                // digit 1, Sunday, the day off.
                const bool offDay = !holiday.isEmpty() && holiday.front() == QChar(u'0' + weekday);
                // The shift's length without lunch: 1080 - 540 less 780 - 720 gives 480. It is
                // credited to pls on the weekly day off or to all on another day with holiday
                // work, never to both.
                const int net = fit16(qint64(t->outtime - t->instime) - (t->lunetime - t->lunstime));
                if (offDay && weeklyOn) {
                    pls = net;
                    job = 0;
                }
                if (spa > 0 && !offDay && weeklyOn)
                    all = net;
                // The work is now held in spa; leaving it in job as well would count it twice in
                // worked, the cap for the outings.
                if (spa > 0)
                    lat = ear = job = 0;
                const int worked = fit16(qint64(job) + spa);
                if (worked >= 1 && s.outingRule >= 1)
                    go = std::min(modAtdCals::GetGoesSum(m_q, empid, d.attdate, s.outingRule), worked);
            }
        }
        // Value i is bound to parameter 4 + i, so this order and the column list of the update
        // must change together: lat, at index 3, goes to ?7, lattime.
        const int minutes[] = {fit16(alp), fit16(job), fit16(go),  fit16(lat), fit16(ear),
                               fit16(ove), fit16(all), fit16(etc), fit16(spa), fit16(pls)};
        QueryCache::Use update = m_q.prepared(
            "update TEAttend set timekey=?3, alptime=?4, jobtime=?5, gostime=?6, lattime=?7, eartime=?8, "
            "ovetime=?9, alltime=?10, etctime=?11, spatime=?12, plstime=?13 where attid=?1 and num=?2");
        update->bindText(1, empid).bindInteger(2, d.num).bindText(3, key);
        for (int i = 0; i < 10; ++i)
            update->bindInteger(4 + i, minutes[i]);
        update->execute();
    }
}

} // namespace modDutyCell
