/*
 * Moves rows between three lists, each with its own count: stored() adds to the open one,
 * committed() passes it on to the kept one, and a failure moves rows to the undone one until
 * take() empties it. A stop is only recorded here.
 */
#include "platform/db/batchledger.h"

#include "platform/db/db.h"

#include <utility>

namespace platform::db {

QString failureRemark(const std::exception &error)
{
    const auto *db = dynamic_cast<const DbError *>(&error);
    // Tested before the kind, so a full disk gets its own remark whatever its kind.
    if (db && db->isDiskFull())
        return DiskFullRemark;
    if (const auto *stop = dynamic_cast<const RunStopped *>(&error))
        return stop->cause() == RunStopped::Cause::Restore ? RestoreStopRemark : SideFileStopRemark;
    switch (db ? db->kind() : DbError::Kind::General) {
    case DbError::Kind::Network:
        return NetworkRemark;
    case DbError::Kind::Held:
        return HeldRemark;
    case DbError::Kind::Server:
        return QStringLiteral("서버권한 오류");
    case DbError::Kind::General:
        break;
    }
    return QStringLiteral("일반접속 오류");
}

void BatchLedger::stored(const QString &id, int count)
{
    m_open.push_back({id, count});
    m_openCount += count;
}

void BatchLedger::committed()
{
    // A row without a key is never named again, and a row that counted nothing has nothing in the
    // file to take back: neither is held past its batch.
    for (Entry &e : m_open)
        if (e.count > 0 && !e.id.isEmpty())
            m_kept.push_back(std::move(e));
    // Adds the whole batch, rows not kept included: ("A", 3) and ("", 2) keep one entry but add 5.
    m_keptCount += std::exchange(m_openCount, 0);
    m_open.clear();
}

void BatchLedger::undoOpen(const QString &remark)
{
    for (Entry &e : m_open)
        m_undone.rows.push_back({std::move(e.id), remark});
    m_undone.count += std::exchange(m_openCount, 0);
    m_open.clear();
}

void BatchLedger::undoAll(const QString &remark, const QString &message)
{
    // Kept rows go first, as they were stored before the open ones.
    for (Entry &e : m_kept)
        m_undone.rows.push_back({std::move(e.id), remark});
    m_undone.count += std::exchange(m_keptCount, 0);
    m_kept.clear();
    // The index must restart with the emptied list, or later rows would be skipped.
    m_handedOver = 0;
    undoOpen(remark);
    stop(message);
}

void BatchLedger::stop(const QString &message)
{
    // The first stop's message stays.
    if (!m_stopped)
        m_stopped = message;
}

Undone BatchLedger::take() { return std::exchange(m_undone, {}); }

std::vector<QString> BatchLedger::takeCommitted()
{
    std::vector<QString> keys;
    // Copies the keys, as undoAll() still needs the entries.
    for (; m_handedOver < m_kept.size(); ++m_handedOver)
        keys.push_back(m_kept[m_handedOver].id);
    return keys;
}

} // namespace platform::db
