#include "platform/files/replacingfile.h"

#include "platform/files/privatefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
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

QString sixLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    for (int i = 0; i < 6; ++i)
        out += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return out;
}

// The message for a folder where another user's link stands at the file's name.
QString foreignLinkText(const QString &folder)
{
    return QStringLiteral("다른 사용자가 만든 링크가 있어 파일을 저장할 수 없습니다. 폴더를 확인하십시오: %1").arg(folder);
}

// A folder everybody may write without the sticky bit lets anybody rename or remove the files of
// others in it: the temporary file a writer reopens by its name could be swapped for a link.
bool anybodyMaySwapNames(const QString &folder)
{
    struct stat st {};
    return ::stat(encoded(folder).constData(), &st) == 0 && (st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX)
           && !onShare(folder);
}

} // namespace

QString saveFailedText(const QString &path) { return QStringLiteral("파일을 저장할 수 없습니다: %1").arg(path); }

ReplacingFile::ReplacingFile(QString target) : m_target(std::move(target))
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
    const QFileInfo info(m_target);
    // The file's own ending stays last: some writers choose their format by it.
    const QString ending = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    if (anybodyMaySwapNames(info.absolutePath())) {
        m_error = QStringLiteral("다른 사용자가 파일을 바꿀 수 있는 폴더에는 저장할 수 없습니다: %1").arg(info.absolutePath());
        return false;
    }
    if (!info.isDir()) {
        // Exclusively, without following a link: a name somebody else made first is passed over.
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            const QString candidate = stem + sixLetters() + ending;
            m_fd = ::open(encoded(candidate).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_fd >= 0)
                m_temp = candidate;
            else if (errno != EEXIST)
                break;
        }
    }
    if (m_fd < 0) {
        m_error = saveFailedText(m_target);
        return false;
    }
    return true;
}

bool ReplacingFile::write(const QByteArray &bytes)
{
    return m_fd >= 0 && writeAll(m_fd, bytes.constData(), bytes.size());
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
    if (in >= 0)
        ::close(in);
    if (!copied)
        m_error = saveFailedText(m_target);
    return copied;
}

bool ReplacingFile::commit()
{
    if (m_fd < 0) {
        m_error = saveFailedText(m_target);
        return false;
    }
    // A folder others can write lets them put another file under the temporary name; only the
    // file made by open() is renamed.
    struct stat made {}, named {};
    bool ok = ::fstat(m_fd, &made) == 0 && ::lstat(encoded(m_temp).constData(), &named) == 0
              && made.st_dev == named.st_dev && made.st_ino == named.st_ino;
    if (ok && !onShare(m_temp))
        ::fchmod(m_fd, privateMode(m_target));
    ok = ok && ::fsync(m_fd) == 0;
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    if (ok && std::rename(encoded(m_temp).constData(), encoded(m_target).constData()) != 0) {
        ok = false;
        const QFileInfo target(m_target);
        m_error = target.isSymLink() ? foreignLinkText(target.absolutePath()) : saveFailedText(m_target);
    } else if (!ok) {
        m_error = saveFailedText(m_target);
    }
    if (!ok) {
        discard();
        return false;
    }
    m_temp.clear();
    return true;
}

void ReplacingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        ::unlink(encoded(m_temp).constData());
    m_temp.clear();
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

} // namespace platform::files
