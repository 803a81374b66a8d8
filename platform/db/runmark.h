// A long run's mark in the file it works on, so that the run knows that file from the file itself
// and not only from the side file: a row of TRunMark with a random token, written when the run
// starts, moved on by every batch the run commits, removed when the run ends. A file put in the
// run's place by any program (a restore of any build, a backup copied over it, the engine's own
// backup) holds no such row, or holds it as a copy taken earlier left it: the run's next batch
// finds that and stops, keeping what it committed.
#pragma once

#include "platform/db/db.h"

#include <QString>

namespace platform::db {

class RunMark {
public:
    // Writes the mark in a transaction of its own. The marks that runs ended by a crash left
    // behind are cleared with it, when no other run holds the file (hold tells; cleared under the
    // write lock, so a run starting meanwhile writes its mark after). Throws DbError.
    RunMark(Connection &conn, const RunHold &hold);
    // Removes the mark; one that cannot be removed is cleared by a later run.
    ~RunMark();
    RunMark(const RunMark &) = delete;
    RunMark &operator=(const RunMark &) = delete;

    // Inside a batch's transaction, before its first row: the mark is still as the run left it,
    // and it is moved on with the batch. Throws RunStopped when it is not.
    void check();
    // The batch that check() moved the mark on with was committed.
    void committed() { m_batch = m_next; }

private:
    Connection &m_conn;
    QString m_token;
    qint64 m_batch = 0;   // the mark's value in the file as the run's last commit left it
    qint64 m_next = 0;
};

// Throws RunStopped with the message of a file replaced under a run.
[[noreturn]] void stopRestoredRun();

} // namespace platform::db
