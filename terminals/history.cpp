#include "terminals/history.h"

#include "core/modMain.h"

#include <sqlite3.h>

namespace modTransper_Att {

using platform::db::DbError;

namespace {

const QString kInsertHistory = QStringLiteral(
    "insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno) values(?1,?2,?3,?4,?5,?6)");
// The same punch: terminal, person, date, time and key (?5, the record type, is not part of it).
// The (hisdate, histime) index makes it a probe.
const QString kFindPunch = QStringLiteral(
    "select 1 from TEHistory where empid=?1 and hisdate=?2 and histime=?3 and funckey=?4 and hardno=?6 limit 1");

std::vector<QVariant> historyValues(const QString &empId, const QDateTime &stamp, int funcKey, int terminal,
                                    int recordType)
{
    return {empId, stamp.date().toString(QStringLiteral("yyyy-MM-dd")), stamp.time().toString(QStringLiteral("hh:mm:ss")),
            funcKey, recordType, QString::number(terminal)};
}

QString familyKey() { return modMain::DeviceCode.left(2); }

} // namespace

std::optional<QDateTime> ParseStamp(const QString &stamp)
{
    const QString text = stamp.trimmed();
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime moment = QDateTime::fromString(text, format);
        if (moment.isValid())
            return moment;
    }
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        return QDateTime(day, QTime(0, 0));
    return std::nullopt;
}

int InsertHistoryRecord(const QString &empId, const QDateTime &stamp, int funcKey, int terminal, int recordType,
                        bool *fresh)
{
    if (!stamp.isValid())
        return 2;
    try {
        platform::db::Transaction tx(modMain::DbConn());
        const bool appended = HistoryInserter().append(empId, stamp, funcKey, terminal, recordType);
        tx.commit();
        if (fresh)
            *fresh = appended;
        return 1;
    } catch (const DbError &e) {
        // A row the database refuses is the record's own fault: the callers count or record it.
        // A lost file, a busy database or a closed connection is no refusal and goes on up.
        if (e.code() == SQLITE_CONSTRAINT)
            return 2;
        throw;
    }
}

int InsertHistoryRecord(const QString &empId, const QString &stamp, int funcKey, int terminal, int recordType,
                        bool *fresh)
{
    const auto moment = ParseStamp(stamp);
    return moment ? InsertHistoryRecord(empId, *moment, funcKey, terminal, recordType, fresh) : 2;
}

HistoryInserter::HistoryInserter()
    : m_find(modMain::DbConn().prepare(kFindPunch)), m_insert(modMain::DbConn().prepare(kInsertHistory))
{
}

bool HistoryInserter::append(const QString &empId, const QDateTime &stamp, int funcKey, int terminal, int recordType)
{
    // Downloads fetch overlapping ranges and two PCs may fetch the same range at once: a punch
    // already held is not stored again, or a meal would be counted once for every fetch. The
    // caller's transaction holds the write lock, so no other PC stores it between probe and insert.
    const auto values = historyValues(empId, stamp, funcKey, terminal, recordType);
    m_find.reset();
    const bool held = m_find.bindAll(values).next();
    // No read stays open across the caller's commits.
    m_find.reset();
    if (held)
        return false;
    m_insert.reset();
    m_insert.bindAll(values).execute();
    return true;
}

void SaveTerminal(const QString &number, const QString &name, int kind)
{
    auto &db = modMain::DbConn();
    const QVariant stored =
        db.scalar(QStringLiteral("select ntype from TMechine where code=?1 and nKey=?2"), {number, familyKey()});
    if (stored.isNull()) {
        db.exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values(?1,?2,?3,?4)"),
                {number, name, int(KindAccess), familyKey()});
        return;
    }
    db.exec(QStringLiteral("update TMechine set name=?1,ntype=?2 where code=?3 and nKey=?4"),
            {name, kind >= 9 ? stored.toInt() : kind, number, familyKey()});
}

QList<qint64> TerminalIdFilter(int kind)
{
    QList<qint64> numbers;
    for (const auto &row : modMain::DbConn().rows(QStringLiteral("select code from TMechine where ntype=?1 order by rowid"),
                                                   {kind})) {
        bool ok = false;
        const qint64 n = row.text(QStringLiteral("code")).trimmed().toLongLong(&ok);
        if (ok)
            numbers.append(n);
    }
    return numbers;
}

} // namespace modTransper_Att
