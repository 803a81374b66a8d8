/*
 * Searches the authentication log and translates between key codes and key names. load starts from
 * a fixed join and appends one condition for each filter field that is set, each fragment ending
 * in a space so that the next can follow directly. Terminal names are fetched once before the rows
 * are read and then looked up per row. The key functions share one mapping, so the two directions
 * cannot disagree.
 */
#include "desk/meals/modMealHistory.h"

#include "core/employeeFilter.h"
#include "core/modCdLt.h"
#include "core/modMain.h"
#include "desk/meals/mealSql.h"
#include "platform/input/stored.h"

#include <QDate>

namespace modMealHistory {

std::vector<Row> load(const platform::db::Reader &db, int kind, const Filter &filter)
{
    mealSql::Query q(QStringLiteral(
        "select m.num,n.compcode,m.empid,n.name,n.staffname,m.hisdate,m.histime,m.hardno,m.funckey,m.attoption,m.etc "
        "from TEHistory m inner join Temp n on m.empid=n.empid where m.btype=:kind "));
    q.bind(QStringLiteral(":kind"), kind);
    q.add(QStringLiteral("and m.hisdate>=:from "), QStringLiteral(":from"), filter.from);
    // The day after the last: the whole last day is included whatever the time.
    const QDate to = platform::input::storedDate(filter.to);
    // With a last day of 2026-02-28 the bound is 2026-03-01, exclusive. Text that is no date is
    // bound unchanged.
    q.add(QStringLiteral("and m.hisdate<:to "), QStringLiteral(":to"),
          to.isValid() ? to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) : filter.to);
    platform::db::Conditions employee(QStringLiteral("emp"));
    desk::EmployeeFilter{-1, filter.staff, {}, filter.name}.addTo(employee, QStringLiteral("n"));
    q.add(employee);
    // Bound as text, 12 as "12", just as hardno is read as text below.
    if (filter.terminal >= 0)
        q.add(QStringLiteral("and m.hardno=:hard "), QStringLiteral(":hard"), QString::number(filter.terminal));
    if (filter.funcKey >= 0)
        q.add(QStringLiteral("and m.funckey=:key "), QStringLiteral(":key"), filter.funcKey);
    // The results split at 90: 1 is registered, 203 is not. In SQL a null attoption satisfies
    // neither comparison, so such a row is listed only under All.
    if (filter.result == ResultFilter::Registered)
        q << QStringLiteral("and m.attoption<90 ");
    else if (filter.result == ResultFilter::NotRegistered)
        q << QStringLiteral("and m.attoption>=90 ");
    // The record number settles the order of entries with the same date and time.
    q << QStringLiteral("order by m.hisdate,m.histime,m.num");

    // The terminal's registered name; the number itself when none has it.
    const QHash<QString, QString> terminalNames = modCdLt::TerminalNames(db, kind);
    std::vector<Row> out;
    for (const auto &r : q.rows(db)) {
        Row row;
        row.num = r.integer(QStringLiteral("num"));
        row.compcode = r.text(QStringLiteral("compcode"));
        row.empid = r.text(QStringLiteral("empid"));
        row.name = r.text(QStringLiteral("name"));
        row.staffName = r.text(QStringLiteral("staffname"));
        row.hisdate = r.text(QStringLiteral("hisdate"));
        row.histime = r.text(QStringLiteral("histime"));
        row.hardno = r.text(QStringLiteral("hardno"));
        row.terminal = terminalNames.value(row.hardno, row.hardno);
        row.funcKey = int(r.integer(QStringLiteral("funckey")));
        row.attoption = r.text(QStringLiteral("attoption"));
        row.etc = r.text(QStringLiteral("etc"));
        out.push_back(row);
    }
    return out;
}

QString keyName(int key)
{
    switch (key) {
    case 10:
        return QStringLiteral("Enter");
    case 16:
    case 17:
    case 18:
    case 19:
        // Key 16 gives F1 and key 19 gives F4.
        return QStringLiteral("F%1").arg(key - 15);
    default:
        return QString();
    }
}

// Tries the known codes through keyName. A new key therefore needs both a case there and an entry
// in this list. Empty text matches none of them and gives -1, the filter's value for all keys.
int keyCode(const QString &name)
{
    for (int key : {10, 16, 17, 18, 19})
        if (keyName(key) == name)
            return key;
    return -1;
}

} // namespace modMealHistory
