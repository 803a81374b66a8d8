/*
 * Sums daily attendance rows into ten measures, each as a number of days and a total, and turns
 * the results into cell texts. One table of SQL expressions yields the select list shared by the
 * statements per employee and per group, and measuresFrom reads the columns back by the same
 * names. Period summaries cut the date range into calendar months and run the group statement for
 * each. The cell functions at the end round the way the screen shows a value, so that totals can
 * be added up from shown amounts instead of raw minutes.
 */
#include "desk/attendsummaries/modAttendSum.h"

#include "core/employeeFilter.h"
#include "desk/codes/modOption.h"
#include "core/modCdLt.h"
#include "core/modError.h"
#include "core/modMain.h"
#include "core/modUtil.h"
#include "platform/db/db.h"

#include <QDate>
#include <cmath>

namespace modAttendSum {

using platform::db::Row;

namespace {

// The twenty measure columns: for each measure its day-count and sum expressions over the
// attendance columns. Regular work takes the outside-work minutes off a day without holiday
// work; overtime counts the early arrival and splits by holiday work.
struct MeasureSql {
    // Prefix of the two result columns: the stem with 1 appended names the day count and with 0
    // the sum, as in lat1 and lat0.
    const char *stem;
    const char *days;
    const char *sum;
};

// The entries must stand in the order of the Measure enum, because measuresFrom uses the position
// as the index. As an example of the split by holiday work, a day with ovetime 60 and alptime 20
// adds 80 to Ove when spatime is 0; with spatime 120 it adds 80 to Spo and 0 to Ove.
const std::array<MeasureSql, MeasureCount> &measureSql()
{
    static const std::array<MeasureSql, MeasureCount> table = {{
        {"lat", "lattime>0", "lattime"},
        {"ear", "eartime>0", "eartime"},
        {"job", "jobtime>0 or plstime>0",
         "(case when spatime=0 then jobtime-gostime else jobtime end)+alltime+plstime"},
        {"ove", "ovetime+alptime>0 and spatime=0", "case when spatime=0 then ovetime+alptime else 0 end"},
        {"etc", "etctime>0", "etctime"},
        {"spa", "spatime>0", "spatime-gostime"},
        {"spo", "spatime>0 and ovetime+alptime>0", "case when spatime>0 then ovetime+alptime else 0 end"},
        {"pls", "plstime>0", "plstime"},
        {"hol", "holdate>0", "holdate"},
        {"min", "mindate>0", "mindate"},
    }};
    return table;
}

QString selectList()
{
    // For the first measure this gives "sum(case when lattime>0 then 1 else 0 end) as
    // lat1,sum(lattime) as lat0". The attendance columns carry no table alias, so their names must
    // be unique among the joined tables.
    QStringList parts;
    for (const MeasureSql &m : measureSql())
        parts << QStringLiteral("sum(case when %1 then 1 else 0 end) as %2") .arg(QLatin1String(m.days), QLatin1String(m.stem) + QLatin1Char('1'))
              << QStringLiteral("sum(%1) as %2").arg(QLatin1String(m.sum), QLatin1String(m.stem) + QLatin1Char('0'));
    return parts.join(QLatin1Char(','));
}

// A null sum (a group without attendance rows) reads as 0.
Measures measuresFrom(const Row &r)
{
    Measures m;
    // Columns are read by name, so a statement may put its own columns in front of the select
    // list.
    for (int i = 0; i < MeasureCount; ++i) {
        const QString stem = QLatin1String(measureSql()[std::size_t(i)].stem);
        m.days[std::size_t(i)] = r.integer(stem + QLatin1Char('1'));
        m.sums[std::size_t(i)] = r.integer(stem + QLatin1Char('0'));
    }
    return m;
}

// The employee filter, on Temp under alias.
platform::db::Conditions employeeConditions(const Filter &f, const QString &alias)
{
    platform::db::Conditions c;
    desk::EmployeeFilter{f.state, f.staff, f.service, {}}.addTo(c, alias);
    return c;
}

QString groupColumn(Grouping g) { return g == Grouping::Department ? QStringLiteral("staff") : QStringLiteral("service"); }

// The groups of the statement, each with its head count on the filter's end.
std::vector<GroupLine> groupLines(const platform::db::Reader &db, const QString &sql,
                                  const std::vector<QVariant> &params, Grouping grouping, const QString &end)
{
    std::vector<GroupLine> lines;
    // The group code is taken by position, so the statement has to select it first.
    for (const Row &r : db.rows(sql, params))
        lines.push_back({r.value(0).toString(), measuresFrom(r)});
    // Takes a separate query per group, run after the statement's rows have been collected.
    for (GroupLine &line : lines)
        line.heads = headCount(db, grouping, line.code, end);
    return lines;
}

} // namespace

// The order is that of Measure, the same index that measureFlags and the values use.
QStringList measureHeaders()
{
    return {QStringLiteral("지각"),      QStringLiteral("조퇴"),          QStringLiteral("정근"),
            modMain::AliasOvertime,     modMain::AliasNight,            modMain::AliasHoliday,
            modMain::AliasHolidayOvertime, QStringLiteral("주차"),      QStringLiteral("휴무"),
            QStringLiteral("결근")};
}

std::array<int, MeasureCount> measureFlags()
{
    std::array<int, MeasureCount> flags;
    flags.fill(1);
    const auto row = modOption::Load(modMain::DbConn(), QStringLiteral("D"));
    if (!row)
        return flags;
    // Setting numbers count from 1 and the array from 0, so flag(2) reads a[1]. A setting without
    // a value counts as 0 and hides its column, whereas a missing row leaves all flags at 1.
    const auto flag = [&](int a) { return row->a[std::size_t(a - 1)].value_or(0) != 0 ? 1 : 0; };
    flags[Lat] = flag(2);
    flags[Ear] = flag(3);
    flags[Job] = flag(6);
    flags[Ove] = flag(7);
    flags[Etc] = flag(9);
    flags[Spa] = flags[Spo] = flag(8);
    return flags;
}

std::vector<EmployeeLine> employeeSummary(const Filter &filter)
{
    platform::db::Conditions c = employeeConditions(filter, QStringLiteral("n"));
    c.add(QStringLiteral("m.isview=1"));
    c.add(QStringLiteral("m.attdate>=?%1"), filter.start);
    c.add(QStringLiteral("m.attdate<=?%1"), filter.end);
    // The inner join leaves out employees without attendance in the period. Sorting by length
    // before the number itself puts "9" ahead of "10", which plain text order would reverse.
    const QString sql = QStringLiteral("select n.empid,n.staffname,n.name,") + selectList()
                        + QStringLiteral(" from TEAttend m inner join Temp n on n.empid=m.attid ") + c.whereClause()
                        + QStringLiteral(" group by n.empid,n.staffname,n.name "
                                         "order by n.staffname,length(n.empid),n.empid");
    std::vector<EmployeeLine> lines;
    for (const Row &r : modMain::DbConn().rows(sql, c.params()))
        lines.push_back({r.text(QStringLiteral("empid")), r.text(QStringLiteral("staffname")),
                         r.text(QStringLiteral("name")), measuresFrom(r)});
    return lines;
}

std::vector<GroupLine> groupSummary(const platform::db::Reader &db, const Filter &filter, Grouping grouping)
{
    const QString g = QStringLiteral("n.") + groupColumn(grouping);
    platform::db::Conditions c = employeeConditions(filter, QStringLiteral("n"));
    c.add(QStringLiteral("m.isview=1"));
    c.add(QStringLiteral("m.attdate>=?%1"), filter.start);
    c.add(QStringLiteral("m.attdate<=?%1"), filter.end);
    // Because of the inner join, a group without attendance rows in the period does not appear;
    // blockSummary is the variant that keeps it.
    const QString sql = QStringLiteral("select ") + g + QLatin1Char(',') + selectList()
                        + QStringLiteral(" from TEAttend m inner join Temp n on n.empid=m.attid ") + c.whereClause()
                        + QStringLiteral(" group by ") + g + QStringLiteral(" order by ") + g;
    return groupLines(db, sql, c.params(), grouping, filter.end);
}

std::vector<GroupLine> blockSummary(const platform::db::Reader &db, const Filter &filter, Grouping grouping)
{
    const QString g = QStringLiteral("i.") + groupColumn(grouping);
    const platform::db::Conditions c = employeeConditions(filter, QStringLiteral("i"));
    std::vector<QVariant> params = c.params();
    // The dates follow the filter's values, so with two of those the start is ?3 and the end ?4.
    // The numbers are needed because the dates stand before the where clause in the text but after
    // its values in the list.
    params.push_back(filter.start);
    params.push_back(filter.end);
    // The date and isview conditions sit inside the subquery. In the outer where clause they would
    // reject the null rows of employees without attendance, and the outer join would lose its
    // effect. The arg calls apply only to the literal they follow, not to the select list.
    const QString sql =
        QStringLiteral("select ") + g + QLatin1Char(',') + selectList()
        + QStringLiteral(" from Temp i left outer join (select * from TEAttend where isview=1 and attdate>=?%1 "
                         "and attdate<=?%2) e on i.empid=e.attid ")
              .arg(params.size() - 1)
              .arg(params.size())
        + c.whereClause() + QStringLiteral(" group by ") + g + QStringLiteral(" order by ") + g;
    return groupLines(db, sql, params, grouping, filter.end);
}

int headCount(const platform::db::Reader &db, Grouping grouping, const QString &code, const QString &date)
{
    return grouping == Grouping::Department ? modCdLt::CountStaffOnDate(db, false, code, date)
                                            : modCdLt::CountServiceOnDate(db, false, code, date);
}

// A period from 2024-01-15 to 2024-03-10 gives 01-15 to 01-31, 02-01 to 02-29 and 03-01 to 03-10.
// The loop variable is the first of each month, and only the stored dates are cut to the period.
// An invalid date gives no blocks.
std::vector<Block> monthBlocks(const QString &start, const QString &end)
{
    std::vector<Block> blocks;
    const QDate from = modError::ParseDate(start);
    const QDate to = modError::ParseDate(end);
    if (!from.isValid() || !to.isValid())
        return blocks;
    for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1)) {
        const QDate last = month.addMonths(1).addDays(-1);
        blocks.push_back({modError::DateText(month < from ? from : month), modError::DateText(last > to ? to : last)});
    }
    return blocks;
}

std::vector<MonthSummary> periodSummary(const platform::db::Reader &db, const Filter &filter, Grouping grouping)
{
    std::vector<MonthSummary> months;
    for (const Block &block : monthBlocks(filter.start, filter.end)) {
        // Only the dates change from month to month, so each month's head counts refer to that
        // block's own end.
        Filter month = filter;
        month.start = block.start;
        month.end = block.end;
        months.push_back({block, blockSummary(db, month, grouping)});
    }
    return months;
}

// 2024-03-05 becomes "24년03월"; a date that cannot be parsed gives an empty text.
QString monthLabel(const QString &date)
{
    const QDate d = modError::ParseDate(date);
    return d.isValid() ? d.toString(QStringLiteral("yy년MM월")) : QString();
}

// A tenth of an hour is 6 minutes. In decimal form 20 minutes are 3.33 tenths and count as 18,
// while the halves 15 and 45 count as 12 and 48. Otherwise positive minutes pass unchanged.
qint64 shownMinutes(qint64 minutes, bool decimal)
{
    if (minutes <= 0)
        return 0;
    // The tenths as modError::FormatMinutes rounds them: halves to even.
    return decimal ? qint64(std::nearbyint(double(minutes) / 6.0)) * 6 : minutes;
}

qint64 shownValue(int measure, qint64 value, bool dayCounts, bool decimal)
{
    // Relies on Hol and Min being last in the enum: their sums are day flags and not minutes, so
    // they are never rounded as time.
    return dayCounts || measure >= Hol ? value : shownMinutes(value, decimal);
}

QString employeeCell(int measure, qint64 value, bool dayCounts, bool decimal)
{
    if (!dayCounts && measure < Hol)
        return modError::FormatMinutes(value, decimal ? 1 : 0);
    return modUtil::GroupedNumber(value, true);
}

// The total should be a sum of shownValue results. Two decimal cells of 15 minutes show 0.2 hours
// each and add up to 24 minutes, or 0.4; the raw 30 minutes would show 0.5.
QString totalCell(int measure, qint64 total, bool dayCounts, bool decimal)
{
    if (!dayCounts && measure < Hol)
        return modError::FormatMinutes(total, decimal ? 1 : 0);
    return QString::number(total);
}

QString groupCell(int measure, qint64 value, bool dayCounts, bool decimal)
{
    // Days off and absences leave the cell empty at zero, while the other measures show their zero
    // day counts as 0.
    if (measure >= Hol)
        return value == 0 ? QString() : QString::number(value);
    return dayCounts ? QString::number(value) : modError::FormatMinutes(value, decimal ? 1 : 0);
}

qint64 roundedHours(qint64 minutes)
{
    // Integer division cuts towards zero, so a negative value is rounded by its amount and negated
    // again: 89 gives 1, 90 gives 2 and -90 gives -2.
    return minutes >= 0 ? (minutes + 30) / 60 : -((-minutes + 30) / 60);
}

// Two rows of 80 minutes show 1 hour each, so their subtotal is 2, although 160 minutes together
// would round to 3.
qint64 periodShown(int measure, qint64 value, bool dayCounts)
{
    return !dayCounts && measure < Hol ? roundedHours(value) : value;
}

QString periodCell(int measure, qint64 value, bool dayCounts)
{
    return modUtil::GroupedNumber(periodShown(measure, value, dayCounts), true);
}

// For time measures the total is already in whole hours, being a sum of periodShown values, so it
// is formatted without another conversion.
QString periodTotalCell(int measure, qint64 shownTotal)
{
    if (measure >= Hol)
        return QString::number(shownTotal);
    return modUtil::GroupedNumber(shownTotal, false);
}

} // namespace modAttendSum
