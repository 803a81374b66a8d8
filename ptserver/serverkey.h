// The server's key pair and the files of its state folder, kept beside its state: made at its
// set-up when the state folder has none, readable by its owner only. The state folder is opened
// and checked once, and everything the server reads, makes or renames in it goes through that
// descriptor, never through its name again: a folder swapped for another, or for a link, after
// the check gets nothing of the server's.
#pragma once

#include "platform/files/checkedfolder.h"
#include "portico/tlslink.h"

#include <QString>

#include <functional>
#include <memory>

namespace portico::server {

// The state folder in the program folder, and what the server keeps in it.
inline const QString StateFolderName = QStringLiteral("SERVER");
inline const QString StateFileName = QStringLiteral("ptserver.json");
inline const QString KeyFileName = QStringLiteral("ptserver.key");
inline const QString LockFileName = QStringLiteral("ptserver.lock");

// The state folder, held by its descriptor.
using StateFolder = std::shared_ptr<const platform::files::CheckedFolder>;

// What ptserver says of a folder or file refused as it stands, naming it (for its error output).
QString refusalText(const platform::files::Refusal &refusal);

// The state folder SERVER of the program folder home (opened and checked already), made there
// (0700) when missing and make says so, and checked before anything in it is read: a link at its
// name (whoever made it) or another user's folder is refused, one of the user's own found open to
// others is closed (0700). Null with the reason, which names the folder, when it is refused, or
// missing and not to be made.
StateFolder openStateFolder(const platform::files::CheckedFolder &home, bool make, QString *error);
// The state folder at path, its program folder opened and checked as a start opens it (for tests
// and their helpers, which name the folder), then as above.
StateFolder openStateFolder(const QString &path, bool make, QString *error);

// The key in the file KeyFileName of folder, made and written there first when there is no such
// file (0600; made, when given, then says so); null with the reason when it cannot be read or
// written. A key found there is read as readServerKey reads it.
std::shared_ptr<tls::ServerKey> loadServerKey(const platform::files::CheckedFolder &folder, QString *error,
                                              bool *made = nullptr);

// The key in the file KeyFileName of folder, which is only read: the one road by which both a
// start and --fingerprint read it. The file is opened in the folder without following a link and
// judged by what was opened: a regular file of this user's, open to nobody else. Null with the
// reason, which names the path, when there is none or it is refused or unreadable. beforeOpen,
// when given, runs between the folder's check and the file's open (for tests, which change the
// folder there).
std::shared_ptr<tls::ServerKey> readServerKey(const platform::files::CheckedFolder &folder, QString *error,
                                              const std::function<void()> &beforeOpen = {});
// The key of the state folder of the program folder home, which is only read (--fingerprint): the
// state folder opened as openStateFolder opens it, nothing made (none there holds no key yet).
std::shared_ptr<tls::ServerKey> readProgramFolderKey(const platform::files::CheckedFolder &home, QString *error);
// The same for the key file at path, its folder opened as openStateFolder(path) opens it, nothing
// made (for tests and their helpers).
std::shared_ptr<tls::ServerKey> readServerKey(const QString &path, QString *error,
                                              const std::function<void()> &beforeOpen = {});

// Keeps the file name of folder (the state file or the key file) its owner's alone: found open to
// others, it is tightened (0600, the owner's own rights kept). False with the reason, which names
// it, when it is not this user's regular file (or a link stands there) or cannot be tightened. A
// missing file, or one on a network share (whose own rules hold there), is left as it is.
bool keepOwnersOnly(const platform::files::CheckedFolder &folder, const QString &name, QString *error);

// Takes the lock of the state folder (its file LockFileName) for the rest of the process's life;
// the system lets go of it when the process ends, however it ends. The lock file is private like
// what it guards (made 0600, an own one found open to others closed); one that is not this user's
// regular file (another user's, or a link) is refused with its path, never taken for a running
// server. Empty when taken, else why not.
QString lockStateFolder(const platform::files::CheckedFolder &folder);

} // namespace portico::server
