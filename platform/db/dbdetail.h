// What the files of the database layer share among themselves and no caller sees: the statement
// cache of a connection, a statement's kind, the closed connection's error, and the reads common to
// a connection and a snapshot.
#pragma once

#include "platform/db/db.h"

#include <sqlite3.h>

#include <QHash>
#include <QString>

#include <list>
#include <vector>

namespace platform::db::detail {

// The idle prepared statements of one open connection, by their text, the least recently
// returned dropped first beyond kLimit. A statement in use belongs to its Statement alone and
// comes back here when that one is done, so no statement is ever handed out twice.
struct StatementCache {
    static constexpr int kLimit = 200;
    struct Entry {
        QString sql;
        sqlite3_stmt *stmt;
        StatementKind kind;
    };

    bool open = true;
    std::list<Entry> idle;   // the most recently returned first
    QHash<QString, std::list<Entry>::iterator> bySql;

    ~StatementCache() { clear(); }

    sqlite3_stmt *take(const QString &sql, StatementKind &kind)
    {
        const auto found = bySql.find(sql);
        if (found == bySql.end())
            return nullptr;
        sqlite3_stmt *stmt = found.value()->stmt;
        kind = found.value()->kind;
        idle.erase(found.value());
        bySql.erase(found);
        return stmt;
    }

    void give(const QString &sql, sqlite3_stmt *stmt, StatementKind kind)
    {
        // Reset and unbound, so a kept statement holds no read open and no old values.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (!open || bySql.contains(sql)) {
            sqlite3_finalize(stmt);
            return;
        }
        idle.push_front({sql, stmt, kind});
        bySql.insert(sql, idle.begin());
        if (int(idle.size()) > kLimit) {
            bySql.remove(idle.back().sql);
            sqlite3_finalize(idle.back().stmt);
            idle.pop_back();
        }
    }

    void clear()
    {
        for (const Entry &e : idle)
            sqlite3_finalize(e.stmt);
        idle.clear();
        bySql.clear();
    }
};

// What a statement does, by its first keyword (blanks and comments before it skipped).
StatementKind statementKind(const char *sql);

// A closed connection (never opened, or lost after a failed reopen) is a lost file to the error
// box: the network class, which shows its message and reopens.
DbError notOpen();

// Every row of a statement, and the first column of its first row (null without one): for the
// connection's reads and a snapshot's alike.
std::vector<Row> rowsOf(Statement st, const std::vector<QVariant> &params);
QVariant scalarOf(Statement st, const std::vector<QVariant> &params);

} // namespace platform::db::detail
