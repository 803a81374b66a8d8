// Statements prepared once for a run that repeats the same few queries for every history row
// or day row; each use starts from a reset statement and resets it again when done, so no
// read stays open across a commit.
#pragma once

#include "platform/db/db.h"

#include <unordered_map>

namespace attendcalc {

class QueryCache {
public:
    explicit QueryCache(platform::db::Connection &conn) : m_conn(conn) {}
    QueryCache(const QueryCache &) = delete;
    QueryCache &operator=(const QueryCache &) = delete;

    // A use of one statement; the statement is reset when the use ends.
    class Use {
    public:
        explicit Use(platform::db::Statement &s) : m_s(s) {}
        ~Use() { m_s.reset(); }
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;
        platform::db::Statement *operator->() { return &m_s; }
        platform::db::Statement &operator*() { return m_s; }

    private:
        platform::db::Statement &m_s;
    };

    // The statement of sql (a string literal: it is keyed by its address), bound to params.
    Use run(const char *sql, std::initializer_list<QVariant> params);
    // The same statement unbound, for a caller that binds each value by its type.
    Use prepared(const char *sql);
    // The first column of the first row, or a null value.
    QVariant scalar(const char *sql, std::initializer_list<QVariant> params);
    // Runs a change and returns the rows changed.
    int exec(const char *sql, std::initializer_list<QVariant> params);

    platform::db::Connection &connection() { return m_conn; }

private:
    platform::db::Statement &statement(const char *sql);

    platform::db::Connection &m_conn;
    std::unordered_map<const char *, platform::db::Statement> m_statements;
};

} // namespace attendcalc
