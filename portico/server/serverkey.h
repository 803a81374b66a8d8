// The server's key pair, kept beside its state: made at its set-up when the state folder has
// none, readable by its owner only.
#pragma once

#include "portico/client/tlslink.h"

#include <QString>

#include <memory>

namespace portico::server {

// The key in the file at path, made and written there first when there is no such file (the
// file 0600, its folder 0700); null with the reason when it cannot be read or written.
std::shared_ptr<tls::ServerKey> loadServerKey(const QString &path, QString *error);

} // namespace portico::server
