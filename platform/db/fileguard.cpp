#include "platform/db/fileguard.h"

#include "platform/db/damage.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace platform::db {

namespace detail {

namespace {

FileState stateOf(const struct stat &st)
{
    FileState state;
    state.exists = true;
    state.device = std::uint64_t(st.st_dev);
    state.inode = std::uint64_t(st.st_ino);
    state.size = st.st_size;
    state.modified = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    state.changed = (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return state;
}

} // namespace

FileState fileStateAt(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 ? stateOf(st) : FileState();
}

AtPath fileAt(const QByteArray &path, std::uint64_t device, std::uint64_t inode, long long &size)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? AtPath::Other : AtPath::Unknown;
    size = st.st_size;
    return std::uint64_t(st.st_dev) == device && std::uint64_t(st.st_ino) == inode ? AtPath::Same : AtPath::Other;
}

namespace {

// ---- The guard layer --------------------------------------------------------
// Every file but the main database goes to the engine's own layer untouched (its object fits in
// ours). The main database file is the engine's own, wrapped: its writes, truncations, syncs and
// locks pass through the watch first.

// Room for the engine's file object after ours: the default layer's, with room to spare for a
// layer a test puts in its place.
constexpr int kSpareRoom = 256;

sqlite3_vfs *firstDefault()
{
    static sqlite3_vfs *const first = sqlite3_vfs_find(nullptr);
    return first;
}

// The default layer of the moment (which a test may have put in place of the engine's own), where
// its file object fits in ours; else the one that was default first.
sqlite3_vfs *rootLayer()
{
    sqlite3_vfs *now = sqlite3_vfs_find(nullptr);
    return now && now->szOsFile <= firstDefault()->szOsFile + kSpareRoom ? now : firstDefault();
}

struct GuardedFile {
    sqlite3_file base;   // first, as the engine sees it
    sqlite3_file *real;  // the engine's own file object, in the room after this one
    FileWatch *watch;
};

sqlite3_file *realOf(sqlite3_file *file) { return reinterpret_cast<GuardedFile *>(file)->real; }
FileWatch &watchOf(sqlite3_file *file) { return *reinterpret_cast<GuardedFile *>(file)->watch; }

// The file the engine writes, as it stands: through its descriptor when it is known (a look that
// costs no walk of the name at each write), else by its name.
FileState writtenFile(const FileWatch &w)
{
    struct stat st;
    if (w.descriptor >= 0)
        return ::fstat(w.descriptor, &st) == 0 ? stateOf(st) : FileState();
    return fileStateAt(w.path);
}

// Whether two looks at the file are the same file as our steps left it; the times count only where
// the file system keeps them as the writes happen.
bool sameFile(const FileWatch &w, const FileState &now)
{
    if (w.timesKept)
        return now == w.last;
    return now.exists == w.last.exists && now.device == w.last.device && now.inode == w.last.inode &&
           now.size == w.last.size;
}

// Whether the file system of the descriptor (or the path) keeps the times of change as our own
// writes happen: not a network file system, whose client may hear of them later.
bool keepsTimes(int descriptor, const QByteArray &path)
{
    struct statfs fs {};
    const int rc = descriptor >= 0 ? ::fstatfs(descriptor, &fs) : ::statfs(path.constData(), &fs);
    if (rc != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:       // NFS
    case 0xFF534D42UL:   // CIFS
    case 0xFE534D42UL:   // SMB2
    case 0x517BUL:       // SMB
    case 0x65735546UL:   // FUSE (sshfs and the like)
        return false;
    default:
        return true;
    }
}

// The file under way since the write lock: what our steps left is what any change is judged by.
void arm(FileWatch &w)
{
    w.armed = true;
    w.wrote = false;
    w.foreign = false;
    w.headerWritten = false;
    w.writes = 0;
    w.syncs = 0;
    w.last = writtenFile(w);
}

// Before a step of ours that changes the file under the write lock: is it still as our last step
// left it? (A write without it is a checkpoint of the write-ahead log, which other connections make
// as well: no commit of ours.)
void beforeChange(FileWatch &w)
{
    if (w.armed && !w.foreign && !sameFile(w, writtenFile(w)))
        w.foreign = true;
}

void afterChange(FileWatch &w)
{
    if (!w.armed)
        return;
    w.wrote = true;
    w.last = writtenFile(w);
}

} // namespace

bool changedByOthers(const FileWatch &w) { return w.foreign || !sameFile(w, writtenFile(w)); }

namespace {

void seam(FileWatch &w, WriteStep step, int n)
{
    if (w.seam)
        w.seam(step, n);
}

// The look after the writes, as the write lock goes: the name still leads to the file written,
// the file is as our last step left it, and its header is the one our last write of it wrote.
// Empty when all holds, else why not.
QString lookAfterWrites(sqlite3_file *real, FileWatch &w)
{
    long long size = 0;
    switch (fileAt(w.path, w.device, w.inode, size)) {
    case AtPath::Other:
        return QStringLiteral("저장하는 중에 데이터 파일의 이름에 다른 파일이 놓였습니다(옮겨짐)");
    case AtPath::Unknown:
        return QString();   // the name cannot be looked at: nothing can be said of it
    case AtPath::Same:
        break;
    }
    if (changedByOthers(w))
        return QStringLiteral("저장하는 중에 다른 프로그램이 데이터 파일에 썼습니다(복사됨)");
    if (w.headerWritten) {
        unsigned char header[sizeof w.header];
        std::memset(header, 0, sizeof header);
        const int rc = real->pMethods->xRead(real, header, int(sizeof header), 0);
        if ((rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) || std::memcmp(header, w.header, sizeof header) != 0)
            return QStringLiteral("저장한 뒤 데이터 파일의 머리글이 저장한 것과 다릅니다(복사됨)");
    }
    return QString();
}

int guardClose(sqlite3_file *file)
{
    auto *g = reinterpret_cast<GuardedFile *>(file);
    const int rc = g->real->pMethods->xClose(g->real);
    delete g->watch;
    g->watch = nullptr;
    return rc;
}

int guardRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int guardWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *real = realOf(file);
    FileWatch &w = watchOf(file);
    const int n = ++w.writes;
    seam(w, WriteStep::BeforeWrite, n);
    beforeChange(w);
    const int rc = real->pMethods->xWrite(real, buffer, amount, offset);
    if (offset == 0 && amount >= int(sizeof w.header)) {
        std::memcpy(w.header, buffer, sizeof w.header);
        w.headerWritten = true;
    }
    afterChange(w);
    seam(w, WriteStep::AfterWrite, n);
    return rc;
}

int guardTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    sqlite3_file *real = realOf(file);
    FileWatch &w = watchOf(file);
    beforeChange(w);
    const int rc = real->pMethods->xTruncate(real, size);
    afterChange(w);
    return rc;
}

int guardSync(sqlite3_file *file, int flags)
{
    sqlite3_file *real = realOf(file);
    FileWatch &w = watchOf(file);
    const int n = ++w.syncs;
    seam(w, WriteStep::BeforeSync, n);
    beforeChange(w);
    const int rc = real->pMethods->xSync(real, flags);
    afterChange(w);
    seam(w, WriteStep::AfterSync, n);
    return rc;
}

int guardFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}

int guardLock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    FileWatch &w = watchOf(file);
    const int rc = real->pMethods->xLock(real, level);
    if (rc == SQLITE_OK) {
        if (level >= SQLITE_LOCK_RESERVED && w.lock < SQLITE_LOCK_RESERVED)
            arm(w);
        w.lock = level;
    }
    return rc;
}

int guardUnlock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    FileWatch &w = watchOf(file);
    // The write lock goes: looked at while it is still held, so no writer of this suite is in.
    if (w.armed && level < SQLITE_LOCK_RESERVED) {
        if (w.wrote) {
            const QString why = lookAfterWrites(real, w);
            if (!why.isEmpty() && w.lost)
                w.lost(why);
        }
        w.armed = false;
    }
    const int rc = real->pMethods->xUnlock(real, level);
    if (rc == SQLITE_OK)
        w.lock = level;
    return rc;
}

int guardCheckReservedLock(sqlite3_file *file, int *out)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, out);
}

int guardFileControl(sqlite3_file *file, int op, void *arg)
{
    sqlite3_file *real = realOf(file);
    // A size hint may make the file larger: a step of ours like a write.
    if (op != SQLITE_FCNTL_SIZE_HINT)
        return real->pMethods->xFileControl(real, op, arg);
    FileWatch &w = watchOf(file);
    beforeChange(w);
    const int rc = real->pMethods->xFileControl(real, op, arg);
    afterChange(w);
    return rc;
}

int guardSectorSize(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xSectorSize(real);
}

int guardDeviceCharacteristics(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

int guardShmMap(sqlite3_file *file, int page, int size, int extend, void volatile **out)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xShmMap(real, page, size, extend, out);
}

int guardShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xShmLock(real, offset, n, flags);
}

void guardShmBarrier(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    real->pMethods->xShmBarrier(real);
}

int guardShmUnmap(sqlite3_file *file, int deleteFlag)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

int guardFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xFetch(real, offset, amount, out);
}

int guardUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xUnfetch(real, offset, page);
}

// The methods of each version the engine's file may have (a test's layer may give fewer): those
// it lacks are not offered.
#define HORALUX_GUARD_METHODS(version)                                                                          \
    {version,          guardClose,      guardRead,        guardWrite,        guardTruncate,                      \
     guardSync,        guardFileSize,   guardLock,        guardUnlock,       guardCheckReservedLock,             \
     guardFileControl, guardSectorSize, guardDeviceCharacteristics,                                             \
     version >= 2 ? guardShmMap : nullptr, version >= 2 ? guardShmLock : nullptr,                               \
     version >= 2 ? guardShmBarrier : nullptr, version >= 2 ? guardShmUnmap : nullptr,                          \
     version >= 3 ? guardFetch : nullptr, version >= 3 ? guardUnfetch : nullptr}
const sqlite3_io_methods kGuardMethods[3] = {HORALUX_GUARD_METHODS(1), HORALUX_GUARD_METHODS(2),
                                             HORALUX_GUARD_METHODS(3)};
#undef HORALUX_GUARD_METHODS

bool isGuarded(const sqlite3_file *file)
{
    return file->pMethods >= &kGuardMethods[0] && file->pMethods <= &kGuardMethods[2];
}

// The descriptor of the engine's own file of its "unix" layers, which keeps it right after three
// pointers; taken only when it leads to the file just opened at the name, else -1.
int engineDescriptor(const sqlite3_vfs *root, const sqlite3_file *real, const FileState &at)
{
    if (!at.exists || std::strncmp(root->zName, "unix", 4) != 0)
        return -1;
    int fd = -1;
    std::memcpy(&fd, reinterpret_cast<const char *>(real) + 3 * sizeof(void *), sizeof fd);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || std::uint64_t(st.st_dev) != at.device || std::uint64_t(st.st_ino) != at.inode)
        return -1;
    return fd;
}

// The engine's own file object follows ours, aligned as the engine aligns its own.
constexpr int kRealOffset = int((sizeof(GuardedFile) + 7) / 8 * 8);

int guardOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    sqlite3_vfs *root = rootLayer();
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name)
        return root->xOpen(root, name, file, flags, outFlags);
    auto *g = reinterpret_cast<GuardedFile *>(file);
    g->base.pMethods = nullptr;
    g->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + kRealOffset);
    g->watch = nullptr;
    const int rc = root->xOpen(root, name, g->real, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    if (!g->real->pMethods)
        return SQLITE_CANTOPEN;
    g->watch = new (std::nothrow) FileWatch;
    if (!g->watch) {
        g->real->pMethods->xClose(g->real);
        return SQLITE_NOMEM;
    }
    g->watch->path = QByteArray(name);
    const FileState at = fileStateAt(g->watch->path);
    g->watch->device = at.device;
    g->watch->inode = at.inode;
    g->watch->descriptor = engineDescriptor(root, g->real, at);
    g->watch->timesKept = keepsTimes(g->watch->descriptor, g->watch->path);
    g->base.pMethods = &kGuardMethods[std::clamp(g->real->pMethods->iVersion, 1, 3) - 1];
    return SQLITE_OK;
}

int guardDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return rootLayer()->xDelete(rootLayer(), name, syncDir);
}

int guardAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return rootLayer()->xAccess(rootLayer(), name, flags, out);
}

int guardFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return rootLayer()->xFullPathname(rootLayer(), name, size, out);
}

void *guardDlOpen(sqlite3_vfs *, const char *name) { return rootLayer()->xDlOpen(rootLayer(), name); }
void guardDlError(sqlite3_vfs *, int size, char *out) { rootLayer()->xDlError(rootLayer(), size, out); }
void (*guardDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return rootLayer()->xDlSym(rootLayer(), handle, symbol);
}
void guardDlClose(sqlite3_vfs *, void *handle) { rootLayer()->xDlClose(rootLayer(), handle); }
int guardRandomness(sqlite3_vfs *, int size, char *out) { return rootLayer()->xRandomness(rootLayer(), size, out); }
int guardSleep(sqlite3_vfs *, int micro) { return rootLayer()->xSleep(rootLayer(), micro); }
int guardCurrentTime(sqlite3_vfs *, double *out) { return rootLayer()->xCurrentTime(rootLayer(), out); }
int guardGetLastError(sqlite3_vfs *, int size, char *out) { return rootLayer()->xGetLastError(rootLayer(), size, out); }
int guardCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return rootLayer()->xCurrentTimeInt64(rootLayer(), out);
}

sqlite3_vfs *guardLayer()
{
    static sqlite3_vfs *const layer = [] {
        sqlite3_vfs *root = firstDefault();
        static sqlite3_vfs vfs;
        std::memset(&vfs, 0, sizeof vfs);
        vfs.iVersion = 2;
        vfs.szOsFile = kRealOffset + root->szOsFile + kSpareRoom;
        vfs.mxPathname = root->mxPathname;
        vfs.zName = "horalux-guard";
        vfs.xOpen = guardOpen;
        vfs.xDelete = guardDelete;
        vfs.xAccess = guardAccess;
        vfs.xFullPathname = guardFullPathname;
        vfs.xDlOpen = guardDlOpen;
        vfs.xDlError = guardDlError;
        vfs.xDlSym = guardDlSym;
        vfs.xDlClose = guardDlClose;
        vfs.xRandomness = guardRandomness;
        vfs.xSleep = guardSleep;
        vfs.xCurrentTime = guardCurrentTime;
        vfs.xGetLastError = guardGetLastError;
        vfs.xCurrentTimeInt64 = guardCurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 0);
        return &vfs;
    }();
    return layer;
}

} // namespace

const char *guardLayerName() { return guardLayer()->zName; }

FileWatch *fileWatchOf(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !isGuarded(file))
        return nullptr;
    return reinterpret_cast<GuardedFile *>(file)->watch;
}

} // namespace detail

// ---- The connection's guard -------------------------------------------------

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

using detail::AtPath;
using detail::fileAt;

void Connection::guardFile()
{
    m_guarded = false;
    m_baseline.taken = false;
    m_replaced = false;
    // The file the engine opened is the one at the path as long as the engine sees it unmoved
    // after the path was looked at.
    // Looked at by its whole name: a change of the working folder leaves it the same file.
    m_guardPath = QFile::encodeName(QFileInfo(m_path).absoluteFilePath());
    struct stat st;
    int moved = 0;
    if (::stat(m_guardPath.constData(), &st) != 0 ||
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved || !engineFile(m_db))
        return;
    m_device = std::uint64_t(st.st_dev);
    m_inode = std::uint64_t(st.st_ino);
    m_guarded = true;
    sqlite3_commit_hook(m_db, &Connection::onCommit, this);
    sqlite3_rollback_hook(m_db, &Connection::onRollback, this);
    sqlite3_update_hook(m_db, &Connection::onRowChange, this);
    if (detail::FileWatch *watch = detail::fileWatchOf(m_db)) {
        watch->lost = [this](const QString &why) { commitLost(why); };
        watch->seam = m_writeSeam;
    }
}

void Connection::setWriteSeam(std::function<void(WriteStep step, int n)> seam)
{
    m_writeSeam = std::move(seam);
    if (detail::FileWatch *watch = m_db ? detail::fileWatchOf(m_db) : nullptr)
        watch->seam = m_writeSeam;
}

void Connection::commitLost(const QString &why)
{
    m_lostCommit = true;
    m_mustReopen = true;
    // Every program on every PC checks the file whole before it writes into it again.
    m_suspicionUnkept = !markSuspect(m_path, why, m_writing.isEmpty() ? SaveWriting : m_writing);
}

bool Connection::beginWrite()
{
    m_baseline.taken = false;
    m_replaced = false;
    if (m_mustReopen)
        return false;
    if (!m_guarded)
        return true;
    long long size = 0;
    switch (fileAt(m_guardPath, m_device, m_inode, size)) {
    case AtPath::Other:
        return false;
    case AtPath::Unknown:
        return true;   // the engine's own access fails as well, or the commit's check tells
    case AtPath::Same:
        break;
    }
    m_baseline.size = size;
    m_baseline.headerRead = m_checkHeader && readHeader(m_db, m_baseline.header);
    m_baseline.taken = true;
    return true;
}

bool Connection::fileReplaced() const
{
    if (!m_guarded || !m_db)
        return false;
    long long size = 0;
    switch (fileAt(m_guardPath, m_device, m_inode, size)) {
    case AtPath::Other:
        return true;
    case AtPath::Unknown:
        return false;
    case AtPath::Same:
        break;
    }
    if (!m_baseline.taken)
        return false;
    // Pages the engine let spill into the file before the commit (the upgrade's): the file is as
    // our last write left it unless another program wrote it since.
    if (const detail::FileWatch *watch = detail::fileWatchOf(m_db); watch && watch->armed && watch->wrote)
        return detail::changedByOthers(*watch);
    // The transaction's pages are still in memory: the file is as it began unless another
    // program wrote it, which only a copy over it does while the transaction holds the write lock.
    if (size != m_baseline.size)
        return true;
    if (!m_baseline.headerRead)
        return false;
    unsigned char header[sizeof m_baseline.header];
    return readHeader(m_db, header) && std::memcmp(header, m_baseline.header, sizeof header) != 0;
}

bool Connection::otherFileAtName() const
{
    if (!m_guarded)
        return false;
    // Nothing at the name is no file to open instead: the connection goes on with its own.
    const detail::FileState at = detail::fileStateAt(m_guardPath);
    return at.exists && (at.device != m_device || at.inode != m_inode);
}

int Connection::onCommit(void *connection)
{
    auto *conn = static_cast<Connection *>(connection);
    conn->m_replaced = conn->m_mustReopen || conn->fileReplaced();
    conn->m_baseline.taken = false;
    // Non-zero turns the commit into a rollback; the statement then fails and fail() tells why.
    return conn->m_replaced ? 1 : 0;
}

void Connection::onRollback(void *connection)
{
    auto *conn = static_cast<Connection *>(connection);
    // A transaction the engine rolled back for a failure the replaced file caused (a page that is
    // not what the engine expects) is told as a replaced file.
    if (conn->m_baseline.taken && conn->fileReplaced())
        conn->m_replaced = true;
    conn->m_baseline.taken = false;
}

void Connection::onRowChange(void *connection, int, const char *, const char *, long long)
{
    // A statement outside a Transaction changes its first row: its write transaction began with it.
    auto *conn = static_cast<Connection *>(connection);
    if (!conn->m_baseline.taken)
        conn->beginWrite();
}

void Connection::failReplaced() const
{
    m_replaced = false;
    long long size = 0;
    if (m_guarded && fileAt(m_guardPath, m_device, m_inode, size) == AtPath::Other)
        m_mustReopen = true;
    // A run's work went with the file replaced under it: it stops as for a restore.
    if (m_runs > 0)
        throw RunStopped(restoredRunText());
    throw DbError(SQLITE_IOERR, SQLITE_READONLY_DBMOVED, replacedFileText(m_path));
}

void Connection::failLostCommit() const
{
    m_lostCommit = false;
    m_replaced = false;
    // Unremembered, the next start would not check the file before it writes: the person must.
    const QString unkept = std::exchange(m_suspicionUnkept, false)
                               ? QStringLiteral(" 이 사실을 데이터 파일 옆에 기록하지 못하였습니다: %1 프로그램을 다시 "
                                                "시작하기 전에 데이터 파일을 검사 하십시오.")
                                     .arg(damageMarkPath(m_path))
                               : QString();
    if (m_runs > 0)
        throw RunStopped(restoredRunText() + unkept);
    throw DbError(SQLITE_IOERR, SQLITE_READONLY_DBMOVED, replacedInCommitText(m_path) + unkept);
}

} // namespace platform::db
