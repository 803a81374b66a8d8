// A folder of the programs' own (the program folder, Data/, SERVER/) held by its descriptor once
// it has been checked, and the files in it reached through that descriptor. A folder another
// user can change names in lets him swap what is inside, or the folder itself, between a check
// by name and a use by name: here the check is made on what was opened, and every later step
// (open, make, rename) is relative to it and never follows a link at the last name, so what is
// read and written is what was checked. A share keeps its own owners and rights (it may show
// every file as another uid's): there only links are refused.
//
// "Others" are as folderrights.h tells: a group of the user's own is no other user. The folders on
// the way are only passed through: the walk asks the right to enter them, not to list them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform::files {

// Why a folder, or a file in it, is not used as it stands; path names it.
struct Refusal {
    enum class Why {
        None,
        // A link stands at its name.
        Link,
        // Another user's; for a folder on the way to it, neither the user's nor the system's.
        NotOwn,
        // A folder on the way that others may change names in (without the sticky bit that
        // keeps them from the names of others), or one of the user's own open to others that
        // could not be closed (error then holds why). A folder whose group may write it counts
        // when the group holds another user, or when that cannot be told.
        OpenToOthers,
        // A file where a folder belongs, or a folder, pipe or device where a file belongs.
        WrongKind,
        // The system refused a step: error holds its number (ENOENT for a missing name).
        Failed,
    };
    Why why = Why::None;
    QString path;
    int error = 0;

    bool refused() const { return why != Why::None; }
    bool missing() const { return why == Why::Failed && error == ENOENT; }
};

class CheckedFolder {
public:
    // What becomes of a missing folder.
    enum class Missing { Stays, Made };
    // What becomes of a folder of the user's own that others may read or change: closed to them
    // (0700, the owner's own rights kept), or refused when others may change names in it. Or,
    // for a folder the user chose that may hold other things and be shared (a backup folder the
    // settings name), used as it stands whoever owns it: only a link at its name is refused, and
    // only the user's own files in it are touched (openFile()).
    enum class Loose { Closed, Refused, AsItStands };

    CheckedFolder() = default;
    ~CheckedFolder();
    CheckedFolder(CheckedFolder &&other) noexcept;
    CheckedFolder &operator=(CheckedFolder &&other) noexcept;
    CheckedFolder(const CheckedFolder &) = delete;
    CheckedFolder &operator=(const CheckedFolder &) = delete;

    // Opens the folder at the absolute path, walking from the root one name at a time as the
    // system does (links on the way followed, each judged by the folder it lies in), and checks
    // every folder passed: the user's or the system's, and none that others may change names in
    // unless it has the sticky bit (the system's temporary folder). A missing folder, and any
    // missing above it, is made for the user alone (0700) when missing says so. The folder itself
    // is no link, is the user's own, and is closed or refused as loose says. Not open, with
    // *refusal naming the folder that failed, when any of that does not hold.
    static CheckedFolder open(const QString &path, Missing missing, Loose loose, Refusal *refusal);
    // The folder name inside this one, checked as open() checks the folder itself.
    CheckedFolder folder(const QString &name, Missing missing, Loose loose, Refusal *refusal) const;

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    QString path() const { return m_path; }
    QString pathOf(const QString &name) const;
    // Whether the folder lies on a network share.
    bool onShare() const { return m_share; }
    // The names of the files in this folder, read through its descriptor: regular files, and
    // names whose kind the folder does not tell (openFile() judges what each is). Empty when the
    // folder is not open or cannot be listed.
    QStringList fileNames() const;

    // Opens the file name in this folder with flags (O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC are
    // added; with O_CREAT a new file is the user's alone, 0600) and keeps it only when it is a
    // regular file of the user's own. The descriptor, or -1 with *refusal set (a link, another
    // user's file, another kind of file, or the system's failure; missing() when there is none).
    int openFile(const QString &name, int flags, Refusal *refusal) const;
    // The whole of the file name, opened as openFile() opens it; nothing, with *refusal set,
    // when it is missing (missing()), refused or cannot be read whole (maxBytes, when not
    // negative, bounds what is taken: a larger file fails with EFBIG).
    std::optional<QByteArray> readFile(const QString &name, Refusal *refusal, qint64 maxBytes = -1) const;
    // Writes bytes as the whole new content of the file name: a new file under a temporary name
    // in this folder, flushed to the disk, then renamed over the name (whatever stands there).
    // The new file is the user's alone (0600, or the owner's rights of the file it replaces),
    // except on a share, whose own rights it takes. False, with *errorNumber set when given, when
    // a step failed: the file at the name is then as it was and no temporary file stays.
    bool replaceFile(const QString &name, const QByteArray &bytes, int *errorNumber = nullptr) const;
    // What stands at name, looked at without opening it or following a link: its status when it
    // is a file openFile() would keep (on a share, any regular file), nothing otherwise.
    std::optional<struct stat> fileStatus(const QString &name) const;
    // What stands at name: nothing refused when it is missing or a regular file of the user's
    // own, which is closed to others (0600, the owner's own rights kept) when it is open to them.
    Refusal keepPrivate(const QString &name) const;

private:
    CheckedFolder(int fd, QString path, bool share);
    int m_fd = -1;
    QString m_path;
    bool m_share = false;
};

} // namespace platform::files
