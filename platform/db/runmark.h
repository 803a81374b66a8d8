// A long run's mark in the file it works on, so that the run knows that file from the file itself
// and not only from the side file: a row of TRunMark with a random token, written as the run is
// made, moved on by every batch the run commits, removed with its last. A file put in the run's
// place by any program (a restore of any build, a backup copied over it, the engine's own backup)
// holds no such row, or holds it as a copy taken earlier left it: the run's next batch finds that
// and stops, keeping what it committed. The mark is written in a batch of its own before the run
// reads anything (BatchRun's constructor), so that whatever the run reads is checked by the batch
// after; it is moved and removed inside the batches' transactions.
#pragma once

#include "platform/db/run.h"

#include <QString>

namespace platform::db {

class RunMark {
public:
    // Writes nothing yet: the run's first batch writes the mark.
    explicit RunMark(Connection &conn);
    // Removes a mark still in the file in a statement of its own (a run whose last commit failed);
    // one that cannot be removed is cleared by a later run.
    ~RunMark();
    RunMark(const RunMark &) = delete;
    RunMark &operator=(const RunMark &) = delete;

    // Inside a batch's transaction, before its first row. In the run's first batch: writes the
    // mark, clearing the marks that runs ended by a crash left behind when no other run holds
    // the file (hold tells; cleared under the write lock, so a run starting meanwhile writes its
    // mark after). Later: the mark is still as the run left it, and it is moved on with the
    // batch; throws RunStopped when it is not. Throws DbError.
    void check(const RunHold &hold);
    // Inside the run's last batch's transaction, after its rows: the mark goes with the batch.
    void remove();
    // The batch that check() (and remove()) worked in was committed.
    void committed();
    // Outside any batch: removes the mark now, when the file holds it, telling no failure (the
    // way out of a run that ended by one; a run's own last commit takes the mark in a batch).
    void removeNow() noexcept;
    // The run's last commit left the mark in the file.
    bool inFile() const { return m_inFile; }

private:
    Connection &m_conn;
    QString m_token;
    bool m_inFile = false;    // the run's last commit left the mark in the file
    bool m_removing = false;  // the open batch removes it
    qint64 m_batch = 0;       // the mark's value in the file as the run's last commit left it
    qint64 m_next = 0;
};

// Throws RunStopped with the message of a file replaced under a run.
[[noreturn]] void stopRestoredRun();

} // namespace platform::db
