#include "portico/server/serverkey.h"

#include "portico/server/serverstate.h"
#include "platform/files/privatefiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace portico::server {

namespace {

// A key file is a few hundred bytes; anything much larger at its name is no key.
constexpr qint64 MaxKeyBytes = 64 * 1024;

QString systemError(int cause) { return QString::fromLocal8Bit(std::strerror(cause)); }

QString notOwnText(const QString &path)
{
    return QStringLiteral("%1 is not this user's own; make it this user's, readable by him alone, and start again")
        .arg(path);
}

// Why what stands at path is not the server's to trust: another user's, or a link in its place
// (whoever made it: a link of the user's own would have the server change or read what it points
// at). Empty when path is the user's own, missing, or on a share; st, when given, then holds what
// was found.
QString notOwnFault(const QString &path, struct stat *found = nullptr)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return QString();
        return path + QStringLiteral(": ") + systemError(errno);
    }
    if (found)
        *found = st;
    if (platform::files::onShare(path))
        return QString();
    if (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid())
        return notOwnText(path);
    return QString();
}

std::shared_ptr<tls::ServerKey> keyOf(const QString &path, const QByteArray &pem, QString *error)
{
    QString why;
    auto key = tls::ServerKey::fromPem(pem, &why);
    if (!key)
        *error = path + QStringLiteral(": ") + why;
    return key;
}

// What the descriptor fd holds, up to its end; false when it cannot be read or holds more than
// MaxKeyBytes.
bool readKeyBytes(int fd, QByteArray *bytes)
{
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes->append(block, got);
        if (bytes->size() > MaxKeyBytes) {
            errno = EFBIG;
            return false;
        }
    }
}

} // namespace

std::shared_ptr<tls::ServerKey> readServerKey(const QString &path, QString *error,
                                              const std::function<void()> &beforeOpen)
{
    if (const QString fault = notOwnFault(QFileInfo(path).absolutePath()); !fault.isEmpty()) {
        *error = fault;
        return nullptr;
    }
    if (beforeOpen)
        beforeOpen();
    // Never through a link, and never waiting on a pipe someone put at the name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        if (cause == ENOENT)
            *error = QStringLiteral("there is no key yet; the server makes it at its first start or --setup, as %1")
                         .arg(path);
        else if (cause == ELOOP)
            *error = notOwnText(path);
        else
            *error = path + QStringLiteral(": ") + systemError(cause);
        return nullptr;
    }
    // Judged by what was opened, not by what stood at the name a moment before.
    struct stat st {};
    QByteArray pem;
    const bool share = platform::files::onShare(path);
    if (::fstat(fd, &st) != 0) {
        *error = path + QStringLiteral(": ") + systemError(errno);
    } else if (!S_ISREG(st.st_mode) || (!share && st.st_uid != ::geteuid())) {
        *error = notOwnText(path);
    } else if (!share && (st.st_mode & 077) != 0) {
        *error = QStringLiteral("%1 is open to other users; a start of the server closes it").arg(path);
    } else if (!readKeyBytes(fd, &pem)) {
        *error = path + QStringLiteral(": ") + systemError(errno);
    } else {
        ::close(fd);
        return keyOf(path, pem, error);
    }
    ::close(fd);
    return nullptr;
}

std::shared_ptr<tls::ServerKey> loadServerKey(const QString &path, QString *error, bool *made)
{
    if (made)
        *made = false;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 || errno != ENOENT)
        return readServerKey(path, error);
    const QByteArray pem = tls::ServerKey::makePem();
    if (pem.isEmpty()) {
        *error = QStringLiteral("cannot make a key pair");
        return nullptr;
    }
    if (!writeStateFile(path, pem, error))
        return nullptr;
    if (made)
        *made = true;
    return keyOf(path, pem, error);
}

bool keepOwnersOnly(const QString &path, QString *error)
{
    struct stat st {};
    if (const QString fault = notOwnFault(path, &st); !fault.isEmpty()) {
        *error = fault;
        return false;
    }
    if (st.st_mode == 0 || platform::files::onShare(path) || (st.st_mode & 077) == 0)
        return true;   // missing, a share's, or closed already
    if (::chmod(QFile::encodeName(path).constData(), st.st_mode & 07700) != 0) {
        *error = QStringLiteral("%1 is open to other users and cannot be closed: %2").arg(path, systemError(errno));
        return false;
    }
    return true;
}

QString lockStateFolder(const QString &folder)
{
    if (!platform::files::makePrivateFolder(folder))
        return QStringLiteral("cannot make %1").arg(folder);
    const QString path = folder + QStringLiteral("/ptserver.lock");
    const int fd = platform::files::openLockFile(path);
    if (fd < 0 && (errno == ELOOP || errno == 0))
        return QStringLiteral("%1 is not a lock file of this user's; remove it, and start again").arg(path);
    if (fd < 0)
        return QStringLiteral("cannot open %1: %2").arg(path, systemError(errno));
    // A lock another user made (while the folder was open to him) he could hold for ever, and
    // every start would take him for a running server.
    struct stat st {};
    const bool share = platform::files::onShare(path);
    if (::fstat(fd, &st) != 0 || (!share && st.st_uid != ::geteuid())) {
        ::close(fd);
        return QStringLiteral("%1 is not a lock file of this user's; remove it, and start again").arg(path);
    }
    if (!share && (st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 07700) != 0) {
        const int cause = errno;
        ::close(fd);
        return QStringLiteral("%1 is open to other users and cannot be closed: %2").arg(path, systemError(cause));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return QString();   // the descriptor stays open: the lock lasts as long as the process
    const int cause = errno;
    ::close(fd);
    if (cause == EWOULDBLOCK)
        return QStringLiteral("a server is running on %1; stop it first, so that no change is lost").arg(folder);
    return QStringLiteral("cannot lock %1: %2").arg(path, systemError(cause));
}

} // namespace portico::server
