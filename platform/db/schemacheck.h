// The connection's check of its file's schema before each write. A write transaction begins
// (Transaction, or a write statement given a transaction of its own) and the connection reads the
// schema cookie (Connection::checkSchemaBeforeWrite); when it moved (SchemaCheck::moved), the
// put-back the check was started with (putBackSchema, which openDatabase gives) compares the file
// with this build's declaration and puts back what another hand changed.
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
    // Puts conn's file back to the declaration inside its write transaction. Throws DbError
    // (SchemaRefused where it cannot be put back, a full disk where the repair has not the room it
    // needs); the caller rolls the transaction back.
    using PutBack = void (*)(Connection &conn);

    bool on() const { return m_putBack != nullptr; }
    // The put-back is under way: its own statements are not checked again.
    bool running() const { return m_running; }

    // Checks from now on with putBack; checkedCookie is the cookie at which the file was found as
    // declared, -1 when it was not (the next write transaction checks).
    void start(qint64 checkedCookie, PutBack putBack)
    {
        m_putBack = putBack;
        m_cookie = checkedCookie;
        m_cookieInTransaction = -1;
    }
    void stop()
    {
        m_putBack = nullptr;
        m_cookie = -1;
        m_cookieInTransaction = -1;
    }

    // Whether the cookie read in the write transaction just begun, under its write lock, says that
    // the schema moved since, so that the file is to be compared and put back.
    bool moved(qint64 cookie) const { return cookie != m_cookie; }
    // Runs the put-back on conn, inside its write transaction. Throws what the put-back throws.
    void putBack(Connection &conn)
    {
        m_running = true;
        struct Done {
            bool &running;
            ~Done() { running = false; }
        } const done{m_running};
        m_putBack(conn);
    }
    // A statement of the connection changed the schema and left cookie (-1 when it could not be
    // read: the next write checks), inside its transaction or outside one.
    void ownChange(qint64 cookie, bool inTransaction)
    {
        if (inTransaction)
            m_cookieInTransaction = cookie;
        else
            m_cookie = cookie;
    }
    // The outermost transaction began, or ended: committed, what it changed of the schema is the
    // connection's own; rolled back, it is forgotten.
    void transactionBegins() { m_cookieInTransaction = -1; }
    void transactionEnded(bool committed)
    {
        if (committed && m_cookieInTransaction >= 0)
            m_cookie = m_cookieInTransaction;
        m_cookieInTransaction = -1;
    }

private:
    PutBack m_putBack = nullptr;
    bool m_running = false;
    qint64 m_cookie = -1;
    qint64 m_cookieInTransaction = -1;
};

} // namespace platform::db
