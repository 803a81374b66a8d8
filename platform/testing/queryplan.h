// The statements a run sends to the database, and what the engine's plan makes of each: tests
// that a long run reads every table through an index and never sorts.
#pragma once

#include "platform/db/db.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace platform::testing {

// Watches conn's engine while it lives: the text of every statement it runs, each once, and the
// count of its virtual-machine steps, a measure of the rows a run reads that does not hang on the
// machine's speed.
class EngineWatch {
public:
    explicit EngineWatch(platform::db::Connection &conn);
    ~EngineWatch();
    EngineWatch(const EngineWatch &) = delete;
    EngineWatch &operator=(const EngineWatch &) = delete;

    const QStringList &statements() const { return m_statements; }
    // How often sql was run; how many statements were run in all, repeats included.
    int runs(const QString &sql) const { return m_runs.value(sql); }
    int runs() const { return m_total; }
    qint64 steps() const { return m_steps; }
    // Calls call with a statement's text each time one starts running, before its first row is
    // read: what the program holds at that moment can be looked at.
    void onStatement(std::function<void(const QString &sql)> call) { m_onStatement = std::move(call); }

private:
    static int traced(unsigned type, void *self, void *statement, void *text);
    static int stepped(void *self);

    platform::db::Connection &m_conn;
    QStringList m_statements;
    QHash<QString, int> m_runs;
    int m_total = 0;
    qint64 m_steps = 0;
    std::function<void(const QString &)> m_onStatement;
};

// The steps of sql's plan that read a table or an index whole ("SCAN ...") or sort in a temporary
// B-tree, as the engine words them; empty when every table is searched through an index in the
// order asked for.
QStringList unindexedSteps(platform::db::Connection &conn, const QString &sql);

} // namespace platform::testing
