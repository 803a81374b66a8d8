// The connection's check of its file's schema before each write. A write transaction begins
// (Transaction, or a write statement given a transaction of its own) and the connection asks
// (Connection::checkSchemaBeforeWrite) whether the schema moved (SchemaCheck::due); when it did,
// SchemaCheck::putBack compares the file with this build's declaration and puts back what another
// hand changed (putBackSchema). Both live in schemacheck.cpp.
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

// Brings the schema of conn's file to what this build declares for the file's version, inside the
// caller's write transaction: a trigger, view or index the declaration does not hold as stored is
// dropped, a table that holds no rows and is not declared is dropped, a declared table whose stored
// statement says anything else is made anew in its declared shape with every row, its declared
// columns copied (a column it does not declare goes), and a declared index or trigger that is
// missing is made. A file without a version whose whole schema is one version's, the earliest
// where several declared the same, is given that version (the upgrade then does the steps after
// it). What cannot be put back so (a declared table missing, a table not declared that holds rows,
// rows the declared shape refuses, a file of a newer version, a file without a version that holds
// no version's schema) throws SchemaRefused, naming every such difference, and the caller's
// transaction is to be rolled back. Before it writes, the disk is asked for the room the repair
// needs (a table made anew twice: its new pages, and the journal's copy of the old); without it, or
// should the disk run full all the same, it throws a DbError that isDiskFull(), naming the disk and
// the room to make. Writes nothing where the file is as declared. Run as every write transaction of
// the connection begins, once openDatabase started its check (SchemaCheck), in a transaction whose
// writes spill into the file as the upgrade's do, so that its memory is the page cache's whatever
// the table's size, while the side file says that the schema is being repaired
// (Connection::checkSchemaBeforeWrite, SchemaWork). Throws DbError.
void putBackSchema(Connection &conn);

} // namespace platform::db
