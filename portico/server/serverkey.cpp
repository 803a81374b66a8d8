#include "portico/server/serverkey.h"

#include "portico/server/serverstate.h"
#include "platform/files/privatefiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace portico::server {

namespace {

std::shared_ptr<tls::ServerKey> keyOf(const QString &path, const QByteArray &pem, QString *error)
{
    QString why;
    auto key = tls::ServerKey::fromPem(pem, &why);
    if (!key)
        *error = path + QStringLiteral(": ") + why;
    return key;
}

} // namespace

std::shared_ptr<tls::ServerKey> readServerKey(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists()) {
        *error = QStringLiteral("there is no key yet; the server makes it at its first start or --setup, as %1").arg(path);
        return nullptr;
    }
    // A key another user put there (a file of his, or a link) is no key of this server's.
    if (!platform::files::onShare(path) && !platform::files::isOwnRegularFile(path)) {
        *error = QStringLiteral("%1 is not a file of this user's own; make it his, readable by him alone, and start again")
                     .arg(path);
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return nullptr;
    }
    return keyOf(path, file.readAll(), error);
}

std::shared_ptr<tls::ServerKey> loadServerKey(const QString &path, QString *error, bool *made)
{
    if (made)
        *made = false;
    if (QFile::exists(path))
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
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (platform::files::onShare(path))
        return true;
    // Another user's file, or a link in its place, is not this server's to trust, however closed.
    if (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()) {
        *error = QStringLiteral("%1 is not this user's own; make it this user's, readable by him alone, and start "
                                "again")
                     .arg(path);
        return false;
    }
    if ((st.st_mode & 077) == 0)
        return true;
    if (::chmod(name.constData(), st.st_mode & 07700) != 0) {
        *error = QStringLiteral("%1 is open to other users and cannot be closed: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace portico::server
