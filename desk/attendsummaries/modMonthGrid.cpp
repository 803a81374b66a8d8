/*
 * Turns stored attendance rows into the text rows of a monthly grid. monthBlocks lists the
 * employees, reads each one's days through days() and hands them to block(), which places a day in
 * a column by its distance from the start date and builds the totals in the same pass. block()
 * reads no database, so it depends only on the list it is given. The digit string made by
 * kindString carries the choice of rows and their order. standingChoice and storeChoice keep that
 * choice in an option row between uses.
 */
#include "desk/attendsummaries/modMonthGrid.h"

#include "desk/attendsummaries/modAttendSum.h"
#include "core/employeeFilter.h"
#include "desk/codes/modOption.h"
#include "core/modError.h"
#include "core/modMain.h"
#include "platform/db/db.h"

#include <QDate>

namespace modMonthGrid {

using platform::db::Row;

// The order must follow enum Kind, because a text is looked up by the kind's value.
QStringList kindNames()
{
    return {QStringLiteral("출근"),  QStringLiteral("퇴근"), QStringLiteral("정근"),  QStringLiteral("지각"),
            QStringLiteral("조퇴"),  modMain::AliasOvertime, modMain::AliasNight,   modMain::AliasHoliday,
            QStringLiteral("휴결"), QStringLiteral("비고")};
}

// Each kind becomes one character, so the scheme holds only while there are at most ten kinds.
// Arrival, Late and DayOff give "038".
QString kindString(const std::array<bool, KindCount> &chosen)
{
    QString digits;
    for (int k = 0; k < KindCount; ++k)
        if (chosen[std::size_t(k)])
            digits += QChar(u'0' + k);
    return digits;
}

std::array<bool, KindCount> standingChoice()
{
    std::array<bool, KindCount> chosen{};
    chosen[Arrival] = true;
    // Arrival is not stored, so kind k sits at a[k - 1]: DayOff, kind 8, is a[7]. A null value
    // counts as not chosen, and without the row only arrival stays ticked.
    if (const auto row = modOption::Load(modMain::DbConn(), QStringLiteral("S")))
        for (int k = 1; k < KindCount; ++k)
            chosen[std::size_t(k)] = row->a[std::size_t(k - 1)].value_or(0) != 0;
    return chosen;
}

// The flag for Arrival is ignored here; standingChoice sets it again on loading. The order of the
// values must match the k - 1 shift used there.
void storeChoice(const std::array<bool, KindCount> &chosen, const QString &userId)
{
    std::vector<int> a;
    for (int k = 1; k < KindCount; ++k)
        a.push_back(chosen[std::size_t(k)] ? 1 : 0);
    modOption::Save(modMain::DbConn(), QStringLiteral("S"), a, {}, userId);
}

std::vector<Employee> employees(const platform::db::Reader &db, const Filter &filter)
{
    platform::db::Conditions where;
    desk::EmployeeFilter{filter.state, filter.staff, filter.service, {}}.addTo(where, {});
    std::vector<Employee> list;
    // Ordering by length first makes numbers kept as text sort by size: "99" comes before "101".
    for (const Row &r : db.rows(QStringLiteral("select empid,staffname,name from Temp ") + where.whereClause()
                                    + QStringLiteral(" order by length(empid),empid"),
                                where.params()))
        list.push_back({r.text(QStringLiteral("empid")), r.text(QStringLiteral("staffname")), r.text(QStringLiteral("name"))});
    return list;
}

std::vector<Day> days(const platform::db::Reader &db, const QString &empid, const QString &start, const QString &end)
{
    std::vector<Day> list;
    // Outing minutes (gostime) come off regular work on a day without holiday work, otherwise work
    // stays whole. With jobtime 480, gostime 30 and alltime 5, work is 455; with spatime 300,
    // gostime 20 and jobtime 100, work is 100 and holiday 280. Holiday has gostime taken off on
    // both sorts of day, so it is negative on a plain day with an outing. Weekly minutes are
    // already inside work. Both end dates are included.
    for (const Row &r : db.rows(
             QStringLiteral("select attdate,atttime,endtime,attetc,"
                            "(case when spatime=0 then jobtime-gostime else jobtime end)+alltime+plstime as work,"
                            "lattime,eartime,alptime+ovetime as overtime,etctime,spatime-gostime as holiday,"
                            "holdate,mindate,plstime from TEAttend where isview=1 and attid=?1 and attdate>=?2 "
                            "and attdate<=?3 order by attdate"),
             {empid, start, end})) {
        Day d;
        d.attdate = r.text(QStringLiteral("attdate"));
        d.atttime = r.text(QStringLiteral("atttime"));
        d.endtime = r.text(QStringLiteral("endtime"));
        d.attetc = r.text(QStringLiteral("attetc"));
        d.work = r.integer(QStringLiteral("work"));
        d.late = r.integer(QStringLiteral("lattime"));
        d.early = r.integer(QStringLiteral("eartime"));
        d.overtime = r.integer(QStringLiteral("overtime"));
        d.night = r.integer(QStringLiteral("etctime"));
        d.holiday = r.integer(QStringLiteral("holiday"));
        d.dayOff = r.integer(QStringLiteral("holdate"));
        d.absent = r.integer(QStringLiteral("mindate"));
        d.weekly = r.integer(QStringLiteral("plstime"));
        list.push_back(d);
    }
    return list;
}

namespace {

// A time of day as hh:mm, or empty for no time, midnight, or a day off or absence.
QString clockText(const QString &time, const Day &d)
{
    if (time.isEmpty() || time == QLatin1String("00:00:00") || d.dayOff + d.absent > 0)
        return {};
    return time.left(5);
}

QString dayOffSymbol(const Day &d)
{
    // A day marked both off and absent shows the day-off symbol, though block() counts it in both
    // figures.
    if (d.dayOff > 0)
        return QStringLiteral("ⓗ");
    return d.absent > 0 ? QStringLiteral("ⓐ") : QString();
}

// The minutes of row kinds 2 to 7 on a day, and their symbols.
qint64 minutesOf(int kind, const Day &d)
{
    switch (kind) {
    case Work: return d.work;
    case Late: return d.late;
    case Early: return d.early;
    case Overtime: return d.overtime;
    case Night: return d.night;
    case Holiday: return d.holiday;
    default: return 0;
    }
}

// Work has no entry because its symbol depends on the weekly minutes, which block() checks itself.
const char16_t *symbolOf(int kind)
{
    switch (kind) {
    case Late: return u"ⓛ";
    case Early: return u"ⓡ";
    case Overtime: return u"ⓞ";
    case Night: return u"ⓝ";
    case Holiday: return u"ⓢ";
    default: return u"";
    }
}

} // namespace

// Works in three steps: one empty row per digit, a pass over the days that fills cells and running
// totals, then the total texts. Totals run for every kind but Remark, whether or not its row was
// asked for, so a row can read its figure by kind.
std::vector<BlockRow> block(const std::vector<Day> &list, const QString &start, int dayColumns, const QString &kinds,
                            bool symbols, bool decimal)
{
    const QDate first = modError::ParseDate(start);
    const int dec = decimal ? 1 : 0;
    std::vector<BlockRow> rows;
    // Rows come out in the order of the digits, so "32" puts Late above Work. The string must hold
    // digits only, since the value later indexes totals.
    for (const QChar digit : kinds)
        rows.push_back(BlockRow{digit.digitValue(), {}, {}, {}, {}});
    std::array<qint64, KindCount> totals{};
    qint64 weekly = 0;
    qint64 absences = 0;
    for (const Day &d : list) {
        // Column 0 is the start date: from 2026-02-01, the day 2026-02-10 lands at 9.
        const qint64 index = first.daysTo(modError::ParseDate(d.attdate));
        // The MaxDays check protects the fixed arrays when dayColumns is larger. A skipped day
        // adds nothing to the totals either.
        if (index < 0 || index >= dayColumns || index >= MaxDays)
            continue;
        const QString arrival = clockText(d.atttime, d);
        const QString departure = clockText(d.endtime, d);
        // Counting the cleaned text, not the stored time, keeps days off, absences and midnight
        // out of the totals in both modes.
        totals[Arrival] += arrival.isEmpty() ? 0 : 1;
        totals[Departure] += departure.isEmpty() ? 0 : 1;
        // Symbol mode counts days with minutes above zero. Otherwise the minutes are added as
        // displayed: in decimal hours 9 minutes show as 0.2, so three such days total 0.6, not the
        // 0.45 of their 27 minutes.
        for (int k = Work; k <= Holiday; ++k)
            totals[std::size_t(k)] += symbols ? (minutesOf(k, d) > 0 ? 1 : 0) : modAttendSum::shownMinutes(minutesOf(k, d), decimal);
        weekly += symbols ? (d.weekly > 0 ? 1 : 0) : d.weekly;
        totals[DayOff] += d.dayOff;
        absences += d.absent;
        for (BlockRow &row : rows) {
            QString &cell = row.cells[std::size_t(index)];
            switch (row.kind) {
            case Arrival:
                cell = symbols ? (arrival.isEmpty() ? QString() : QStringLiteral("ⓘ")) : arrival;
                break;
            case Departure:
                cell = symbols ? (departure.isEmpty() ? QString() : QStringLiteral("ⓔ")) : departure;
                break;
            case Work:
                if (symbols)
                    cell = d.work > 0 ? (d.weekly == 0 ? QStringLiteral("ⓙ") : QStringLiteral("ⓦ")) : QString();
                else
                    cell = modError::FormatMinutes(d.work, dec);
                // Set in both display modes, so the colour does not depend on the cell text.
                row.red[std::size_t(index)] = d.weekly > 0;
                break;
            case DayOff:
                cell = dayOffSymbol(d);
                break;
            case Remark:
                cell = d.attetc.left(2);
                break;
            default:
                cell = symbols ? (minutesOf(row.kind, d) > 0 ? QString::fromUtf16(symbolOf(row.kind)) : QString())
                               : modError::FormatMinutes(minutesOf(row.kind, d), dec);
            }
        }
    }
    // An employee without attendance keeps empty totals.
    const bool any = std::any_of(list.begin(), list.end(), [&](const Day &d) {
        // This must be the same window as in the loop above: an employee whose days all fall
        // outside it counts as having none.
        const qint64 i = first.daysTo(modError::ParseDate(d.attdate));
        return i >= 0 && i < dayColumns && i < MaxDays;
    });
    // Without this return the rows would show "0" and "0/0" in place of blanks.
    if (!any)
        return rows;
    for (BlockRow &row : rows) {
        switch (row.kind) {
        case Arrival:
        case Departure:
            row.total = QString::number(totals[std::size_t(row.kind)]);
            break;
        case DayOff:
            // Days off and absences share one cell, days off first: "1/1".
            row.total = QString::number(totals[DayOff]) + QLatin1Char('/') + QString::number(absences);
            break;
        case Remark:
            break;
        default:
            row.total = symbols ? QString::number(totals[std::size_t(row.kind)])
                                : modError::FormatMinutes(totals[std::size_t(row.kind)], dec);
        }
        if (row.kind == Work)
            row.weekly = symbols ? QString::number(weekly) : modError::FormatMinutes(weekly, dec);
    }
    return rows;
}

std::vector<EmployeeBlock> monthBlocks(const platform::db::Reader &db, const Filter &filter, const QString &start,
                                       const QString &end, int dayColumns, const QString &kinds, bool symbols,
                                       bool decimal)
{
    std::vector<EmployeeBlock> list;
    for (Employee &e : employees(db, filter)) {
        // The rows are built before e is moved into the list, because days() still needs its
        // empid. An employee without days still gets a block.
        std::vector<BlockRow> rows = block(days(db, e.empid, start, end), start, dayColumns, kinds, symbols, decimal);
        list.push_back({std::move(e), std::move(rows)});
    }
    return list;
}

QString dayHeader(const QString &date)
{
    static const char16_t *const names[] = {u"월", u"화", u"수", u"목", u"금", u"토", u"일"};
    const QDate d = modError::ParseDate(date);
    if (!d.isValid())
        return {};
    // Qt numbers weekdays from 1 for Monday to 7 for Sunday, hence the - 1: 2006-02-01 is day 3
    // and gives "01(수)".
    return QStringLiteral("%1(%2)").arg(d.day(), 2, 10, QLatin1Char('0')).arg(QString::fromUtf16(names[d.dayOfWeek() - 1]));
}

} // namespace modMonthGrid
