// The server's key pair, kept beside its state: made at its set-up when the state folder has
// none, readable by its owner only.
#pragma once

#include "portico/client/tlslink.h"

#include <QString>

#include <memory>

namespace portico::server {

// The key in the file at path, made and written there first when there is no such file (the
// file 0600, its folder 0700; made, when given, then says so); null with the reason when it
// cannot be read or written.
std::shared_ptr<tls::ServerKey> loadServerKey(const QString &path, QString *error, bool *made = nullptr);

// The key in the file at path, which is only read: null with the reason when there is none or it
// cannot be read.
std::shared_ptr<tls::ServerKey> readServerKey(const QString &path, QString *error);

// Keeps what the server holds at path (its state folder, state file or key file) its owner's
// alone: found open to others, it is tightened (0600, a folder 0700). False with the reason, which
// names path, when it is not this user's (or a link stands there) or cannot be tightened. A missing path, or one on a
// network share (whose own rules hold there), is left as it is.
bool keepOwnersOnly(const QString &path, QString *error);

} // namespace portico::server
