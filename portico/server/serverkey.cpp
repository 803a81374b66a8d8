#include "portico/server/serverkey.h"

#include "portico/server/serverstate.h"

#include <QFile>

namespace portico::server {

std::shared_ptr<tls::ServerKey> loadServerKey(const QString &path, QString *error)
{
    QFile file(path);
    QByteArray pem;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = path + QStringLiteral(": ") + file.errorString();
            return nullptr;
        }
        pem = file.readAll();
    } else {
        pem = tls::ServerKey::makePem();
        if (pem.isEmpty()) {
            *error = QStringLiteral("cannot make a key pair");
            return nullptr;
        }
        if (!writeStateFile(path, pem, error))
            return nullptr;
    }
    QString why;
    auto key = tls::ServerKey::fromPem(pem, &why);
    if (!key)
        *error = path + QStringLiteral(": ") + why;
    return key;
}

} // namespace portico::server
