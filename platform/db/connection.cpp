// A connection's statements, reads and scripts, the schema check before a write, and the page cache.
#include "platform/db/db.h"
#include "platform/db/commitguard.h"
#include "platform/db/dbdetail.h"
#include "platform/db/filelayer.h"
#include "platform/db/schemawork.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <utility>

namespace platform::db {

using detail::notOpen;
using detail::StatementKind;
using detail::statementKind;

Statement Connection::prepare(const QString &sql)
{
    if (!m_db)
        throw notOpen();
    // Between transactions every read transaction reads the file now at the name: one look at the
    // name where a statement begins one. A statement run while another still reads (its rows
    // under way) reads in that one's transaction, the file it began on; so does every statement
    // inside a transaction or a ReadSnapshot.
    if (m_reopen && !m_reopening && sqlite3_get_autocommit(m_db) &&
        (m_guard->mustReopen() || (sqlite3_txn_state(m_db, nullptr) == SQLITE_TXN_NONE && m_guard->otherFileAtName())))
        reopenFile();
    StatementKind kind = StatementKind::Other;
    if (sqlite3_stmt *cached = m_cache->take(sql, kind))
        return Statement(this, cached, m_cache, sql, kind);
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = prepareStatement(utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    return Statement(this, stmt, m_cache, sql, statementKind(utf8.constData()));
}

int Connection::exec(const QString &sql, std::initializer_list<QVariant> params)
{
    return prepare(sql).bindAll(params).execute();
}

int Connection::exec(const QString &sql, const std::vector<QVariant> &params)
{
    return prepare(sql).bindAll(params).execute();
}

namespace detail {

std::vector<Row> rowsOf(Statement st, const std::vector<QVariant> &params)
{
    st.bindAll(params);
    std::vector<Row> result;
    std::vector<QString> names;
    for (int i = 0; i < st.columnCount(); ++i)
        names.push_back(st.columnName(i));
    while (st.next()) {
        Row row;
        row.names = names;
        row.m_values.reserve(names.size());
        for (int i = 0; i < int(names.size()); ++i)
            row.m_values.push_back(st.value(i));
        result.push_back(std::move(row));
    }
    return result;
}

QVariant scalarOf(Statement st, const std::vector<QVariant> &params)
{
    st.bindAll(params);
    if (st.next())
        return st.value(0);
    return QVariant();
}

} // namespace detail

using detail::rowsOf;
using detail::scalarOf;

std::vector<Row> Connection::rows(const QString &sql, std::initializer_list<QVariant> params)
{
    return rows(sql, std::vector<QVariant>(params));
}

std::vector<Row> Connection::rows(const QString &sql, const std::vector<QVariant> &params)
{
    return rowsOf(prepare(sql), params);
}

QVariant Connection::scalar(const QString &sql, std::initializer_list<QVariant> params)
{
    return scalar(sql, std::vector<QVariant>(params));
}

QVariant Connection::scalar(const QString &sql, const std::vector<QVariant> &params)
{
    return scalarOf(prepare(sql), params);
}

void Connection::execScript(const QString &sql)
{
    if (!m_db)
        throw notOpen();
    const QByteArray utf8 = sql.toUtf8();
    // Statement by statement, as the engine's own script runner goes, each prepared and stepped as a
    // Statement is: a file missing as one begins is waited for.
    int rc = SQLITE_OK;
    for (const char *next = utf8.constData(); rc == SQLITE_OK && next && *next;) {
        sqlite3_stmt *stmt = nullptr;
        rc = prepareStatement(next, -1, &stmt, &next);
        if (rc != SQLITE_OK || !stmt)
            continue;   // a failure, or only blanks and comments left
        int step = stepStatement(stmt);
        while (step == SQLITE_ROW)
            step = sqlite3_step(stmt);
        rc = step == SQLITE_DONE ? SQLITE_OK : step;
        sqlite3_finalize(stmt);
    }
    stopWaiting();
    if (rc != SQLITE_OK || m_guard->commitFoundLost())
        fail(rc);
    // Scripts are this program's own schema statements: in a transaction, under its write lock, or
    // one that is a schema statement (a pragma's script outside one says nothing of the schema).
    if (m_schemaCheck.on() && (inTransaction() || statementKind(utf8.constData()) == StatementKind::ChangesSchema))
        ownSchemaChange();
}

void Connection::setSchemaCheck(qint64 checkedCookie, SchemaCheck::PutBack putBack)
{
    m_schemaCheck.start(checkedCookie, putBack);
}

void Connection::checkSchemaBeforeWrite()
{
    // Under the write lock: nobody changes the schema between this read and the commit.
    if (!m_schemaCheck.on() || m_schemaCheck.running() ||
        !m_schemaCheck.moved(scalar(QStringLiteral("PRAGMA schema_version")).toLongLong()))
        return;
    if (scalar(QStringLiteral("PRAGMA cache_spill")).toLongLong() != 0) {
        m_schemaCheck.putBack(*this);
        m_schemaCheck.ownChange(scalar(QStringLiteral("PRAGMA schema_version")).toLongLong(), true);
        return;
    }
    // The transaction just begun has written nothing. Between its end and its new start the
    // connection stays on the file it has open: a file replaced meanwhile is refused as the
    // transaction begins again.
    const bool reopening = std::exchange(m_reopening, true);
    const auto restore = qScopeGuard([&] { m_reopening = reopening; });
    exec(QStringLiteral("ROLLBACK"));
    m_schemaCheck.transactionEnded(false);
    {
        const SchemaWork repair(*this, SchemaWork::Kind::Repair);
        Transaction own(*this);
        own.commit();
    }
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_schemaCheck.transactionBegins();
    if (!m_guard->beginWrite())
        m_guard->failReplaced();   // the caller's transaction rolls it back
    // Another hand may have changed the schema again since.
    checkSchemaBeforeWrite();
}

void Connection::ownSchemaChange()
{
    if (!m_schemaCheck.on() || !m_db)
        return;
    // The statement just done was of the file open now: its cookie is read there.
    const bool reopening = std::exchange(m_reopening, true);
    const auto restore = qScopeGuard([&] { m_reopening = reopening; });
    qint64 cookie = -1;
    try {
        cookie = scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
    } catch (const DbError &) {
        // Unread: the next write checks the schema.
    }
    m_schemaCheck.ownChange(cookie, inTransaction());
}

qint64 Connection::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

bool Connection::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

bool Connection::dirtyPagesPastBound() const
{
    if (!m_db)
        return false;
    // The cache holds what it was given and, with no spill, every page a transaction changed
    // beyond that: past its size, the changed pages are what grows. The bound is the run's cache as
    // set, also where the engine set its cache back to its own (a schema read anew does).
    int used = 0, highest = 0;
    if (sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) != SQLITE_OK)
        return false;
    // Asked at every row: the road is looked at only past the smaller of the caches.
    const auto past = [used](int kb) { return used > qint64(kb) * 1024 * 9 / 8; };
    return past(kRunCacheKb) && past(runCacheKb());
}

void Connection::setCacheSize(qint64 size)
{
    if (m_db)
        sqlite3_exec(m_db, QByteArray("PRAGMA cache_size = " + QByteArray::number(size)).constData(), nullptr, nullptr,
                     nullptr);
}

void Connection::beginRunCache()
{
    if (m_runCaches++ > 0)
        return;
    m_cacheSizeBeforeRuns = 0;
    if (!m_db)
        return;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA cache_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        m_cacheSizeBeforeRuns = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    setCacheSize(-runCacheKb());
}

int Connection::runCacheKb() const
{
    const detail::FileWatch *watch = m_db ? detail::fileWatchOf(m_db) : nullptr;
    return watch && watch->shareRoad ? kShareRunCacheKb : kRunCacheKb;
}

void Connection::endRunCache()
{
    if (--m_runCaches == 0 && m_cacheSizeBeforeRuns != 0)
        setCacheSize(m_cacheSizeBeforeRuns);
}

bool Connection::tableExists(const QString &table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

QString Connection::journalMode()
{
    return scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower();
}

} // namespace platform::db
