#include "platform/db/run.h"

#include "platform/db/runmark.h"
#include "platform/db/sharing.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace platform::db {

namespace {

// A run's stop is the general class: its reason, not the network message, is what a person needs.
[[noreturn]] void stopRun(const QString &reason, RunStopped::Cause cause = RunStopped::Cause::Restore)
{
    throw RunStopped(reason, cause);
}

} // namespace

void stopRestoredRun() { stopRun(restoredRunText()); }

RunHold::RunHold(const Connection &conn)
{
    if (conn.path().isEmpty())
        return;
    auto share = std::make_unique<ShareFile>(conn.path());
    // Unseen, the run would let a restore elsewhere replace the file under it.
    if (!share->isOpen())
        stopRun(QStringLiteral("작업을 알리는 잠금 파일을 열 수 없어 작업을 시작하지 않았습니다: %1 (%2) 폴더의 쓰기 "
                               "권한과 디스크 공간을 확인 하십시오.")
                    .arg(share->path(), share->failure()),
                RunStopped::Cause::SideFile);
    if (!share->holdForRun())
        stopRun(QStringLiteral("다른 PC에서 데이터 파일을 복원하고 있습니다. 복원이 끝난 후 다시 실행 하십시오."));
    m_restores = share->restores();
    m_share = std::move(share);
}

RunHold::~RunHold() = default;   // closing the side file lets go of the hold

void RunHold::follow()
{
    // A new side file keeps its own count.
    if (m_share && m_share->followPath() == ShareFile::Follow::Reopened)
        m_restores = m_share->restores();
}

void RunHold::checkNotRestored()
{
    if (!m_share)
        return;
    switch (m_share->followPath()) {
    case ShareFile::Follow::Same:
        break;
    case ShareFile::Follow::Reopened:
        m_restores = m_share->restores();
        break;
    case ShareFile::Follow::Failed:
        // Unseen, the run would let a restore replace the file under it.
        stopRun(QStringLiteral("작업을 알리는 잠금 파일을 다시 열 수 없어 작업을 중단하였습니다: %1 (%2) 그때까지 처리한 "
                               "자료만 저장되었습니다. 폴더의 쓰기 권한과 디스크 공간을 확인 하십시오.")
                    .arg(m_share->path(), m_share->failure()),
                RunStopped::Cause::SideFile);
    }
    if (!m_share->runHeld() || m_share->restores() != m_restores)
        stopRestoredRun();
}

bool RunHold::othersRunning() const { return !m_share || m_share->othersRunning(); }

namespace {

std::vector<QString> &runKinds()
{
    static std::vector<QString> kinds;
    return kinds;
}

} // namespace

bool detail::joinRunKinds(const char *name)
{
    const QString kind = QString::fromUtf8(name);
    auto &kinds = runKinds();
    const auto at = std::lower_bound(kinds.begin(), kinds.end(), kind);
    if (at == kinds.end() || *at != kind)
        kinds.insert(at, kind);
    return true;
}

std::vector<QString> RunKinds()
{
    return runKinds();
}

BatchRun::BatchRun(Key key, Connection &conn, RunOptions options)
    : m_conn(conn), m_options(std::move(options)), m_cache(conn), m_hold(std::make_unique<RunHold>(conn)),
      m_mark(std::make_unique<RunMark>(conn)),
      m_writingBefore(std::exchange(conn.m_writing, QString::fromUtf8(key.m_title)))
{
    if (m_options.batchRows < 1)
        m_options.batchRows = 1;
    // The mark alone, before the run reads anything: the rows it reads next are worked in
    // batches of their own, each of which checks the mark.
    try {
        beginBatch();
        commitBatch(false);
    } catch (...) {
        m_conn.m_writing = m_writingBefore;
        throw;
    }
    m_held = false;
}

BatchRun::~BatchRun()
{
    try {
        finish();
    } catch (...) {
        // The batch is rolled back with its Transaction; its rows are done again next time.
    }
    m_mark.reset();   // a mark still in the file is removed on its own
    m_conn.m_writing = m_writingBefore;
}

void BatchRun::beginRow()
{
    // A failure of the file that the engine answered by rolling the whole transaction back took
    // the open batch with it (a connection reopened since, too): the next row starts a new one.
    if (m_batch && !(m_conn.isOpen() && m_conn.inTransaction())) {
        m_batch.reset();
        m_ledger.undoOpen(NetworkRemark);
    }
    if (!m_batch) {
        ++m_batches;
        if (m_options.beforeBatch)
            m_options.beforeBatch(m_batches);
        beginBatch();
    }
    if (m_options.inBatch)
        m_options.inBatch(m_batches, m_rows + 1);
}

void BatchRun::beginBatch()
{
    // A batch starts after the file was let go of: it must still be the file the run began on.
    try {
        m_conn.followShare();
        m_hold->checkNotRestored();
        m_batch = openBatch();
        checkMark();
    } catch (const std::exception &failure) {
        // A stop, or a full disk as the mark is written, ends the run here as at a commit.
        undo(failure);
        throw;
    }
    m_rows = 0;
    if (!m_held) {
        m_holding = std::chrono::steady_clock::now();
        m_held = true;
    }
}

void BatchRun::endRow()
{
    const bool heldLong = std::chrono::steady_clock::now() - m_holding >= m_options.hold;
    if (++m_rows < m_options.batchRows && !heldLong && !m_conn.dirtyPagesPastBound())
        return;
    commitBatch(false);
    if (heldLong) {
        m_held = false;
        pause();
    }
}

void BatchRun::pause()
{
    m_conn.followShare();
    m_hold->follow();
    // Savers first; then a run waiting for its next batch gets its turn, and this one waits for it.
    letOthersIn(m_conn.share(), {ShareFile::Waiter::Save, ShareFile::Waiter::Run});
}

std::unique_ptr<Transaction> BatchRun::openBatch()
{
    using namespace std::chrono;
    // The file may be free for the moment a waiting save sleeps between its tries: the write
    // leaves it to that save rather than slip in before it.
    if (const ShareFile *share = m_conn.share())
        share->waitForWaiters({ShareFile::Waiter::Save}, steady_clock::now() + milliseconds(kPauseMs));
    struct AsRun {
        Connection &conn;
        explicit AsRun(Connection &c) : conn(c) { conn.m_waitAsRun = true; }
        ~AsRun() { conn.m_waitAsRun = false; }
    } asRun(m_conn);
    return std::make_unique<Transaction>(m_conn);
}

void BatchRun::commit()
{
    commitBatch(false);
}

void BatchRun::finish()
{
    // No batch open (the last one was full, or the run had no rows): the mark goes in a last batch
    // of its own, checked and committed as every batch is, so a file replaced meanwhile or during
    // that commit stops the run as it would at any other.
    if (!m_batch && m_mark->inFile())
        beginBatch();
    commitBatch(true);
}

void BatchRun::commitBatch(bool last)
{
    if (!m_batch)
        return;
    std::unique_ptr<Transaction> batch = std::move(m_batch);
    if (!(m_conn.isOpen() && m_conn.inTransaction())) {
        // A failure the engine answered by rolling the whole transaction back left nothing to commit.
        m_ledger.undoOpen(NetworkRemark);
        return;
    }
    try {
        if (m_options.beforeCommit)
            m_options.beforeCommit(m_batches, last);
        if (last)
            m_mark->remove();
        batch->commit();
    } catch (const std::exception &e) {
        batch.reset();   // rolled back: none of its rows is in the file
        undo(e);
        throw;
    }
    m_mark->committed();
    m_ledger.committed();
}

void BatchRun::undo(const std::exception &failure)
{
    const QString remark = failureRemark(failure);
    const auto *stop = dynamic_cast<const RunStopped *>(&failure);
    if (stop && stop->cause() == RunStopped::Cause::Restore) {
        // What the run committed went with the file replaced under it.
        m_ledger.undoAll(remark, stop->message());
        return;
    }
    m_ledger.undoOpen(remark);
    if (stop)
        m_ledger.stop(stop->message());
    stopForTheFile(failure);
}

void BatchRun::stopForTheFile(const std::exception &failure)
{
    // Every row after would meet the same full disk, or wait out the same holder row after row: the
    // run stops at once, keeping what it committed, told once.
    const auto *db = dynamic_cast<const DbError *>(&failure);
    if (db && (db->isDiskFull() || db->isHeld()))
        m_ledger.stop(personText(*db));
}

void BatchRun::settle(const std::exception &failure)
{
    const auto *stop = dynamic_cast<const RunStopped *>(&failure);
    if (stop || (m_batch && !(m_conn.isOpen() && m_conn.inTransaction()))) {
        m_batch.reset();
        undo(failure);
        return;
    }
    const auto *db = dynamic_cast<const DbError *>(&failure);
    if (m_batch && db && db->kind() == DbError::Kind::Network) {
        // The caller reopens the connection next (or, on a full disk, stops), which would take the
        // open batch back unseen: what fits is kept.
        try {
            commitBatch(false);
        } catch (const std::exception &) {
            // commitBatch undid the batch's rows.
        }
    }
    stopForTheFile(failure);
}

void BatchRun::checkMark()
{
    try {
        m_mark->check(*m_hold);
    } catch (...) {
        m_batch.reset();   // nothing of the batch is written
        throw;
    }
}

namespace {

RowFailure classify(const std::exception &error, const QString &date, std::optional<QString> &networkError)
{
    const auto *db = dynamic_cast<const DbError *>(&error);
    // A full disk is no lost connection: it stops the run (the ledger's stop), nothing is reopened.
    // What is told of the loss is the person's text, never the engine's own words.
    if (db && db->kind() == DbError::Kind::Network && !db->isDiskFull())
        networkError = personText(*db);
    return {date, failureRemark(error)};
}

} // namespace

RowEnd RunRow(BatchRun &run, Connection &conn, const QString &empid,
              const std::function<void(QString &lastDate, int &counted)> &work)
{
    RowEnd end;
    QString lastDate;
    std::exception_ptr keptThrough;
    try {
        end.counted = run.row(empid, [&] {
            int counted = 0;
            try {
                work(lastDate, counted);
            } catch (const std::exception &e) {
                // The rows before the error stay; a failure that took the whole transaction back
                // leaves no savepoint to keep them in.
                end.failure = classify(e, lastDate, end.networkError);
                if (!conn.isOpen() || !conn.inTransaction())
                    throw;
                keptThrough = std::current_exception();
            }
            return counted;
        });
    } catch (const std::exception &e) {
        if (!end.failure)
            end.failure = classify(e, lastDate, end.networkError);
        end.counted = 0;
    }
    if (keptThrough) {
        try {
            std::rethrow_exception(keptThrough);
        } catch (const std::exception &e) {
            run.settle(e);
        }
    }
    end.stopped = run.ledger().stopped();
    return end;
}

RowEnd CommitRun(BatchRun &run, bool last)
{
    RowEnd end;
    try {
        if (last)
            run.finish();
        else
            run.commit();
    } catch (const std::exception &e) {
        end.failure = classify(e, QString(), end.networkError);
    }
    end.stopped = run.ledger().stopped();
    return end;
}

} // namespace platform::db
