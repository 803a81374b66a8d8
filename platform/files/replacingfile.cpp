#include "platform/files/replacingfile.h"

#include "platform/files/folderrights.h"
#include "platform/files/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// A kept file holds personal data: the user's alone. A file it replaces keeps the owner's own
// rights (a read-only one stays read-only), without anybody else's; a link it replaces gives none.
mode_t privateMode(const QString &replaced)
{
    struct stat st {};
    if (::lstat(encoded(replaced).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0600;
    return st.st_mode & 0700;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// A temporary file's name: "." + the target's name + the mark + random letters + the target's
// ending. The mark is a fixed tag with ten random letters after it, a name nobody gives a file of
// his own (".profile.~abcdef" or ".notes.txt.~backup.txt" are not ours).
const QLatin1String Mark(".~hx-");
constexpr int RandomLetters = 10;
// Earlier builds marked with ".~" and six letters, a shape a person's own hidden file may have too
// (".profile.~abcdef"): the name alone never makes such a file a leftover.
const QLatin1String EarlierMark(".~");
constexpr int EarlierRandomLetters = 6;
// What every database the engine writes begins with.
constexpr char DatabaseHeader[] = "SQLite format 3";

QString randomLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    for (int i = 0; i < RandomLetters; ++i)
        out += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return out;
}

// The file's own ending stays last in a temporary name: some writers choose their format by it.
QString endingOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// Whether name is "." + a target's name + mark + as many random letters as letters says + that
// target's ending.
bool isMarkedName(const QString &name, QLatin1String mark, int letters)
{
    if (!name.startsWith(QLatin1Char('.')))
        return false;
    const auto madeFor = [&](const QString &ending) {
        if (!name.endsWith(ending))
            return false;
        const QString core = name.mid(1, name.size() - 1 - ending.size());
        if (core.size() < letters + mark.size() + 1 || !core.chopped(letters).endsWith(mark))
            return false;
        for (const QChar c : core.right(letters))
            if (c.unicode() > 127 || !c.isLetterOrNumber())
                return false;
        return endingOf(core.left(core.size() - letters - mark.size())) == ending;
    };
    const QString suffix = QFileInfo(name).suffix();
    return madeFor(QString()) || (!suffix.isEmpty() && madeFor(QLatin1Char('.') + suffix));
}

bool isTemporaryName(const QString &name) { return isMarkedName(name, Mark, RandomLetters); }

// Whether name is of an earlier build's temporary database copy (a backup's or a restore's): the
// earlier shape, made for a ".db" file. Only what such a name holds tells whether it is one.
bool isEarlierCopyName(const QString &name)
{
    return name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)
           && isMarkedName(name, EarlierMark, EarlierRandomLetters);
}

// Whether the open file begins as every database file does.
bool holdsDatabase(int fd)
{
    char head[sizeof DatabaseHeader] = {};
    return ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head)
           && std::memcmp(head, DatabaseHeader, sizeof head) == 0;
}

bool sameFile(int fd, const QString &path)
{
    struct stat made {}, named {};
    return ::fstat(fd, &made) == 0 && ::lstat(encoded(path).constData(), &named) == 0 && made.st_dev == named.st_dev
           && made.st_ino == named.st_ino;
}

// Makes a new temporary file for fileName in folder, exclusively and without following a link (a
// name somebody else made first is passed over), for the user alone, and takes the writer's lock
// on it. The descriptor, or -1; *path names the file.
int createTemporary(const QString &folder, const QString &fileName, QString *path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + QLatin1Char('/') + temporaryNameFor(fileName);
        const int fd = ::open(encoded(candidate).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The lock tells the leftover sweep of every program that the file is being written.
            // A sweep that opened the new file before the lock was taken may have removed it:
            // the lock is waited for, and a file no longer under its name is given up for another.
            // A disk that takes no such lock leaves only the sweep's age rule of a share.
            int locked;
            do {
                locked = ::flock(fd, LOCK_EX);
            } while (locked != 0 && errno == EINTR);
            if (locked != 0 || sameFile(fd, candidate)) {
                *path = candidate;
                return fd;
            }
            ::close(fd);
            continue;
        }
        if (errno != EEXIST)
            break;
    }
    return -1;
}

// Whether only the user (or the system) can add, remove or rename names in folder, and nobody
// else can rename it or a folder above it: a file made there keeps its name and nobody can put a
// file beside it. Folders above may be shared ones with the sticky bit (the system's temporary
// folder), where others cannot rename what is not theirs.
bool namesKeptForUser(const QString &folder)
{
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        return false;
    for (bool first = true;; first = false) {
        const NamesKept kept = namesKeptIn(path);
        if (kept == NamesKept::None || (first && kept != NamesKept::All))
            return false;
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return true;
        path = parent;
    }
}

// Whether the name itself is a folder the user owns, not a link: a name in a shared folder may
// have been taken first by another user, whose link there may lead to any folder (one of the
// user's own, or the system's, where the user can make nothing).
bool isOwnFolderName(const QString &folder)
{
    struct stat st {};
    return ::lstat(encoded(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// A folder of the user's alone to make and check a kept file in: preferred when it is one, else
// the user's own folder in the system's run-time folder or temporary folder, else (another user
// holds that name in the shared temporary folder, with a folder or a link) a folder of a new
// unique name made there for this one file, told by *oneOff. Empty when none is.
QString privateWorkFolder(const QString &preferred, bool *oneOff)
{
    *oneOff = false;
    if (!preferred.isEmpty() && makePrivateFolder(preferred) && namesKeptForUser(preferred))
        return QFileInfo(preferred).canonicalFilePath();
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        candidates << runtime + QStringLiteral("/Horalux");
    candidates << QDir::tempPath() + QStringLiteral("/Horalux-%1").arg(::geteuid());
    for (const QString &candidate : candidates) {
        if (makePrivateFolder(candidate) && isOwnFolderName(candidate) && namesKeptForUser(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    }
    QByteArray made = encoded(QDir::tempPath() + QStringLiteral("/Horalux-%1-XXXXXX").arg(::geteuid()));
    if (!::mkdtemp(made.data()))
        return QString();
    const QString folder = QFile::decodeName(made);
    if (!namesKeptForUser(folder)) {
        ::rmdir(made.constData());
        return QString();
    }
    *oneOff = true;
    return QFileInfo(folder).canonicalFilePath();
}

// The message for a folder where another user's link stands at the file's name.
QString foreignLinkText(const QString &folder)
{
    return QStringLiteral("다른 사용자가 만든 링크가 있어 파일을 저장할 수 없습니다. 폴더를 확인하십시오: %1").arg(folder);
}

// A folder everybody may write without the sticky bit lets anybody rename or remove the files of
// others in it: a file put there is not kept.
bool anybodyMaySwapNames(const QString &folder)
{
    struct stat st {};
    return ::stat(encoded(folder).constData(), &st) == 0 && (st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX)
           && !onShare(folder);
}

} // namespace

QString temporaryNameFor(const QString &fileName)
{
    return QLatin1Char('.') + fileName + Mark + randomLetters() + endingOf(fileName);
}

QString saveFailedText(const QString &path) { return QStringLiteral("파일을 저장할 수 없습니다: %1").arg(path); }

bool isDiskFullError(int errorNumber) { return errorNumber == ENOSPC || errorNumber == EDQUOT; }

qint64 wholeMegabytes(qint64 bytes) { return std::max<qint64>(1, (bytes + (1 << 20) - 1) >> 20); }

QString roomNeededText(const QString &failed, const QString &place, const QString &folder, qint64 bytes)
{
    const qint64 megabytes = wholeMegabytes(bytes);
    return QStringLiteral("디스크 공간이 부족하여 %1. %2 있는 디스크(%3)에 %4 MB 이상의 빈 공간을 만든 후 다시 실행 "
                          "하십시오.")
        .arg(failed, place, folder)
        .arg(megabytes);
}

ReplacingFile::ReplacingFile(QString target, QString workFolder)
    : m_target(std::move(target)), m_workFolder(std::move(workFolder))
{
    // A kept file reached through a link the user made is replaced where the link points, so the
    // link stays. In a folder others can write the link may be theirs, pointing at any file of the
    // user's: it is then replaced itself.
    const QFileInfo info(m_target);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty() && isPrivateFolder(info.absolutePath()))
        m_target = info.canonicalFilePath();
}

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::open()
{
    discard();
    failed(0, QString());
    const QFileInfo info(m_target);
    const QString folder = info.absolutePath();
    if (anybodyMaySwapNames(folder)) {
        m_error = QStringLiteral("다른 사용자가 파일을 바꿀 수 있는 폴더에는 저장할 수 없습니다: %1").arg(folder);
        return false;
    }
    if (info.isDir() || !QFileInfo(folder).isDir()) {
        m_error = saveFailedText(m_target);
        return false;
    }
    removeLeftovers(folder);
    // In a folder others can write, a writer that reopens the file by name could meet a file of
    // theirs under it, or their journal beside it: the file is made in the user's own folder.
    QString workIn = folder;
    m_staged = !namesKeptForUser(folder);
    if (m_staged) {
        bool oneOff = false;
        workIn = privateWorkFolder(m_workFolder, &oneOff);
        if (oneOff)
            m_oneOffFolder = workIn;
        if (workIn.isEmpty()) {
            m_error = QStringLiteral("사용자 전용 작업 폴더를 만들 수 없어 파일을 저장할 수 없습니다: %1").arg(m_target);
            return false;
        }
        // A work folder holds nothing but the programs' own files.
        removeLeftovers(workIn, true);
    }
    m_fd = createTemporary(workIn, info.fileName(), &m_temp);
    if (m_fd < 0) {
        failed(errno, workIn);
        m_error = saveFailedText(m_target);
        return false;
    }
    return true;
}

bool ReplacingFile::write(const QByteArray &bytes)
{
    if (m_fd >= 0 && writeAll(m_fd, bytes.constData(), bytes.size()))
        return true;
    failed(errno, QFileInfo(m_temp).absolutePath());
    return false;
}

void ReplacingFile::failed(int errorNumber, const QString &folder)
{
    m_errno = errorNumber;
    m_failedFolder = folder;
}

bool ReplacingFile::copyOwnFile(const QString &source)
{
    const int in = ::open(encoded(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    bool copied = in >= 0 && ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    char buffer[1 << 16];
    while (copied) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        copied = writeAll(m_fd, buffer, n);
    }
    const int cause = errno;
    if (in >= 0)
        ::close(in);
    if (!copied) {
        failed(cause, QFileInfo(m_temp).absolutePath());
        m_error = cause ? saveFailedText(m_target) + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(cause)))
                        : saveFailedText(m_target);
    }
    return copied;
}

bool ReplacingFile::commit()
{
    if (m_fd < 0) {
        m_error = saveFailedText(m_target);
        return false;
    }
    const QString folder = QFileInfo(m_target).absolutePath();
    struct stat made {}, there {};
    const bool otherDisk = m_staged && ::fstat(m_fd, &made) == 0 && ::stat(encoded(folder).constData(), &there) == 0
                           && made.st_dev != there.st_dev;
    if (otherDisk) {
        const bool placed = placeByCopy();
        discard();
        return placed;
    }
    // A folder others can write lets them put another file under the temporary name; only the
    // file made by open() is renamed.
    bool ok = sameFile(m_fd, m_temp);
    if (ok && !onShare(folder))
        ::fchmod(m_fd, privateMode(m_target));
    const QString tempFolder = QFileInfo(m_temp).absolutePath();
    if (ok && ::fsync(m_fd) != 0) {
        ok = false;
        failed(errno, tempFolder);
    }
    // The writer's lock stays on through the rename: closed before it, the file would look left
    // over to another program's sweep.
    const int held = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        failed(errno, tempFolder);
    }
    m_fd = -1;
    if (ok && std::rename(encoded(m_temp).constData(), encoded(m_target).constData()) != 0) {
        ok = false;
        failed(errno, folder);
        const QFileInfo target(m_target);
        m_error = target.isSymLink() ? foreignLinkText(target.absolutePath()) : saveFailedText(m_target);
    } else if (!ok || !landed(held, folder)) {
        ok = false;
        m_error = saveFailedText(m_target);
    }
    if (held >= 0)
        ::close(held);
    if (!ok) {
        discard();
        return false;
    }
    m_temp.clear();
    discard();
    return true;
}

bool ReplacingFile::placeByCopy()
{
    const QString folder = QFileInfo(m_target).absolutePath();
    QString placed;
    const int out = createTemporary(folder, QFileInfo(m_target).fileName(), &placed);
    if (out < 0)
        failed(errno, folder);
    bool ok = out >= 0 && sameFile(m_fd, m_temp);
    char buffer[1 << 16];
    for (off_t at = 0; ok;) {
        const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(out, buffer, n);
        if (!ok)
            failed(errno, folder);
        at += n;
    }
    if (ok && !onShare(folder))
        ::fchmod(out, privateMode(m_target));
    if (ok && ::fsync(out) != 0) {
        ok = false;
        failed(errno, folder);
    }
    // The new file beside the target is renamed, or removed, only while it is still the one made
    // here: another user may have put his own under its name.
    const bool stillOurs = out >= 0 && sameFile(out, placed);
    ok = ok && stillOurs;
    // The lock stays on through the rename, as in commit().
    const int held = out >= 0 ? ::fcntl(out, F_DUPFD_CLOEXEC, 0) : -1;
    if (out >= 0 && ::close(out) != 0 && ok) {
        ok = false;
        failed(errno, folder);
    }
    if (ok && std::rename(encoded(placed).constData(), encoded(m_target).constData()) != 0) {
        ok = false;
        failed(errno, folder);
        const QFileInfo target(m_target);
        m_error = target.isSymLink() ? foreignLinkText(folder) : saveFailedText(m_target);
    } else if (!ok || !landed(held, folder)) {
        ok = false;
        m_error = saveFailedText(m_target);
    }
    if (!ok && stillOurs)
        ::unlink(encoded(placed).constData());
    if (held >= 0)
        ::close(held);
    return ok;
}

bool ReplacingFile::landed(int held, const QString &folder)
{
    // Another user who can change names in the folder may swap his own file in under the name
    // between the last look and the rename: the save holds only if the target is the file written.
    if (held >= 0 && sameFile(held, m_target))
        return true;
    failed(EEXIST, folder);
    return false;
}

void ReplacingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty()) {
        ::unlink(encoded(m_temp).constData());
        // The folder is one only the user can change names in: these are the engine's own.
        for (const char *engines : DatabaseSideFiles)
            ::unlink(encoded(m_temp + QLatin1String(engines)).constData());
    }
    m_temp.clear();
    if (!m_oneOffFolder.isEmpty())
        ::rmdir(encoded(m_oneOffFolder).constData());
    m_oneOffFolder.clear();
}

bool replaceFileWith(const QString &target, const QByteArray &bytes, QString *error)
{
    ReplacingFile file(target);
    // A full disk fails the write itself, or the flush before the rename.
    const bool written = file.open() && file.write(bytes) && file.commit();
    if (!written && error)
        *error = file.error().isEmpty() ? saveFailedText(target) : file.error();
    return written;
}

int removeLeftovers(const QString &folder, bool programsOwnFolder)
{
    const bool share = onShare(folder);
    const time_t hourAgo = ::time(nullptr) - 3600;
    int removed = 0;
    // The earlier builds' copies taken here: their engine's files go with them.
    QStringList earlierTaken;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const bool current = isTemporaryName(name);
        const bool earlier = !current && programsOwnFolder && isEarlierCopyName(name);
        if (!current && !earlier)
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        if (!isOwnRegularFile(path))
            continue;
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A writer's lock, here or in another program of this PC, means the file is being written.
        bool leftover = sameFile(fd, path) && ::fstat(fd, &st) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (leftover && share)
            leftover = st.st_mtim.tv_sec < hourAgo;
        // A person may keep a file of his own under the earlier shape: only a database copy,
        // which the programs keep nowhere under a dot name, is taken for theirs.
        if (leftover && earlier)
            leftover = holdsDatabase(fd);
        if (leftover && ::unlink(encoded(path).constData()) == 0) {
            ++removed;
            if (earlier)
                earlierTaken << name;
        }
        ::close(fd);
    }
    // The database engine's own files beside a temporary copy it was writing stay only as long
    // as the copy does.
    for (const QString &name : names) {
        for (const char *ending : DatabaseSideFiles) {
            const QString base = name.chopped(qMin(name.size(), int(qstrlen(ending))));
            if (!name.endsWith(QLatin1String(ending)) || !(isTemporaryName(base) || earlierTaken.contains(base)))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            if (!QFileInfo::exists(folder + QLatin1Char('/') + base) && isOwnRegularFile(path)
                && ::unlink(encoded(path).constData()) == 0)
                ++removed;
        }
    }
    return removed;
}

} // namespace platform::files
