#include "platform/net/hostinfo.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace platform::net {

QString localHostName() { return QHostInfo::localHostName().trimmed(); }

QStringList localIPv4Addresses()
{
    QStringList out;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                out << ip.toString();
        }
    }
    return out;
}

QString localIPv4Address()
{
    const QStringList all = localIPv4Addresses();
    return all.isEmpty() ? QString() : all.first();
}

bool isThisMachine(const QString &server)
{
    const QString s = server.trimmed();
    if (s.isEmpty() || s == QStringLiteral("127.0.0.1") ||
        s.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QString host = localHostName();
    if (!host.isEmpty() && s.compare(host, Qt::CaseInsensitive) == 0)
        return true;
    return localIPv4Addresses().contains(s);
}

} // namespace platform::net
