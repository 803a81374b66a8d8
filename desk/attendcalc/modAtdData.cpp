/*
 * Decides what a terminal punch means for an employee and writes it to the day rows (TEAttend) or
 * outing rows (TESalDuty), returning a result code. The handlers read the punch, look for the
 * latest arrival within a time window and then close that row, add a new one or refuse. When no
 * usable row is found, the automatic and departure handlers can fall back on shiftRule, which
 * judges the punch by the employee's planned shift. Searches depend on moddate, which holds the
 * arrival stamp in a day row and a date in an outing row, so writes must keep those forms.
 * ReadHistorySettings supplies the windows and thresholds.
 */
#include "desk/attendcalc/modAtdData.h"

#include "desk/attendcalc/daytime.h"
#include "desk/attendcalc/modAtdCals.h"

#include <optional>
#include <tuple>
#include <variant>

using attendcalc::Moment;
using attendcalc::QueryCache;
using attendcalc::minutesBetween;

namespace modAtdData {

namespace {

// Stored as attpart or endpart and also returned as the result, where the last digit 1 means
// applied.
constexpr int kInPart = 11;
constexpr int kOutPart = 21;

// The punch as a moment and as the texts the rows store.
struct Punch {
    Moment at;
    QString date;
    QString time;
    QString stamp;
};

Punch readPunch(const QString &punch)
{
    // A punch is read only in the stored form, which is already the form the rows store.
    return {attendcalc::requireStamp(punch), punch.left(10), punch.mid(11), punch};
}

// The employee's row whose arrival (moddate) is the latest within the window that ends at the
// punch; of two rows with the same moment the one added first.
struct CurrentRow {
    qint64 num = 0;
    QString attdate;
    QString atttime;
    QString enddate;
    QString endtime;
    // closeRow fills enddate, so an empty one means that the departure is still awaited.
    bool open() const { return enddate.isEmpty(); }
    Moment arrival() const { return attendcalc::momentOf(attdate, atttime); }
    Moment departure() const { return attendcalc::momentOf(enddate, endtime); }
};

std::optional<CurrentRow> currentRow(QueryCache &q, const QString &empid, const Punch &p, qint64 windowMinutes)
{
    // Worked in seconds so that the window can cross midnight: a punch at 01:00 with a window of
    // 120 minutes starts at 23:00 of the day before. Closed rows are found too, since callers need
    // them to recognise a departure that is already recorded.
    const qint64 from = p.at.day * 86400 + p.at.secs - windowMinutes * 60;
    const Moment start{from / 86400, int(from % 86400)};
    // A probe of the (attid, moddate desc) index, whose rows of one moment follow in row order.
    QueryCache::Use st = q.run("select num, attdate, atttime, enddate, endtime from TEAttend "
                               "where attid=?1 and moddate<=?2 and moddate>=?3 order by moddate desc, num limit 1",
                               {empid, p.stamp, attendcalc::stampText(start)});
    if (!st->next())
        return std::nullopt;
    return CurrentRow{st->integer(0), st->text(1), st->text(2), st->text(3), st->text(4)};
}

bool dayHasRow(QueryCache &q, const QString &empid, const QString &date)
{
    // Rows count whether open or closed, which is how the callers keep to one day row for a date.
    return q.scalar("select count(*) from TEAttend where attid=?1 and attdate=?2", {empid, date}).toLongLong() > 0;
}

void closeRow(QueryCache &q, qint64 num, const Punch &p)
{
    // moddate is left alone: it stays the arrival stamp by which currentRow finds the row.
    q.exec("update TEAttend set enddate=?2, endtime=?3, endpart=?4 where num=?1",
           {num, p.date, p.time, QString::number(kOutPart)});
}

int insertArrival(QueryCache &q, const QString &empid, const Punch &p, int code)
{
    q.exec("insert into TEAttend (attid, attpart, attdate, atttime, moddate, bccid) values (?1, ?2, ?3, ?4, ?5, '')",
           {empid, QString::number(code), p.date, p.time, p.stamp});
    return code;
}

int insertArrivalUnlessTaken(QueryCache &q, const QString &empid, const Punch &p, int code, int taken)
{
    // The caller chooses the code for a date that already has a row: 12 for the arrival key, 14
    // for the automatic key.
    if (dayHasRow(q, empid, p.date))
        return taken;
    return insertArrival(q, empid, p, code);
}

// The latest outing row (whatever its isview) filed under the work date of the current day row,
// where a going out is filed, or under the punch date, where a return without a going out is:
// after midnight of a night shift the two differ, and a repeated punch must find the first.
struct OutingRow {
    qint64 num = 0;
    QString outdate, outtime, insdate, instime;
    // False for the empty OutingRow that stands for no outing. A return without a going out is
    // stored with its own time as outdate, so it counts as having one.
    bool hasOut() const { return !outdate.isEmpty(); }
};

// The latest outing filed under one date: a probe of the (attid, moddate, outdate, outtime)
// index read backwards.
std::optional<OutingRow> latestOutingOf(QueryCache &q, const QString &empid, const QString &moddate)
{
    QueryCache::Use st = q.run("select num, outdate, outtime, insdate, instime from TESalDuty "
                               "where attid=?1 and moddate=?2 order by outdate desc, outtime desc, num desc limit 1",
                               {empid, moddate});
    if (!st->next())
        return std::nullopt;
    return OutingRow{st->integer(0), st->text(1), st->text(2), st->text(3), st->text(4)};
}

OutingRow latestOuting(QueryCache &q, const QString &empid, const QString &workDate, const Punch &p)
{
    std::optional<OutingRow> latest = latestOutingOf(q, empid, workDate);
    if (p.date != workDate) {
        std::optional<OutingRow> other = latestOutingOf(q, empid, p.date);
        // The same order as in the query, so the later outing of the two dates wins and num
        // settles equal times.
        const auto key = [](const OutingRow &r) { return std::tie(r.outdate, r.outtime, r.num); };
        if (other && (!latest || key(*other) > key(*latest)))
            latest = std::move(other);
    }
    return latest.value_or(OutingRow{});
}

// The day row and the latest outing a going-out or return punch works on, or the code it gets
// without them: kind + 0 with outings off, kind + 5 without an arrival in the window or before
// the arrival, kind + 6 after the recorded departure (kind 30 going out, 40 return).
struct OutingPunch {
    CurrentRow row;
    OutingRow outing;
};

std::variant<int, OutingPunch> outingPunch(QueryCache &q, const HistorySettings &s, const QString &empid,
                                           const Punch &p, int kind)
{
    if (s.A3 == 0)
        return kind;
    const auto row = currentRow(q, empid, p, qint64(s.A1) * 60);
    if (!row)
        return kind + 5;
    // The outing is looked up under the row's work date, which after midnight is the day before
    // the punch.
    OutingRow outing = latestOuting(q, empid, attendcalc::dateText(attendcalc::requireDay(row->attdate)), p);
    // The row was found by moddate, but the arrival is built from attdate and atttime, so it can
    // still lie after the punch.
    if (minutesBetween(row->arrival(), p.at) < 0)
        return kind + 5;
    if (!row->open() && minutesBetween(row->departure(), p.at) > 0)
        return kind + 6;
    return OutingPunch{*row, std::move(outing)};
}

// The time setting a shift rule found missing, as 근무설정관리 shows it: the work type's name and
// the shift team, or the punch's weekday when the work type has no shift that day.
QString missingTimeSetting(QueryCache &q, const QString &workType, const QString &timeKey, const Punch &p)
{
    QString name =
        q.scalar("select name from TCode where mcode=?1 and scode=?2 limit 1", {workType.left(3), workType.mid(3)})
            .toString();
    // Without a name the raw code is shown, so the message still tells which work type to set up.
    if (name.isEmpty())
        name = workType;
    QString day;
    // An empty time key means that the weekday has no shift, so the weekday is named. weekdayOf
    // runs from 1 for Sunday, hence the - 1 for the array.
    if (timeKey.isEmpty()) {
        static const char16_t *const weekdays[] = {u"일", u"월", u"화", u"수", u"목", u"금", u"토"};
        day = QString::fromUtf16(weekdays[attendcalc::weekdayOf(p.at.day) - 1]) + QStringLiteral("요일");
    } else {
        day = timeKey.back().isDigit() ? timeKey.right(1) + QStringLiteral("조") : timeKey;
    }
    return QStringLiteral("근무설정관리 %1 %2").arg(name, day);
}

// Finds the employee's work setting valid on the punch date, has GetTimeKey pick the shift, reads
// its start and end and places the punch against them. If the setting or the shift is missing, it
// writes nothing, names the gap in waitsFor when the caller wants it, and returns the waiting
// code.
int shiftRule(QueryCache &q, const HistorySettings &s, const QString &empid, int code, const Punch &p,
              QString *waitsFor)
{
    QString insdate, workType, times;
    int empgroup = 0;
    {
        // The newest setting not later than the punch date applies; num decides between two of the
        // same date. The block ends the use of this statement before GetTimeKey queries the same
        // cache.
        QueryCache::Use st = q.run("select insdate, code, times, empgroup from TEmpSet where empid=?1 and insdate<=?2 "
                                   "order by insdate desc, num desc limit 1",
                                   {empid, p.date});
        if (!st->next()) {
            if (waitsFor)
                *waitsFor = QStringLiteral("사원별 근무설정");
            return WaitingFor(code);
        }
        insdate = st->text(0);
        workType = st->text(1);
        times = st->text(2);
        empgroup = int(st->integer(3));
    }
    const QString timeKey =
        modAtdCals::GetTimeKey(q, empid, workType, times, attendcalc::dateText(attendcalc::requireDay(insdate)),
                               p.date, empgroup, s.A6, s.B6);
    qint64 instime = 0, outtime = 0;
    {
        QueryCache::Use st = q.run("select instime, outtime from TETimeSet where code=?1 and timecode=?2 "
                                   "and insdate<=?3 order by insdate desc, num desc limit 1",
                                   {workType, timeKey, p.date});
        if (!st->next()) {
            if (waitsFor)
                *waitsFor = missingTimeSetting(q, workType, timeKey, p);
            return WaitingFor(code);
        }
        instime = st->integer(0);
        outtime = st->integer(1);
    }
    const qint64 window = qint64(s.A1) * 60;
    const qint64 m = p.at.minuteOfDay();
    qint64 workDay = p.at.day;
    // A punch that belongs to a shift ending after midnight is counted from the day before. For a
    // shift ending at 1800, a punch at 06:10 (370) then becomes minute 1810 and compares directly
    // with outtime.
    if (outtime > 1440 && m < outtime + s.offset + window)
        workDay -= 1;
    const qint64 minute = (p.at.day - workDay) * 1440 + m;

    int result = code;
    // With start 540, end 1080, window 720 and offset -60, the automatic key gives an arrival at
    // 900, a departure at 1100 and an arrival again from 1260 on. Any other code becomes a
    // departure only from 1020 up to 1740 and otherwise stays as it came, so 20 is returned
    // unchanged and nothing is written.
    if (code == 10) {
        if (minute >= instime + window)
            result = kInPart;
        else if (minute >= outtime + s.offset)
            result = kOutPart;
        else
            result = kInPart;
    } else if (outtime + s.offset <= minute && minute < outtime + s.offset + window) {
        result = kOutPart;
    }

    if (result == kInPart)
        return insertArrivalUnlessTaken(q, empid, p, kInPart, 14);
    if (result == kOutPart) {
        const QString day = attendcalc::dateText(workDay);
        if (dayHasRow(q, empid, day))
            return 24;
        // The departure has no arrival to close, so a row is made with a placeholder arrival at
        // midnight and a remark saying so. moddate gets 00:00:01 of the work day, so that later
        // searches by arrival can find the row.
        q.exec("insert into TEAttend (attid, attpart, attdate, atttime, endpart, enddate, endtime, moddate, attetc, "
               "bccid) values (?1, '11', ?2, '00:00:00', '21', ?3, ?4, ?5, '출근기록없음', '')",
               {empid, day, p.date, p.time, day + QStringLiteral(" 00:00:01")});
        return kOutPart;
    }
    return result;
}

} // namespace

HistorySettings ReadHistorySettings(QueryCache &q)
{
    HistorySettings s;
    {
        QueryCache::Use t = q.run("select A5, B5, A6, B6 from TLOption where code='T' order by num limit 1", {});
        if (t->next()) {
            // B5 is stored as positive minutes and turned negative: 30 gives -30, which moves the
            // departure limit to half an hour before the shift end. If A5 is 0, the offset keeps
            // its default. An offset of 0 turns off the fallback to shiftRule in SetAutoRecord and
            // SetOutRecord.
            if (t->integer(0) != 0)
                s.offset = int(-t->integer(1));
            s.A6 = int(t->integer(2));
            s.B6 = int(t->integer(3));
        }
    }
    QueryCache::Use c = q.run("select A1, A2, A3 from TLOption where code='C' order by num limit 1", {});
    if (c->next()) {
        s.A1 = int(c->integer(0));
        s.A2 = int(c->integer(1));
        s.A3 = int(c->integer(2));
    }
    return s;
}

int SetAutoRecord(QueryCache &q, const HistorySettings &s, const QString &empid, const QString &punch,
                  QString *waitsFor)
{
    const Punch p = readPunch(punch);
    const auto row = currentRow(q, empid, p, qint64(s.A1) * 60);
    if (!row) {
        // Without a recent row the punch could be either an arrival or a departure whose arrival
        // was missed; only the planned shift can tell them apart.
        if (s.offset != 0)
            return shiftRule(q, s, empid, 10, p, waitsFor);
        return insertArrivalUnlessTaken(q, empid, p, kInPart, 14);
    }
    if (!row->open()) {
        // The dates compare correctly as text because the year comes first. A closed row of an
        // earlier date leaves room for a new arrival, while one of the same date means that the
        // day is complete.
        if (row->attdate < p.date)
            return insertArrivalUnlessTaken(q, empid, p, kInPart, 14);
        return 24;
    }
    // A second punch within A2 minutes of the arrival is taken as a repeat; without this test it
    // would close the day at once.
    if (minutesBetween(row->arrival(), p.at) <= s.A2)
        return 13;
    closeRow(q, row->num, p);
    return kOutPart;
}

int SetInRecord(QueryCache &q, const HistorySettings &s, const QString &empid, const QString &punch)
{
    const Punch p = readPunch(punch);
    // The window is a fixed two days and not A1, because this key states that the punch is an
    // arrival.
    const auto row = currentRow(q, empid, p, 2 * 1440);
    if (!row)
        return insertArrivalUnlessTaken(q, empid, p, kInPart, 12);
    if (minutesBetween(row->arrival(), p.at) <= s.A2)
        return 13;
    // An earlier row, even one still open, does not block a new day's arrival; it is left as it
    // is.
    if (row->attdate < p.date)
        return insertArrivalUnlessTaken(q, empid, p, kInPart, 12);
    return 12;
}

int SetOutRecord(QueryCache &q, const HistorySettings &s, const QString &empid, const QString &punch,
                 QString *waitsFor)
{
    const Punch p = readPunch(punch);
    const auto row = currentRow(q, empid, p, 40 * 60);
    if (!row)
        return s.offset != 0 ? shiftRule(q, s, empid, 20, p, waitsFor) : 25;
    const Moment arrival = row->arrival();
    if (minutesBetween(arrival, p.at) <= s.A2)
        return 23;
    // 40 hours can cover two changes of date: an arrival at 23:00 reaches 15:00 two days later.
    // Such a punch is refused, so a departure falls on the work date or the day after.
    if (p.at.day - attendcalc::requireDay(row->attdate) > 1)
        return 23;
    if (!row->open()) {
        if (p.at.day - arrival.day == 0)
            return 24;
        // A closed row from the day before is either a repeat of its departure, within A2 minutes,
        // or has nothing to do with this punch, which then goes to the shift rule or gets 25.
        if (minutesBetween(row->departure(), p.at) <= s.A2)
            return 23;
        return s.offset != 0 ? shiftRule(q, s, empid, 20, p, waitsFor) : 25;
    }
    closeRow(q, row->num, p);
    return kOutPart;
}

int SetShiftRecord(QueryCache &q, const HistorySettings &s, const QString &empid, int code, const QString &punch,
                   QString *waitsFor)
{
    // Goes straight to the shift rule, without looking for a recent row and whatever the offset
    // is.
    return shiftRule(q, s, empid, code, readPunch(punch), waitsFor);
}

int InsertAttendRecord(QueryCache &q, const QString &empid, const QString &punch, int code, int taken)
{
    return insertArrivalUnlessTaken(q, empid, readPunch(punch), code, taken);
}

int SetGoOutRecord(QueryCache &q, const HistorySettings &s, const QString &empid, const QString &punch)
{
    const Punch p = readPunch(punch);
    const auto found = outingPunch(q, s, empid, p, 30);
    if (const int *code = std::get_if<int>(&found))
        return *code;
    const auto &[row, outing] = std::get<OutingPunch>(found);
    if (outing.hasOut()) {
        // Tested before the open outing below, so a quick repeat gets 33 and a later punch while
        // still out gets 32. Once the return is recorded, a new outing may begin.
        if (minutesBetween(attendcalc::momentOf(outing.outdate, outing.outtime), p.at) <= s.A2)
            return 33;
        if (outing.insdate.isEmpty())
            return 32;
    }
    // moddate gets the work date of the day row and not the punch date, so an outing after
    // midnight on a night shift is filed under the day it belongs to.
    q.exec("insert into TESalDuty (attid, outpart, outdate, outtime, funcode, moddate, bccid) "
           "values (?1, '31', ?2, ?3, 18, ?4, '')",
           {empid, p.date, p.time, attendcalc::dateText(attendcalc::requireDay(row.attdate))});
    return 31;
}

int SetReturnRecord(QueryCache &q, const HistorySettings &s, const QString &empid, const QString &punch)
{
    const Punch p = readPunch(punch);
    const auto found = outingPunch(q, s, empid, p, 40);
    if (const int *code = std::get_if<int>(&found))
        return *code;
    const auto &[row, outing] = std::get<OutingPunch>(found);
    // Tested first because an outing still open has no return moment for the repeat test below to
    // read. The update files the outing under the work date again.
    if (outing.hasOut() && outing.insdate.isEmpty()) {
        q.exec("update TESalDuty set attid=?2, inspart='41', insdate=?3, instime=?4, funcode=19, moddate=?5, bccid='' "
               "where num=?1",
               {outing.num, empid, p.date, p.time, attendcalc::dateText(attendcalc::requireDay(row.attdate))});
        return 41;
    }
    if (outing.hasOut() && minutesBetween(attendcalc::momentOf(outing.insdate, outing.instime), p.at) <= s.A2)
        return 43;
    // With no going out to complete, the punch serves as both ends, so the outing has no length.
    // It is filed under the punch date, which is why latestOuting also looks there.
    q.exec("insert into TESalDuty (attid, outpart, outdate, outtime, insdate, instime, inspart, funcode, memo, moddate, "
           "bccid) values (?1, '', ?2, ?3, ?2, ?3, '41', 19, '외출기록없음', ?2, '')",
           {empid, p.date, p.time});
    return 41;
}

} // namespace modAtdData
