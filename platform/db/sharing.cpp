#include "platform/db/sharing.h"

#include "platform/files/privatefiles.h"

#include <QFile>
#include <QSysInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::db {

namespace {

// The bytes of the side file: the restore count's eight, then one byte per signal.
constexpr off_t kCountBytes = 8;
constexpr off_t kRunByte = kCountBytes;       // shared by runs, taken whole by a restore
constexpr off_t kWaitByte = kCountBytes + 1;  // shared by waiting savers
constexpr off_t kRunWaitByte = kCountBytes + 2;  // shared by runs waiting for their next batch
constexpr off_t kUpgradeByte = kCountBytes + 3;  // shared by upgrades under way
constexpr off_t kRepairByte = kCountBytes + 4;   // shared by repairs of the schema under way
// The name of the PC whose repair said so last, in UTF-8, padded with zeros; past the bytes locked.
constexpr off_t kRepairHostAt = 64;
constexpr std::size_t kRepairHostBytes = 256;

QByteArray thisPcName() { return QSysInfo::machineHostName().toUtf8().left(qsizetype(kRepairHostBytes)); }

off_t waitByte(ShareFile::Waiter who) { return who == ShareFile::Waiter::Run ? kRunWaitByte : kWaitByte; }

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why the restore count could not be written, in words a person can act on, then the system's.
QString countFailureText(int error)
{
    QString cause;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        cause = QStringLiteral("디스크 공간이 부족하여 복원 기록을 남길 수 없습니다");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        cause = QStringLiteral("복원 기록 파일에 쓸 권한이 없습니다");
        break;
    default:
        cause = QStringLiteral("복원 기록 파일에 쓸 수 없습니다");
    }
    return cause + QStringLiteral(" - ") + systemText(error);
}

// Never through a link: another user could point it at a file of ours, by a symbolic link or, in
// a folder others can write, by a second name of the file itself. Only a regular file of one name
// is written; anything else (a pipe or a device too) is no side file. -1, with failure set, when
// the side file at name cannot be opened so.
int openSideFile(const QString &path, QString &failure)
{
    const int fd = platform::files::openLockFile(path);
    if (fd < 0)
        failure = errno ? systemText(errno) : QStringLiteral("%1: not a regular file of its own").arg(path);
    return fd;
}

} // namespace

QString engineFileName(const QString &path)
{
    sqlite3_vfs *const engine = path.isEmpty() ? nullptr : sqlite3_vfs_find(nullptr);
    if (!engine)
        return path;
    QByteArray whole(engine->mxPathname + 1, '\0');
    // The engine says so when it followed a link on the way: the name it made is the one it opens.
    if ((engine->xFullPathname(engine, QFile::encodeName(path).constData(), int(whole.size()), whole.data()) & 0xff)
        != SQLITE_OK)
        return path;
    return QFile::decodeName(whole.constData());
}

ShareFile::ShareFile(const QString &dbPath)
    : m_path(engineFileName(dbPath) + QStringLiteral(".lock")), m_name(QFile::encodeName(m_path))
{
    m_fd = openSideFile(m_path, m_failure);
}

ShareFile::~ShareFile()
{
    if (m_fd >= 0)
        ::close(m_fd);   // drops every lock of this description
}

ShareFile::Lock ShareFile::lockByte(int byte, short type)
{
    if (m_fd < 0)
        return Lock::Unsupported;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    int rc;
    do {
        rc = ::fcntl(m_fd, F_OFD_SETLK, &fl);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0)
        return Lock::Taken;
    return errno == EAGAIN || errno == EACCES ? Lock::Held : Lock::Unsupported;
}

// A file system without such locks cannot tell: the run goes on, and the restore count still
// stops it should a restore land meanwhile.
bool ShareFile::holdForRun()
{
    m_runHeld = lockByte(kRunByte, F_RDLCK) != Lock::Held;
    return m_runHeld;
}

bool ShareFile::holdForRestore()
{
    m_runHeld = false;
    return lockByte(kRunByte, F_WRLCK) != Lock::Held;
}

void ShareFile::release()
{
    m_runHeld = false;
    lockByte(kRunByte, F_UNLCK);
}

std::uint64_t ShareFile::restores() const
{
    if (m_fd < 0)
        return 0;
    unsigned char bytes[kCountBytes] = {};
    if (::pread(m_fd, bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        return 0;   // a new side file: no restore yet
    std::uint64_t count = 0;
    for (unsigned char b : bytes)
        count = (count << 8) | b;
    return count;
}

bool ShareFile::countRestore()
{
    if (m_fd < 0)
        return false;
    std::uint64_t count = restores() + 1;
    unsigned char bytes[kCountBytes];
    for (int i = kCountBytes - 1; i >= 0; --i, count >>= 8)
        bytes[i] = static_cast<unsigned char>(count & 0xff);
    // A full disk may take part of the count before it refuses the rest: the refusal is the cause.
    for (off_t at = 0; at < kCountBytes;) {
        const ssize_t n = ::pwrite(m_fd, bytes + at, size_t(kCountBytes - at), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failure = countFailureText(n < 0 ? errno : ENOSPC);
            return false;
        }
        at += n;
    }
    if (::fsync(m_fd) != 0) {
        m_failure = countFailureText(errno);
        return false;
    }
    return true;
}

void ShareFile::setWaiting(bool waiting, Waiter who)
{
    if (waiting == m_waiting && (!waiting || who == m_waitingAs))
        return;
    if (m_waiting)
        lockByte(int(waitByte(m_waitingAs)), F_UNLCK);
    m_waiting = waiting;
    m_waitingAs = who;
    if (waiting)
        lockByte(int(waitByte(who)), F_RDLCK);
}

std::optional<bool> ShareFile::othersHold(std::int64_t byte) const
{
    if (m_fd < 0)
        return std::nullopt;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    // Our own description's hold does not conflict with itself, so this sees only others.
    if (::fcntl(m_fd, F_OFD_GETLK, &fl) != 0)
        return std::nullopt;
    return fl.l_type != F_UNLCK;
}

bool ShareFile::othersWaiting(Waiter who) const { return othersHold(waitByte(who)).value_or(false); }

void ShareFile::waitForWaiters(std::initializer_list<Waiter> kinds, std::chrono::steady_clock::time_point deadline) const
{
    for (const Waiter who : kinds)
        while (othersWaiting(who) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void letOthersIn(const ShareFile *share, std::initializer_list<ShareFile::Waiter> kinds)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(Turns::kPauseMs);
    std::this_thread::sleep_for(milliseconds(Turns::kGapMs));
    if (share)
        share->waitForWaiters(kinds, deadline);
}

bool ShareFile::othersRunning() const { return othersHold(kRunByte).value_or(true); }

void ShareFile::signal(int byte, bool &held, bool on)
{
    if (on == held)
        return;
    held = on;
    lockByte(byte, on ? F_RDLCK : F_UNLCK);
}

void ShareFile::setUpgrading(bool upgrading) { signal(int(kUpgradeByte), m_upgrading, upgrading); }

void ShareFile::setRepairing(bool repairing, const QString &host)
{
    if (repairing && !m_repairing && m_fd >= 0) {
        QByteArray name = host.isEmpty() ? thisPcName() : host.toUtf8().left(qsizetype(kRepairHostBytes));
        name.resize(qsizetype(kRepairHostBytes), '\0');
        // Unwritten (a full disk, a read-only side file), the repair is told as another PC's, as before.
        if (::pwrite(m_fd, name.constData(), size_t(name.size()), kRepairHostAt) != name.size())
            (void)::ftruncate(m_fd, kRepairHostAt);
    }
    signal(int(kRepairByte), m_repairing, repairing);
}

bool ShareFile::repairOnThisPc() const
{
    if (m_fd < 0)
        return false;
    QByteArray name(qsizetype(kRepairHostBytes), '\0');
    if (::pread(m_fd, name.data(), size_t(name.size()), kRepairHostAt) != name.size())
        return false;
    name.truncate(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
    return !name.isEmpty() && name == thisPcName();
}

bool ShareFile::othersUpgrading() const { return othersHold(kUpgradeByte).value_or(false); }

bool ShareFile::othersRepairing() const { return othersHold(kRepairByte).value_or(false); }

bool ShareFile::atPath() const
{
    struct stat held {}, named {};
    if (::fstat(m_fd, &held) != 0)
        return true;
    if (::lstat(m_name.constData(), &named) != 0)
        return errno != ENOENT;
    return held.st_nlink >= 1 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

ShareFile::Follow ShareFile::followPath()
{
    if (m_fd < 0 || atPath())
        return Follow::Same;
    QString failure;
    const int fd = openSideFile(m_path, failure);
    if (fd < 0) {
        m_failure = failure;
        return Follow::Failed;
    }
    const int old = m_fd;
    m_fd = fd;
    if (m_runHeld)
        holdForRun();
    if (m_waiting)
        lockByte(int(waitByte(m_waitingAs)), F_RDLCK);
    if (m_upgrading)
        lockByte(int(kUpgradeByte), F_RDLCK);
    if (m_repairing)
        lockByte(int(kRepairByte), F_RDLCK);
    ::close(old);   // drops every lock held on the old file
    return Follow::Reopened;
}

} // namespace platform::db
