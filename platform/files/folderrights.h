// Who besides the user may change names in a folder: the one rule every reader of a folder's
// rights takes (the checked folders and the folders on the way to them, the folders a kept file is
// made in or reached through). Another user who can add, remove or rename names in a folder can
// swap what is inside it between a look and a use, or plant a file beside one (a journal).
//
// "Others" are the users other than the user himself and the system (root): a folder his group
// may write is others' only when the group holds another user, so a group of his own (the usual
// set-up of a umask of 002) leaves his folders his. A folder with an access list of its own, or
// whose group cannot be read, counts as others'.
#pragma once

#include <QString>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform::files {

// Whether uid is this process's user or the system: no other user.
bool isUserOrSystem(uid_t uid);

// Whether group gid holds a user other than user and the system (uid 0), as this machine's
// account database tells it: an account its member list names (a name no account answers to
// counts as another), or one whose own group it is. Nothing when the database cannot tell (no
// such group, or a read that failed). Reads every account: for a folder's group, not a hot path.
std::optional<bool> groupHoldsOthers(gid_t gid, uid_t user);

// Whether a user other than this process's user (or the system) may add, remove or rename names
// in the folder fd holds open (a descriptor of any kind, one opened only to pass through too),
// whose status is st: all may write it, or its group may and reaches another user. The sticky bit
// is no part of it: there others still add names of their own.
bool othersMayChangeNames(int fd, const struct stat &st);

// What of the user's names in a folder is kept from other users.
enum class NamesKept {
    // Nothing: another user owns the folder or may change names in it, or it cannot be looked at.
    None,
    // The user's own names, not the folder: others may add names, but its sticky bit keeps them
    // from the names they do not own (the system's temporary folder).
    OwnNames,
    // Every name: the folder is the user's or the system's and nobody else may change names in it.
    All,
};
NamesKept namesKeptIn(int fd, const struct stat &st);
// The same for the folder at path (a link at its name followed); None when it is no folder.
NamesKept namesKeptIn(const QString &folder);

} // namespace platform::files
