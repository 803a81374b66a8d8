#include "platform/files/checkedfolder.h"

#include "platform/files/folderrights.h"
#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

namespace {

// More links than this on one way is a loop, as the system itself counts.
constexpr int MostLinksOnTheWay = 40;

// A folder that is used: listed, tightened, files made in it.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A folder on the way, which is only passed through: opening it asks the right to enter it, not
// to list it (a machine's /home, an office's data folder of mode 0711 or 0751).
constexpr int PassFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

Refusal refusalOf(Refusal::Why why, const QString &path, int error = 0) { return {why, path, error}; }

// A descriptor closed when it goes.
class HeldFd {
public:
    explicit HeldFd(int fd = -1) : m_fd(fd) {}
    ~HeldFd() { reset(); }
    HeldFd(const HeldFd &) = delete;
    HeldFd &operator=(const HeldFd &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The path through which the system reaches exactly what fd holds open, for the calls that take
// no descriptor of the kind a folder on the way is held by.
QByteArray pathOfDescriptor(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

// Whether a folder on the way to the user's folder keeps others from swapping what follows: the
// user's or the system's, and no other user changes names in it, or only his own (the sticky bit).
Refusal::Why judgeFolderOnTheWay(int fd, const QString &path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Refusal::Why::Failed;
    if (onShare(fd, path))
        return Refusal::Why::None;
    if (!isUserOrSystem(st.st_uid))
        return Refusal::Why::NotOwn;
    if (namesKeptIn(fd, st) == NamesKept::None)
        return Refusal::Why::OpenToOthers;
    return Refusal::Why::None;
}

// Sets the mode of what fd holds open, a folder on the way included (one held only to be passed
// through takes no fchmod, but its path in /proc reaches the very folder).
bool changeMode(int fd, mode_t mode)
{
    if (::fchmod(fd, mode) == 0)
        return true;
    return errno == EBADF && ::chmod(pathOfDescriptor(fd).constData(), mode) == 0;
}

// Opens the folder name inside the one open at at with flags, made (0700, closed whatever the
// umask) when it is missing and make says so. Never through a link at the name. -1 with errno.
int openFolderIn(int at, const QByteArray &name, bool make, int flags)
{
    int fd = ::openat(at, name.constData(), flags);
    if (fd >= 0 || errno != ENOENT || !make)
        return fd;
    const bool made = ::mkdirat(at, name.constData(), 0700) == 0;
    if (!made && errno != EEXIST)
        return -1;
    fd = ::openat(at, name.constData(), flags);
    struct stat st {};
    if (made && fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 07777) != 0700 && st.st_uid == ::geteuid())
        changeMode(fd, 0700);
    return fd;
}

QString joined(const QString &folder, const QString &name)
{
    return folder == QLatin1String("/") ? QLatin1Char('/') + name : folder + QLatin1Char('/') + name;
}

// Opens the folder at the absolute path, walking from the root as the system does and judging
// every folder passed, and every link on the way by its owner (in a folder of the sticky kind
// others may have put it). -1 with *refusal naming the first folder that failed.
int openFolderOnTheWay(const QString &path, bool make, Refusal *refusal)
{
    HeldFd fd(::open("/", PassFlags));
    QString at = QStringLiteral("/");
    if (fd.get() < 0) {
        *refusal = refusalOf(Refusal::Why::Failed, at, errno);
        return -1;
    }
    if (const Refusal::Why why = judgeFolderOnTheWay(fd.get(), at); why != Refusal::Why::None) {
        *refusal = refusalOf(why, at);
        return -1;
    }
    QList<QByteArray> rest = QFile::encodeName(path).split('/');
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray name = rest.takeFirst();
        if (name.isEmpty() || name == ".")
            continue;
        const QString here = QDir::cleanPath(joined(at, QFile::decodeName(name)));
        const int next = openFolderIn(fd.get(), name, make, PassFlags);
        if (next < 0) {
            const int cause = errno;
            struct stat link {};
            if ((cause == ELOOP || cause == ENOTDIR)
                && ::fstatat(fd.get(), name.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
                if (!isUserOrSystem(link.st_uid) && !onShare(fd.get(), at)) {
                    *refusal = refusalOf(Refusal::Why::NotOwn, here);
                    return -1;
                }
                QByteArray target(int(link.st_size) + 1, '\0');
                const ssize_t length = ::readlinkat(fd.get(), name.constData(), target.data(), size_t(target.size()));
                if (++links > MostLinksOnTheWay || length < 0 || length >= target.size()) {
                    *refusal = refusalOf(Refusal::Why::Failed, here, length < 0 ? errno : ELOOP);
                    return -1;
                }
                target.truncate(int(length));
                if (target.startsWith('/')) {
                    fd.reset(::open("/", PassFlags));
                    at = QStringLiteral("/");
                }
                rest = target.split('/') + rest;
                continue;
            }
            *refusal = refusalOf(cause == ENOTDIR ? Refusal::Why::WrongKind : Refusal::Why::Failed, here, cause);
            return -1;
        }
        fd.reset(next);
        at = here;
        if (const Refusal::Why why = judgeFolderOnTheWay(fd.get(), at); why != Refusal::Why::None) {
            *refusal = refusalOf(why, at, why == Refusal::Why::Failed ? errno : 0);
            return -1;
        }
    }
    return fd.release();
}

// Judges the folder open at fd as the user's own folder: the user's, closed to others or
// refused as loose says (a share's as it stands). Nothing refused when it may be used.
Refusal judgeOwnFolder(int fd, const QString &path, bool share, CheckedFolder::Loose loose)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return refusalOf(Refusal::Why::Failed, path, errno);
    if (!S_ISDIR(st.st_mode))
        return refusalOf(Refusal::Why::WrongKind, path);
    if (share || loose == CheckedFolder::Loose::AsItStands)
        return {};
    if (st.st_uid != ::geteuid())
        return refusalOf(Refusal::Why::NotOwn, path);
    if (!(st.st_mode & 077))
        return {};
    if (loose == CheckedFolder::Loose::Refused)
        return othersMayChangeNames(fd, st) ? refusalOf(Refusal::Why::OpenToOthers, path) : Refusal{};
    if (::fchmod(fd, st.st_mode & 07700) != 0)
        return refusalOf(Refusal::Why::OpenToOthers, path, errno);
    return {};
}

// Why an open at a name failed, as a refusal of that name.
Refusal refusalOfOpen(int at, const QByteArray &name, const QString &path, int cause)
{
    struct stat st {};
    if ((cause == ELOOP || cause == ENOTDIR || cause == EMLINK)
        && ::fstatat(at, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return refusalOf(Refusal::Why::Link, path);
    if (cause == ENOTDIR || cause == EISDIR)
        return refusalOf(Refusal::Why::WrongKind, path, cause);
    return refusalOf(Refusal::Why::Failed, path, cause);
}

bool writeWhole(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

CheckedFolder::CheckedFolder(int fd, QString path, bool share) : m_fd(fd), m_path(std::move(path)), m_share(share) {}

CheckedFolder::~CheckedFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

CheckedFolder::CheckedFolder(CheckedFolder &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_share(other.m_share)
{
}

CheckedFolder &CheckedFolder::operator=(CheckedFolder &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_share = other.m_share;
    }
    return *this;
}

CheckedFolder CheckedFolder::open(const QString &path, Missing missing, Loose loose, Refusal *refusal)
{
    *refusal = {};
    const QString clean = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(clean) || clean == QLatin1String("/")) {
        *refusal = refusalOf(Refusal::Why::WrongKind, clean);
        return {};
    }
    const int slash = int(clean.lastIndexOf(QLatin1Char('/')));
    const QString above = slash == 0 ? QStringLiteral("/") : clean.left(slash);
    const CheckedFolder parent(openFolderOnTheWay(above, missing == Missing::Made, refusal), above, false);
    if (!parent.isOpen())
        return {};
    return parent.folder(clean.mid(slash + 1), missing, loose, refusal);
}

CheckedFolder CheckedFolder::folder(const QString &name, Missing missing, Loose loose, Refusal *refusal) const
{
    *refusal = {};
    const QString path = pathOf(name);
    const QByteArray native = QFile::encodeName(name);
    if (m_fd < 0 || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")) {
        *refusal = refusalOf(Refusal::Why::Failed, path, EINVAL);
        return {};
    }
    const int fd = openFolderIn(m_fd, native, missing == Missing::Made, FolderFlags);
    if (fd < 0) {
        *refusal = refusalOfOpen(m_fd, native, path, errno);
        return {};
    }
    CheckedFolder opened(fd, path, platform::files::onShare(fd, path));
    *refusal = judgeOwnFolder(fd, path, opened.m_share, loose);
    return refusal->refused() ? CheckedFolder() : std::move(opened);
}

QString CheckedFolder::pathOf(const QString &name) const { return joined(m_path, name); }

QStringList CheckedFolder::fileNames() const
{
    QStringList names;
    // A descriptor of its own: the listing's position is no part of the folder held.
    const int listed = m_fd < 0 ? -1 : ::openat(m_fd, ".", FolderFlags);
    DIR *folder = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!folder) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && name != "." && name != "..")
            names << QFile::decodeName(name);
    }
    ::closedir(folder);
    return names;
}

int CheckedFolder::openFile(const QString &name, int flags, Refusal *refusal) const
{
    *refusal = {};
    const QString path = pathOf(name);
    const QByteArray native = QFile::encodeName(name);
    const int fd = ::openat(m_fd, native.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        *refusal = refusalOfOpen(m_fd, native, path, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        *refusal = refusalOf(Refusal::Why::Failed, path, errno);
    else if (!m_share && st.st_uid != ::geteuid())
        *refusal = refusalOf(Refusal::Why::NotOwn, path);
    else if (!S_ISREG(st.st_mode))
        *refusal = refusalOf(Refusal::Why::WrongKind, path);
    if (refusal->refused()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<QByteArray> CheckedFolder::readFile(const QString &name, Refusal *refusal, qint64 maxBytes) const
{
    const HeldFd fd(openFile(name, O_RDONLY, refusal));
    if (fd.get() < 0)
        return std::nullopt;
    QByteArray bytes;
    char block[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *refusal = refusalOf(Refusal::Why::Failed, pathOf(name), errno);
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
        bytes.append(block, got);
        if (maxBytes >= 0 && bytes.size() > maxBytes) {
            *refusal = refusalOf(Refusal::Why::Failed, pathOf(name), EFBIG);
            return std::nullopt;
        }
    }
}

bool CheckedFolder::replaceFile(const QString &name, const QByteArray &bytes, int *errorNumber) const
{
    int cause = EINVAL;
    QByteArray temporary;
    HeldFd fd;
    for (int attempt = 0; m_fd >= 0 && attempt < 100 && fd.get() < 0; ++attempt) {
        temporary = QFile::encodeName(temporaryNameFor(name));
        fd.reset(::openat(m_fd, temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        cause = errno;
        if (fd.get() < 0 && cause != EEXIST)
            break;
    }
    bool ok = fd.get() >= 0;
    if (ok) {
        // The writer's lock tells every program's leftover sweep that the file is being written.
        while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
        // The owner's own rights of the file replaced (a read-only one stays so), nobody else's.
        struct stat before {};
        const QByteArray native = QFile::encodeName(name);
        const mode_t mode =
            ::fstatat(m_fd, native.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(before.st_mode)
                ? before.st_mode & 0700
                : 0600;
        if (!m_share)
            ::fchmod(fd.get(), mode);
        ok = writeWhole(fd.get(), bytes) && ::fsync(fd.get()) == 0
             && ::renameat(m_fd, temporary.constData(), m_fd, native.constData()) == 0;
        cause = errno;
        if (!ok)
            ::unlinkat(m_fd, temporary.constData(), 0);
    }
    if (!ok && errorNumber)
        *errorNumber = cause ? cause : EIO;
    return ok;
}

std::optional<struct stat> CheckedFolder::fileStatus(const QString &name) const
{
    struct stat st {};
    if (m_fd < 0 || ::fstatat(m_fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(st.st_mode) || (!m_share && st.st_uid != ::geteuid()))
        return std::nullopt;
    return st;
}

Refusal CheckedFolder::keepPrivate(const QString &name) const
{
    // A file of the user's own that is already his alone needs no opening (a start runs through
    // every download the terminals left).
    struct stat seen {};
    if (m_fd >= 0 && ::fstatat(m_fd, QFile::encodeName(name).constData(), &seen, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(seen.st_mode) && seen.st_uid == ::geteuid() && !(seen.st_mode & 077))
        return {};
    Refusal refusal;
    const HeldFd fd(openFile(name, O_RDONLY, &refusal));
    if (fd.get() < 0)
        return refusal.missing() ? Refusal{} : refusal;
    struct stat st {};
    if (m_share || ::fstat(fd.get(), &st) != 0 || !(st.st_mode & 077))
        return {};
    if (::fchmod(fd.get(), st.st_mode & 07700) != 0)
        return refusalOf(Refusal::Why::OpenToOthers, pathOf(name), errno);
    return {};
}

} // namespace platform::files
