// Long runs on the working file: the hold that keeps a restore out while a run works, the run of
// batches with its ledger, and the kinds of run the program holds.
#pragma once

#include "platform/db/batchledger.h"
#include "platform/db/db.h"
#include "platform/db/sharing.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::db {

// A long run of batches (each BatchRun: history and meal processing, the work-time calculation,
// the batch registrations, the outing settlement, the pay run, user imports) under way on the
// working file: while one is held on any PC a restore is refused, and a run cannot start while a
// restore holds the file.
class RunHold {
public:
    // Throws RunStopped while a restore holds the file, and when the side file cannot be opened
    // (a restore elsewhere could not see the run).
    explicit RunHold(const Connection &conn);
    ~RunHold();
    RunHold(const RunHold &) = delete;
    RunHold &operator=(const RunHold &) = delete;
    // Should the side file the hold was taken on have been deleted meanwhile, the hold is taken on
    // the one now at the path, so a restore there is refused (ShareFile::followPath); a restore
    // that already holds that one is found by checkNotRestored().
    void follow();
    // Throws DbError when the file was restored since the hold was taken, or a restore holds the
    // side file made anew at the path: the run must stop, as what it would go on from is no longer
    // in the file. Throws RunStopped as well when a side file made anew cannot be opened.
    void checkNotRestored();
    // Whether a run elsewhere holds the file too (true when that cannot be told).
    bool othersRunning() const;

private:
    std::unique_ptr<ShareFile> m_share;
    std::uint64_t m_restores = 0;
};

// How a long run (BatchRun) goes: the rows of a batch, how long it holds the file before it lets
// go, and a seam for tests at its batches.
struct RunOptions {
    static constexpr int kHoldMs = Turns::kHoldMs;
    static constexpr int kPauseMs = Turns::kPauseMs;
    static constexpr int kGapMs = Turns::kGapMs;

    // Rows (or employees) a batch holds at most; below 1 counts as 1.
    int batchRows = 1000;
    // How long the run keeps the file before it lets go (tests pass less).
    std::chrono::milliseconds hold = std::chrono::milliseconds(kHoldMs);
    // Runs on the run's thread as the run is about to open each batch of rows, outside any
    // transaction: batch 1 once the run read what it starts from, the next ones after a commit.
    // Tests put another file in the run's place there, or hold two runs at that point; the
    // programs pass none.
    std::function<void(int batch)> beforeBatch;
    // Run on the run's thread inside the open batch of rows: inBatch as each row begins (row: its
    // number in the batch, from 1), beforeCommit just before the batch is committed (last: as the
    // run's last). Tests put another file in the run's place there; the programs pass none.
    std::function<void(int batch, int row)> inBatch;
    std::function<void(int batch, bool last)> beforeCommit;
};

// A long run of independent rows or employees (history and meal processing, the work-time
// calculation, the batch registrations, the outing settlement, the pay run, user imports): each
// one is all or nothing in its own savepoint (a Transaction opened between beginRow() and
// endRow()), and they are committed every batchRows rows, after at most the hold of holding the
// write lock, and when the run ends, also when it ends by a failure: the rows done before the
// failure stay done, the failing row's savepoint is rolled back. A crash loses at most the open
// batch, which the next run does again.
// After each hold the run lets go of the file: for a writer that says it is waiting (this
// layer's connections do, on any PC) until that writer got in, then for another run that waits
// for its next batch until that run got in, at most kPauseMs in all; otherwise for a gap of
// kGapMs, in which a program that cannot say so may still find the file free. A run's own wait
// for its next batch is said as a run's, and the run does not take the file while a save waits
// for it: two runs take turns, and a save elsewhere waits at most for the hold under way, a
// second or so, however many runs there are. A single PC loses about 1% of a long run.
// A run is made holding its file: its constructor takes the run's hold (RunHold; a restore is
// refused from then on) and writes its mark (RunMark) in a commit of its own, so whatever the run
// reads after it (its settings, its queue) is of the file its batches write to. Should the file be
// replaced all the same (by any program: the mark in the file tells), the run stops at its next
// batch with RunStopped. Should the side file be deleted under the run, each pause and each batch
// moves the run's hold and its watch for waiters to the one at the path, where restores and savers
// meet. A run that may have nothing to do looks before it makes itself (a look that decides only
// whether to start) and reads again once made: an empty queue costs no hold and no commit.
// Every run is made as a kind of run (Run<Kind>, below), never as a bare BatchRun: the hold is
// then the base of the run, built before any member of it can read. Only Run can make one.
// The run keeps its ledger (BatchLedger): the rows it counted, which of them are in the file, the
// rows a failure took back and its stop, settled here at every commit, failure and stop.
class BatchRun {
public:
    static constexpr int kHoldMs = RunOptions::kHoldMs;
    static constexpr int kPauseMs = RunOptions::kPauseMs;
    static constexpr int kGapMs = RunOptions::kGapMs;

    // What only a kind of run (Run) can make, so that a run cannot be made but as one; it carries
    // the kind's title.
    class Key {
        explicit Key(const char *title) : m_title(title) {}
        const char *m_title;
        template <class>
        friend class Run;
        friend class BatchRun;
    };

    // Takes the run's hold and writes its mark in a commit of its own, before the run reads
    // anything. Throws RunStopped while a restore holds the file or when the side file cannot be
    // opened, DbError; nothing is then held or written.
    BatchRun(Key, Connection &conn, RunOptions options = {});
    // Commits the open batch as the run's last (finish()); when that commit fails its rows stay
    // undone.
    ~BatchRun();
    BatchRun(const BatchRun &) = delete;
    BatchRun &operator=(const BatchRun &) = delete;

    // Opens the batch's transaction when none is open, checking that the file is still the run's
    // (RunStopped when not). Throws DbError.
    void beginRow();
    // Counts a row done; commits the batch when it is full, and also lets another PC in when
    // the run has held the lock long enough. Throws DbError.
    void endRow();
    // Commits the open batch; the run goes on, its mark with it. Throws DbError; the batch's rows
    // are then undone in the ledger.
    void commit();
    // Commits the open batch as the run's last: the run's mark in the file goes with it (in a batch
    // of its own when none is open, checked and committed as every batch). A row after it starts
    // the run's mark anew. Throws DbError (RunStopped when the file was replaced under the run,
    // wherever that commit meets it); the batch's rows are then undone in the ledger.
    void finish();
    // True while a batch is open: rows ended since the last commit are not yet in the file.
    bool batchOpen() const { return m_batch != nullptr; }
    // One row all or nothing, without a key of its own in the ledger: work runs inside the row's
    // own savepoint within the batch. Work may return bool: false rolls the row's savepoint back
    // (the row was not taken), and row() returns it.
    template <class Work>
    bool row(Work &&work)
    {
        return row(QString(), [&] {
                   if constexpr (std::is_same_v<std::invoke_result_t<Work>, bool>) {
                       return work();
                   } else {
                       work();
                       return true;
                   }
               }) > 0;
    }
    // One row of the ledger, keyed id, in its own savepoint: work returns what the run counts for
    // it (int; the row's savepoint is kept), or bool (false rolls the savepoint back: the row was
    // not taken; true counts 1). What it counts is held in the ledger as stored until its batch is
    // committed. A failure thrown from work rolls the row back and is settled (settle) before it
    // passes on. Returns the count.
    template <class Work>
    int row(const QString &id, Work &&work)
    {
        beginRow();
        int counted = 0;
        try {
            Transaction tx(m_conn);
            if constexpr (std::is_same_v<std::invoke_result_t<Work>, bool>) {
                counted = work() ? 1 : 0;
                if (counted > 0)
                    tx.commit();
            } else {
                counted = work();
                tx.commit();
            }
        } catch (const std::exception &e) {
            settle(e);
            throw;
        }
        // A keyed row is held while its batch is open even when it counted nothing, so that a
        // failure of the batch names it: what the run told of it was read in the batch taken back.
        if (counted > 0 || !id.isEmpty())
            m_ledger.stored(id, counted);
        endRow();
        return counted;
    }
    // A row of the run failed with failure (thrown, or caught by its work, which kept what it wrote
    // before it): the ledger is settled. A stop for a file replaced under the run undoes every row
    // the run counted; a failure that took the open batch back undoes its rows; a lost connection
    // (which the caller reopens next) or a full disk has the open batch committed at once, or
    // undone when that fails. A full disk, wherever the run meets it (a row, a commit, a batch's
    // start), stops the run: the ledger's stop says so (diskFullText), and what was committed
    // stays. Any other failure leaves the batch open.
    void settle(const std::exception &failure);
    // The run's ledger: what it counted, undid and kept, and its stop.
    BatchLedger &ledger() { return m_ledger; }
    const BatchLedger &ledger() const { return m_ledger; }

private:
    // Opens a batch with the run's hold and mark checked: the file is still the one the run began on.
    void beginBatch();
    // Lets go of the file after a hold, for as long as a writer elsewhere waits for it.
    void pause();
    // Begins the next batch once no save elsewhere waits, waiting for the file as a run.
    std::unique_ptr<Transaction> openBatch();
    // Commits the open batch; the run's last takes the run's mark away with it. When the commit
    // fails, the batch is rolled back and its rows undone in the ledger.
    void commitBatch(bool last);
    // The ledger after failure took the open batch back (it was rolled back): its rows are undone,
    // and every row the run counted when the failure is the stop of a file replaced under the run.
    void undo(const std::exception &failure);
    // A full disk, or the file held past the wait by another PC or program, stops the run (the
    // ledger's stop), whatever it met it in.
    void stopForTheFile(const std::exception &failure);
    // Inside the batch just opened: the run's mark is still in the file (RunMark::check); when
    // not, the batch is rolled back and RunStopped thrown.
    void checkMark();

    Connection &m_conn;
    RunOptions m_options;
    // The run's page cache on the connection, for as long as the run lives
    // (Connection::runCacheKb(): more on a share).
    struct RunCache {
        Connection &conn;
        explicit RunCache(Connection &c) : conn(c) { conn.beginRunCache(); }
        ~RunCache() { conn.endRunCache(); }
        RunCache(const RunCache &) = delete;
        RunCache &operator=(const RunCache &) = delete;
    } m_cache;
    std::unique_ptr<RunHold> m_hold;
    std::unique_ptr<RunMark> m_mark;
    int m_rows = 0;
    std::unique_ptr<Transaction> m_batch;
    // Since the run last let go of the lock; not running while it holds none.
    std::chrono::steady_clock::time_point m_holding;
    bool m_held = false;
    // Batches of rows opened so far (RunOptions::beforeBatch).
    int m_batches = 0;
    BatchLedger m_ledger;
    // What the connection was writing for before this run (Connection::m_writing), given back at its end.
    QString m_writingBefore;
};

// The kinds of run the program holds, by the names they give (Kind::RunName), in name order.
// A kind joins by being a run (Run<Kind>), as the program starts: a walk over every kind of run
// misses none that the program links.
std::vector<QString> RunKinds();

namespace detail {
bool joinRunKinds(const char *name);
}

// A kind of long run: Kind derives from Run<Kind> (privately, as its batches are its own), so the
// run's hold is taken before any member of Kind is built, and gives its name as
// `static constexpr char RunName[]`, and its title, as the person knows the work, as
// `static constexpr char RunTitle[]` (a commit of the run found lost names it beside the file).
// Its batches are reached through batch().
template <class Kind>
class Run : public BatchRun {
protected:
    explicit Run(Connection &conn, RunOptions options = {}) : BatchRun(Key(Kind::RunTitle), conn, std::move(options))
    {
        (void)joined;
    }

    BatchRun &batch() { return *this; }

private:
    static inline const bool joined = detail::joinRunKinds(Kind::RunName);
};

// A failure of one row of a run as the row's problem: the date the work had reached, and the
// failure's remark.
struct RowFailure {
    QString date;
    QString text;
};

// How one employee's work ended as a row of a run (RunRow).
struct RowEnd {
    // The failure as the employee's problem: "네트워크 오류" for a lost connection, "서버권한 오류"
    // for refused access, "데이터 파일 복원으로 중단" for a run stopped for its file's sake,
    // "일반접속 오류" for any other (failureRemark); its date is what the work left in lastDate.
    std::optional<RowFailure> failure;
    // A lost connection: the engine's description (the caller reopens).
    std::optional<QString> networkError;
    // The run stopped (the ledger's stop: its file replaced under it, a side file lost, a full
    // disk): its message.
    std::optional<QString> stopped;
    // What the run counts for the employee, in its batch (0 when a failure kept it out). The
    // run's count and the rows a failure took back are its ledger's (BatchRun::ledger()).
    int counted = 0;
};
// Runs work (employee empid) as one row of run, on run's connection conn: work counts in counted
// what it wrote as it goes (the days, or 1 for the employee). What work wrote before a failure
// stays with the row, counted, while the engine still holds the batch; the run's ledger is settled
// with the failure either way (BatchRun::settle).
RowEnd RunRow(BatchRun &run, Connection &conn, const QString &empid,
              const std::function<void(QString &lastDate, int &counted)> &work);
// Commits run's open batch, as the run's last with last (which takes the run's mark with it): the
// outcome's failure, networkError and stopped tell a failure of that commit; what it undid is in
// the run's ledger.
RowEnd CommitRun(BatchRun &run, bool last);
// The outcome of a run's end (CommitRun as its last) in the run's own outcome type, whose problem,
// networkError and stopped take what the commit told.
template <class Outcome>
Outcome EndRun(BatchRun &run)
{
    Outcome out;
    RowEnd ended = CommitRun(run, true);
    if (ended.failure)
        out.problem = ended.failure->text;
    out.networkError = std::move(ended.networkError);
    out.stopped = std::move(ended.stopped);
    return out;
}

} // namespace platform::db
