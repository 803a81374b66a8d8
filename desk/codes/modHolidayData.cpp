/*
 * Reads and writes the calendar table TLHoliday, with the date text as the key. List returns only
 * rows with isview 1, while StoredName, Save and Delete match a date whatever its isview, so they
 * also reach a row that List leaves out. Save and Delete each run in a transaction of their own.
 */
#include "desk/codes/modHolidayData.h"
#include "platform/input/stored.h"

#include <QDate>

namespace modHolidayData {

using platform::db::Connection;
using platform::db::Transaction;

QString KindText(int defday) { return defday == 0 ? QStringLiteral("휴일") : QStringLiteral("일반"); }

std::vector<int> Years(const QString &today)
{
    // Text that gives no valid date falls back to the system clock, so there is always a year to
    // count from. For "2026-03-10" the result is 2024, 2025, 2026 and 2027.
    QDate date = platform::input::storedDate(today);
    if (!date.isValid())
        date = QDate::currentDate();
    const int year = date.year();
    return {year - 2, year - 1, year, year + 1};
}

std::vector<Holiday> List(Connection &conn, int year)
{
    // insdate is compared as text, so the year is padded to four digits. Year 2026 gives the
    // bounds 2026-01-01 and 2026-12-31, both included.
    const QString from = QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0'));
    const QString to = QStringLiteral("%1-12-31").arg(year, 4, 10, QLatin1Char('0'));
    std::vector<Holiday> list;
    for (const auto &r : conn.rows(QStringLiteral("SELECT insdate, name, defday FROM TLHoliday "
                                                  "WHERE isview = 1 AND insdate >= ? AND insdate <= ? ORDER BY insdate"),
                                   {from, to}))
        list.push_back({r.text(QStringLiteral("insdate")), r.text(QStringLiteral("name")),
                        int(r.integer(QStringLiteral("defday")))});
    return list;
}

std::optional<QString> StoredName(Connection &conn, const QString &date)
{
    const auto rows = conn.rows(QStringLiteral("SELECT name FROM TLHoliday WHERE insdate = ?"), {date});
    if (rows.empty())
        return std::nullopt;
    return rows.front().text(QStringLiteral("name"));
}

void Save(Connection &conn, const Holiday &holiday)
{
    Transaction tx(conn);
    // One row per date: a row without a name is taken over rather than doubled.
    const int changed = conn.exec(QStringLiteral("UPDATE TLHoliday SET name = ?, defday = ?, isview = 1 WHERE insdate = ?"),
                                  {holiday.name, holiday.defday, holiday.date});
    // No row changed means that the date has none yet. The insert runs in the same transaction as
    // the update.
    if (changed == 0)
        conn.exec(QStringLiteral("INSERT INTO TLHoliday (name, insdate, defday, isview) VALUES (?, ?, ?, 1)"),
                  {holiday.name, holiday.date, holiday.defday});
    tx.commit();
}

int Delete(Connection &conn, const QString &date)
{
    Transaction tx(conn);
    const int removed = conn.exec(QStringLiteral("DELETE FROM TLHoliday WHERE insdate = ?"), {date});
    tx.commit();
    return removed;
}

} // namespace modHolidayData
