// This machine's host name and IPv4 address, as the login log records them and as the
// database path compares them with the configured server.
#pragma once

#include <QString>
#include <QStringList>

namespace platform::net {

// The host name, or empty text when the system cannot give it.
QString localHostName();

// Every IPv4 address of the machine's interfaces that is up, loopback left out, in the
// order the system lists them.
QStringList localIPv4Addresses();

// The first of localIPv4Addresses() in dotted decimal, or empty text when there is none.
QString localIPv4Address();

// True when the server named in the settings is this machine: empty, "127.0.0.1",
// "localhost", the host name (any letter case) or one of the addresses above.
bool isThisMachine(const QString &server);

} // namespace platform::net
