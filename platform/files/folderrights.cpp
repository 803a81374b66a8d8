#include "platform/files/folderrights.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform::files {

namespace {

// Calls a reentrant lookup of the account database with a buffer that grows until the entry fits.
template <typename Lookup>
int withRoom(std::vector<char> &buffer, const Lookup &lookup)
{
    buffer.resize(std::max<size_t>(buffer.size(), 1024));
    int rc;
    while ((rc = lookup(buffer.data(), buffer.size())) == ERANGE && buffer.size() < (size_t(1) << 24))
        buffer.resize(buffer.size() * 2);
    return rc;
}

// Whether the group's right to write the folder open at fd (whose status is st) reaches a user
// other than the user himself or the system. A folder with an access list of its own is taken as
// others', as the group's bits then stand for more users than the group's (the path in /proc
// reaches what any descriptor holds, one opened only to pass through too).
bool groupWritesForOthers(int fd, const struct stat &st)
{
    if (!(st.st_mode & S_IWGRP))
        return false;
    const QByteArray held = "/proc/self/fd/" + QByteArray::number(fd);
    errno = 0;
    if (::getxattr(held.constData(), "system.posix_acl_access", nullptr, 0) >= 0
        || (errno != ENODATA && errno != ENOTSUP))
        return true;
    return groupHoldsOthers(st.st_gid, ::geteuid()).value_or(true);
}

} // namespace

bool isUserOrSystem(uid_t uid) { return uid == ::geteuid() || uid == 0; }

std::optional<bool> groupHoldsOthers(gid_t gid, uid_t user)
{
    const auto another = [user](uid_t uid) { return uid != user && uid != 0; };
    struct group entry {};
    struct group *found = nullptr;
    std::vector<char> groupRoom, accountRoom;
    if (withRoom(groupRoom, [&](char *room, size_t size) { return ::getgrgid_r(gid, &entry, room, size, &found); }) != 0
        || !found)
        return std::nullopt;
    struct passwd account {};
    struct passwd *named = nullptr;
    for (char **member = entry.gr_mem; member && *member; ++member) {
        if (withRoom(accountRoom, [&](char *room, size_t size) {
                return ::getpwnam_r(*member, &account, room, size, &named);
            }) != 0)
            return std::nullopt;
        // A name no account answers to may be one another source gives later: taken as another.
        if (!named || another(named->pw_uid))
            return true;
    }
    // Whose own group it is: the accounts are read through, as no lookup answers that.
    std::optional<bool> holds = false;
    ::setpwent();
    for (;;) {
        const int rc = withRoom(accountRoom, [&](char *room, size_t size) {
            return ::getpwent_r(&account, room, size, &named);
        });
        if (rc == ENOENT || (rc == 0 && !named))
            break;
        if (rc != 0) {
            holds = std::nullopt;
            break;
        }
        if (named->pw_gid == gid && another(named->pw_uid)) {
            holds = true;
            break;
        }
    }
    ::endpwent();
    return holds;
}

bool othersMayChangeNames(int fd, const struct stat &st)
{
    return (st.st_mode & S_IWOTH) || groupWritesForOthers(fd, st);
}

NamesKept namesKeptIn(int fd, const struct stat &st)
{
    if (!isUserOrSystem(st.st_uid))
        return NamesKept::None;
    if (!othersMayChangeNames(fd, st))
        return NamesKept::All;
    return (st.st_mode & S_ISVTX) ? NamesKept::OwnNames : NamesKept::None;
}

NamesKept namesKeptIn(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return NamesKept::None;
    struct stat st {};
    const NamesKept kept = ::fstat(fd, &st) == 0 ? namesKeptIn(fd, st) : NamesKept::None;
    ::close(fd);
    return kept;
}

} // namespace platform::files
