// The raw side of a benchmark: statements and batches straight on the engine's interface, with
// none of the program's layers, for the program's run to be measured against.
#pragma once

#include <QByteArray>

#include <sqlite3.h>

#include <cstdlib>

namespace benchraw {

// A statement of the baseline, prepared once.
class Raw {
public:
    Raw(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            std::abort();
    }
    ~Raw() { sqlite3_finalize(m_st); }
    Raw(const Raw &) = delete;
    Raw &operator=(const Raw &) = delete;
    Raw &text(int i, const QByteArray &value)
    {
        sqlite3_bind_text(m_st, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Raw &integer(int i, qint64 value)
    {
        sqlite3_bind_int64(m_st, i, value);
        return *this;
    }
    void run()
    {
        if (sqlite3_step(m_st) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(m_st);
    }
    // Steps through every row, reading each column as the engine holds it; returns a figure of
    // what was read, for the caller to keep from the optimiser.
    qint64 read()
    {
        qint64 touched = 0;
        while (sqlite3_step(m_st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(m_st); ++c) {
                if (sqlite3_column_type(m_st, c) == SQLITE_INTEGER)
                    touched += sqlite3_column_int64(m_st, c);
                else
                    touched += sqlite3_column_bytes(m_st, c);
            }
        }
        sqlite3_reset(m_st);
        return touched;
    }

private:
    sqlite3_stmt *m_st = nullptr;
};

// The batching of the program's runs: a savepoint per row, a commit per batchRows rows.
class RawBatch {
public:
    RawBatch(sqlite3 *db, int batchRows)
        : m_begin(db, "BEGIN IMMEDIATE"), m_commit(db, "COMMIT"), m_savepoint(db, "SAVEPOINT sp"),
          m_release(db, "RELEASE sp"), m_batchRows(batchRows)
    {
    }
    template <class Work>
    void row(Work &&work)
    {
        if (m_rows == 0)
            m_begin.run();
        m_savepoint.run();
        work();
        m_release.run();
        if (++m_rows == m_batchRows) {
            m_commit.run();
            m_rows = 0;
        }
    }
    void finish()
    {
        if (m_rows > 0)
            m_commit.run();
        m_rows = 0;
    }

private:
    Raw m_begin, m_commit, m_savepoint, m_release;
    const int m_batchRows;
    int m_rows = 0;
};

} // namespace benchraw
