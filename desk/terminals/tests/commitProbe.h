// What the import tests watch on the program's own connection (modMain::DbConn): how many
// transactions it commits, and a failure with an engine code of the test's choosing, raised by a
// trigger through fail_with(code).
#pragma once

#include <sqlite3.h>

#include <utility>

namespace termtest {

class CommitProbe {
public:
    explicit CommitProbe(sqlite3 *engine) : m_engine(engine)
    {
        sqlite3_commit_hook(m_engine, [](void *probe) { return ++static_cast<CommitProbe *>(probe)->m_commits, 0; }, this);
        const auto fail = [](sqlite3_context *context, int, sqlite3_value **value) {
            sqlite3_result_error_code(context, sqlite3_value_int(value[0]));
        };
        sqlite3_create_function(m_engine, "fail_with", 1, SQLITE_UTF8, nullptr, fail, nullptr, nullptr);
    }
    ~CommitProbe() { sqlite3_commit_hook(m_engine, nullptr, nullptr); }
    CommitProbe(const CommitProbe &) = delete;
    CommitProbe &operator=(const CommitProbe &) = delete;

    // Commits since the last call.
    int takeCommits() { return std::exchange(m_commits, 0); }

private:
    sqlite3 *m_engine;
    int m_commits = 0;
};

} // namespace termtest
