/*
 * Reads and deletes login attempts in TLog. List and Counts build their WHERE clause and
 * parameters from the same filter through conditions() and fromWhere(), so the counts cover the
 * same attempts as the list. Delete works apart from the filter, on row keys alone, inside one
 * transaction.
 */
#include "desk/codes/modAccessLog.h"
#include "platform/input/stored.h"

#include <QDate>

namespace modAccessLog {

using platform::db::Connection;

namespace {

// The join and conditions both queries share. The end of the period is compared with the next
// day so that the attempts of the last day count whatever their time.
platform::db::Conditions conditions(const Filter &filter)
{
    platform::db::Conditions c;
    c.add(QStringLiteral("m.logdate >= ?%1"), filter.from);
    const QDate last = platform::input::storedDate(filter.to);
    // A period ending 2024-03-31 becomes "before 2024-04-01", which takes in 23:59:59 on the 31st.
    // A date that cannot be parsed is used as it stands.
    c.add(QStringLiteral("m.logdate < ?%1"),
          last.isValid() ? last.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) : filter.to);

    if (!filter.text.isEmpty()) {
        // Both Name and None fall through to the administrator's name.
        const char *column = filter.kind == SearchKind::Pc ? "m.logpc" : filter.kind == SearchKind::Ip ? "m.logip" : "n.name";
        c.addContains(QLatin1String(column), filter.text);
    }
    switch (filter.result) {
    case ResultFilter::Success:
        c.add(QStringLiteral("m.login = 'AT'"));
        break;
    case ResultFilter::Password:
        c.add(QStringLiteral("m.login = 'SF'"));
        break;
    case ResultFilter::Account:
        // COALESCE turns a NULL code into an empty one, so such attempts count as account
        // failures. Without it the comparison would yield NULL and the rows would drop out.
        c.add(QStringLiteral("NOT (COALESCE(m.login, '') IN ('AT', 'SF'))"));
        break;
    case ResultFilter::All:
        break;
    }
    return c;
}

// " FROM ... WHERE ..." of both queries.
QString fromWhere(const platform::db::Conditions &c)
{
    return QStringLiteral(" FROM TLog m INNER JOIN TMaster n ON n.empid = m.logacc ") + c.whereClause();
}

} // namespace

QString ResultText(const QString &code)
{
    if (code == QLatin1String("AT"))
        return QStringLiteral("인증성공");
    if (code == QLatin1String("SF"))
        return QStringLiteral("암호실패");
    // Takes every other code, an empty one included, in line with the Account filter.
    return QStringLiteral("계정실패");
}

std::vector<Entry> List(const platform::db::Reader &db, const Filter &filter)
{
    const auto c = conditions(filter);
    std::vector<Entry> out;
    // The 19 characters kept of logdate are exactly "yyyy-mm-dd hh:mm:ss"; fractions of a second
    // are cut off.
    for (const auto &r : db.rows(QStringLiteral("SELECT m.num, m.logacc, n.name, m.logpc, m.logip, m.login, m.logdate") +
                                     fromWhere(c) + QStringLiteral(" ORDER BY m.logdate, m.logacc"),
                                 c.params()))
        out.push_back({r.integer(QStringLiteral("num")), r.text(QStringLiteral("logacc")), r.text(QStringLiteral("name")),
                       r.text(QStringLiteral("logdate")).left(19), r.text(QStringLiteral("logpc")),
                       r.text(QStringLiteral("logip")), ResultText(r.text(QStringLiteral("login")))});
    return out;
}

std::vector<Count> Counts(const platform::db::Reader &db, const Filter &filter)
{
    const auto c = conditions(filter);
    std::vector<Count> out;
    // Grouping goes by name, not account number, so administrators who share a name share a count
    // per address.
    for (const auto &r : db.rows(QStringLiteral("SELECT n.name AS name, m.logip AS logip, COUNT(*) AS attempts") +
                                     fromWhere(c) + QStringLiteral(" GROUP BY n.name, m.logip ORDER BY n.name, m.logip"),
                                 c.params()))
        out.push_back({r.text(QStringLiteral("name")), r.text(QStringLiteral("logip")),
                       int(r.integer(QStringLiteral("attempts")))});
    return out;
}

int Delete(Connection &conn, const std::vector<qint64> &nums)
{
    // The commit comes after the last key, so an exception on the way leaves the function without
    // committing. A key listed twice adds nothing the second time, and an empty list returns 0.
    platform::db::Transaction tx(conn);
    int deleted = 0;
    for (qint64 num : nums)
        deleted += conn.exec(QStringLiteral("DELETE FROM TLog WHERE num = ?"), {num});
    tx.commit();
    return deleted;
}

} // namespace modAccessLog
