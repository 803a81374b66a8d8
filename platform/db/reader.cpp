// The reads of a snapshot: one read transaction over several statements.
#include "platform/db/db.h"
#include "platform/db/dbdetail.h"
#include "platform/db/sharing.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <chrono>
#include <utility>

namespace platform::db {

using detail::rowsOf;
using detail::scalarOf;

Statement Reader::prepare(const QString &sql) const
{
    between();
    Statement st = m_conn.prepare(sql);
    // Inside the snapshot's BEGIN a write would go in without the checks a Transaction makes first.
    if (!sqlite3_stmt_readonly(st.m_stmt))
        throw DbError(SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("a report's read would write: ") + sql);
    return st;
}

std::vector<Row> Reader::rows(const QString &sql, std::initializer_list<QVariant> params) const
{
    return rows(sql, std::vector<QVariant>(params));
}

std::vector<Row> Reader::rows(const QString &sql, const std::vector<QVariant> &params) const
{
    return rowsOf(prepare(sql), params);
}

QVariant Reader::scalar(const QString &sql, std::initializer_list<QVariant> params) const
{
    return scalar(sql, std::vector<QVariant>(params));
}

QVariant Reader::scalar(const QString &sql, const std::vector<QVariant> &params) const
{
    return scalarOf(prepare(sql), params);
}

void Reader::begin(bool followName) const
{
    Connection &conn = m_conn;
    // BEGIN looks at the name (prepare) unless told not to, and the first read takes the shared
    // lock at once, on that file: the reads inside are of the file the snapshot began on.
    const bool reopening = std::exchange(conn.m_reopening, conn.m_reopening || !followName);
    const auto restore = qScopeGuard([&] { conn.m_reopening = reopening; });
    conn.exec(QStringLiteral("BEGIN"));
    m_open = true;
    try {
        conn.scalar(QStringLiteral("PRAGMA schema_version"));
    } catch (...) {
        end();
        throw;
    }
    m_heldSince = m_lookedAt = std::chrono::steady_clock::now();
}

void Reader::end() const noexcept
{
    Connection &conn = m_conn;
    if (!std::exchange(m_open, false) || !conn.isOpen() || !conn.inTransaction())
        return;
    try {
        conn.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Ending a read writes nothing: whatever kept it open goes with the rollback, or with the
        // connection's close.
        sqlite3_exec(conn.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Reader::between() const
{
    using namespace std::chrono;
    // Looking for waiting writers asks the side file (the server, on a share): a report of many
    // short statements asks every few milliseconds at most.
    constexpr milliseconds lookEvery(5);
    if (!m_open)
        return;
    const auto now = steady_clock::now();
    if (now - m_heldSince < milliseconds(Turns::kHoldMs)) {
        if (now - m_lookedAt < lookEvery)
            return;
        m_lookedAt = now;
        const ShareFile *share = m_conn.share();
        if (!share || !share->othersWaiting(ShareFile::Waiter::Save))
            return;
    }
    sqlite3 *db = m_conn.handle();
    if (!db || sqlite3_get_autocommit(db)) {
        m_open = false;   // ended otherwise (a failure rolled it back): nothing to let go of
        return;
    }
    // A statement still reading (its rows under way) holds the read where it is.
    for (sqlite3_stmt *st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st))
            return;
    end();
    // A writer that said it waits gets in before the read goes on; one that could not say so and
    // is at its commit keeps the next read waiting for it (the engine's own order).
    if (const ShareFile *share = m_conn.share())
        share->waitForWaiters({ShareFile::Waiter::Save}, steady_clock::now() + milliseconds(Turns::kPauseMs));
    begin(false);
}

ReadSnapshot::ReadSnapshot(Connection &conn) : Reader(conn)
{
    if (!conn.isOpen() || conn.inTransaction())
        return;
    begin(true);
}

ReadSnapshot::~ReadSnapshot() { end(); }

} // namespace platform::db
