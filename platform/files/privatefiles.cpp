#include "platform/files/privatefiles.h"

#include "platform/files/folderrights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform::files {

namespace {

constexpr mode_t FolderMode = 0700;
constexpr mode_t FileMode = 0600;

// The magic numbers statfs reports for the network file systems a share is mounted with.
constexpr long NfsMagic = 0x6969;
constexpr long SmbMagic = 0x517B;
constexpr long CifsMagic = 0xFF534D42;
constexpr long Smb2Magic = 0xFE534D42;

QByteArray native(const QString &path) { return QFile::encodeName(path); }

QString &shareForTesting()
{
    static QString folder;
    return folder;
}

} // namespace

void takeAsShareForTesting(const QString &folder)
{
    shareForTesting() = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

namespace {

bool takenAsShare(const QString &path)
{
    const QString &tested = shareForTesting();
    if (tested.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean == tested || clean.startsWith(tested + QLatin1Char('/'));
}

bool isShareType(long type) { return type == NfsMagic || type == SmbMagic || type == CifsMagic || type == Smb2Magic; }

} // namespace

bool onShare(int fd, const QString &path)
{
    struct statfs fs {};
    return takenAsShare(path) || (::fstatfs(fd, &fs) == 0 && isShareType(long(fs.f_type)));
}

bool onShare(const QString &path)
{
    if (takenAsShare(path))
        return true;
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath())
        info = QFileInfo(info.absolutePath());
    struct statfs fs {};
    if (::statfs(native(info.absoluteFilePath()).constData(), &fs) != 0)
        return false;
    return isShareType(long(fs.f_type));
}

bool makePrivateFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean && !makePrivateFolder(parent))
        return false;
    if (::mkdir(native(clean).constData(), FolderMode) != 0)
        return errno == EEXIST && QFileInfo(clean).isDir();
    // mkdir's mode passes through the umask, which may take the owner's own rights away too. The
    // folder is changed through what is opened at its name, never through a link somebody put there
    // meanwhile (which would have this program close a folder of his choosing).
    const int fd = ::open(native(clean).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        if (!onShare(fd, clean))
            ::fchmod(fd, FolderMode);
        ::close(fd);
    }
    return QFileInfo(clean).isDir();
}

bool createPrivateFile(const QString &path)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FileMode);
    if (fd < 0)
        return errno == EEXIST && QFileInfo(path).isFile();
    if (!onShare(path))
        ::fchmod(fd, FileMode);
    return ::close(fd) == 0;
}

bool isOwnRegularFile(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool isPrivateFolder(const QString &folder) { return namesKeptIn(folder) == NamesKept::All; }

bool tighten(const QString &path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return true;
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) == 0 || onShare(path))
        return true;
    return ::chmod(native(path).constData(), st.st_mode & 07700) == 0;
}

int openLockFile(const QString &path) { return openLockFile(AT_FDCWD, path); }

int openLockFile(int folder, const QString &name)
{
    const int fd =
        ::openat(folder, QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        errno = 0;
        return -1;
    }
    return fd;
}

int folderWriteFailure(const QString &folder)
{
    // A new name of its own: the folder may be one others can write, and a name they could
    // guess would let them answer for the folder with a file of theirs.
    QByteArray probe = native(folder + QStringLiteral("/.write-check.XXXXXX"));
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int failure = 0;
    const QByteArray block(4096, '\0');
    errno = 0;
    if (::write(fd, block.constData(), size_t(block.size())) != block.size() || ::fsync(fd) != 0)
        failure = errno ? errno : ENOSPC;
    ::close(fd);
    ::unlink(probe.constData());
    return failure;
}

} // namespace platform::files
