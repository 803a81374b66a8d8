#include "platform/db/filelayer.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

namespace platform::db::detail {

namespace {

constexpr unsigned kLookedAt = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME;

FileState stateOf(const struct statx &sx)
{
    FileState state;
    state.exists = true;
    state.device = std::uint64_t(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    state.inode = std::uint64_t(sx.stx_ino);
    state.size = (long long)sx.stx_size;
    state.modified = (long long)sx.stx_mtime.tv_sec * 1000000000LL + sx.stx_mtime.tv_nsec;
    return state;
}

// How a look asks the file system: from what it knows, or afresh from where the file lies.
int syncFlag(bool fresh) { return fresh ? AT_STATX_FORCE_SYNC : AT_STATX_SYNC_AS_STAT; }

} // namespace

FileState fileStateAt(const QByteArray &path)
{
    struct statx sx;
    return ::statx(AT_FDCWD, path.constData(), AT_STATX_SYNC_AS_STAT, kLookedAt, &sx) == 0 ? stateOf(sx) : FileState();
}

AtPath fileAt(const QByteArray &path, std::uint64_t device, std::uint64_t inode, long long &size, bool fresh)
{
    struct statx sx;
    if (::statx(AT_FDCWD, path.constData(), syncFlag(fresh), kLookedAt, &sx) != 0)
        return errno == ENOENT || errno == ENOTDIR ? AtPath::Other : AtPath::Unknown;
    const FileState at = stateOf(sx);
    size = at.size;
    return at.device == device && at.inode == inode ? AtPath::Same : AtPath::Other;
}

bool sharedFileSystem(unsigned long type)
{
    // statfs(2)'s magic numbers of the file systems a file may be shared through.
    static constexpr unsigned long kShared[] = {
        0x6969UL,       // NFS
        0xFF534D42UL,   // CIFS
        0xFE534D42UL,   // SMB2
        0x517BUL,       // SMB
        0x564CUL,       // NCP (NetWare)
        0x65735546UL,   // FUSE (sshfs, virtiofs, vmhgfs-fuse, bindfs and the like)
        0x01021997UL,   // 9p (a virtual machine's shared folder, WSL)
        0x786F4256UL,   // vboxsf (VirtualBox shared folder)
        0xBACBACBCUL,   // vmhgfs (VMware shared folder, its kernel module)
        0x7C7C6673UL,   // prl_fs (Parallels shared folder)
        0x00C36400UL,   // Ceph
        0x5346414FUL,   // AFS (OpenAFS)
        0x6B414653UL,   // kAFS
        0x73757245UL,   // Coda
        0x0BD00BD0UL,   // Lustre
        0x20030528UL,   // OrangeFS
        0x47504653UL,   // GPFS
    };
    return std::find(std::begin(kShared), std::end(kShared), type) != std::end(kShared);
}

// ---- The pages our writes put in the file ------------------------------------

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Where the processor has it, the CRC-32C instruction in four lanes over 8-byte words: one
// instruction a word, for the pages of every commit on a local disk. Each lane keeps 32 bits.
__attribute__((target("sse4.2"))) std::uint64_t crcDigestOf(const unsigned char *p, int amount)
{
    std::uint64_t lane[4] = {0xFFFFFFFFULL, 0x6A09E667ULL, 0xBB67AE85ULL, std::uint64_t(std::uint32_t(amount))};
    int i = 0;
    for (; i + 32 <= amount; i += 32)
        for (int l = 0; l < 4; ++l) {
            std::uint64_t word;
            std::memcpy(&word, p + i + 8 * l, 8);
            lane[l] = __builtin_ia32_crc32di(lane[l], word);
        }
    for (; i < amount; ++i)
        lane[0] = __builtin_ia32_crc32qi(std::uint32_t(lane[0]), p[i]);
    return ((lane[0] << 32) | lane[1]) ^ (((lane[2] << 32) | lane[3]) * 0x9E3779B97F4A7C15ULL);
}
#endif

// A cheap digest of a page: it tells whether the bytes read back are the ones written, not a guard
// against anyone who forges them. Never 0. Elsewhere, four lanes of multiply and rotate over 8-byte
// words.
std::uint64_t digestOf(const void *data, int amount)
{
    const auto *p = static_cast<const unsigned char *>(data);
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool crc = __builtin_cpu_supports("sse4.2");
    if (crc)
        return crcDigestOf(p, amount) | 1;
#endif
    constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ULL, k2 = 0xC2B2AE3D27D4EB4FULL;
    std::uint64_t lane[4] = {k1, k2, k1 ^ k2, std::uint64_t(amount)};
    int i = 0;
    for (; i + 32 <= amount; i += 32)
        for (int l = 0; l < 4; ++l) {
            std::uint64_t word;
            std::memcpy(&word, p + i + 8 * l, 8);
            lane[l] = ((lane[l] ^ word) * k1);
            lane[l] = (lane[l] << 29) | (lane[l] >> 35);
        }
    std::uint64_t h = lane[0] ^ (lane[1] * k2) ^ ((lane[2] << 17) | (lane[2] >> 47)) ^ (lane[3] * k1);
    for (; i < amount; ++i)
        h = (h ^ p[i]) * k2;
    h ^= h >> 31;
    return h | 1;
}

} // namespace

void WrittenPages::clear()
{
    byPage.clear();
    rewritten = false;
    compacted = 0;
    odd.clear();
}

void WrittenPages::note(const void *buffer, int amount, long long offset)
{
    if (pageSize == 0)
        pageSize = amount;
    const std::uint64_t digest = digestOf(buffer, amount);
    if (amount == pageSize && offset % pageSize == 0) {
        const long long page = offset / pageSize;
        if (!byPage.empty() && byPage.back().number >= page)
            rewritten = true;
        byPage.push_back({page, digest});
        // Pages written again and again (a long transaction's spills) are weeded as they pile up:
        // the list stays within about twice the pages it names.
        if (rewritten && byPage.size() >= 2 * compacted + 4096)
            compacted = last().size();
        return;
    }
    odd.push_back({offset, amount, digest});
}

void WrittenPages::truncate(long long size)
{
    if (pageSize > 0) {
        const long long pages = (size + pageSize - 1) / pageSize;
        byPage.erase(std::remove_if(byPage.begin(), byPage.end(), [&](const Page &p) { return p.number >= pages; }),
                     byPage.end());
    }
    odd.erase(std::remove_if(odd.begin(), odd.end(), [&](const Odd &o) { return o.offset + o.amount > size; }),
              odd.end());
}

const std::vector<WrittenPages::Page> &WrittenPages::last()
{
    if (std::exchange(rewritten, false)) {
        // Stable: of the writes of one page, the last stays last; it alone is kept.
        std::stable_sort(byPage.begin(), byPage.end(), [](const Page &a, const Page &b) { return a.number < b.number; });
        std::vector<Page> kept;
        for (std::size_t i = 0; i < byPage.size(); ++i)
            if (i + 1 == byPage.size() || byPage[i + 1].number != byPage[i].number)
                kept.push_back(byPage[i]);
        byPage = std::move(kept);
    }
    return byPage;
}

// ---- Looking at the watched file ---------------------------------------------

namespace {

// The file the engine writes, as it stands: through its descriptor when it is known (a look that
// costs no walk of the name at each write), else by its name. fresh asks the file system afresh.
FileState writtenFile(const FileWatch &w, bool fresh)
{
    struct statx sx;
    const int rc = w.descriptor >= 0
                       ? ::statx(w.descriptor, "", AT_EMPTY_PATH | syncFlag(fresh), kLookedAt, &sx)
                       : ::statx(AT_FDCWD, w.path.constData(), syncFlag(fresh), kLookedAt, &sx);
    FileState state = rc == 0 ? stateOf(sx) : FileState();
    if (w.sizesRemembered && w.armed && state.exists) [[unlikely]] {
        state.size = std::max(state.size, w.rememberedSize);
        w.rememberedSize = state.size;
    }
    return state;
}

// One pread of amount bytes at offset into out: how many bytes it read (what lies past the end of
// the file is left as it was), -1 when it failed.
ssize_t readOnce(int descriptor, void *out, std::size_t amount, off_t offset)
{
    ssize_t n;
    do
        n = ::pread(descriptor, out, amount, offset);
    while (n < 0 && errno == EINTR);
    return n;
}

// While one lives, a look at the file on a share reads with the engine's descriptor switched to
// direct reads (O_DIRECT), where the file system takes it: one switch for all the reads of the look,
// and none of the engine's own steps in between (each look is made between them). The first of
// nested ones switches, and switches back.
class DirectLook {
public:
    explicit DirectLook(const FileWatch &w) : m_w(w), m_switches(w.shareRoad && w.descriptor >= 0 && !w.directLook)
    {
        if (!m_switches)
            return;
        m_w.directLook = true;
        m_w.direct = m_w.descriptorFlags >= 0 && ::fcntl(m_w.descriptor, F_SETFL, m_w.descriptorFlags | O_DIRECT) == 0;
    }
    ~DirectLook()
    {
        if (!m_switches)
            return;
        if (m_w.direct)
            ::fcntl(m_w.descriptor, F_SETFL, m_w.descriptorFlags);
        m_w.direct = false;
        m_w.directLook = false;
    }
    DirectLook(const DirectLook &) = delete;
    DirectLook &operator=(const DirectLook &) = delete;

private:
    const FileWatch &m_w;
    const bool m_switches;
};

// Reads amount bytes at offset of the file as it is in the file now; what lies past its end reads as
// zeros. On a local disk the system's cache is the file. On a share the client may answer from its
// own cache: the read goes past it, with the engine's descriptor reading directly (DirectLook)
// where the file system takes it, else after the cached pages of the range were dropped. (A second
// descriptor of our own would do it without touching the engine's, but closing it would let go of
// every lock the engine holds on the file.) How many bytes the file had there (up to amount), -1
// when it cannot be read.
ssize_t readThrough(const FileWatch &w, void *out, int amount, long long offset)
{
    std::memset(out, 0, std::size_t(amount));
    if (w.descriptor < 0) {
        const int rc = w.file->pMethods->xRead(w.file, out, amount, offset);
        return rc == SQLITE_OK ? amount : rc == SQLITE_IOERR_SHORT_READ ? 0 : -1;
    }
    if (!w.shareRoad)
        return readOnce(w.descriptor, out, std::size_t(amount), off_t(offset));
    constexpr long long kBlock = 4096;
    const long long from = offset / kBlock * kBlock;
    const auto span = std::size_t((offset + amount + kBlock - 1) / kBlock * kBlock - from);
    const std::unique_ptr<void, decltype(&std::free)> block(std::aligned_alloc(kBlock, span), &std::free);
    if (!block)
        return -1;
    std::memset(block.get(), 0, span);
    const DirectLook look(w);
    ssize_t read = w.direct ? readOnce(w.descriptor, block.get(), span, off_t(from)) : -1;
    if (read < 0) {
        // Not read directly: the rest of the look reads past the cache as well.
        if (std::exchange(w.direct, false))
            ::fcntl(w.descriptor, F_SETFL, w.descriptorFlags);
        std::memset(block.get(), 0, span);
        ::posix_fadvise(w.descriptor, off_t(from), off_t(span), POSIX_FADV_DONTNEED);
        read = readOnce(w.descriptor, block.get(), span, off_t(from));
    }
    std::memcpy(out, static_cast<const char *>(block.get()) + (offset - from), std::size_t(amount));
    return read < 0 ? -1 : std::clamp<ssize_t>(read - ssize_t(offset - from), 0, amount);
}

bool readNow(const FileWatch &w, void *out, int amount, long long offset)
{
    return readThrough(w, out, amount, offset) >= 0;
}

// The watched file as it stands now. Asked afresh on a share, where the client may still give a
// size it remembers, even after asking the server, and not one the file lost: there the last
// block of the size expected is read through to the file as well, and a file that ends before it
// is taken at the size it has.
FileState fileNow(const FileWatch &w, bool fresh, long long expected)
{
    FileState now = writtenFile(w, fresh);
    if (!fresh || !w.shareRoad || !now.exists || now.size != expected || expected <= 0)
        return now;
    constexpr long long kBlock = 4096;
    const long long last = (expected - 1) / kBlock * kBlock;
    unsigned char block[kBlock];
    const ssize_t n = readThrough(w, block, int(kBlock), last);
    if (n >= 0 && last + n < expected)
        now.size = last + n;
    return now;
}

// Whether page 1's header in the file now is the one it must have (all of its 100 bytes, the
// change counter at offset 24 with them); one that cannot be read says nothing.
bool headerAsExpected(const FileWatch &w)
{
    unsigned char now[sizeof w.header];
    return !w.headerKnown || !readNow(w, now, int(sizeof now), 0) || std::memcmp(now, w.header, sizeof now) == 0;
}

// Whether every page our writes put in the file under the write lock is in it as written.
bool pagesAsWritten(FileWatch &w)
{
    WrittenPages &pages = w.pages;
    std::vector<unsigned char> buffer(std::size_t(std::max(pages.pageSize, 1)));
    for (const WrittenPages::Page &page : pages.last()) {
        if (!readNow(w, buffer.data(), pages.pageSize, page.number * pages.pageSize) ||
            digestOf(buffer.data(), pages.pageSize) != page.digest)
            return false;
    }
    for (const WrittenPages::Odd &o : pages.odd) {
        buffer.resize(std::max(buffer.size(), std::size_t(o.amount)));
        if (!readNow(w, buffer.data(), o.amount, o.offset) || digestOf(buffer.data(), o.amount) != o.digest)
            return false;
    }
    return true;
}

// Whether the file is no longer as our last step left it (or as the write lock found it): another
// file, another size, or, where the file system keeps the time of modification as the writes happen
// and that time moved, content that is not what it must be. A moved time whose content is as it
// must be (a touch, a share's server putting its times forward) is taken as the file's time since.
bool changedSinceLastStep(FileWatch &w, bool fresh)
{
    const FileState now = fileNow(w, fresh, w.last.size);
    if (!now.exists || now.device != w.last.device || now.inode != w.last.inode || now.size != w.last.size)
        return true;
    if (w.shareRoad || now.modified == w.last.modified)
        return false;
    if (!headerAsExpected(w) || !pagesAsWritten(w))
        return true;
    w.last = now;
    return false;
}

} // namespace

void watchName(FileWatch &w, const QByteArray &named)
{
    w.named = named;
    w.linkDevice = w.linkInode = 0;
    struct statx sx;
    if (::statx(AT_FDCWD, named.constData(), AT_SYMLINK_NOFOLLOW, kLookedAt, &sx) == 0 && S_ISLNK(sx.stx_mode)) {
        const FileState link = stateOf(sx);
        w.linkDevice = link.device;
        w.linkInode = link.inode;
    }
}

AtPath namedFileAt(const FileWatch &w, long long &size)
{
    const QByteArray &name = w.named.isEmpty() ? w.path : w.named;
    if (w.linkInode != 0 && !w.named.isEmpty()) {
        // The link itself first: a client that remembers where a link led still asks afresh what
        // stands at the name. (A client may fail that look when the link became a file; the look
        // through the name decides then.)
        struct statx sx;
        if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW | syncFlag(w.shareRoad), kLookedAt, &sx) == 0) {
            const FileState link = stateOf(sx);
            if (!S_ISLNK(sx.stx_mode) || link.device != w.linkDevice || link.inode != w.linkInode)
                return AtPath::Other;
        } else if (errno == ENOENT || errno == ENOTDIR) {
            return AtPath::Other;
        }
    }
    return fileAt(name, w.device, w.inode, size, w.shareRoad);
}

bool engineSawAnotherFile(const FileWatch &w)
{
    const DirectLook look(w);
    if (w.sizeSeen && fileNow(w, w.shareRoad, w.engineSize).size != w.engineSize)
        return true;
    unsigned char header[sizeof w.header];
    return w.versionSeen && readNow(w, header, int(sizeof header), 0) &&
           std::memcmp(header + 24, w.engineVersion, sizeof w.engineVersion) != 0;
}

bool changedByOthers(FileWatch &w)
{
    // The header is read as well where the time did not move: two writes within one tick of the
    // file system's clock leave the same time.
    const DirectLook look(w);
    return w.foreign || changedSinceLastStep(w, w.shareRoad) || !headerAsExpected(w);
}

namespace {

// The file under way since the write lock: what the transaction read and our steps left is what
// any change is judged by. The engine read the file under its shared lock: a file that is not as
// the engine saw it then was changed by a program that takes no lock.
void arm(FileWatch &w)
{
    w.armed = true;
    w.wrote = false;
    w.foreign = false;
    w.firstWriteLooked = false;
    w.writes = 0;
    w.syncs = 0;
    w.pages.clear();
    w.rememberedSize = 0;
    w.last = writtenFile(w, w.shareRoad);
    w.headerKnown = readNow(w, w.header, int(sizeof w.header), 0);
    if ((w.sizeSeen && w.engineSize != w.last.size) ||
        (w.versionSeen && w.headerKnown && std::memcmp(w.header + 24, w.engineVersion, sizeof w.engineVersion) != 0))
        w.foreign = true;
}

// Before a step of ours that changes the file under the write lock: is it still as our last step
// left it? Right before the first page write, looked at afresh and its header read through to the
// file: a copy landing after the connection's look before its commit shows there. (A write without
// the lock is a checkpoint of the write-ahead log, which other connections make as well: no commit
// of ours.) reaches is where a write ends, -1 for another step.
// On a share, where a look tells only the file's size and asks the server, a write inside the size
// our steps left is not looked before: it cannot bring back a size another program changed, which
// the look before the next step that could (a write reaching the end, the sync) or after the
// writes still finds.
void beforeChange(FileWatch &w, bool write, long long reaches = -1)
{
    if (!w.armed || w.foreign)
        return;
    if (write && !w.firstWriteLooked) {
        w.firstWriteLooked = true;
        const DirectLook look(w);
        if (changedSinceLastStep(w, w.shareRoad) || !headerAsExpected(w))
            w.foreign = true;
        return;
    }
    if (write && w.shareRoad && reaches < w.last.size)
        return;
    if (changedSinceLastStep(w, false))
        w.foreign = true;
}

// After a step of ours: what it left is what the next one is judged by. expected is the size the
// step must have left (-1 when it cannot be told): another size is another program's doing. On a
// share, after the first write (page 1), the file is looked at afresh as well: a copy landing
// between the look before that write and the write leaves no header of its own to find.
void afterChange(FileWatch &w, long long expected = -1, bool lookAfresh = false)
{
    if (!w.armed)
        return;
    w.wrote = true;
    const bool judged = !w.foreign && expected >= 0;
    if (judged && w.shareRoad && !lookAfresh && w.last.exists) {
        // On a share the times say nothing and each look asks the server: the step left the size it
        // must have, and the look before our next step (or after the writes) holds the file to it.
        w.last.size = expected;
        if (w.sizesRemembered)
            w.rememberedSize = std::max(w.rememberedSize, expected);   // a client knows its own write
        w.engineSize = expected;
        return;
    }
    w.last = judged && lookAfresh ? fileNow(w, true, expected) : writtenFile(w, false);
    if (judged && w.last.size != expected) {
        w.foreign = true;
        w.last.size = expected;
    }
    // The engine's own step is what it sees of the file from now on.
    w.engineSize = w.last.size;
}

void seam(FileWatch &w, WriteStep step, int n)
{
    if (w.seam)
        w.seam(step, n);
}

// The look after the writes, as the write lock goes: the name as the connection was given it and
// the engine's name still lead to the file written, which is as our steps left it, with the header
// our last write of page 1 wrote. Empty when all holds, else why not.
QString lookAfterWrites(FileWatch &w)
{
    const QString written = QStringLiteral("저장하는 중에 다른 프로그램이 데이터 파일에 썼습니다(복사됨)");
    // The engine's name is looked at apart only where it is not the name as given.
    const bool oneName = w.named.isEmpty() || (w.linkInode == 0 && w.named == w.path);
    for (const bool named : {true, false}) {
        if (!named && oneName)
            break;
        long long size = 0;
        switch (named ? namedFileAt(w, size) : fileAt(w.path, w.device, w.inode, size, w.shareRoad)) {
        case AtPath::Other:
            return QStringLiteral("저장하는 중에 데이터 파일의 이름에 다른 파일이 놓였습니다(옮겨짐)");
        case AtPath::Unknown:
            // The name cannot be looked at, which says nothing of the file; what the looks at our
            // own steps found of it still holds.
            return w.foreign ? written : QString();
        case AtPath::Same:
            break;
        }
    }
    const DirectLook look(w);
    if (w.foreign || changedSinceLastStep(w, w.shareRoad))
        return written;
    if (!headerAsExpected(w))
        return QStringLiteral("저장한 뒤 데이터 파일의 머리글이 저장한 것과 다릅니다(복사됨)");
    return QString();
}

// ---- The layer ---------------------------------------------------------------
// The working file is the engine's own file object, wrapped: its reads, writes, truncations, syncs
// and locks pass through the watch. Every other file is the engine's own file object, unwrapped
// (it fits in ours).

// The engine's layer the calls of the layer itself (names, access, randomness, time) go to, as it
// was registered.
sqlite3_vfs *rootOf(sqlite3_vfs *layer) { return static_cast<sqlite3_vfs *>(layer->pAppData); }

struct GuardedFile {
    sqlite3_file base;   // first, as the engine sees it
    sqlite3_file *real;  // the engine's own file object, in the room after this one
    FileWatch *watch;
};

sqlite3_file *realOf(sqlite3_file *file) { return reinterpret_cast<GuardedFile *>(file)->real; }
FileWatch &watchOf(sqlite3_file *file) { return *reinterpret_cast<GuardedFile *>(file)->watch; }

int guardClose(sqlite3_file *file)
{
    auto *g = reinterpret_cast<GuardedFile *>(file);
    const int rc = g->real->pMethods->xClose(g->real);
    delete g->watch;
    g->watch = nullptr;
    return rc;
}

// The bytes of the header that tell the file's version (offsets 24-39), as a read of the engine's
// that covers them gave them: what the engine knows of the file.
void noteVersion(FileWatch &w, const void *buffer, int amount, sqlite3_int64 offset)
{
    constexpr sqlite3_int64 kAt = 24;
    constexpr int kLength = int(sizeof w.engineVersion);
    if (offset > kAt || offset + amount < kAt + kLength)
        return;
    std::memcpy(w.engineVersion, static_cast<const char *>(buffer) + (kAt - offset), kLength);
    w.versionSeen = true;
}

int guardRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *real = realOf(file);
    const int rc = real->pMethods->xRead(real, buffer, amount, offset);
    if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ)
        noteVersion(watchOf(file), buffer, amount, offset);
    return rc;
}

int guardWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *real = realOf(file);
    FileWatch &w = watchOf(file);
    const int n = ++w.writes;
    seam(w, WriteStep::BeforeWrite, n);
    beforeChange(w, true, offset + amount);
    const long long before = w.last.size;
    const int rc = real->pMethods->xWrite(real, buffer, amount, offset);
    noteVersion(w, buffer, amount, offset);
    if (w.armed) {
        // The pages are read back only on a local disk, where the time of modification is kept as
        // the writes happen; on a share the times say nothing and the pages are never read back.
        if (!w.shareRoad)
            w.pages.note(buffer, amount, offset);
        if (offset == 0 && amount >= int(sizeof w.header)) {
            std::memcpy(w.header, buffer, sizeof w.header);
            w.headerKnown = true;
        }
    }
    afterChange(w, rc == SQLITE_OK ? std::max<long long>(before, offset + amount) : -1, n == 1 && w.shareRoad);
    seam(w, WriteStep::AfterWrite, n);
    return rc;
}

int guardTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    sqlite3_file *real = realOf(file);
    FileWatch &w = watchOf(file);
    beforeChange(w, false);
    const int rc = real->pMethods->xTruncate(real, size);
    if (w.armed)
        w.pages.truncate(size);
    if (rc == SQLITE_OK)
        w.rememberedSize = size;   // a client knows its own truncation
    afterChange(w, rc == SQLITE_OK ? size : -1);
    return rc;
}

int guardSync(sqlite3_file *file, int flags)
{
    sqlite3_file *real = realOf(file);
    FileWatch &w = watchOf(file);
    const int n = ++w.syncs;
    seam(w, WriteStep::BeforeSync, n);
    const long long before = w.last.size;
    beforeChange(w, false);
    const int rc = real->pMethods->xSync(real, flags);
    afterChange(w, rc == SQLITE_OK ? before : -1);
    seam(w, WriteStep::AfterSync, n);
    return rc;
}

int guardFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    sqlite3_file *real = realOf(file);
    const int rc = real->pMethods->xFileSize(real, size);
    if (rc == SQLITE_OK) {
        FileWatch &w = watchOf(file);
        w.engineSize = *size;
        w.sizeSeen = true;
        if (*size == 0) {
            // An empty file has no header to read: the engine takes its version as zeros.
            std::memset(w.engineVersion, 0, sizeof w.engineVersion);
            w.versionSeen = true;
        }
    }
    return rc;
}

int guardLock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    FileWatch &w = watchOf(file);
    const int rc = real->pMethods->xLock(real, level);
    if (rc == SQLITE_OK) {
        // A shared lock taken anew: what the engine saw before is of no moment.
        if (w.lock == SQLITE_LOCK_NONE)
            w.sizeSeen = w.versionSeen = false;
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
            const QString why = lookAfterWrites(w);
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
    beforeChange(w, false);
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

// The descriptor of the engine's own file of its "unix" layers, read from the engine's private
// layout of it: in SQLite 3.40.1 (os_unix.c's unixFile, the version this was read from and tested
// with) the file object holds three pointers (its methods, its layer, its inode's record) and then
// the descriptor. Taken only when fstat of it leads to the file just opened at the name, which a
// layout that moved would not pass; else -1, and the file is looked at by its name.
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

// Whether the file system of the descriptor (or the path) is a share's: one whose client may hear
// of a file's changes later. One that cannot be told is taken as a share.
bool onShare(int descriptor, const QByteArray &path)
{
    struct statfs fs {};
    const int rc = descriptor >= 0 ? ::fstatfs(descriptor, &fs) : ::statfs(path.constData(), &fs);
    return rc != 0 || sharedFileSystem(static_cast<unsigned long>(fs.f_type));
}

// The engine's own file object follows ours, aligned as the engine aligns its own.
constexpr int kRealOffset = int((sizeof(GuardedFile) + 7) / 8 * 8);

// The working file the engine opens next on this thread (WorkingFileOpen).
thread_local bool t_workingFileNext = false;

// Whether the folder of the file at name is on a share; one that cannot be told is not.
bool folderOnShare(const char *name)
{
    QByteArray folder(name);
    const qsizetype slash = folder.lastIndexOf('/');
    folder = slash < 0 ? QByteArray(".") : folder.left(std::max<qsizetype>(slash, 1));
    struct statfs fs {};
    return ::statfs(folder.constData(), &fs) == 0 && sharedFileSystem(static_cast<unsigned long>(fs.f_type));
}

int guardOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    sqlite3_vfs *root = rootLayer();
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && name && folderOnShare(name))
        return openSharedJournal(root, name, file, kRealOffset, flags, outFlags);
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name || !std::exchange(t_workingFileNext, false))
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
    FileWatch &w = *g->watch;
    w.path = QByteArray(name);
    w.file = g->real;
    const FileState at = fileStateAt(w.path);
    w.device = at.device;
    w.inode = at.inode;
    w.descriptor = engineDescriptor(root, g->real, at);
    w.descriptorFlags = w.descriptor >= 0 ? ::fcntl(w.descriptor, F_GETFL) : -1;
    w.shareRoad = onShare(w.descriptor, w.path);
    g->base.pMethods = &kGuardMethods[std::clamp(g->real->pMethods->iVersion, 1, 3) - 1];
    return SQLITE_OK;
}

int guardDelete(sqlite3_vfs *layer, const char *name, int syncDir)
{
    return rootOf(layer)->xDelete(rootOf(layer), name, syncDir);
}

int guardAccess(sqlite3_vfs *layer, const char *name, int flags, int *out)
{
    return rootOf(layer)->xAccess(rootOf(layer), name, flags, out);
}

int guardFullPathname(sqlite3_vfs *layer, const char *name, int size, char *out)
{
    return rootOf(layer)->xFullPathname(rootOf(layer), name, size, out);
}

void *guardDlOpen(sqlite3_vfs *layer, const char *name) { return rootOf(layer)->xDlOpen(rootOf(layer), name); }
void guardDlError(sqlite3_vfs *layer, int size, char *out) { rootOf(layer)->xDlError(rootOf(layer), size, out); }
void (*guardDlSym(sqlite3_vfs *layer, void *handle, const char *symbol))(void)
{
    return rootOf(layer)->xDlSym(rootOf(layer), handle, symbol);
}
void guardDlClose(sqlite3_vfs *layer, void *handle) { rootOf(layer)->xDlClose(rootOf(layer), handle); }
int guardRandomness(sqlite3_vfs *layer, int size, char *out)
{
    return rootOf(layer)->xRandomness(rootOf(layer), size, out);
}
int guardSleep(sqlite3_vfs *layer, int micro) { return rootOf(layer)->xSleep(rootOf(layer), micro); }
int guardCurrentTime(sqlite3_vfs *layer, double *out) { return rootOf(layer)->xCurrentTime(rootOf(layer), out); }
int guardGetLastError(sqlite3_vfs *layer, int size, char *out)
{
    return rootOf(layer)->xGetLastError(rootOf(layer), size, out);
}
int guardCurrentTimeInt64(sqlite3_vfs *layer, sqlite3_int64 *out)
{
    return rootOf(layer)->xCurrentTimeInt64(rootOf(layer), out);
}

sqlite3_vfs *guardLayer()
{
    static sqlite3_vfs vfs;
    static sqlite3_vfs *const layer =
        registerLayer(vfs, "horalux-guard", kRealOffset, guardOpen, guardDelete, guardAccess, guardFullPathname);
    return layer;
}

} // namespace

const char *guardLayerName() { return guardLayer()->zName; }

WorkingFileOpen::WorkingFileOpen() { t_workingFileNext = true; }
WorkingFileOpen::~WorkingFileOpen() { t_workingFileNext = false; }

FileWatch *fileWatchOf(sqlite3 *db, const char *schema)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !isGuarded(file))
        return nullptr;
    return reinterpret_cast<GuardedFile *>(file)->watch;
}


sqlite3_vfs *registerLayer(sqlite3_vfs &vfs, const char *name, int ownBytes,
                           int (*open)(sqlite3_vfs *, const char *name, sqlite3_file *, int flags, int *outFlags),
                           int (*remove)(sqlite3_vfs *, const char *name, int syncDir),
                           int (*access)(sqlite3_vfs *, const char *name, int flags, int *out),
                           int (*fullPathname)(sqlite3_vfs *, const char *name, int size, char *out))
{
    sqlite3_vfs *root = firstDefaultLayer();
    std::memset(&vfs, 0, sizeof vfs);
    vfs.iVersion = 2;
    vfs.szOsFile = ownBytes + root->szOsFile + kLayerSpareRoom;
    vfs.mxPathname = root->mxPathname;
    vfs.zName = name;
    vfs.xOpen = open;
    vfs.xDelete = remove;
    vfs.xAccess = access;
    vfs.xFullPathname = fullPathname;
    vfs.pAppData = root;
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
}

sqlite3_vfs *firstDefaultLayer()
{
    static sqlite3_vfs *const first = sqlite3_vfs_find(nullptr);
    return first;
}

sqlite3_vfs *rootLayer()
{
    sqlite3_vfs *now = sqlite3_vfs_find(nullptr);
    return now && now->szOsFile <= firstDefaultLayer()->szOsFile + kLayerSpareRoom ? now : firstDefaultLayer();
}

} // namespace platform::db::detail
