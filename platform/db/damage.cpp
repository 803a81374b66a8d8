// The checks that find a damaged file (the start's short one, the whole one, a hot journal played
// back first) and the mark beside the file that remembers what they found.
#include "platform/db/damage.h"

#include "platform/db/db.h"
#include "platform/db/filelayer.h"
#include "platform/db/sharing.h"
#include "platform/files/replacingfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

#include <sqlite3.h>

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform::db {

namespace {

// The most lines of an engine's finding kept: the first ones say what is broken.
constexpr int kFindingLines = 5;

// ---- The layer the start's own long steps read and write the file through ----------------------
// Counts the pages the engine reads from and writes into (or cuts off) the main file of a
// connection opened through it while a PageTally lives on the opening thread, telling the tally
// after each. Every other file and call goes to the engine's default layer untouched.

struct PageTally {
    std::atomic<long long> reads{0};
    std::atomic<long long> writes{0};
    std::function<void()> step;   // after each page read or written, on the engine's thread
};

thread_local PageTally *t_tally = nullptr;

// The tally of the steps of the connections opened on this thread while it lives.
class Tallied {
public:
    explicit Tallied(PageTally &tally) : m_before(std::exchange(t_tally, &tally)) {}
    ~Tallied() { t_tally = m_before; }
    Tallied(const Tallied &) = delete;
    Tallied &operator=(const Tallied &) = delete;

private:
    PageTally *m_before;
};

struct CountedFile {
    sqlite3_file base;   // first, as the engine sees it
    sqlite3_file *real;  // the engine's own file object, in the room after this one
    PageTally *tally;
};
constexpr int kCountedOffset = int((sizeof(CountedFile) + 7) / 8 * 8);
sqlite3_vfs *rootNow() { return detail::rootLayer(); }

sqlite3_file *realOf(sqlite3_file *f) { return reinterpret_cast<CountedFile *>(f)->real; }

void told(sqlite3_file *f, std::atomic<long long> PageTally::*count)
{
    if (PageTally *tally = reinterpret_cast<CountedFile *>(f)->tally) {
        ++(tally->*count);
        if (tally->step)
            tally->step();
    }
}

int countedClose(sqlite3_file *f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int countedRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    const int rc = realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
    told(f, &PageTally::reads);
    return rc;
}
int countedWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    const int rc = realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
    told(f, &PageTally::writes);
    return rc;
}
int countedTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    const int rc = realOf(f)->pMethods->xTruncate(realOf(f), size);
    told(f, &PageTally::writes);
    return rc;
}
int countedSync(sqlite3_file *f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int countedFileSize(sqlite3_file *f, sqlite3_int64 *size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int countedLock(sqlite3_file *f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int countedUnlock(sqlite3_file *f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int countedReserved(sqlite3_file *f, int *out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int countedControl(sqlite3_file *f, int op, void *arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int countedSectorSize(sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int countedCharacteristics(sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int countedShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int countedShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void countedShmBarrier(sqlite3_file *f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int countedShmUnmap(sqlite3_file *f, int remove) { return realOf(f)->pMethods->xShmUnmap(realOf(f), remove); }
int countedFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int countedUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *at)
{
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, at);
}

// The methods as far as the engine's own file has them (its version, 1 to 3).
const sqlite3_io_methods kCountedMethods[3] = {
    {1, countedClose, countedRead, countedWrite, countedTruncate, countedSync, countedFileSize, countedLock,
     countedUnlock, countedReserved, countedControl, countedSectorSize, countedCharacteristics, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr},
    {2, countedClose, countedRead, countedWrite, countedTruncate, countedSync, countedFileSize, countedLock,
     countedUnlock, countedReserved, countedControl, countedSectorSize, countedCharacteristics, countedShmMap,
     countedShmLock, countedShmBarrier, countedShmUnmap, nullptr, nullptr},
    {3, countedClose, countedRead, countedWrite, countedTruncate, countedSync, countedFileSize, countedLock,
     countedUnlock, countedReserved, countedControl, countedSectorSize, countedCharacteristics, countedShmMap,
     countedShmLock, countedShmBarrier, countedShmUnmap, countedFetch, countedUnfetch},
};

int countedOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *out)
{
    sqlite3_vfs *root = rootNow();
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !t_tally)
        return root->xOpen(root, name, file, flags, out);
    auto *counted = reinterpret_cast<CountedFile *>(file);
    counted->base.pMethods = nullptr;
    counted->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + kCountedOffset);
    counted->real->pMethods = nullptr;
    counted->tally = t_tally;
    const int rc = root->xOpen(root, name, counted->real, flags, out);
    if (rc != SQLITE_OK || !counted->real->pMethods) {
        if (counted->real->pMethods)
            counted->real->pMethods->xClose(counted->real);
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    counted->base.pMethods = &kCountedMethods[std::clamp(counted->real->pMethods->iVersion, 1, 3) - 1];
    return SQLITE_OK;
}

int countedDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    sqlite3_vfs *root = rootNow();
    return root->xDelete(root, name, syncDir);
}

int countedAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    sqlite3_vfs *root = rootNow();
    return root->xAccess(root, name, flags, out);
}
int countedFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    sqlite3_vfs *root = rootNow();
    return root->xFullPathname(root, name, size, out);
}

// The layer's name, registered on first use (never as the default).
const char *countingLayer()
{
    static sqlite3_vfs vfs;
    static sqlite3_vfs *const layer = detail::registerLayer(vfs, "horalux-counted", kCountedOffset, countedOpen,
                                                            countedDelete, countedAccess, countedFullPathname);
    return layer->zName;
}

FileCheck failed(const DbError &e)
{
    // A file the engine cannot read as a database at all is told by the open as before; a busy or
    // missing file cannot be judged now.
    if (e.code() == SQLITE_CORRUPT)
        return {FileCheck::State::Damaged, e.message()};
    return {FileCheck::State::Unknown, personText(e)};
}

// The page cache a whole check reads with. The indexes' part looks each row's entries up all over
// the file, and with the engine's default cache (2 MB) most lookups read the file again: on a
// year's file (400 MB) 16 MB spares four fifths of the reads (a third of the time on the local disk,
// more on a share, where every read crosses the network), and a larger one spares little more.
constexpr int kWholeCheckCacheKb = 16 * 1024;

// The whole check's page cache, freed, handed back to the system. Its pages were taken among the
// program's other blocks, so most of them lie between blocks still in use, where the C library
// keeps them: without this a start after a journal went on holding some 3 to 7 MB of the 16 MB.
void handBackCheckCache()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// What a part of the whole check found: whole, or damaged with the engine's first words. Throws
// DbError.
FileCheck checkPart(Connection &conn, const QString &sql, const QVariant &table = QVariant())
{
    QStringList lines;
    for (const Row &row : table.isNull() ? conn.rows(sql) : conn.rows(sql, {table}))
        lines << row.value(0).toString();
    if (lines == QStringList{QStringLiteral("ok")})
        return {FileCheck::State::Whole, QString()};
    return {FileCheck::State::Damaged, lines.mid(0, kFindingLines).join(QLatin1Char('\n'))};
}

// The pages the whole check is expected to read of a file of pages: the structure part reads every
// page once; what its cache cannot keep, each table's part reads again, its table's and its
// indexes' pages, and once more as it looks every row up in the indexes.
long long expectedReads(long long pages, long long cachePages)
{
    return pages + 2 * std::max<long long>(0, pages - cachePages);
}

// How far the whole check has come, in pages: those the engine read of the file against those it
// is expected to read, told as they are read, so that the figure moves with the reads, which are
// most of the check's time (above all on a share). Where the check reads more than expected, the
// end is put a tenth further than what was read, so that the figure keeps moving and never reaches
// its end before the check does.
class PagesChecked {
public:
    PagesChecked(const CheckProgress &progress, long long expected)
        : m_progress(progress), m_total(std::max<long long>(1, expected))
    {
    }
    void read(long long pages)
    {
        if (!m_progress || pages == m_told)
            return;
        if (pages >= m_total - m_total / 10)
            m_total = pages + pages / 9 + 1;
        m_told = pages;
        m_progress(int(std::min<long long>(pages, INT_MAX - 1)), int(std::min<long long>(m_total, INT_MAX)));
    }
    void done()
    {
        if (m_progress)
            m_progress(int(std::min<long long>(m_total, INT_MAX)), int(std::min<long long>(m_total, INT_MAX)));
    }

private:
    const CheckProgress &m_progress;
    long long m_total;
    long long m_told = -1;
};

// The engine's whole check (integrity_check) in the parts it is made of, each stopping the check
// where it finds damage: the whole file's structure (quick_check: every page of every table and
// index, the free pages, no page used twice nor left out), then each table with its indexes (every
// row's entries found in each index and no other entry there, the table's constraints). A check of
// one table alone leaves out the pages of the others: the structure part covers them. With tally
// (the connection opened through the counting layer), how far it is is told by the pages read.
FileCheck checkWhole(Connection &conn, const CheckProgress &progress, PageTally *tally = nullptr)
{
    try {
        const QVariant cache = conn.scalar(QStringLiteral("PRAGMA cache_size"));
        conn.execScript(QStringLiteral("PRAGMA cache_size = -%1").arg(kWholeCheckCacheKb));
        // The connection's own cache again, whatever the check found or met (a busy file, damage
        // the engine throws on).
        const auto cacheBack = qScopeGuard([&conn, cache] {
            try {
                conn.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(cache.toLongLong()));
            } catch (const DbError &) {
            }
        });
        QStringList tables;
        for (const Row &row : conn.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")))
            tables << row.value(0).toString();
        const long long pageSize = std::max<long long>(512, conn.scalar(QStringLiteral("PRAGMA page_size")).toLongLong());
        PagesChecked checked(progress, expectedReads(conn.scalar(QStringLiteral("PRAGMA page_count")).toLongLong(),
                                                     kWholeCheckCacheKb * 1024LL / pageSize));
        checked.read(0);
        if (tally) {
            const long long before = tally->reads;
            tally->step = [&checked, tally, before] { checked.read(tally->reads - before); };
        }
        const auto untold = qScopeGuard([tally] {
            if (tally)
                tally->step = nullptr;
        });
        FileCheck found = checkPart(conn, QStringLiteral("PRAGMA quick_check"));
        for (qsizetype i = 0; found.whole() && i < tables.size(); ++i)
            found = checkPart(conn, QStringLiteral("SELECT * FROM pragma_integrity_check(?1)"), tables[i]);
        if (found.whole())
            checked.done();
        return found;
    } catch (const DbError &e) {
        return failed(e);
    }
}

// Stopped at the budget before a fault was found: what was checked is whole.
FileCheck partial()
{
    FileCheck check{FileCheck::State::Whole, QString()};
    check.partial = true;
    return check;
}

} // namespace

FileCheck startCheck(const QString &path, std::chrono::milliseconds budget, const CheckClock &clock)
{
    using Steady = std::chrono::steady_clock;
    const CheckClock now = clock ? clock : CheckClock([] { return Steady::now(); });
    // The budget counts from the call: the open and the close are part of what the start waits
    // for. The engine is stopped at two thirds of it: on a machine whose cores are all busy the
    // watch and the close may wait that long for their turn.
    const auto stopAfter = budget * 2 / 3;
    const Steady::time_point stopAt = now() + stopAfter;
    const Steady::time_point wakeAt = Steady::now() + stopAfter;
    if (!QFileInfo(path).isFile())
        return {FileCheck::State::Unknown, QString()};
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const int rc = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
        const QString words = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        return failed(DbError(rc & 0xff, rc, words + QStringLiteral(": ") + path));
    }
    const auto closeWith = [db](FileCheck check) {
        sqlite3_close_v2(db);
        return check;
    };
    // A file another program holds whole is not waited for past the budget either.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(stopAt - now());
    sqlite3_busy_timeout(db, int(std::max<qint64>(0, left.count())));

    // Two stops, either of which ends the check at the budget: the engine asks between its steps
    // whether the time is up (the progress handler), and a watch interrupts it from outside when
    // the time is up, for a step that does not come back to ask (a long read, a page check).
    struct Watch {
        const CheckClock *now;
        Steady::time_point stopAt;
        std::atomic<bool> stopped{false};
    } watch{&now, stopAt};
    sqlite3_progress_handler(
        db, 200,
        [](void *data) {
            auto *w = static_cast<Watch *>(data);
            if ((*w->now)() <= w->stopAt)
                return 0;
            w->stopped = true;
            return 1;
        },
        &watch);
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread watcher([&] {
        std::unique_lock<std::mutex> held(lock);
        if (done.wait_until(held, wakeAt, [&] { return finished; }))
            return;
        watch.stopped = true;
        // The engine forgets an interrupt that comes while no statement runs: it is repeated
        // until the check has ended.
        while (!finished) {
            sqlite3_interrupt(db);
            done.wait_for(held, std::chrono::microseconds(500), [&] { return finished; });
        }
    });

    QStringList lines;
    int rc = SQLITE_OK;
    sqlite3_stmt *statement = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    const int failure = sqlite3_extended_errcode(db);
    const QString words = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    {
        const std::lock_guard<std::mutex> held(lock);
        finished = true;
    }
    done.notify_one();
    watcher.join();

    if (rc == SQLITE_DONE && lines == QStringList{QStringLiteral("ok")})
        return closeWith({FileCheck::State::Whole, QString()});
    if (rc == SQLITE_DONE && !lines.isEmpty())
        return closeWith({FileCheck::State::Damaged, lines.mid(0, kFindingLines).join(QLatin1Char('\n'))});
    // Out of time before a fault was found: the part checked is whole.
    if (watch.stopped && (failure & 0xff) == SQLITE_INTERRUPT)
        return closeWith(partial());
    return closeWith(failed(DbError(failure & 0xff, failure, words + QStringLiteral(": ") + path)));
}

namespace {

// Whether the journal at path may be hot, by what it shows as the engine's own layer reads it:
// there, not empty, and its first byte written (a transaction under way keeps its header zeroed
// until the journal is synced). One that cannot be opened counts, as the engine counts it, but for
// one missing as it is opened: the journal of another PC's commit, which a share's client still
// shows for a moment after that commit deleted it.
bool journalWritten(const QString &path)
{
    sqlite3_vfs *layer = sqlite3_vfs_find(nullptr);
    QByteArray name = QFile::encodeName(path);
    name.append('\0');   // as the engine hands its layer a name: its parameters follow, none here
    int exists = 0;
    if (layer->xAccess(layer, name.constData(), SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists)
        return false;
    std::vector<char> room(std::size_t(layer->szOsFile) + 8);
    auto *file = reinterpret_cast<sqlite3_file *>(room.data());
    int opened = 0;
    errno = 0;
    const int rc = layer->xOpen(layer, name.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_JOURNAL, &opened);
    const int error = errno;
    if (rc != SQLITE_OK || !file->pMethods) {
        if (file->pMethods)
            file->pMethods->xClose(file);
        return error != ENOENT;
    }
    sqlite3_int64 size = 0;
    char first = 0;
    const bool written = file->pMethods->xFileSize(file, &size) != SQLITE_OK
                         || (size > 0 && (file->pMethods->xRead(file, &first, 1, 0) != SQLITE_OK || first != 0));
    file->pMethods->xClose(file);
    return written;
}

// The page size the header of the database file at path gives; 4096 when it cannot be read.
int pageSizeOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 4096;
    const QByteArray header = file.read(18);
    if (header.size() < 18)
        return 4096;
    const int size = (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
    return size == 1 ? 65536 : size >= 512 ? size : 4096;
}

// Whether a program holds the write lock of the database file open on db (a transaction under
// way, on this PC or another), as the engine's file layer tells it; false when it cannot tell.
bool writeLockHeld(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    int reserved = 0;
    return file->pMethods->xCheckReservedLock(file, &reserved) == SQLITE_OK && reserved != 0;
}

// The rollback journal of the database at path where the engine keeps it, as the engine names it:
// beside the file the name leads to, which for a name that is a link is the link's target.
QString engineJournal(const QString &path) { return engineFileName(path) + QStringLiteral("-journal"); }

} // namespace

JournalRollback rollBackHotJournal(const QString &path, std::chrono::milliseconds wait, const CheckProgress &progress)
{
    using Steady = std::chrono::steady_clock;
    const Steady::time_point until = Steady::now() + wait;
    if (!QFileInfo(path).isFile())
        return {};
    const QString journal = engineJournal(path);
    if (!journalWritten(journal))
        return {};
    // Opened through the counting layer: the pages written into the file tell how far a playback
    // is, and that there was one: taking the write lock and giving it back writes nothing else.
    PageTally tally;
    const Tallied counting(tally);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        countingLayer())
        != SQLITE_OK) {
        const QString words = db ? QString::fromUtf8(sqlite3_errmsg(db)) : resultText(SQLITE_CANTOPEN);
        sqlite3_close_v2(db);
        return {JournalRollback::State::Held, words};
    }
    // The journal of another program's transaction under way is its own, not a hot one.
    if (writeLockHeld(db)) {
        sqlite3_close_v2(db);
        return {};
    }
    // How far a playback is: the pages written into the file of those the journal holds (each with
    // its page number and checksum).
    const long long records =
        std::max<long long>(1, QFileInfo(journal).size() / (pageSizeOf(path) + 8));
    if (progress) {
        progress(0, int(std::min<long long>(records, INT_MAX)));
        tally.step = [&] {
            const long long written = std::min<long long>(tally.writes, records - 1);
            progress(int(std::min<long long>(written, INT_MAX - 1)), int(std::min<long long>(records, INT_MAX)));
        };
    }
    // The lock is waited for within wait all told, on the steady clock: a journal missing as the
    // engine opens it (another PC's commit deleted it, a share's client still shows it) is tried
    // again until then, each try's busy wait given only what is left.
    int rc = SQLITE_OK;
    for (int tries = 0;; ++tries) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Steady::now());
        sqlite3_busy_timeout(db, int(std::clamp<qint64>(left.count(), 0, std::numeric_limits<int>::max())));
        rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK || tally.writes > 0 || (rc & 0xff) != SQLITE_CANTOPEN
            || sqlite3_system_errno(db) != ENOENT || left.count() <= 0)
            break;
        const auto step = std::chrono::milliseconds(std::min(100, 5 << std::min(tries, 5)));
        std::this_thread::sleep_for(std::min<Steady::duration>(step, until - Steady::now()));
    }
    const QString words = QString::fromUtf8(sqlite3_errmsg(db));
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    tally.step = nullptr;
    sqlite3_close_v2(db);
    // Played back here, under the write lock: the engine wrote the journal's pages into the file.
    if (tally.writes > 0) {
        if (progress)
            progress(int(std::min<long long>(records, INT_MAX)), int(std::min<long long>(records, INT_MAX)));
        return {JournalRollback::State::RolledBack, QString()};
    }
    // Granted with nothing played back (the journal gone meanwhile, or one that held no page), or not
    // granted and the journal gone meanwhile: it was the journal of a commit that has ended (or
    // another program played it back, which judges what it made of the file).
    if (rc == SQLITE_OK || !journalWritten(journal))
        return {};
    return {JournalRollback::State::Held, words};
}

FileCheck wholeCheck(const QString &path, const CheckProgress &progress)
{
    if (!QFileInfo(path).isFile())
        return {FileCheck::State::Unknown, QString()};
    // After the connection has closed and freed its cache.
    const auto handBack = qScopeGuard(handBackCheckCache);
    try {
        // Read through the counting layer, which tells how far the check is by the pages read.
        PageTally tally;
        const Tallied counting(tally);
        Connection conn;
        conn.openCopy(path, true, 2, countingLayer());
        return checkWhole(conn, progress, &tally);
    } catch (const DbError &e) {
        return failed(e);
    }
}

FileCheck wholeCheck(Connection &conn, const CheckProgress &progress)
{
    const FileCheck found = checkWhole(conn, progress);
    handBackCheckCache();
    return found;
}

QString damageMarkPath(const QString &dbPath) { return engineFileName(dbPath) + QStringLiteral(".damaged"); }

std::optional<QString> damageMark(const QString &dbPath)
{
    const QString path = damageMarkPath(dbPath);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
        return std::nullopt;
    // Anything at the name counts: a mark this user cannot read (another user's, a folder, a pipe
    // that would never answer) is a mark whose words are not known, never no mark.
    QFile mark(path);
    if (!S_ISREG(st.st_mode) || !mark.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(mark.read(8192)).trimmed();
}

namespace {

const QString WhenKey = QStringLiteral("when: ");
const QString FileKey = QStringLiteral("file: ");
const QString BackupKey = QStringLiteral("backup: ");
const QString SuspectKey = QStringLiteral("suspect: ");
const QString WritingKey = QStringLiteral("writing: ");

// The size and the modification time (to the nanosecond) of a file, which every write changes;
// empty when the file cannot be looked at.
QString fileStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return QStringLiteral("%1 %2.%3").arg(qint64(st.st_size)).arg(qint64(st.st_mtim.tv_sec)).arg(qint64(st.st_mtim.tv_nsec));
}

QStringList markLines(const QString &dbPath)
{
    const std::optional<QString> mark = damageMark(dbPath);
    return mark ? mark->split(QLatin1Char('\n')) : QStringList();
}

QString markValue(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines)
        if (line.startsWith(key))
            return line.mid(key.size());
    return QString();
}

bool writeMark(const QString &dbPath, const QStringList &lines)
{
    platform::files::ReplacingFile mark(damageMarkPath(dbPath));
    return mark.open() && mark.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) && mark.commit();
}

} // namespace

bool markDamaged(const QString &dbPath, const QString &finding)
{
    return writeMark(dbPath, {WhenKey + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                              FileKey + fileStamp(dbPath), finding});
}

bool markSuspect(const QString &dbPath, const QString &why, const QString &writing)
{
    // One line each: a title never breaks the mark's lines.
    const QString what = writing.simplified();
    QStringList lines{WhenKey + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                      FileKey + fileStamp(dbPath), SuspectKey + QStringLiteral("yes")};
    if (!what.isEmpty())
        lines << WritingKey + what;
    return writeMark(dbPath, lines << why);
}

bool damageMarkSuspect(const QString &dbPath) { return markValue(markLines(dbPath), SuspectKey) == QStringLiteral("yes"); }

SuspectWrite suspectWrite(const QString &dbPath)
{
    const QStringList lines = markLines(dbPath);
    return {markValue(lines, WhenKey), markValue(lines, WritingKey)};
}

bool damagedFileUnchanged(const QString &dbPath)
{
    const QString stamp = markValue(markLines(dbPath), FileKey);
    return !stamp.isEmpty() && stamp == fileStamp(dbPath);
}

bool noteWholeBackups(const QString &dbPath, const QStringList &backups)
{
    QStringList lines = markLines(dbPath);
    if (lines.isEmpty())
        return false;
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString &line) { return line.startsWith(BackupKey); }),
                lines.end());
    QStringList noted;
    for (const QString &backup : backups)
        noted << BackupKey + fileStamp(backup) + QLatin1Char(' ') + backup;
    for (qsizetype at = std::min<qsizetype>(2, lines.size()); const QString &line : noted)
        lines.insert(at++, line);
    return writeMark(dbPath, lines);
}

QStringList notedWholeBackups(const QString &dbPath)
{
    QStringList out;
    for (const QString &line : markLines(dbPath)) {
        if (!line.startsWith(BackupKey))
            continue;
        // "<size> <time> <path>": the path is the rest after the stamp's two parts.
        const QString noted = line.mid(BackupKey.size());
        const qsizetype first = noted.indexOf(QLatin1Char(' '));
        const qsizetype second = first < 0 ? -1 : noted.indexOf(QLatin1Char(' '), first + 1);
        if (second < 0)
            continue;
        const QString path = noted.mid(second + 1);
        if (fileStamp(path) == noted.left(second))
            out << path;
    }
    return out;
}

bool clearDamageMark(const QString &dbPath)
{
    const QString path = damageMarkPath(dbPath);
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace platform::db
