/*
 * Opens the state folder through its checked program folder, then reads, makes and guards the key
 * and lock files through that folder. The functions given a path or a program folder lead into
 * stateFolderAt or stateFolderIn and, for a key, on to readServerKey with the open folder.
 * Failures come back as null, false or a text, with a reason that names the path. Take
 * lockStateFolder before loadServerKey, whose look for a key and whose write are separate steps
 * that two processes could interleave.
 */
#include "ptserver/serverkey.h"

#include "ptserver/serverstate.h"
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

using platform::files::CheckedFolder;
using platform::files::Refusal;

// A key file is a few hundred bytes; anything much larger at its name is no key.
constexpr qint64 MaxKeyBytes = 64 * 1024;

// Takes the cause as an argument so that callers can save errno before a close, which may change
// it.
QString systemError(int cause) { return QString::fromLocal8Bit(std::strerror(cause)); }

QString notOwnText(const QString &path)
{
    return QStringLiteral("%1 is not this user's own; make it this user's, readable by him alone, and start again")
        .arg(path);
}

QString noKeyText(const QString &path)
{
    return QStringLiteral("there is no key yet; the server makes it at its first start or --setup, as %1").arg(path);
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
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes->append(block, got);
        // Checked after each block, so a file of exactly 65536 bytes passes and one byte more
        // fails, with at most one block read past the limit.
        if (bytes->size() > MaxKeyBytes) {
            // No system call failed here, so errno is set by hand: the caller builds its message
            // from it.
            errno = EFBIG;
            return false;
        }
    }
}

// The folder name of home as the server takes its state folder (see openStateFolder); *missing
// tells a folder that is not there.
StateFolder stateFolderIn(const CheckedFolder &home, const QString &name, bool make, QString *error,
                          bool *missing = nullptr)
{
    Refusal refusal;
    CheckedFolder folder = home.folder(name, make ? CheckedFolder::Missing::Made : CheckedFolder::Missing::Stays,
                                       CheckedFolder::Loose::Closed, &refusal);
    // Set on success too, so the caller's flag does not keep an old value.
    if (missing)
        *missing = refusal.missing();
    if (!folder.isOpen()) {
        *error = refusalText(refusal);
        return nullptr;
    }
    return std::make_shared<const CheckedFolder>(std::move(folder));
}

// The folder at path: its program folder opened and checked as a start opens it, then the state
// folder in it.
StateFolder stateFolderAt(const QString &path, bool make, QString *error, bool *missing = nullptr)
{
    // Splits the path into parent and name: /srv/app/SERVER gives the program folder /srv/app and
    // the state folder SERVER in it.
    const QFileInfo folder(path);
    Refusal refusal;
    const CheckedFolder home =
        CheckedFolder::open(folder.absolutePath(), make ? CheckedFolder::Missing::Made : CheckedFolder::Missing::Stays,
                            CheckedFolder::Loose::Closed, &refusal);
    if (missing)
        *missing = refusal.missing();
    if (!home.isOpen()) {
        *error = refusalText(refusal);
        return nullptr;
    }
    // Writes missing a second time, so it ends up true whether the program folder or the state
    // folder is the one absent.
    return stateFolderIn(home, folder.fileName(), make, error, missing);
}

} // namespace

QString refusalText(const Refusal &refusal)
{
    switch (refusal.why) {
    case Refusal::Why::None:
        return QString();
    case Refusal::Why::Link:
    case Refusal::Why::NotOwn:
    case Refusal::Why::WrongKind:
        return notOwnText(refusal.path);
    case Refusal::Why::OpenToOthers:
        // An error number means that closing the folder or file was tried and failed; without one
        // the user is asked to close it himself.
        if (refusal.error)
            return QStringLiteral("%1 is open to other users and cannot be closed: %2")
                .arg(refusal.path, systemError(refusal.error));
        return QStringLiteral("%1 lets other users change what is in it; close it to them, and start again")
            .arg(refusal.path);
    case Refusal::Why::Failed:
        break;
    }
    return refusal.path + QStringLiteral(": ") + systemError(refusal.error);
}

StateFolder openStateFolder(const CheckedFolder &home, bool make, QString *error)
{
    return stateFolderIn(home, StateFolderName, make, error);
}

StateFolder openStateFolder(const QString &path, bool make, QString *error)
{
    return stateFolderAt(path, make, error);
}

std::shared_ptr<tls::ServerKey> readServerKey(const CheckedFolder &folder, QString *error,
                                              const std::function<void()> &beforeOpen)
{
    const QString path = folder.pathOf(KeyFileName);
    if (beforeOpen)
        beforeOpen();
    // Never through a link, and never waiting on a pipe someone put at the name.
    Refusal refusal;
    // A missing file gets its own text, which says when the key will be made, instead of a bare
    // system error.
    const int fd = folder.openFile(KeyFileName, O_RDONLY, &refusal);
    if (fd < 0) {
        *error = refusal.missing() ? noKeyText(path) : refusalText(refusal);
        return nullptr;
    }
    // Judged by what was opened, not by what stood at the name a moment before.
    struct stat st {};
    QByteArray pem;
    // Any group or other permission bit refuses the key: 0640 & 077 leaves 040, while 0600 & 077
    // leaves 0. On a share the mode is not judged. Nothing is tightened here, as this function
    // only reads; keepOwnersOnly does that at a start.
    if (::fstat(fd, &st) != 0) {
        *error = path + QStringLiteral(": ") + systemError(errno);
    } else if (!folder.onShare() && (st.st_mode & 077) != 0) {
        *error = QStringLiteral("%1 is open to other users; a start of the server closes it").arg(path);
    } else if (!readKeyBytes(fd, &pem)) {
        *error = path + QStringLiteral(": ") + systemError(errno);
    } else {
        ::close(fd);
        // The bytes are in memory by now, so the descriptor is closed before parsing, and a parse
        // failure has nothing left to release.
        return keyOf(path, pem, error);
    }
    ::close(fd);
    return nullptr;
}

std::shared_ptr<tls::ServerKey> readServerKey(const QString &path, QString *error,
                                              const std::function<void()> &beforeOpen)
{
    bool missing = false;
    // Only the folder part of path is used; the file read in it is the one named KeyFileName.
    const StateFolder folder = stateFolderAt(QFileInfo(path).absolutePath(), false, error, &missing);
    if (!folder) {
        // Replaces the system's text for an absent folder: to the user, no folder and no key file
        // are the same case.
        if (missing)
            *error = noKeyText(path);
        return nullptr;
    }
    return readServerKey(*folder, error, beforeOpen);
}

std::shared_ptr<tls::ServerKey> readProgramFolderKey(const CheckedFolder &home, QString *error)
{
    bool missing = false;
    const StateFolder folder = stateFolderIn(home, StateFolderName, false, error, &missing);
    if (!folder) {
        if (missing)
            *error = noKeyText(home.pathOf(StateFolderName) + QLatin1Char('/') + KeyFileName);
        return nullptr;
    }
    return readServerKey(*folder, error);
}

std::shared_ptr<tls::ServerKey> loadServerKey(const CheckedFolder &folder, QString *error, bool *made)
{
    if (made)
        *made = false;
    struct stat st {};
    // Only a plain ENOENT leads on to making a key. Anything standing at the name, even a dangling
    // link, and any other error go to readServerKey, which reports them. Otherwise a key that is
    // merely unreadable would be replaced, and the fingerprint users compare would change.
    if (::fstatat(folder.descriptor(), QFile::encodeName(KeyFileName).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        || errno != ENOENT)
        return readServerKey(folder, error);
    const QByteArray pem = tls::ServerKey::makePem();
    if (pem.isEmpty()) {
        *error = QStringLiteral("cannot make a key pair");
        return nullptr;
    }
    if (!writeStateFile(folder, KeyFileName, pem, error))
        return nullptr;
    // Set once the file is written, so a failed write is not announced as a new key.
    if (made)
        *made = true;
    // Parsed from the bytes just written, without reading the file back.
    return keyOf(folder.pathOf(KeyFileName), pem, error);
}

bool keepOwnersOnly(const CheckedFolder &folder, const QString &name, QString *error)
{
    // Passes for a missing file too, so a first start gets through here before any state or key
    // exists.
    const Refusal refusal = folder.keepPrivate(name);
    if (!refusal.refused())
        return true;
    *error = refusalText(refusal);
    return false;
}

QString lockStateFolder(const CheckedFolder &folder)
{
    const QString path = folder.pathOf(LockFileName);
    const int fd = platform::files::openLockFile(folder.descriptor(), LockFileName);
    // ELOOP means a link stands at the name. It and an errno of 0 are reported as a fault of the
    // file itself; other values are reported as the system's own error.
    if (fd < 0 && (errno == ELOOP || errno == 0))
        return QStringLiteral("%1 is not a lock file of this user's; remove it, and start again").arg(path);
    if (fd < 0)
        return QStringLiteral("cannot open %1: %2").arg(path, systemError(errno));
    // A lock another user made (while the folder was open to him) he could hold for ever, and
    // every start would take him for a running server.
    struct stat st {};
    // On a share neither owner nor mode is judged, so both tests below are skipped there.
    const bool share = folder.onShare();
    if (::fstat(fd, &st) != 0 || (!share && st.st_uid != ::geteuid())) {
        ::close(fd);
        return QStringLiteral("%1 is not a lock file of this user's; remove it, and start again").arg(path);
    }
    // Drops the group and other bits and keeps the owner's: 0664 & 07700 gives 0600. The change is
    // made through the descriptor, so it hits the file that was just checked.
    if (!share && (st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 07700) != 0) {
        const int cause = errno;
        ::close(fd);
        return QStringLiteral("%1 is open to other users and cannot be closed: %2").arg(path, systemError(cause));
    }
    // LOCK_NB makes a second process fail at once instead of waiting for the first to end. The
    // lock belongs to the open file, so closing this descriptor on success would give it up.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return QString();   // the descriptor stays open: the lock lasts as long as the process
    const int cause = errno;
    ::close(fd);
    // EWOULDBLOCK says another holder has the lock, which may also be a --setup or --log still at
    // work; other causes mean that locking itself failed.
    if (cause == EWOULDBLOCK)
        return QStringLiteral("a server is running on %1; stop it first, so that no change is lost").arg(folder.path());
    return QStringLiteral("cannot lock %1: %2").arg(path, systemError(cause));
}

} // namespace portico::server
