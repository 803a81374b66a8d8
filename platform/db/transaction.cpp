// A transaction, nested ones as savepoints, committed or rolled back at the end of its scope.
#include "platform/db/db.h"
#include "platform/db/commitguard.h"

#include <sqlite3.h>

namespace platform::db {

// Every savepoint has the same name: scopes nest strictly, so the latest savepoint of that name
// is always the innermost scope's, and the few statement texts stay in the statement cache.
Transaction::Transaction(Connection &conn) : m_conn(conn)
{
    if (conn.inTransaction()) {
        m_savepoint = QStringLiteral("sp");
        conn.exec(QStringLiteral("SAVEPOINT sp"));
    } else {
        // IMMEDIATE takes the write lock now, so a busy file waits here, before any change.
        try {
            conn.exec(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError &e) {
            // A copy over the file under way as the transaction begins shows to the engine as a
            // damaged file, or as no database: told as the replaced file it is.
            if ((e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB) && conn.m_guard->changedUnderTheEngine())
                conn.m_guard->failReplaced();
            throw;
        }
        conn.m_schemaCheck.transactionBegins();
        // The file as the transaction begins, under the write lock: its commit goes into this
        // file only. One moved away already would take the whole transaction.
        if (!conn.m_guard->beginWrite()) {
            try {
                conn.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // Rolled back when the connection closes.
            }
            conn.m_guard->failReplaced();
        }
        // The schema another connection changed is checked before anything of this transaction.
        try {
            conn.checkSchemaBeforeWrite();
        } catch (...) {
            try {
                conn.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // Rolled back when the connection closes.
            }
            conn.m_schemaCheck.transactionEnded(false);
            throw;
        }
    }
}

Transaction::~Transaction()
{
    if (m_done || !m_conn.isOpen())
        return;
    try {
        if (m_savepoint.isEmpty()) {
            m_conn.m_schemaCheck.transactionEnded(false);
            if (m_conn.inTransaction())
                m_conn.exec(QStringLiteral("ROLLBACK"));
        } else {
            m_conn.exec(QStringLiteral("ROLLBACK TO sp"));
            m_conn.exec(QStringLiteral("RELEASE sp"));
        }
    } catch (...) {
        // A failed rollback leaves SQLite to roll back when the connection closes.
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_conn.exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp"));
    m_done = true;
    if (m_savepoint.isEmpty())
        m_conn.m_schemaCheck.transactionEnded(true);
}

} // namespace platform::db
