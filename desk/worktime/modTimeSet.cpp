/*
 * Turns the typed contents of the settings window into one TETimeSet row, stores and lists such
 * rows, and picks the row that governs a given day. readEntry parses the grids cell by cell into
 * minutes, checks them in a fixed order and stops at the first refusal. checkAgainstOthers then
 * compares the result with stored rows, and addDefinition or updateDefinition writes it without
 * checking anything again, so callers must run the checks first. Times past midnight are held as
 * minutes above 1440, which lets plain integer comparison order a night shift. Nothing is cached
 * here: each read or write goes to the shared connection.
 */
#include "desk/worktime/modTimeSet.h"

#include "core/modCdLt.h"
#include "core/modError.h"
#include "core/modMain.h"
#include "platform/input/clocktime.h"

#include <QDate>

#include <cmath>

namespace modTimeSet {

using platform::db::Row;

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

// The columns fromRow reads, by name, so their order here is free. Each name fromRow asks for must
// be in this list, and every query passed through first() selects it.
const QString kColumns = QStringLiteral(
    "num,code,timecode,instime,lunstime,lunetime,outtime,ovetime,alltime,etctime,endtime,evtime1,evtime2,"
    "part,datetype,datename,insdate,maxove,maxall,sgab,egab,time1,time2,time3,intergab,regid,isview");

// Builds a Definition from a row selected with kColumns. The minute columns are narrowed to int,
// while num keeps its 64 bits.
Definition fromRow(const Row &r)
{
    Definition d;
    const auto i = [&r](const char *name) { return int(r.integer(QLatin1String(name))); };
    const auto t = [&r](const char *name) { return r.text(QLatin1String(name)); };
    d.num = r.integer(QStringLiteral("num"));
    d.code = t("code");
    d.timecode = t("timecode");
    d.instime = i("instime");
    d.lunstime = i("lunstime");
    d.lunetime = i("lunetime");
    d.outtime = i("outtime");
    d.ovetime = i("ovetime");
    d.alltime = i("alltime");
    d.etctime = i("etctime");
    d.endtime = i("endtime");
    d.evtime1 = i("evtime1");
    d.evtime2 = i("evtime2");
    d.part = t("part");
    d.datetype = t("datetype");
    d.datename = t("datename");
    d.insdate = t("insdate");
    d.maxove = i("maxove");
    d.maxall = i("maxall");
    d.sgab = i("sgab");
    d.egab = i("egab");
    d.time1 = i("time1");
    d.time2 = i("time2");
    d.time3 = i("time3");
    d.intergab = t("intergab");
    d.regid = t("regid");
    d.isview = i("isview");
    return d;
}

// Takes the front row only, so where several rows can match, the query's "order by" decides which
// one wins.
std::optional<Definition> first(const std::vector<Row> &rows)
{
    if (rows.empty())
        return std::nullopt;
    return fromRow(rows.front());
}

// The values every write stores, in the order of the column lists below.
std::vector<QVariant> writtenValues(const Definition &d)
{
    // Must stay in step with kWrittenColumns position by position, because values are bound by
    // number and a shift would store them in the wrong columns. The literal 0 is maxetc, which
    // Definition does not carry, so each save resets that column to 0.
    return {d.instime, d.lunstime, d.lunetime, d.outtime, d.ovetime, d.alltime, d.etctime, d.endtime,
            d.evtime1, d.evtime2, d.part, d.datetype, d.datename, d.insdate, d.maxove, d.maxall,
            0, d.sgab, d.egab, d.time1, d.time2, d.time3, d.intergab, d.regid};
}

// Shared by insert and update. code and timecode are left out on purpose: addDefinition puts them
// in front, and updateDefinition never changes them.
const QString kWrittenColumns = QStringLiteral(
    "instime,lunstime,lunetime,outtime,ovetime,alltime,etctime,endtime,evtime1,evtime2,part,datetype,datename,"
    "insdate,maxove,maxall,maxetc,sgab,egab,time1,time2,time3,intergab,regid");

// row counts from 1, as the grids do, and the label of the refused row becomes the start of the
// message title.
InputError gridError(Field field, int row, const QString &label, const QString &message)
{
    return {message, label + QStringLiteral(" 입력에러"), field, row};
}

// A time earlier than the one it follows is, on a shift past midnight, a next-day time whose
// "익일" box is not ticked: the refusal says which box.
QString nextDayHint(const QString &message, const QString &label)
{
    return message + QStringLiteral(" 다음 날의 시각이면 ") + label + QStringLiteral("의 익일을 체크하십시오.");
}

// Checks 1 to 10 on the eight work times, in their order.
std::optional<InputError> checkWorkTimes(const Definition &d)
{
    // Compares minutes that already include the next-day 1440. With a 22:00 arrival (1320), a
    // break at 00:30 is 30 and is refused by the order check; with its box ticked it is 1470 and
    // passes. Equal times pass each order check, so a period of no length is allowed.
    const QStringList L = workRowLabels();
    const QString O = modMain::AliasOvertime;
    const QString N = modMain::AliasNight;
    const auto err = [&L](int row, const QString &message) {
        return gridError(Field::WorkGrid, row, L.at(row - 1), message);
    };
    // Used for the order checks, where a missing next-day tick is a likely cause. row names the
    // later of the two times, the one whose box would need ticking.
    const auto earlier = [&L, &err](int row, const QString &message) {
        return err(row, nextDayHint(message, L.at(row - 1)));
    };
    if (d.instime < 0)
        return err(1, QStringLiteral("출근시간을 입력하지 않았습니다. 다시 확인 하십시오. "));
    // An empty cell reads as 0, the same as 00:00, so 0 counts as not entered. A break at midnight
    // is still possible with the next-day box, which makes it 1440.
    if (d.lunstime < 1)
        return err(2, QStringLiteral("휴식시작을 입력하지 않았습니다. 다시 확인 하십시오. "));
    if (d.lunetime < 1)
        return err(3, QStringLiteral("휴식종료를 입력하지 않았습니다. 다시 확인 하십시오. "));
    if (d.lunstime < d.instime)
        return earlier(2, QStringLiteral("휴식시작이 출근시간보다 작을 수 없습니다."));
    if (d.lunetime < d.lunstime)
        return earlier(3, QStringLiteral("휴식종료가 휴식시작보다 작을 수 없습니다."));
    if (d.outtime < d.lunetime)
        return earlier(4, QStringLiteral("퇴근시간이 휴식종료보다 작을 수 없습니다."));
    // Overtime is measured against the arrival, not the departure, so it may begin before the
    // shift ends. An empty overtime start is 0 and is therefore refused whenever the arrival is
    // later than 00:00.
    if (d.ovetime < d.instime)
        return earlier(5, O + QStringLiteral("시작이 출근시간보다 작을 수 없습니다."));
    if (d.alltime < d.ovetime)
        return earlier(6, O + QStringLiteral("종료가 ") + O + QStringLiteral("시작보다 작을 수 없습니다."));
    // Night time likewise only has to start at or after the arrival; it may overlap both the
    // regular hours and overtime.
    if (d.etctime < d.instime)
        return earlier(7, N + QStringLiteral("시작이 출근시간보다 작을 수 없습니다."));
    if (d.endtime < d.etctime)
        return earlier(8, N + QStringLiteral("종료가 ") + N + QStringLiteral("시작보다 작을 수 없습니다."));
    return std::nullopt;
}

// Checks 11 to 13 on the break inside overtime.
std::optional<InputError> checkOvertimeBreak(const Definition &d)
{
    // Needs d.outtime, so it can run only after the work-time grid has been stored in d. Two empty
    // cells give 0 and 0 and pass all three checks, meaning no overtime break.
    const QStringList L = breakRowLabels();
    const QString &L1 = L.at(0);
    const QString &L2 = L.at(1);
    if (d.evtime2 < d.evtime1)
        return gridError(Field::BreakGrid, 2, L2,
                         nextDayHint(L2 + QStringLiteral("가 ") + L1 + QStringLiteral("보다 작을 수 없습니다."), L2));
    // One filled cell is enough to demand a start at or after the departure. The guard keeps an
    // entry without a break from failing against a departure above 0.
    if ((d.evtime1 > 0 || d.evtime2 > 0) && d.evtime1 < d.outtime)
        return gridError(Field::BreakGrid, 1, L1,
                         nextDayHint(L1 + QStringLiteral("이 퇴근시간보다 작을 수 없습니다."), L1));
    // Exactly 120 minutes is accepted: 20:00 to 22:00 passes, 20:00 to 22:01 is refused.
    if (d.evtime2 - d.evtime1 > MaxOvertimeBreak)
        return gridError(Field::BreakGrid, 2, L2,
                         L1 + QStringLiteral("과 ") + L2 + QStringLiteral("이 2시간을 초과 할수 없습니다 ."));
    return std::nullopt;
}

// Reads the time cells of one grid (next-day boxes added) into out; the first text that is no
// time of its kind refuses the entry on its row.
template <std::size_t N>
std::optional<InputError> readCells(Field field, const QStringList &labels, const std::array<CellKind, N> &kinds,
                                    const std::array<QString, N> &texts, const std::array<bool, N> &nextDay,
                                    std::array<int, N> &out)
{
    // Stops at the first bad cell, so after a refusal out holds only the rows before it. The array
    // index counts from 0 and the reported row from 1.
    for (std::size_t i = 0; i < N; ++i) {
        const QString &label = labels.at(int(i));
        const auto m = cellMinutes(texts[i], label, kinds[i], nextDay[i]);
        if (!m.ok)
            return gridError(field, int(i) + 1, label, m.message);
        out[i] = int(m.value);
    }
    return std::nullopt;
}

// The values that need no check: work type, team, holiday work, valid-from date, early
// arrival, the lateness offset and the bi-weekly weeks (kept only while their frame is enabled).
void takeOtherValues(const Entry &entry, Definition &d)
{
    d.code = entry.code;
    d.timecode = entry.timecode;
    d.part = entry.holidayWork ? QStringLiteral("Y") : QString();
    d.insdate = entry.insdate;
    // Without early arrival both values keep the 0 of a fresh Definition, whatever the hour and
    // minute boxes still hold. With it, the parts are added before rounding: 1.5 hours and 10
    // minutes become 100.
    if (entry.earlyArrival) {
        d.time1 = int(std::lround(entry.earlyHours * 60 + entry.earlyMinutes));
        d.time2 = int(std::lround(entry.creditHours * 60 + entry.creditMinutes));
    }
    d.time3 = entry.lateOffset ? 1 : 0;
    // Weeks ticked before the frame was disabled are dropped here instead of being stored.
    d.intergab = entry.biweeklyEnabled ? weeksOf(entry.weeks) : QString();
}

} // namespace

// Appends the number without a range check. Only a single digit gives a code that teamOf can turn
// back into the same number.
QString teamCode(int team) { return QStringLiteral("E0700") + QString::number(team); }

int teamOf(const QString &timecode)
{
    // Only the last character counts, so "E07003" gives 3; the prefix is not checked.
    if (timecode.isEmpty() || !timecode.back().isDigit())
        return 0;
    return timecode.back().digitValue();
}

QString teamText(const QString &timecode)
{
    return timecode.isEmpty() ? QString() : timecode.right(1) + QStringLiteral("조");
}

platform::input::Reading cellMinutes(const QString &text, const QString &label, CellKind kind, bool nextDay)
{
    using namespace platform::input;
    // An empty cell with the next-day box ticked is midnight at the end of the day, 1440, and not
    // a missing value.
    if (isBlankTime(text))
        return Reading::accept(nextDay ? NextDay : 0);
    // The arrival may run to hour 47 because its row has no box to add a day; other clock times
    // stop at hour 23 and reach the next day only through the box.
    Reading r = kind == CellKind::Duration ? readDuration(text, label)
                                           : readClockTime(text, label, {kind == CellKind::Arrival ? 47 : 23});
    // Added only to a successful reading, so a refusal is returned just as the reader made it.
    if (r.ok && nextDay)
        r.value += NextDay;
    return r;
}

QString clockText(int minutes) { return modError::FormatMinutesAlways(minutes); }

CellTime cellTimeOf(int minutes, bool rowHasNextDayBox)
{
    // The reverse of cellMinutes: 1560 shows as 02:00 with the box ticked, or as 26:00 in the
    // arrival row, which has no box.
    if (rowHasNextDayBox && minutes >= NextDay)
        return {clockText(minutes - NextDay), true};
    return {clockText(minutes), false};
}

QString derivedMaximum(const QString &startText, bool startNextDay, const QString &endText, bool endNextDay)
{
    // The empty label is harmless because a refused reading only leads to empty text here; its
    // message is never shown. From 18:00 to a next-day 02:00 the result is 1560 - 1080 = 480,
    // eight hours.
    const auto s = cellMinutes(startText, QString(), CellKind::TimeOfDay, startNextDay);
    const auto e = cellMinutes(endText, QString(), CellKind::TimeOfDay, endNextDay);
    if (!s.ok || !e.ok)
        return {};
    return modError::FormatMinutes(e.value - s.value);
}

QStringList workRowLabels()
{
    const QString O = modMain::AliasOvertime;
    const QString N = modMain::AliasNight;
    return {QStringLiteral("출근시간"), QStringLiteral("휴식시작"), QStringLiteral("휴식종료"), QStringLiteral("퇴근시간"),
            O + QStringLiteral("시작"), O + QStringLiteral("종료"), N + QStringLiteral("시작"), N + QStringLiteral("종료")};
}

QStringList limitRowLabels()
{
    return {QStringLiteral("출근오차"), QStringLiteral("퇴근오차"), QStringLiteral("최대") + modMain::AliasOvertime,
            QStringLiteral("최대") + modMain::AliasNight};
}

QStringList breakRowLabels() { return {QStringLiteral("연장휴식시작"), QStringLiteral("연장휴식종료")}; }

const QStringList &weekdayNames()
{
    // The order matters: weekdaysOf pairs entry i with digit i + 1 and uses the first character of
    // each name as its initial.
    static const QStringList names = {QStringLiteral("일요일"), QStringLiteral("월요일"), QStringLiteral("화요일"),
                                      QStringLiteral("수요일"), QStringLiteral("목요일"), QStringLiteral("금요일"),
                                      QStringLiteral("토요일")};
    return names;
}

int weekdayDigit(const QString &date)
{
    const QDate d = modError::ParseDate(date);
    // QDate counts Monday as 1 and Sunday as 7. The remainder turns Sunday into 0, so adding 1
    // gives Sunday 1, Monday 2 and Saturday 7.
    return d.isValid() ? d.dayOfWeek() % 7 + 1 : 0;
}

Weekdays weekdaysOf(const std::array<bool, 7> &ticked)
{
    Weekdays w;
    QStringList initials;
    for (int i = 0; i < 7; ++i) {
        if (!ticked[std::size_t(i)])
            continue;
        // Digits are added in ascending order without separators. The queries look for a single
        // digit inside this text, which works because each weekday is exactly one character.
        w.datetype += QString::number(i + 1);
        initials << weekdayNames().at(i).left(1);
    }
    w.datename = initials.join(QLatin1Char('.'));
    return w;
}

QString weeksOf(const std::array<bool, 5> &ticked)
{
    QString weeks;
    for (int i = 0; i < 5; ++i) {
        if (ticked[std::size_t(i)])
            weeks += QString::number(i + 1);
    }
    return weeks;
}

EntryResult readEntry(const Entry &entry, const QString &regid)
{
    EntryResult result;
    // d refers into result, so a refused entry returns with the definition partly filled; callers
    // must test error before using it.
    Definition &d = result.definition;

    std::array<bool, 8> workNextDay = entry.workNextDay;
    // Clears a tick the caller may have left there; otherwise 1440 would be added to an arrival
    // that can already be written as 26:00.
    workNextDay[0] = false;   // the arrival row has no next-day box
    std::array<int, 8> work{};
    std::array<CellKind, 8> workKinds;
    workKinds.fill(CellKind::TimeOfDay);
    workKinds[0] = CellKind::Arrival;
    // The assignment inside the condition is intended: it stores the outcome in result.error and
    // returns if it holds a refusal. The later grids use the same form.
    if ((result.error = readCells(Field::WorkGrid, workRowLabels(), workKinds, entry.work, workNextDay, work)))
        return result;
    d.instime = work[0];
    d.lunstime = work[1];
    d.lunetime = work[2];
    d.outtime = work[3];
    d.ovetime = work[4];
    d.alltime = work[5];
    d.etctime = work[6];
    d.endtime = work[7];
    if ((result.error = checkWorkTimes(d)))
        return result;

    std::array<int, 4> limits{};
    constexpr CellKind D = CellKind::Duration;
    // Limits are lengths of time, so they are read as durations and the array of next-day flags is
    // all false.
    if ((result.error = readCells(Field::LimitsGrid, limitRowLabels(), std::array<CellKind, 4>{D, D, D, D}, entry.limits,
                                  std::array<bool, 4>{}, limits)))
        return result;
    d.sgab = limits[0];
    d.egab = limits[1];
    d.maxove = limits[2];
    d.maxall = limits[3];

    std::array<int, 2> breaks{};
    constexpr CellKind T = CellKind::TimeOfDay;
    if ((result.error = readCells(Field::BreakGrid, breakRowLabels(), std::array<CellKind, 2>{T, T}, entry.breaks,
                                  entry.breakNextDay, breaks)))
        return result;
    d.evtime1 = breaks[0];
    d.evtime2 = breaks[1];
    if ((result.error = checkOvertimeBreak(d)))
        return result;

    // A row without weekdays could never match a day in definitionInForce, so at least one is
    // required.
    const Weekdays days = weekdaysOf(entry.weekdays);
    if (days.datetype.isEmpty()) {
        result.error = InputError{
            QStringLiteral("설정 할 요일을 1개 이상 선택하셔야 합니다. 다시 확인 하십시오."), QString(), Field::Weekdays, 0};
        return result;
    }
    d.datetype = days.datetype;
    d.datename = days.datename;
    takeOtherValues(entry, d);
    d.regid = regid.trimmed();
    return result;
}

QString zeroMaximaNotice(const Definition &d)
{
    const QString O = modMain::AliasOvertime;
    const QString N = modMain::AliasNight;
    QStringList maxima, kinds;
    // A period of no length raises no notice, since there is nothing to lose. For example,
    // overtime from 1080 to 1320 with a maximum of 0 is reported, while 1080 to 1080 is not.
    if (d.maxove == 0 && d.alltime > d.ovetime) {
        maxima << QStringLiteral("최대") + O;
        kinds << O;
    }
    if (d.maxall == 0 && d.endtime > d.etctime) {
        maxima << QStringLiteral("최대") + N;
        kinds << N;
    }
    if (maxima.isEmpty())
        return QString();
    const QString sep = QStringLiteral(", ");
    return maxima.join(sep) + QStringLiteral(" 시간이 00:00 입니다. 이 설정으로는 ") + kinds.join(sep)
        + QStringLiteral(" 시간이 계산되지 않습니다.");
}

QString checkAgainstOthers(qint64 num, const Definition &definition)
{
    // The team order is checked only for a new row, because updateDefinition does not write the
    // work type or team. num goes on to the overlap check, which runs for new and existing rows
    // alike.
    if (num <= 0) {
        const QString refusal = modCdLt::CheckShiftOrder(definition.code, definition.timecode);
        if (!refusal.isEmpty())
            return refusal;
    }
    return modCdLt::CheckTimeSetOverlap(num, definition.code, definition.timecode, definition.datetype,
                                        definition.insdate);
}

QString listClock(int minutes)
{
    // The remainder of a negative number stays negative in C++, so such values skip the modulo.
    // For the rest, 1560 becomes 120 and shows as 02:00.
    if (minutes < 0)
        return clockText(minutes);
    return platform::input::minutesText(minutes % (24 * 60));
}

std::vector<ListRow> listDefinitions()
{
    std::vector<ListRow> list;
    // The join splits a code such as "E07001" into "E07" and "001". As an inner join it leaves out
    // rows whose code has no TCode entry.
    const auto rows = db().rows(QStringLiteral(
        "select t.num,t.insdate,c.name,t.timecode,t.datename,t.instime,t.lunstime,t.lunetime,t.outtime,t.ovetime,"
        "t.alltime,t.etctime,t.endtime,t.part from TETimeSet t "
        "join TCode c on c.mcode=substr(t.code,1,3) and c.scode=substr(t.code,4,3) "
        "where t.isview=1 order by t.code,t.timecode,t.insdate,t.num"));
    list.reserve(rows.size());
    for (const Row &r : rows) {
        ListRow l;
        l.num = r.integer(QStringLiteral("num"));
        l.insdate = r.text(QStringLiteral("insdate"));
        l.workName = r.text(QStringLiteral("name"));
        l.timecode = r.text(QStringLiteral("timecode"));
        l.datename = r.text(QStringLiteral("datename"));
        // Read by position: columns 5 to 12 of the select above are instime to endtime. Adding or
        // moving a column before them would shift all eight times.
        for (int i = 0; i < 8; ++i)
            l.times[std::size_t(i)] = int(r.value(5 + i).toLongLong());
        l.part = r.text(QStringLiteral("part"));
        list.push_back(l);
    }
    return list;
}

std::optional<Definition> definitionByNum(qint64 num)
{
    return first(db().rows(QStringLiteral("select ") + kColumns + QStringLiteral(" from TETimeSet where num=?1"), {num}));
}

qint64 addDefinition(const Definition &definition)
{
    // code and timecode take ?1 and ?2, so the shared values start at ?3, matching the column list
    // of the insert.
    std::vector<QVariant> values{definition.code, definition.timecode};
    const auto rest = writtenValues(definition);
    values.insert(values.end(), rest.begin(), rest.end());
    QStringList marks;
    for (std::size_t i = 1; i <= values.size(); ++i)
        marks << QLatin1Char('?') + QString::number(i);
    db().exec(QStringLiteral("insert into TETimeSet(code,timecode,") + kWrittenColumns + QStringLiteral(") values(")
                  + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
              values);
    // Must follow the insert directly, as another insert on the same connection would change the
    // id it returns.
    return db().lastInsertId();
}

bool updateDefinition(qint64 num, const Definition &definition)
{
    std::vector<QVariant> values = writtenValues(definition);
    QStringList sets;
    const QStringList columns = kWrittenColumns.split(QLatin1Char(','));
    // Column i is bound to ?(i + 1), the position of its value in writtenValues. num is pushed
    // last, so its mark is the final size of the list.
    for (int i = 0; i < columns.size(); ++i)
        sets << columns.at(i) + QStringLiteral("=?") + QString::number(i + 1);
    values.push_back(num);
    return db().exec(QStringLiteral("update TETimeSet set ") + sets.join(QLatin1Char(','))
                         + QStringLiteral(" where num=?") + QString::number(values.size()),
                     values)
        > 0;
}

// Deleting a num that does not exist changes no row, and the caller is not told.
void deleteDefinition(qint64 num) { db().exec(QStringLiteral("delete from TETimeSet where num=?1"), {num}); }

std::optional<Definition> definitionInForce(const QString &code, const QString &timecode, const QString &day)
{
    // A day that cannot be read as a date gives digit 0 and ends the search before any query.
    const int digit = weekdayDigit(day);
    if (digit == 0)
        return std::nullopt;
    // Dates are compared as text, which follows calendar order only in the "yyyy-mm-dd" form. The
    // weekday filter applies before the sort, so a newer row for Saturdays does not hide an older
    // one for Monday to Friday. On equal dates the higher num wins.
    return first(db().rows(QStringLiteral("select ") + kColumns
                               + QStringLiteral(" from TETimeSet where code=?1 and timecode=?2 "
                                                "and datetype like '%'||?3||'%' and insdate<=?4 "
                                                "order by insdate desc, num desc"),
                           {code, timecode, QString::number(digit), day}));
}

int teamCountOn(const QString &code, const QString &day)
{
    const int digit = weekdayDigit(day);
    if (digit == 0)
        return 0;
    int highest = 0;
    // Keeps the highest team digit and does not count rows: with only teams 1 and 3 defined for
    // the day the result is 3. Superseded rows that still match the weekday are included too.
    for (const Row &r : db().rows(QStringLiteral("select timecode from TETimeSet where code=?1 "
                                                 "and datetype like '%'||?2||'%' and insdate<=?3"),
                                  {code, QString::number(digit), day}))
        highest = std::max(highest, teamOf(r.text(QStringLiteral("timecode"))));
    return highest;
}

std::optional<Definition> latestForTeam(const QString &code, const QString &timecode, const QString &day)
{
    // Unlike definitionInForce it neither filters by weekday nor parses day, which goes into the
    // text comparison as given and so must be "yyyy-mm-dd".
    return first(db().rows(QStringLiteral("select ") + kColumns
                               + QStringLiteral(" from TETimeSet where code=?1 and timecode=?2 and insdate<=?3 "
                                                "order by insdate desc, num desc"),
                           {code, timecode, day}));
}

} // namespace modTimeSet
