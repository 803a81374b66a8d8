// The connection's check of its file's schema before each write. A write transaction begins
// (Transaction, or a write statement given a transaction of its own) and the connection asks
// (Connection::checkSchemaBeforeWrite) whether the schema moved (SchemaCheck::due); when it did,
// SchemaCheck::putBack compares the file with this build's declaration and puts back what another
// hand changed (putBackSchema, schema.h). Both live in schemacheck.cpp.
#pragma once

#include <QtGlobal>

namespace platform::db {

class Connection;

// Whether a connection checks its file's schema before it writes (openDatabase starts it; a copy
// or a bare test file is not checked), and what it knows of the schema between writes: the schema
// cookie at which the check last passed or the connection's own statements last left it, and the
// cookie its open transaction left. As a write transaction begins, under its write lock, one read
// of the cookie tells whether another connection changed the schema since; only then is the file
// compared and put back, inside that transaction.
class SchemaCheck {
public:
    bool on() const { return m_on; }
    // The check itself is under way: its own statements are not checked again.
    bool running() const { return m_running; }

    // Checks from now on; checkedCookie is the cookie at which the file was found as declared, -1
    // when it was not (the next write transaction checks).
    void start(qint64 checkedCookie);
    void stop();

    // In the write transaction conn just began, under its write lock: whether the cookie moved
    // since, so that the file is to be compared and put back (one read of the cookie).
    bool due(Connection &conn) const;
    // Puts the file's schema back to the declaration (putBackSchema) inside conn's write
    // transaction. Throws DbError (SchemaRefused where it cannot be put back, a full disk where the
    // repair has not the room it needs); the caller rolls the transaction back.
    void putBack(Connection &conn);
    // A statement of the connection changed the schema and left cookie (-1 when it could not be
    // read: the next write checks), inside its transaction or outside one.
    void ownChange(qint64 cookie, bool inTransaction);
    // The outermost transaction began, or ended: committed, what it changed of the schema is the
    // connection's own; rolled back, it is forgotten.
    void transactionBegins() { m_cookieInTransaction = -1; }
    void transactionEnded(bool committed);

private:
    bool m_on = false;
    bool m_running = false;
    qint64 m_cookie = -1;
    qint64 m_cookieInTransaction = -1;
};

} // namespace platform::db
