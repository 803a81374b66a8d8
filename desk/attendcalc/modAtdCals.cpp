/*
 * Works out which shift applies to a day and turns the day's arrival, departure and outings into
 * minutes. The minute rules share a pattern: moments become minutes from 00:00 of the work day,
 * are compared with or clamped to the shift or window, and lose the lunch part where the rule asks
 * for it. Forms that take texts build a DayTimes or DateValue and hand over to the form that takes
 * it. The minute rules keep no state; shift choice and outing sums query through a QueryCache.
 * SetGoesTime relies on jobtime already stored in both TESalDuty and TEAttend.
 */
#include "desk/attendcalc/modAtdCals.h"

#include "desk/attendcalc/daytime.h"
#include "core/modMain.h"

#include <QDate>

using attendcalc::CalcError;
using attendcalc::DateValue;
using attendcalc::DayTimes;
using attendcalc::Moment;
using attendcalc::QueryCache;
using attendcalc::minutesBetween;

namespace modAtdCals {

namespace {

// The digit a text ends in; CalcError when it ends in anything else.
int lastDigit(const QString &text)
{
    // The last digit is a team number: "E07002" gives 2.
    if (text.isEmpty() || !text.back().isDigit())
        throw CalcError((QStringLiteral("교대조 코드를 읽을 수 없습니다: ") + text).toStdString());
    return text.back().digitValue();
}

// The % operator keeps the sign of the dividend, so a plain -1 % 3 would be -1; this gives 2 and
// keeps the result within 0 to n - 1.
int floorMod(qint64 value, int n) { return int(((value % n) + n) % n); }

// 00:00 of the work day plus minutes.
Moment shiftMoment(qint64 workDay, int minutes)
{
    // Minutes may pass 1440, so 1500 becomes 01:00 of the next day. The subtraction of 1439 rounds
    // a negative total down: -30 gives day -1 and minute 1410, where plain division would give day
    // 0.
    const qint64 total = workDay * 1440 + minutes;
    const qint64 day = total >= 0 ? total / 1440 : (total - 1439) / 1440;
    return {day, int(total - day * 1440) * 60};
}

// The minute of a moment counted from 00:00 of the work day.
qint64 minuteOnDay(const Moment &m, qint64 workDay) { return m.minute() - workDay * 1440; }

// An arrival after midnight of a shift that ends on the next day and lasts at most 12 hours
// belongs to the next-day part of the shift; a departure below the arrival is on the next day.
void wrapNightShift(qint64 &in, qint64 &out, int instime, int outtime)
{
    // For a shift from 1320 to 1800, an arrival at 00:30 (30) is below 360 and becomes 1470. A
    // departure at 06:00 on the same date (360) is then below the arrival and becomes 1800.
    if (outtime - instime <= 720 && outtime > 1440 && in >= 0 && in < outtime - 1440)
        in += 1440;
    if (out < in)
        out += 1440;
}

// The part of the span [a, b] taken out of the stay [s, e]. An empty or inverted span takes
// out nothing from regular work, and its (negative) length from a window.
qint64 spanRemoved(qint64 a, qint64 b, qint64 s, qint64 e, bool windowRule)
{
    // Callers subtract the result, so a negative length under the window rule adds minutes: a span
    // from 720 to 660 gives -60 and lengthens the counted stay by 60.
    const qint64 length = b - a;
    if (length <= 0)
        return windowRule ? length : 0;
    qint64 r = 0;
    // With lunch from 720 to 780, a stay from 750 to 1080 loses 30, one from 540 to 1080 loses 60,
    // and one that starts at 780 or later loses nothing.
    if (a < s && s < b)
        r = b - s;
    else if (s <= a)
        r = length;
    if (r == 0 || e <= a)
        return 0;
    if (e < b)
        return e - a;
    return r;
}

// The departure moment of a rule, or the shift end when there is no departure time.
Moment departureOr(qint64 workDay, const DayTimes &day, int outtime)
{
    // A missing departure time is taken as the planned end on the arrival's day, which lies on the
    // next date when outtime is above 1440.
    if (day.endTime.isEmpty())
        return shiftMoment(workDay, outtime);
    return day.departure();
}

} // namespace

// ---- Shift choice ----

QString GetTimeKey(QueryCache &q, const QString &, const QString &code, const QString &times,
                   const QString &baseDate, const QString &date, const QString &time, int kind, int tolA, int tolB)
{
    // These kinds return before a date is read or a query is run, so an unreadable date does not
    // matter here.
    if (kind == 0 || kind == 5)
        return times;
    // An empty arrival time is the work date's midnight.
    const Moment day = attendcalc::momentOf(date, time);
    const QString workDate = attendcalc::dateText(day.day);
    const QString weekday = QString::number(attendcalc::weekdayOf(day.day));

    if (kind >= 1 && kind <= 3) {
        // The highest time code valid for this weekday ends in the number of teams, so teams have
        // to be numbered from 1 without gaps. With no row, or a number of 1 or less, there is
        // nothing to rotate and the own code stands.
        const QVariant top = q.scalar("select substr(timecode,-1) from TETimeSet where code=?1 "
                                      "and datetype like '%'||?2||'%' and insdate<=?3 "
                                      "order by timecode desc limit 1",
                                      {code, weekday, workDate});
        const int n = top.isNull() ? 1 : lastDigit(top.toString());
        if (n <= 1)
            return times;
        const qint64 base = attendcalc::requireDay(baseDate);
        // weekdayOf counts Sunday as 1 and Monday as 2, so weekly cycles change on a Monday. A
        // base date on a Sunday gives the day after it.
        const qint64 monday = base + (2 - attendcalc::weekdayOf(base));
        qint64 k = 0;
        if (kind == 1) {
            k = ((day.day - monday) / 7) % n;
        } else if (kind == 2) {
            k = ((day.day - monday) / 7 / 2) % n;
        } else {
            // Monthly rotation counts calendar months and ignores the day of the month: from the
            // last day of one month to the first of the next is already one step.
            const QDate from = QDate::fromJulianDay(base), to = QDate::fromJulianDay(day.day);
            k = ((to.year() * 12 + to.month()) - (from.year() * 12 + from.month())) % n;
        }
        // Days before the setting's base date count backwards into the same cycle.
        int team = floorMod(k + lastDigit(times), n);
        // Teams run from 1 to n, so remainder 0 stands for team n. With n = 3, own code "E07002"
        // and k = 2, the sum 4 leaves 1 and the result is "E07001"; with k = 1 the remainder is 0
        // and the result is "E07003".
        if (team == 0)
            team = n;
        return times.left(5) + QString::number(team);
    }

    const qint64 arrival = day.minuteOfDay();
    // Rows come by start time, so the first one that passes is the earliest shift the arrival
    // still fits. With starts 540 and 840 and tolerances adding up to 60, arrival 590 takes the
    // first shift and 700 the second. Arrival 1000 passes none and keeps the last row read.
    QueryCache::Use rows = q.run("select timecode, instime + ?4 from TETimeSet where code=?1 "
                                 "and datetype like '%'||?2||'%' and insdate<=?3 order by instime, num",
                                 {code, weekday, workDate, qint64(tolA) + tolB});
    QString last;
    while (rows->next()) {
        last = rows->text(0);
        if (rows->integer(1) >= arrival)
            return last;
    }
    return last;
}

QString GetTimeKey(QueryCache &q, const QString &empid, const QString &code, const QString &times,
                   const QString &baseDate, const QString &dayText, int kind, int tolA, int tolB)
{
    // The work date alone, or the work date, a blank and the arrival time (empty: midnight).
    const bool withTime = dayText.size() > 10 && dayText.at(10) == QLatin1Char(' ');
    // The first 10 characters are the date and the time begins after the blank. A text without a
    // blank in that place is passed on whole as the date.
    return GetTimeKey(q, empid, code, times, baseDate, withTime ? dayText.left(10) : dayText,
                      withTime ? dayText.mid(11) : QString(), kind, tolA, tolB);
}

QString GetTimeKey(const QString &empid, const QString &code, const QString &times, const QString &baseDate,
                   const QString &dayText, int kind, int tolA, int tolB)
{
    // This cache lives for one call; a caller that handles many rows should pass its own to the
    // other form.
    QueryCache q(modMain::DbConn());
    return GetTimeKey(q, empid, code, times, baseDate, dayText, kind, tolA, tolB);
}

// ---- Minute rules ----

int GetWorkTime(const DayTimes &day, int instime, int lunstime, int lunetime, int outtime, int)
{
    if (day.arr.isEmpty())
        return 0;
    const Moment arrival = day.arrival();
    const Moment departure = departureOr(arrival.day, day, outtime);
    qint64 in = arrival.minuteOfDay();
    qint64 out = 1440 * (departure.day - arrival.day) + departure.minuteOfDay();
    // Tested before wrapNightShift, which would otherwise move a departure earlier than the
    // arrival to the next day and count it as work. After this test the departure moves only if
    // the arrival was moved first.
    if (in > out)
        return 0;
    wrapNightShift(in, out, instime, outtime);
    in = std::max<qint64>(in, instime);
    out = std::min<qint64>(out, outtime);
    // Clamping can leave a stay that does not touch the shift, with the start at or past its end.
    // For shift 540 to 1080 with lunch 720 to 780, a stay from 530 to 1100 is clamped to the shift
    // and gives 540 - 60 = 480.
    if (in >= outtime || out <= instime)
        return 0;
    const qint64 work = out - in - spanRemoved(lunstime, lunetime, in, out, false);
    return work > 0 ? int(work) : 0;
}

int GetWorkTime(const QString &workDate, const QString &arrTime, const QString &endDate, const QString &endTime,
                int instime, int lunstime, int lunetime, int outtime, int unit)
{
    return GetWorkTime(DayTimes(workDate, arrTime, endDate, endTime), instime, lunstime, lunetime, outtime, unit);
}

int GetLateTime(int instime, int lunstime, int lunetime, int outtime, const DayTimes &day, int grace, int unit)
{
    if (unit == 0)
        return 0;
    const Moment arrival = day.arrival();
    const Moment start = shiftMoment(arrival.day, instime);
    if (minutesBetween(arrival, start) >= 0)
        return 0;
    // With a start of 540 and a grace of 10, an arrival at 550 gives 0, while 551 gives the full
    // 11.
    if (minutesBetween(start, arrival) <= grace)
        return 0;
    // The bands leave lunch out of the lateness. For shift 540 to 1080 with lunch 720 to 780,
    // arrival 600 gives 60, 750 gives 180 and 800 gives 20 + 180 = 200. From 1080 on it is the
    // whole shift without lunch, 480.
    const qint64 m = minuteOnDay(arrival, arrival.day);
    qint64 late = 0;
    if (m >= outtime)
        late = (outtime - instime) - (lunetime - lunstime);
    else if (m >= lunetime)
        late = (m - lunetime) + (lunstime - instime);
    else if (m >= lunstime)
        late = lunstime - instime;
    else
        late = m - instime;
    return late > 0 ? int(late) : 0;
}

int GetLateTime(int instime, int lunstime, int lunetime, int outtime, const QString &workDate,
                const QString &arrTime, int grace, int unit)
{
    return GetLateTime(instime, lunstime, lunetime, outtime, DayTimes(workDate, arrTime, QString(), QString()), grace,
                       unit);
}

int GetEarlyTime(int instime, int lunstime, int lunetime, int outtime, const DayTimes &day, int grace, int unit)
{
    if (unit == 0 || day.endDate.isEmpty())
        return 0;
    // The day comes from the work date and not from the arrival, because the form with texts
    // passes an empty arrival time.
    const qint64 workDay = day.work.day();
    const Moment end = shiftMoment(workDay, outtime);
    const Moment departure = day.departure();
    if (minutesBetween(end, departure) >= 0)
        return 0;
    if (minutesBetween(departure, end) <= grace)
        return 0;
    // Counted from the work day, a departure after midnight is above 1440 and compares directly
    // with the end of a night shift.
    const qint64 m = minuteOnDay(departure, workDay);
    const qint64 full = (outtime - instime) - (lunetime - lunstime);
    qint64 early = 0;
    // For shift 540 to 1080 with lunch 720 to 780, departure 700 gives 20 + 300 = 320, 750 gives
    // 300 and 1000 gives 80.
    if (m <= instime)
        early = full;
    else if (m <= lunstime)
        early = (lunstime - m) + (outtime - lunetime);
    else if (m <= lunetime)
        early = outtime - lunetime;
    else
        early = outtime - m;
    // The whole shift is not reported as early leave; this is where a departure at or before the
    // shift start, set to full above, turns into 0.
    if (early <= 0 || early >= full)
        return 0;
    return int(early);
}

int GetEarlyTime(int instime, int lunstime, int lunetime, int outtime, const QString &workDate,
                 const QString &endDate, const QString &endTime, int grace, int unit)
{
    return GetEarlyTime(instime, lunstime, lunetime, outtime, DayTimes(workDate, QString(), endDate, endTime), grace,
                        unit);
}

int GetRangeTime(int instime, int lunstime, int lunetime, int outtime, int brkStart, int brkEnd, int winStart,
                 int winEnd, const DayTimes &day, int &cap, int unit)
{
    if (unit == 0)
        return 0;
    const Moment arrival = day.arrival();
    const Moment departure = departureOr(arrival.day, day, outtime);
    if (minutesBetween(arrival, departure) <= 0)
        return 0;
    qint64 in = arrival.minuteOfDay();
    qint64 out = 1440 * (departure.day - arrival.day) + departure.minuteOfDay();
    // Wrapping has to come before the clamp to the window, since the window of a night shift may
    // lie beyond 1440.
    wrapNightShift(in, out, instime, outtime);
    in = std::max<qint64>(in, winStart);
    out = std::min<qint64>(out, winEnd);
    if (in >= winEnd || out <= winStart)
        return 0;
    // For window 1110 to 1440, a break from 1140 to 1170 and a departure at 1260, the stay of 150
    // loses the break and gives 120. Lunch from 720 to 780 ends before the window and removes
    // nothing.
    const qint64 inside = out - in - spanRemoved(lunstime, lunetime, in, out, true) -
                          spanRemoved(brkStart, brkEnd, in, out, true);
    if (inside <= 0)
        return 0;
    // The caller's cap changes only when there are minutes to count; the earlier returns leave it
    // as it was.
    if (cap > winEnd - winStart)
        cap = winEnd - winStart;
    return inside >= cap ? cap : int(inside);
}

int GetRangeTime(int instime, int lunstime, int lunetime, int outtime, int brkStart, int brkEnd, int winStart,
                 int winEnd, const QString &workDate, const QString &arrTime, const QString &endDate,
                 const QString &endTime, int &cap, int unit)
{
    return GetRangeTime(instime, lunstime, lunetime, outtime, brkStart, brkEnd, winStart, winEnd,
                        DayTimes(workDate, arrTime, endDate, endTime), cap, unit);
}

int GetEarlyWorkTime(int instime, const DayTimes &day, int time1, int time2, int unit)
{
    // Nothing is counted until the day has a departure date, although the minutes depend on the
    // arrival alone.
    if (unit == 0 || day.endDate.isEmpty())
        return 0;
    const Moment arrival = day.arrival();
    const Moment start = shiftMoment(arrival.day, instime);
    // time1 is a threshold and is not deducted. With a start of 540 and time1 of 30, arrival 510
    // gives 0 and 509 gives 31, limited to time2.
    if (arrival.minute() - (start.minute() - time1) >= 0)
        return 0;
    const qint64 span = minutesBetween(arrival, start);
    if (span <= 0)
        return 0;
    return span >= time2 ? time2 : int(span);
}

int GetEarlyWorkTime(int instime, const QString &workDate, const QString &arrTime, const QString &endDate,
                     const QString &endTime, int time1, int time2, int unit)
{
    return GetEarlyWorkTime(instime, DayTimes(workDate, arrTime, endDate, endTime), time1, time2, unit);
}

namespace {

// The stay of a free-rotation day in minutes; 0 without both times.
qint64 freeStay(const DayTimes &day)
{
    if (day.arr.isEmpty() || day.endTime.isEmpty())
        return 0;
    return minutesBetween(day.arrival(), day.departure());
}

} // namespace

int GetFreeWorkTime(int instime, int outtime, const DayTimes &day, int unit)
{
    if (unit == 0)
        return 0;
    const qint64 stay = freeStay(day);
    if (stay <= 0)
        return 0;
    // The limit is the shift's full length with lunch included. A stay of 600 on a shift from 540
    // to 1080 gives 540 here and leaves 60 for GetFreeOverTime.
    return int(std::min<qint64>(stay, outtime - instime));
}

int GetFreeWorkTime(int instime, int outtime, const QString &workDate, const QString &arrTime,
                    const QString &endDate, const QString &endTime, int unit)
{
    return GetFreeWorkTime(instime, outtime, DayTimes(workDate, arrTime, endDate, endTime), unit);
}

int GetFreeOverTime(int instime, int outtime, const DayTimes &day, int cap, int unit)
{
    if (unit == 0)
        return 0;
    const qint64 stay = freeStay(day);
    if (stay <= 0)
        return 0;
    const qint64 over = stay - (outtime - instime);
    if (over <= 0)
        return 0;
    return over >= cap ? cap : int(over);
}

int GetFreeOverTime(int instime, int outtime, const QString &workDate, const QString &arrTime,
                    const QString &endDate, const QString &endTime, int cap, int unit)
{
    return GetFreeOverTime(instime, outtime, DayTimes(workDate, arrTime, endDate, endTime), cap, unit);
}

// The tests run in order of precedence: the shift's own switch, the calendar entry, the employee's
// days off, then the rest weeks. The first that decides ends the search, and the answer is all of
// minutes or 0.
int GetSpecialTime(const DateValue &baseDate, const DateValue &workDate, int minutes, const QString &part,
                   int dayKind, const QString &holiday, const QString &intergab, const QString &datetype)
{
    if (part != QStringLiteral("Y"))
        return 0;
    if (dayKind == 0)
        return minutes;
    if (dayKind > 0)
        return 0;
    const qint64 day = workDate.day();
    // The weekday as a character from 1 (Sunday) to 7, the form in which holiday and datetype list
    // their days.
    const QChar weekday(u'0' + attendcalc::weekdayOf(day));
    if (holiday.contains(weekday))
        return minutes;
    if (intergab == QStringLiteral("0")) {
        // Weeks are counted in steps of 7 days from the base date itself, and odd ones are rest
        // weeks: 10 days after it is week 1 and counts, 14 days after it is week 2 and gives 0.
        const qint64 weeks = (day - baseDate.day()) / 7;
        return datetype.contains(weekday) && weeks % 2 > 0 ? minutes : 0;
    }
    if (!datetype.contains(weekday))
        return 0;
    // Weeks of the month count from the first day in the month that falls on the shift's first
    // weekday; a day before that one is in week 0.
    int first = 7;
    if (!datetype.isEmpty()) {
        if (!datetype.front().isDigit())
            throw CalcError((QStringLiteral("요일설정을 읽을 수 없습니다: ") + datetype).toStdString());
        first = datetype.front().digitValue();
    }
    const QDate date = QDate::fromJulianDay(day);
    const qint64 monthStart = QDate(date.year(), date.month(), 1).toJulianDay();
    // Adding 7 before the second remainder keeps the step within 0 to 6. In a month that starts on
    // a Thursday (5) with first weekday Monday (2), -3 becomes 4, so week 1 starts on the 5th, the
    // 3rd is in week 0 and the 12th in week 2.
    const qint64 anchor = monthStart + ((first - attendcalc::weekdayOf(monthStart)) % 7 + 7) % 7;
    const qint64 week = day < anchor ? 0 : 1 + (day - anchor) / 7;
    // Here intergab is a list of week digits: one that holds 2 and 4 makes the second and fourth
    // week count.
    return intergab.contains(QString::number(week)) ? minutes : 0;
}

int GetSpecialTime(const QString &baseDate, const QString &workDate, int minutes, const QString &part, int dayKind,
                   const QString &holiday, const QString &intergab, const QString &datetype)
{
    return GetSpecialTime(DateValue(baseDate), DateValue(workDate), minutes, part, dayKind, holiday, intergab,
                          datetype);
}

// ---- Outing minutes ----

int GetGoesTime(int instime, int lunstime, int lunetime, int outtime, const QString &workDate,
                const QString &outDate, const QString &outTime, const QString &insDate, const QString &insTime,
                int unit)
{
    if (outDate.isEmpty() || insTime.isEmpty())
        return 0;
    const qint64 workDay = attendcalc::requireDay(workDate);
    const Moment go = attendcalc::momentOf(outDate, outTime);
    const Moment back = attendcalc::momentOf(insDate, insTime);
    // An outing that ends by the shift start or begins at or after the shift end took no working
    // time.
    if (minutesBetween(go, back) <= 0 || minutesBetween(shiftMoment(workDay, instime), back) <= 0 ||
        minutesBetween(shiftMoment(workDay, outtime), go) >= 0)
        return 0;
    qint64 m1 = minuteOnDay(go, workDay);
    qint64 m2 = minuteOnDay(back, workDay);
    if (m1 >= m2)
        return 0;
    m1 = std::max<qint64>(m1, instime);
    m2 = std::min<qint64>(m2, outtime);
    if (m1 >= outtime || m2 <= instime)
        return 0;
    // The return is tested last and overrides the value set for the going out. With lunch 720 to
    // 780, an outing from 700 to 750 loses 30 and gives 20. One from 730 to 750 also loses 30,
    // which is more than its 20 minutes, so it ends as 0.
    qint64 lunch = lunetime - lunstime;
    if (lunstime < m1 && m1 < lunetime)
        lunch = lunetime - m1;
    else if (m1 >= lunetime)
        lunch = 0;
    if (lunstime < m2 && m2 < lunetime)
        lunch = m2 - lunstime;
    else if (m2 <= lunstime)
        lunch = 0;
    lunch = std::max<qint64>(lunch, 0);
    qint64 d = m2 - m1 - lunch;
    if (d <= 0)
        return 0;
    // Cut downwards: 50 minutes with a unit of 30 give 30, and 20 minutes give 0.
    if (unit > 0)
        d = unit * (d / unit);
    return int(d);
}

int GetGoesSum(QueryCache &q, const QString &empid, const QString &workDate, int unit)
{
    if (unit <= 0)
        return 0;
    // The minutes were stored per outing in jobtime; unit acts only as a switch here and rounds
    // nothing. The sum is null when no current row exists.
    const QVariant sum = q.scalar("select sum(jobtime) from TESalDuty where isview=1 and attid=?1 and moddate=?2",
                                  {empid, workDate});
    return sum.isNull() ? 0 : attendcalc::fit16(sum.toLongLong());
}

int GetGoesSum(const QString &empid, const QString &workDate, int unit)
{
    QueryCache q(modMain::DbConn());
    return GetGoesSum(q, empid, workDate, unit);
}

void SetGoesTime(const QString &empid, const QString &workDate, int unit)
{
    auto &db = modMain::DbConn();
    if (unit <= 0) {
        db.exec(QStringLiteral("update TEAttend set gostime=0 where isview=1 and attid=?1 and attdate=?2 "
                               "and holdate+mindate=0 and defset=0"),
                {empid, workDate});
        return;
    }
    const int sum = GetGoesSum(empid, workDate, unit);
    // The day-off test stands first in the case, so those rows get 0 whatever the sum. With
    // jobtime 400 and spatime 60, a sum of 500 is stored as 460. There is no defset condition, so
    // this update also reaches rows that the reset above leaves alone.
    db.exec(QStringLiteral("update TEAttend set gostime=case when holdate+mindate>0 then 0 "
                           "when jobtime+spatime<?3 then jobtime+spatime else ?3 end "
                           "where isview=1 and attid=?1 and attdate=?2"),
            {empid, workDate, sum});
}

} // namespace modAtdCals
