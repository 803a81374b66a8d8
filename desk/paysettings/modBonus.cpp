/*
 * Reads and writes the yearly allowance sets and the employees' amounts. A year is matched by
 * comparing insdate as text with its first and last day, and where several rows of a year exist
 * the one with the lowest num counts. The save routines look up that row with firstRowOfYear(),
 * collect the column values in an Assignments and let it update the row or insert a new one,
 * inside one transaction. Both tables have the columns boncode1 to boncode8 and bonus1 to bonus8,
 * but bonus holds a name in TBonusCode and an amount in TEBonus.
 */
#include "desk/paysettings/modBonus.h"

#include "core/modMain.h"
#include "platform/db/db.h"
#include "platform/input/stored.h"

#include <QDate>

namespace modBonus {

using platform::db::Row;

namespace {

// Slots count from 0 in the code and from 1 in the tables: slot 0 of "boncode" is the column
// boncode1.
QString slotColumn(const char *stem, int slot) { return QLatin1String(stem) + QString::number(slot + 1); }

// The first and last day of the calendar year, as stored dates compare.
std::pair<QString, QString> yearRange(int year)
{
    // The year is padded to four digits because the dates are compared as text, which follows the
    // calendar only when the year has a fixed width.
    const QString y = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return {y + QStringLiteral("-01-01"), y + QStringLiteral("-12-31")};
}

// QDate::year() is 0 for an invalid date, so a date that does not parse leads to the range of year
// 0000 and not to an error.
int yearOf(const QString &date) { return platform::input::storedDate(date).year(); }

// The column values of one write, usable for an update and for an insert alike.
struct Assignments {
    std::vector<QVariant> params;
    // add() extends these three lists in step with params. After compcode and insdate, sets is
    // "compcode=?1,insdate=?2", columns is "compcode,insdate" and marks is "?1,?2".
    QString sets;
    QString columns;
    QString marks;

    void add(const QString &column, const QVariant &value)
    {
        params.push_back(value);
        // The number is taken after the push, so the first value is ?1 and each mark points at its
        // own entry in params.
        const QString mark = QStringLiteral("?%1").arg(params.size());
        const QString sep = sets.isEmpty() ? QString() : QStringLiteral(",");
        sets += sep + column + QLatin1Char('=') + mark;
        columns += sep + column;
        marks += sep + mark;
    }
    // Updates row num of table, or inserts a row when num is empty.
    void write(const QString &table, std::optional<qint64> num)
    {
        auto &db = modMain::DbConn();
        if (num) {
            // The row number is bound last, after the column values: the eighteen values of a
            // catalogue make it ?19. Since this changes params, an Assignments serves for one
            // write only.
            params.push_back(*num);
            db.exec(QStringLiteral("update %1 set %2 where num=?%3").arg(table, sets).arg(params.size()), params);
        } else {
            db.exec(QStringLiteral("insert into %1(%2) values(%3)").arg(table, columns, marks), params);
        }
    }
};

Catalogue catalogueFrom(const Row &r)
{
    Catalogue c;
    c.num = r.integer(QStringLiteral("num"));
    c.insdate = r.text(QStringLiteral("insdate"));
    for (int k = 0; k < SlotCount; ++k) {
        // The bonus columns are read as text here because in TBonusCode they hold the names of the
        // allowances.
        c.codes[k] = r.text(slotColumn("boncode", k));
        c.names[k] = r.text(slotColumn("bonus", k));
    }
    return c;
}

// Finds the lowest num of the year. An extra condition has to end in "and" and number its
// placeholders from ?1 in the order of params; the two dates take the next numbers. With "empid=?1
// and" the range uses ?2 and ?3, with no extra condition ?1 and ?2.
std::optional<qint64> firstRowOfYear(const QString &table, const QString &extra, std::vector<QVariant> params,
                                     int year)
{
    const auto [first, last] = yearRange(year);
    params.push_back(first);
    params.push_back(last);
    const int n = int(params.size());
    const QVariant num = modMain::DbConn().scalar(
        QStringLiteral("select num from %1 where %2 insdate>=?%3 and insdate<=?%4 order by num")
            .arg(table, extra)
            .arg(n - 1)
            .arg(n),
        params);
    // A null value means that no row matched, which the save routines take as the sign to insert.
    if (num.isNull())
        return std::nullopt;
    return num.toLongLong();
}

} // namespace

Catalogue catalogueOfYear(int year)
{
    const auto [first, last] = yearRange(year);
    const auto rows = modMain::DbConn().rows(
        QStringLiteral("select * from TBonusCode where insdate>=?1 and insdate<=?2 order by num"), {first, last});
    return rows.empty() ? Catalogue{} : catalogueFrom(rows.front());
}

std::optional<Allowances> allowancesOfYear(const QString &empid, int year)
{
    const auto [first, last] = yearRange(year);
    const auto rows = modMain::DbConn().rows(
        QStringLiteral("select * from TEBonus where empid=?1 and insdate>=?2 and insdate<=?3 order by num"),
        {empid, first, last});
    if (rows.empty())
        return std::nullopt;
    const Row &r = rows.front();
    Allowances a;
    a.num = r.integer(QStringLiteral("num"));
    a.empid = r.text(QStringLiteral("empid"));
    a.insdate = r.text(QStringLiteral("insdate"));
    for (int k = 0; k < SlotCount; ++k) {
        a.codes[k] = r.text(slotColumn("boncode", k));
        a.amounts[k] = r.integer(slotColumn("bonus", k));
    }
    return a;
}

std::vector<Kind> offeredKinds()
{
    std::vector<Kind> kinds;
    // The limit of 8 is written into the SQL and has to follow SlotCount if that changes. Codes
    // are padded on the left, so "3" becomes "00003", while a code longer than five characters
    // stays whole.
    for (const Row &r : modMain::DbConn().rows(
             QStringLiteral("select scode,name from TCode where mcode='A04' order by scode limit 8")))
        kinds.push_back({r.text(QStringLiteral("scode")).rightJustified(5, QLatin1Char('0')),
                         r.text(QStringLiteral("name"))});
    return kinds;
}

std::vector<QString> catalogueDates()
{
    std::vector<QString> dates;
    for (const Row &r : modMain::DbConn().rows(QStringLiteral("select insdate from TBonusCode order by insdate desc")))
        dates.push_back(r.text(QStringLiteral("insdate")));
    return dates;
}

std::vector<QString> distinctCatalogueDates()
{
    std::vector<QString> dates;
    for (const Row &r : modMain::DbConn().rows(
             QStringLiteral("select insdate from TBonusCode group by insdate order by insdate desc")))
        dates.push_back(r.text(QStringLiteral("insdate")));
    return dates;
}

std::optional<Catalogue> catalogueOn(const QString &date)
{
    // Compares the stored text for equality, so another date of the same year does not match here,
    // unlike in yearHasCatalogue().
    const auto rows =
        modMain::DbConn().rows(QStringLiteral("select * from TBonusCode where insdate=?1 order by num"), {date});
    if (rows.empty())
        return std::nullopt;
    return catalogueFrom(rows.front());
}

bool yearHasCatalogue(const QString &date)
{
    return firstRowOfYear(QStringLiteral("TBonusCode"), QString(), {}, yearOf(date)).has_value();
}

void saveCatalogue(const QString &date, const std::array<QString, SlotCount> &codes,
                   const std::array<QString, SlotCount> &names, const QString &compCode)
{
    platform::db::Transaction tx(modMain::DbConn());
    // The search goes by year, not by exact date. Saving 2024-07-01 when the year's set is dated
    // 2024-01-01 rewrites that row and moves its date; a further set of the same year is left as
    // it is.
    const auto num = firstRowOfYear(QStringLiteral("TBonusCode"), QString(), {}, yearOf(date));
    Assignments a;
    a.add(QStringLiteral("compcode"), compCode);
    a.add(QStringLiteral("insdate"), date);
    for (int k = 0; k < SlotCount; ++k) {
        a.add(slotColumn("boncode", k), codes[k]);
        a.add(slotColumn("bonus", k), names[k]);
    }
    a.write(QStringLiteral("TBonusCode"), num);
    tx.commit();
}

void deleteCatalogueYear(const QString &date)
{
    const auto [first, last] = yearRange(yearOf(date));
    // Deletes by range and so removes duplicates of the year too, whereas saving touches only the
    // first row.
    modMain::DbConn().exec(QStringLiteral("delete from TBonusCode where insdate>=?1 and insdate<=?2"), {first, last});
}

std::vector<Line> employeeLines(modSaleSet::Filter filter, const QString &setDate)
{
    // filter is a copy, so forcing the state does not change the caller's filter.
    filter.state = 1;
    const platform::db::Conditions where = modSaleSet::employeeConditions(filter);
    std::vector<QVariant> params = where.params();
    // The set date is bound after the filter's values although the join uses it earlier in the
    // statement. Numbered placeholders allow that: with two filter values it is ?3, and the
    // numbers in the where clause stay valid.
    params.push_back(setDate);
    // The date is tested in the join condition and not in the where clause, which would drop the
    // employees without a row on that date. Sorting by length first puts number 9 before 10.
    const QString sql =
        QStringLiteral("select e.empid,e.staffname,e.name,c.insdate as bondate,c.bonus1,c.bonus2,c.bonus3,c.bonus4,"
                       "c.bonus5,c.bonus6,c.bonus7,c.bonus8 from Temp e left outer join TEBonus c "
                       "on c.empid=e.empid and c.insdate=?%1 ")
            .arg(params.size())
        + where.whereClause() + QStringLiteral(" order by length(e.empid),e.empid");
    std::vector<Line> lines;
    for (const Row &r : modMain::DbConn().rows(sql, params)) {
        Line l;
        l.empid = r.text(QStringLiteral("empid"));
        l.staffName = r.text(QStringLiteral("staffname"));
        l.name = r.text(QStringLiteral("name"));
        l.bonDate = r.text(QStringLiteral("bondate"));
        for (int k = 0; k < SlotCount; ++k)
            l.amounts[k] = r.integer(slotColumn("bonus", k));
        lines.push_back(l);
    }
    return lines;
}

void saveAllowances(const std::vector<QString> &empids, const Catalogue &catalogue,
                    const std::array<qint64, SlotCount> &amounts)
{
    platform::db::Transaction tx(modMain::DbConn());
    for (const QString &empid : empids) {
        const auto num = firstRowOfYear(QStringLiteral("TEBonus"), QStringLiteral("empid=?1 and"), {empid},
                                        yearOf(catalogue.insdate));
        Assignments a;
        // An existing row was found by its empid, so the column is written only on insert. The
        // placeholder numbers shift accordingly: an insert binds eighteen values, an update
        // seventeen and then num as ?18.
        if (!num)
            a.add(QStringLiteral("empid"), empid);
        a.add(QStringLiteral("insdate"), catalogue.insdate);
        for (int k = 0; k < SlotCount; ++k) {
            // The code decides whether a slot is used, so an amount passed for a slot without a
            // code is dropped.
            const bool used = !catalogue.codes[k].isEmpty();
            a.add(slotColumn("boncode", k), catalogue.codes[k]);
            a.add(slotColumn("bonus", k), used ? amounts[k] : qint64(0));
        }
        a.write(QStringLiteral("TEBonus"), num);
    }
    tx.commit();
}

void deleteAllowances(const std::vector<QString> &empids, const QString &setDate)
{
    // Only the year of setDate matters, so rows saved under another date of that year are deleted
    // as well.
    const auto [first, last] = yearRange(yearOf(setDate));
    auto &db = modMain::DbConn();
    platform::db::Transaction tx(db);
    for (const QString &empid : empids)
        db.exec(QStringLiteral("delete from TEBonus where empid=?1 and insdate>=?2 and insdate<=?3"),
                {empid, first, last});
    tx.commit();
}

} // namespace modBonus
