// The program folder, the settings file (Horalux.INI) and the per-user settings store.
#pragma once

#include "platform/files/checkedfolder.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform::settings {

// A settings write that did not reach the disk (for callers that must not go on as if it had).
class WriteError : public std::runtime_error {
public:
    // text: what the person is told; writeFailedText(path) when empty.
    explicit WriteError(const QString &path, const QString &text = QString());
    QString path() const { return m_path; }

private:
    QString m_path;
};

using KeyValues = std::vector<std::pair<QString, QString>>;

// "설정 파일에 쓸 수 없습니다: <path>", what a settings write that failed says unless it knows more.
QString writeFailedText(const QString &path);
// What a settings write says when a folder stands at the name of its lock file (lockPath).
QString lockIsFolderText(const QString &lockPath);
// What a settings write says when its lock file (lockPath) is another user's: it is not held, as
// whoever made it could hold it for ever.
QString lockOfAnotherUserText(const QString &lockPath);
// What a settings write says when another program held its lock file (lockPath) past the wait.
QString lockHeldText(const QString &lockPath);

// How long a settings write waits for another program's hold of the lock.
inline constexpr std::chrono::milliseconds kLockWait{10000};

// $HORALUX_HOME when set (a relative one taken from the working directory the first time, and
// kept so), otherwise ~/.local/share/Horalux. Only the name: the folder is made by
// openProgramFolder(), once every folder above it has been checked.
QString programFolder();
// A path inside the program folder ("Data/Horalux.db", "Files", ...).
QString programPath(const QString &relative);
// The program folder held by its descriptor, for what must be read or made in it as it was
// checked: made when missing (with its missing parents, 0700); every folder above it (which need
// only be entered, not listed) the user's or the system's and closed to other users' changes (a
// group of his own writing it is no other user; the system's temporary folder, whose sticky bit
// keeps others from the user's names, passes); the folder itself no link and the user's own,
// closed to others (0700) when found open to them. Not open, with *refusal naming what failed,
// otherwise. A share keeps its own owners and rights: there only links are refused.
platform::files::CheckedFolder openProgramFolder(platform::files::Refusal *refusal);
// The settings file of the program folder home, opened as it stands: refused when a link or
// another user's file is at its name (a program reads no settings from it, and tells so); nothing
// refused when it is missing, the user's own, or a file of his he cannot read.
platform::files::Refusal refusedSettingsFile(const platform::files::CheckedFolder &home);
// What a refusal of a folder or file means, in Korean, naming it: for the messages of the start
// and of a write that did not go on.
QString refusedText(const platform::files::Refusal &refusal);
// The settings file, programFolder()/Horalux.INI.
QString iniPath();

// Longest value the settings file hands back; longer values arrive cut.
constexpr int kMaxIniValueLength = 1023;

// An INI file read and written line by line: sections and keys match without regard to case, a
// write replaces only its own key's line and keeps every other line byte for byte as it was.
// Text is UTF-8, or the old local code page (CP949) of a file written by an earlier system, which
// is read as such and written back in it; a file that is neither (binary, UTF-16, broken) is read
// as far as it goes and never rewritten.
// Each write reads the file afresh under a lock (the file <path>.lock beside it, made 0600, never
// through a link, and refused when it is another user's) that other writers, in this program or
// another, wait for (lockWait), so writers at the same time keep each other's keys.
// The file, its lock and the new file that replaces it are reached through the folder opened and
// checked at each read and write (CheckedFolder, open to others' changes refused), never through
// a link: a file that is not the user's own regular file is read as none and never replaced.
class IniFile {
public:
    explicit IniFile(QString path = iniPath(), std::chrono::milliseconds lockWait = kLockWait);

    // The value, or empty text when the file, section or key is missing.
    QString read(const QString &section, const QString &key) const;
    // Writes one key, creating the file and the section as needed; line breaks and tabs in the
    // value are written as blanks. False when the file cannot be read or written (a file that is
    // there but can't be read is never replaced); the file then stays as it was.
    bool write(const QString &section, const QString &key, const QString &value) const;
    // Writes several keys of one section with a single rewrite of the file. False when the file
    // cannot be written (then none of them is).
    bool write(const QString &section, const KeyValues &values) const;
    // Removes one key; false when the file cannot be written.
    bool remove(const QString &section, const QString &key) const;
    QStringList keys(const QString &section) const;
    QString path() const { return m_path; }
    // Why the last write or removal through this object failed, as the person is told: a value
    // the file's old code page cannot hold names its characters and the file; a lock file of
    // another user's, held past the wait, or a folder at its name names the lock file; a folder
    // or file refused as it stands (others may change the folder, a link, another user's file)
    // follows writeFailedText() with refusedText(); any other failure is writeFailedText(); empty
    // after one that succeeded.
    QString failure() const;

private:
    bool settle(bool written) const;
    // Reads the file under the write lock and applies change to its lines; writes it back when
    // change says it changed them.
    bool rewrite(const std::function<bool(QStringList &)> &change) const;
    QString m_path;
    std::chrono::milliseconds m_lockWait;
    mutable QString m_failure;
};

// Shorthands over the program's settings file.
QString readIni(const QString &section, const QString &key);
bool writeIni(const QString &section, const QString &key, const QString &value);

// The per-user store: text values under an application name, section "Settings", in the file
// <config>/Horalux/<application>.conf (the layout Qt's settings class reads and writes). It holds
// the last login's password for the hand-over between the two programs, so its folder is created
// 0700 and its file kept 0600. Every change rewrites the file whole through the kept-file writer,
// under a lock other writers wait for: a failed write leaves the file as it was and says so.
class UserStore {
public:
    explicit UserStore(QString application = QStringLiteral("Horalux"));
    QString value(const QString &key, const QString &defaultValue = QString()) const;
    // False when the store could not be written (nothing of the change is then kept).
    bool setValue(const QString &key, const QString &value) const;
    bool setValues(const KeyValues &values) const;
    bool remove(const QString &key) const;
    // Removes the whole section "Settings" of this application.
    bool clearSection() const;
    // The store's file.
    QString path() const;
    // "사용자 설정을 저장할 수 없습니다: <file>", for a failed write told to the person who acted.
    QString writeFailedText() const;

private:
    // Applies change to the section's values and rewrites the file; false when that fails.
    bool rewrite(const std::function<void(KeyValues &)> &change) const;
    QString m_application;
};

} // namespace platform::settings
