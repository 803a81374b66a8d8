/*
 * Hooks SQLite's trace and progress callbacks to record what a connection runs, and separately
 * filters a statement's query plan for full scans and sorts. A connection has one hook of each
 * kind, so a second watch on it replaces the first.
 */
#include "platform/testing/queryplan.h"

#include <sqlite3.h>

namespace platform::testing {

EngineWatch::EngineWatch(platform::db::Connection &conn) : m_conn(conn)
{
    sqlite3_trace_v2(m_conn.handle(), SQLITE_TRACE_STMT, &EngineWatch::traced, this);
    sqlite3_progress_handler(m_conn.handle(), 1, &EngineWatch::stepped, this);
}

EngineWatch::~EngineWatch()
{
    // A closed connection has no handle left to unhook.
    if (!m_conn.handle())
        return;
    sqlite3_trace_v2(m_conn.handle(), 0, nullptr, nullptr);
    sqlite3_progress_handler(m_conn.handle(), 0, nullptr, nullptr);
}

int EngineWatch::traced(unsigned, void *self, void *statement, void *text)
{
    // A trigger's statements come as comments; every statement of ours comes as itself.
    if (QByteArray(static_cast<const char *>(text)).startsWith("--"))
        return 0;
    // The text with its placeholders unfilled: one statement run with two different values is one
    // entry with two runs.
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
    auto *watch = static_cast<EngineWatch *>(self);
    if (!watch->m_statements.contains(sql))
        watch->m_statements << sql;
    ++watch->m_runs[sql];
    ++watch->m_total;
    if (watch->m_onStatement)
        watch->m_onStatement(sql);
    return 0;
}

int EngineWatch::stepped(void *self)
{
    ++static_cast<EngineWatch *>(self)->m_steps;
    // Anything but 0 would interrupt the running statement.
    return 0;
}

QStringList unindexedSteps(platform::db::Connection &conn, const QString &sql)
{
    QStringList steps;
    platform::db::Statement plan = conn.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    while (plan.next()) {
        const QString detail = plan.text(3);
        // Column 3 is the plan's wording. A constant row reads no table, so it is let through.
        if ((detail.startsWith(QLatin1String("SCAN ")) && detail != QLatin1String("SCAN CONSTANT ROW")) ||
            detail.contains(QLatin1String("TEMP B-TREE")))
            steps << detail;
    }
    return steps;
}

} // namespace platform::testing
