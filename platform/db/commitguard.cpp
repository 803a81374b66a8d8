// The connection's guard of a commit: a commit goes only into the file its transaction began in,
// and one whose writes did not all go into the file at the name is never told done. The file layer
// under the engine (filelayer.h) watches the file; this is the connection's policy on top of it.
#include "platform/db/commitguard.h"

#include "platform/db/damage.h"
#include "platform/db/filelayer.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <sys/stat.h>

#include <cstring>
#include <utility>

namespace platform::db::detail {

namespace {

// The engine's open file of the main database, to read what the engine itself reads and writes.
sqlite3_file *engineFile(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return nullptr;
    return file;
}

// The file's header as the engine's open file holds it; false when it cannot be read. A new file
// shorter than the header reads as zeros (a short read), at the transaction's start and its commit
// alike.
bool readHeader(sqlite3 *db, unsigned char (&header)[100])
{
    std::memset(header, 0, sizeof header);
    sqlite3_file *file = engineFile(db);
    const int rc = file ? file->pMethods->xRead(file, header, int(sizeof header), 0) : SQLITE_ERROR;
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

} // namespace

AtPath CommitGuard::fileAtName(long long &size) const
{
    // Through the layer's watch: a link at the name looked at as well, and afresh on a share.
    if (const FileWatch *watch = m_conn.m_db ? fileWatchOf(m_conn.m_db) : nullptr)
        return namedFileAt(*watch, size);
    return fileAt(m_guardPath, m_device, m_inode, size);
}

void CommitGuard::guardFile(bool checkHeader)
{
    m_checkHeader = checkHeader;
    m_guarded = false;
    m_baseline.taken = false;
    m_replaced = false;
    // The file the engine opened is the one at the path as long as the engine sees it unmoved
    // after the path was looked at.
    // Looked at by its whole name as given, a link followed as it stands at each look: a change of
    // the working folder leaves it the same file, and a file put in place of the link is another.
    m_guardPath = QFile::encodeName(QFileInfo(m_conn.m_path).absoluteFilePath());
    struct stat st;
    int moved = 0;
    if (::stat(m_guardPath.constData(), &st) != 0 ||
        sqlite3_file_control(m_conn.m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved ||
        !engineFile(m_conn.m_db))
        return;
    m_device = std::uint64_t(st.st_dev);
    m_inode = std::uint64_t(st.st_ino);
    m_guarded = true;
    sqlite3_commit_hook(m_conn.m_db, &CommitGuard::onCommit, this);
    sqlite3_rollback_hook(m_conn.m_db, &CommitGuard::onRollback, this);
    sqlite3_update_hook(m_conn.m_db, &CommitGuard::onRowChange, this);
    if (FileWatch *watch = fileWatchOf(m_conn.m_db)) {
        watchName(*watch, m_guardPath);
        watch->lost = [this](const QString &why) { commitLost(why); };
        watch->seam = m_writeSeam;
        watch->shareRoad = watch->shareRoad || m_shareRoad;
        watch->sizesRemembered = m_shareRoad && m_sizesRemembered;
    }
}

void CommitGuard::closed()
{
    m_guarded = false;
    m_baseline.taken = false;
    m_replaced = false;
    m_mustReopen = false;
    m_lostCommit = false;
}

void CommitGuard::setWriteSeam(std::function<void(WriteStep step, int n)> seam)
{
    m_writeSeam = std::move(seam);
    if (FileWatch *watch = m_conn.m_db ? fileWatchOf(m_conn.m_db) : nullptr)
        watch->seam = m_writeSeam;
}

void CommitGuard::setShareRoad(bool on, bool sizesRemembered)
{
    m_shareRoad = on;
    m_sizesRemembered = sizesRemembered;
    if (FileWatch *watch = m_conn.m_db ? fileWatchOf(m_conn.m_db) : nullptr; watch && on) {
        watch->shareRoad = true;
        watch->sizesRemembered = sizesRemembered;
    }
}

void CommitGuard::commitLost(const QString &why)
{
    m_lostCommit = true;
    m_mustReopen = true;
    // Every program on every PC checks the file whole before it writes into it again.
    m_suspicionUnkept =
        !markSuspect(m_conn.m_path, why, m_conn.m_writing.isEmpty() ? SaveWriting : m_conn.m_writing);
}

bool CommitGuard::beginWrite()
{
    m_baseline.taken = false;
    m_replaced = false;
    if (m_mustReopen)
        return false;
    if (!m_guarded)
        return true;
    long long size = 0;
    switch (fileAtName(size)) {
    case AtPath::Other:
        return false;
    case AtPath::Unknown:
        return true;   // the engine's own access fails as well, or the commit's check tells
    case AtPath::Same:
        break;
    }
    m_baseline.size = size;
    const FileWatch *watch = fileWatchOf(m_conn.m_db);
    // Under the write lock the layer holds the file as the transaction read it (its size and
    // header, read through to the file); without the layer's watch (the write-ahead log takes no
    // write lock on the file) the header is read now, through the engine's own file.
    m_baseline.headerRead = !(watch && watch->armed) && m_checkHeader && readHeader(m_conn.m_db, m_baseline.header);
    m_baseline.taken = true;
    return true;
}

bool CommitGuard::fileReplaced() const
{
    if (!m_guarded || !m_conn.m_db)
        return false;
    long long size = 0;
    switch (fileAtName(size)) {
    case AtPath::Other:
        return true;
    case AtPath::Unknown:
        return false;
    case AtPath::Same:
        break;
    }
    if (!m_baseline.taken)
        return false;
    FileWatch *watch = fileWatchOf(m_conn.m_db);
    // The file as the transaction read it (or as our writes left it: the pages the upgrade lets
    // spill before its commit), judged by its content: another program wrote it, which only a copy
    // over it does while the transaction holds the write lock.
    if (watch && watch->armed)
        return changedByOthers(*watch);
    if (size != m_baseline.size)
        return true;
    if (!m_baseline.headerRead)
        return false;
    unsigned char header[sizeof m_baseline.header];
    return readHeader(m_conn.m_db, header) && std::memcmp(header, m_baseline.header, sizeof header) != 0;
}

bool CommitGuard::changedUnderTheEngine() const
{
    if (!m_guarded || !m_conn.m_db)
        return false;
    long long size = 0;
    if (fileAtName(size) == AtPath::Other)
        return true;
    const FileWatch *watch = fileWatchOf(m_conn.m_db);
    return watch && engineSawAnotherFile(*watch);
}

bool CommitGuard::otherFileAtName() const
{
    if (!m_guarded)
        return false;
    // Nothing at the name is no file to open instead: the connection goes on with its own.
    const FileState at = fileStateAt(m_guardPath);
    return at.exists && (at.device != m_device || at.inode != m_inode);
}

int CommitGuard::onCommit(void *guard)
{
    auto *self = static_cast<CommitGuard *>(guard);
    self->m_replaced = self->m_mustReopen || self->fileReplaced();
    self->m_baseline.taken = false;
    // Non-zero turns the commit into a rollback; the statement then fails and fail() tells why.
    return self->m_replaced ? 1 : 0;
}

void CommitGuard::onRollback(void *guard)
{
    auto *self = static_cast<CommitGuard *>(guard);
    // A transaction the engine rolled back for a failure the replaced file caused (a page that is
    // not what the engine expects) is told as a replaced file.
    if (self->m_baseline.taken && self->fileReplaced())
        self->m_replaced = true;
    self->m_baseline.taken = false;
}

void CommitGuard::onRowChange(void *guard, int, const char *, const char *, long long)
{
    // A statement outside a Transaction changes its first row: its write transaction began with it.
    auto *self = static_cast<CommitGuard *>(guard);
    if (!self->m_baseline.taken)
        self->beginWrite();
}

void CommitGuard::failForTheFile(int extendedCode)
{
    // A commit the look after its writes found lost is told so, whatever the statement's own end.
    if (m_lostCommit)
        failLostCommit();
    // A commit refused by the guard, the engine's own refusal of a write into a moved file, and
    // any failure of a write transaction into a file replaced under it (the pages it read were
    // another file's, or none: a schema read from a copy half made names no table) are one
    // refusal, whichever statement of the transaction meets it; a row's refusal by a constraint
    // too, as it was judged on pages of another file.
    if (std::exchange(m_replaced, false) || extendedCode == SQLITE_READONLY_DBMOVED ||
        (m_baseline.taken && fileReplaced()))
        failReplaced();
}

void CommitGuard::failReplaced()
{
    m_replaced = false;
    long long size = 0;
    if (m_guarded && fileAtName(size) == AtPath::Other)
        m_mustReopen = true;
    // A run's work went with the file replaced under it: it stops as for a restore.
    if (m_conn.m_runs > 0)
        throw RunStopped(restoredRunText());
    throw DbError(SQLITE_IOERR, SQLITE_READONLY_DBMOVED, replacedFileText(m_conn.m_path));
}

void CommitGuard::failLostCommit()
{
    m_lostCommit = false;
    m_replaced = false;
    // Unremembered, the next start would not check the file before it writes: the person must.
    const QString unkept = std::exchange(m_suspicionUnkept, false)
                               ? QStringLiteral(" 이 사실을 데이터 파일 옆에 기록하지 못하였습니다: %1 프로그램을 다시 "
                                                "시작하기 전에 데이터 파일을 검사 하십시오.")
                                     .arg(damageMarkPath(m_conn.m_path))
                               : QString();
    if (m_conn.m_runs > 0)
        throw RunStopped(restoredRunText() + unkept);
    throw DbError(SQLITE_IOERR, SQLITE_READONLY_DBMOVED, replacedInCommitText(m_conn.m_path) + unkept);
}

} // namespace platform::db::detail
