// The statements a run sends to the database, and what the engine's plan makes of each: tests
// that a long run reads every table through an index and never sorts.
#pragma once

#include "platform/db/db.h"

#include <QStringList>

#include <memory>

namespace platform::testing {

// Records the text of every statement conn runs while it lives, each once.
class StatementLog {
public:
    explicit StatementLog(platform::db::Connection &conn);
    ~StatementLog();
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    const QStringList &statements() const { return m_statements; }

private:
    static int traced(unsigned type, void *self, void *statement, void *text);

    platform::db::Connection &m_conn;
    QStringList m_statements;
};

// Counts the engine's virtual-machine steps on conn while it lives: a measure of the rows a run
// reads that does not hang on the machine's speed.
class StepCounter {
public:
    explicit StepCounter(platform::db::Connection &conn);
    ~StepCounter();
    StepCounter(const StepCounter &) = delete;
    StepCounter &operator=(const StepCounter &) = delete;

    qint64 steps() const { return m_steps; }

private:
    static int counted(void *self);

    platform::db::Connection &m_conn;
    qint64 m_steps = 0;
};

// The steps of sql's plan that read a table or an index whole ("SCAN ...") or sort in a temporary
// B-tree, as the engine words them; empty when every table is searched through an index in the
// order asked for.
QStringList unindexedSteps(platform::db::Connection &conn, const QString &sql);

} // namespace platform::testing
