#include "platform/files/replacingfile.h"

#include "platform/files/privatefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

namespace {

// A kept file holds personal data: the user's alone. A file it replaces keeps the owner's own
// rights (a read-only one stays read-only), without anybody else's.
mode_t privateMode(const QString &replaced)
{
    struct stat st {};
    if (::stat(QFile::encodeName(replaced).constData(), &st) != 0)
        return 0600;
    return st.st_mode & 0700;
}

bool syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace

QString saveFailedText(const QString &path) { return QStringLiteral("파일을 저장할 수 없습니다: %1").arg(path); }

ReplacingFile::ReplacingFile(QString target) : m_target(std::move(target))
{
    // A kept file reached through a link is replaced where the link points, so the link stays.
    const QFileInfo info(m_target);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        m_target = info.canonicalFilePath();
}

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::open()
{
    discard();
    const QFileInfo info(m_target);
    // The file's own ending stays last: some writers choose their format by it.
    const QString ending = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX") + ending);
    temp.setAutoRemove(false);
    if (info.isDir() || !temp.open()) {
        m_error = saveFailedText(m_target);
        return false;
    }
    m_temp = temp.fileName();
    temp.close();
    return true;
}

bool ReplacingFile::commit()
{
    if (m_temp.isEmpty()) {
        m_error = saveFailedText(m_target);
        return false;
    }
    if (!onShare(m_temp))
        ::chmod(QFile::encodeName(m_temp).constData(), privateMode(m_target));
    if (!syncToDisk(m_temp)
        || std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0) {
        m_error = saveFailedText(m_target);
        discard();
        return false;
    }
    m_temp.clear();
    return true;
}

void ReplacingFile::discard()
{
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
    m_temp.clear();
}

bool replaceFileWith(const QString &target, const QByteArray &bytes, QString *error)
{
    ReplacingFile file(target);
    bool written = file.open();
    if (written) {
        // Unbuffered: a full disk fails the write itself, not a flush at close that nobody checks.
        QFile out(file.tempPath());
        written = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && out.write(bytes) == bytes.size();
        out.close();
        written = written && out.error() == QFileDevice::NoError && file.commit();
    }
    if (!written && error)
        *error = file.error().isEmpty() ? saveFailedText(target) : file.error();
    return written;
}

} // namespace platform::files
