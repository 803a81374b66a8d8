// The server's key pair and the files of its state folder, kept beside its state: made at its
// set-up when the state folder has none, readable by its owner only.
#pragma once

#include "portico/client/tlslink.h"

#include <QString>

#include <functional>
#include <memory>

namespace portico::server {

// The key in the file at path, made and written there first when there is no such file (the
// file 0600, its folder 0700; made, when given, then says so); null with the reason when it
// cannot be read or written. A key found there is read as readServerKey reads it.
std::shared_ptr<tls::ServerKey> loadServerKey(const QString &path, QString *error, bool *made = nullptr);

// The key in the file at path, which is only read: the one road by which both a start and
// --fingerprint read it. Its folder is taken as a start takes the state folder (a link there, or
// another user's folder, holds no key of this server's), and the file is opened without following
// a link and judged by what was opened: a regular file of this user's, open to nobody else. Null
// with the reason, which names the path, when there is none or it is refused or unreadable.
// beforeOpen, when given, runs between the folder's check and the file's open (for tests, which
// change the folder there).
std::shared_ptr<tls::ServerKey> readServerKey(const QString &path, QString *error,
                                              const std::function<void()> &beforeOpen = {});

// Keeps what the server holds at path (its state folder, state file or key file) its owner's
// alone: found open to others, it is tightened (0600, a folder 0700). False with the reason, which
// names path, when it is not this user's (or a link stands there) or cannot be tightened. A missing
// path, or one on a network share (whose own rules hold there), is left as it is.
bool keepOwnersOnly(const QString &path, QString *error);

// Takes the lock of the state folder (its file ptserver.lock) for the rest of the process's life;
// the system lets go of it when the process ends, however it ends. The lock file is private like
// what it guards (made 0600, an own one found open to others closed); one that is not this user's
// regular file (another user's, or a link) is refused with its path, never taken for a running
// server. Empty when taken, else why not.
QString lockStateFolder(const QString &folder);

} // namespace portico::server
