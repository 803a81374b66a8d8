#include "platform/net/hostinfo.h"

#include <QHostAddress>

#include <gtest/gtest.h>

namespace {

TEST(HostInfo, AddressesAreDottedIPv4WithoutLoopback)
{
    const QStringList all = platform::net::localIPv4Addresses();
    for (const QString &a : all) {
        QHostAddress ip(a);
        EXPECT_EQ(ip.protocol(), QAbstractSocket::IPv4Protocol) << a.toStdString();
        EXPECT_FALSE(ip.isLoopback()) << a.toStdString();
    }
    EXPECT_EQ(platform::net::localIPv4Address(), all.isEmpty() ? QString() : all.first());
}

TEST(HostInfo, ThisMachineByEveryNameItGoesBy)
{
    using platform::net::isThisMachine;
    EXPECT_TRUE(isThisMachine(QString()));
    EXPECT_TRUE(isThisMachine(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(isThisMachine(QStringLiteral(" LocalHost ")));
    if (!platform::net::localHostName().isEmpty()) {
        EXPECT_TRUE(isThisMachine(platform::net::localHostName().toUpper()));
    }
    for (const QString &a : platform::net::localIPv4Addresses())
        EXPECT_TRUE(isThisMachine(a));
    EXPECT_FALSE(isThisMachine(QStringLiteral("fileserver-that-is-not-here")));
    EXPECT_FALSE(isThisMachine(QStringLiteral("203.0.113.77")));
}

} // namespace
