// Opening and closing a connection, its waits on a held file and its retry on a vanished one.
#include "platform/db/db.h"
#include "platform/db/commitguard.h"
#include "platform/db/dbdetail.h"
#include "platform/db/filelayer.h"
#include "platform/db/sharing.h"
#include "platform/files/privatefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>

namespace platform::db {

using detail::notOpen;

Connection::Connection() : m_guard(std::make_unique<detail::CommitGuard>(*this)) {}

Connection::~Connection() { close(); }

void Connection::fail(int rc) const
{
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : rc;
    // A commit found lost, or a write refused for a file replaced under it, is told so first.
    m_guard->failForTheFile(extended);
    QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        message = lockedText();
    // The engine's own words name neither the cause in the user's language nor the file.
    if ((rc & 0xff) == SQLITE_READONLY)
        message = readOnlyText(m_path);
    if ((rc & 0xff) == SQLITE_FULL)
        message = diskFullText(m_path);
    throw DbError(rc & 0xff, extended, message);
}

void Connection::openFile(const QString &path, int flags, int busyTimeoutSeconds, const char *layer)
{
    close();
    sqlite3 *db = nullptr;
    int rc = SQLITE_OK;
    {
        // Through the guard layer, the file opened is the connection's working file, which the layer
        // watches; what the connection opens through it later (attached files) it does not.
        std::optional<detail::WorkingFileOpen> working;
        if (layer == detail::guardLayerName())
            working.emplace();
        rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, layer);
    }
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int extended = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw DbError(rc & 0xff, extended, message + QStringLiteral(": ") + path);
    }
    m_db = db;
    m_path = path;
    m_timeout = busyTimeoutSeconds;
    m_cache = std::make_shared<detail::StatementCache>();
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_timeout * 1000);
}

void Connection::open(const QString &path, int busyTimeoutSeconds, bool create, Place place)
{
    // The engine would make a new file with the umask's rights, and its journal after it: the
    // file holds personal data, so it is made for the user alone before the engine opens it.
    if (create && place == Place::Local && !QFileInfo::exists(path))
        platform::files::createPrivateFile(path);
    openFile(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0),
             busyTimeoutSeconds > 0 ? busyTimeoutSeconds : 5, detail::guardLayerName());
    auto share = std::make_unique<ShareFile>(path);
    if (share->isOpen()) {
        m_share = std::move(share);
        sqlite3_busy_handler(m_db, &Connection::busyWait, this);
    }
    try {
        // Reading the schema checks that the file is a database at all.
        // No cache spill: a transaction's changed pages stay out of the file until its commit, so a
        // save or a run's batch refused for a replaced file has written nothing into it. They are
        // held in the page cache meanwhile, above its size when they are more, so a long run commits
        // its batch early once they fill its cache (dirtyPagesPastBound). Only the upgrade lets the
        // engine write them into the file before its commit, so that its memory stays flat whatever
        // the file's size; should the file be replaced meanwhile, the look after its writes finds it.
        execScript(QStringLiteral("PRAGMA foreign_keys = OFF; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; "
                                  "PRAGMA cache_spill = OFF; SELECT count(*) FROM sqlite_master;"));
        const bool rollbackJournal = journalMode() == QLatin1String("delete");
        if (place == Place::Share && !rollbackJournal)
            throw DbError(SQLITE_BUSY, SQLITE_BUSY,
                          QStringLiteral("데이터베이스 파일이 다른 프로그램에서 WAL 방식으로 열려 있어 공유 폴더에서는 쓸 수 "
                                         "없습니다: ") + path);
        m_guard->guardFile(rollbackJournal);
        // A run that goes on after the connection was opened again keeps its cache.
        if (m_runCaches > 0)
            setCacheSize(-runCacheKb());
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openCopy(const QString &path, bool readOnly, int busyTimeoutSeconds, const char *layer)
{
    openFile(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
             busyTimeoutSeconds > 0 ? busyTimeoutSeconds : 2, layer);
}

int Connection::busyWait(void *connection, int count)
{
    // The engine's own time-out sleeps these steps, then 100 ms at a time.
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int totals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
    constexpr int steps = int(std::size(delays));
    auto *conn = static_cast<Connection *>(connection);
    conn->followShare();
    if (conn->m_waitAsRun)
        return conn->runWait(count);
    const int timeout = conn->m_timeout * 1000;
    int delay = delays[std::min(count, steps - 1)];
    const int prior = count < steps ? totals[count] : totals[steps - 1] + delay * (count - (steps - 1));
    if (prior + delay > timeout) {
        delay = timeout - prior;
        if (delay <= 0)
            return 0;
    }
    if (conn->m_waitUntil) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*conn->m_waitUntil - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return 0;
        delay = int(std::min<qint64>(delay, left.count()));
    }
    if (!conn->m_waiting && conn->m_share) {
        conn->m_share->setWaiting(true);
        conn->m_waiting = true;
    }
    sqlite3_sleep(delay);
    return 1;
}

int Connection::runWait(int count)
{
    using namespace std::chrono;
    // Short steps: the run that holds the file waits for this one to get in before it goes on.
    constexpr milliseconds step(10);
    const auto now = steady_clock::now();
    if (count == 0)
        m_waitSince = now;
    auto deadline = m_waitSince + seconds(m_timeout);
    if (m_waitUntil)
        deadline = std::min(deadline, *m_waitUntil);
    if (now >= deadline)
        return 0;
    if (!m_waiting && m_share) {
        m_share->setWaiting(true, ShareFile::Waiter::Run);
        m_waiting = true;
    }
    std::this_thread::sleep_for(std::min<steady_clock::duration>(step, deadline - now));
    while (m_share && m_share->othersWaiting(ShareFile::Waiter::Save) && steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(5));
    return 1;
}

template <class Again>
int Connection::pastVanishedFile(int rc, bool inTransaction, Again &&again)
{
    // The engine took back what it did and nothing else: the transaction it ran in is still open,
    // or it ran in none. The whole of it is bounded by one wait, which the engine's busy handling
    // within each try cannot start anew.
    if ((rc & 0xff) != SQLITE_CANTOPEN)
        return rc;
    const bool outermost = !m_waitUntil;
    if (outermost)
        m_waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeout);
    const auto ended = qScopeGuard([&] {
        if (outermost)
            m_waitUntil.reset();
    });
    for (int count = 0; (rc & 0xff) == SQLITE_CANTOPEN && sqlite3_system_errno(m_db) == ENOENT &&
                        inTransaction != bool(sqlite3_get_autocommit(m_db));
         ++count) {
        if (!busyWait(this, count))
            break;
        rc = again();
    }
    return rc;
}

int Connection::stepStatement(sqlite3_stmt *stmt)
{
    // A file missing as it is opened is met at a statement's first step (a lock taken, a journal
    // looked at or made), in a transaction of the connection or in none.
    const bool first = !sqlite3_stmt_busy(stmt);
    const bool inTransaction = !sqlite3_get_autocommit(m_db);
    const int rc = sqlite3_step(stmt);
    if ((rc & 0xff) != SQLITE_CANTOPEN || !first) [[likely]]
        return rc;
    return pastVanishedFile(rc, inTransaction, [stmt] {
        sqlite3_reset(stmt);
        return sqlite3_step(stmt);
    });
}

int Connection::prepareStatement(const char *sql, int bytes, sqlite3_stmt **stmt, const char **tail)
{
    const bool inTransaction = !sqlite3_get_autocommit(m_db);
    const int rc = sqlite3_prepare_v2(m_db, sql, bytes, stmt, tail);
    if ((rc & 0xff) != SQLITE_CANTOPEN) [[likely]]
        return rc;
    // Reading the schema, the engine met the file missing.
    const int again = pastVanishedFile(rc, inTransaction, [&] { return sqlite3_prepare_v2(m_db, sql, bytes, stmt, tail); });
    stopWaiting();
    return again;
}

void Connection::doneWaiting()
{
    m_waiting = false;
    if (m_share)
        m_share->setWaiting(false);
}

void Connection::followShare()
{
    if (m_share)
        m_share->followPath();   // one that cannot be opened is no worse than the deleted one
}

void Connection::close()
{
    if (m_cache) {
        // Statements still in use are finalized when their holders are done with them.
        m_cache->open = false;
        m_cache->clear();
        m_cache.reset();
    }
    if (m_db) {
        // The file may outlive the connection (a statement still held): its watch tells it nothing.
        if (detail::FileWatch *watch = detail::fileWatchOf(m_db)) {
            watch->lost = nullptr;
            watch->seam = nullptr;
        }
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_share.reset();
    m_schemaCheck.stop();
    m_waiting = false;
    m_guard->closed();
}

void Connection::setReopen(std::function<void()> reopen) { m_reopen = std::move(reopen); }

bool Connection::mustReopen() const { return m_guard->mustReopen(); }

void Connection::setWriteSeam(std::function<void(WriteStep step, int n)> seam)
{
    m_guard->setWriteSeam(std::move(seam));
}

void Connection::setShareRoad(bool on, bool sizesRemembered) { m_guard->setShareRoad(on, sizesRemembered); }

void Connection::reopenFile()
{
    // A statement still reading the file open goes on with it; the next one after it opens anew.
    for (sqlite3_stmt *st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st))
        if (sqlite3_stmt_busy(st))
            return;
    struct Reopening {
        bool &flag;
        explicit Reopening(bool &f) : flag(f) { flag = true; }
        ~Reopening() { flag = false; }
    } reopening(m_reopening);
    const std::function<void()> reopen = m_reopen;
    reopen();
    if (!m_db)
        throw notOpen();
}

} // namespace platform::db
