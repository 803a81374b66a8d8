// Files that hold personal data (the database, its backups, exported workbooks, PDFs and text
// files) and their folders belong to the user alone, whatever the umask: new ones are made so,
// and ones found more open are tightened. A share keeps its own rights: its files answer to the
// server's rules, not to this PC's modes.
#pragma once

#include <QString>

namespace platform::files {

// True when path (or, for a path not yet there, its nearest existing folder) lies on a network
// file system (NFS, SMB/CIFS).
bool onShare(const QString &path);
// True when the file or folder open at fd (named path) lies on a network file system.
bool onShare(int fd, const QString &path);

// For tests, which have no network file system at hand: folder, and what lies under it, is taken
// as a share from now on (an empty folder ends that).
void takeAsShareForTesting(const QString &folder);

// Creates folder and its missing parents; each folder it creates is the user's alone (0700).
// Folders that exist stay as they are. False when the folder is not there afterwards.
bool makePrivateFolder(const QString &folder);

// Creates path as an empty file for the user alone (0600) unless it exists already. False when
// the file is not there afterwards.
bool createPrivateFile(const QString &path);

// True when path is a regular file (not a link to one) that the user owns: what may be taken from
// a folder others can write, as a backup to list or restore.
bool isOwnRegularFile(const QString &path);

// Opens the lock or side file at path for reading and writing, creating it for the user alone
// (0600), never through a link and only when it is a regular file of a single name: in a folder
// others can write, a link, a pipe or a second name of another file may stand there. The
// descriptor, or -1 with errno set (0 when something other than such a file has the name).
int openLockFile(const QString &path);
// The same for the file name in the folder open at folder (relative to its descriptor).
int openLockFile(int folder, const QString &name);

// True when only the user (or the system) can add or replace names in folder (a group of his own
// writing it is no other user: folderrights.h): a link found there was put there by the user.
bool isPrivateFolder(const QString &folder);

// Why folder cannot take a new file: writes a small file under a new name of its own there,
// flushes it to the disk and removes it again. The errno of the step that failed (ENOSPC for a
// full disk), 0 when every step worked.
int folderWriteFailure(const QString &folder);

// Takes the group's and other users' rights from an existing file or folder that the user owns
// and that is not on a share; a missing path, another user's file or a share's is left alone.
// False only when a change was needed and failed.
bool tighten(const QString &path);

} // namespace platform::files
