// Shared test support: a temporary program folder and per-user store, a new database,
// and a scripted prompter. Window tests run offscreen.
#pragma once

#include "platform/db/db.h"
#include "platform/ui/prompter.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform::ui {
class Grid;
}

namespace platform::testing {

// Points HORALUX_HOME at a fresh temporary folder and empties the per-user store.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// Fixture for logic and window tests: a temporary program folder, a new database with the
// schema and shipped rows at Data/Horalux.db, and a scripted prompter.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    platform::db::Connection &db() { return *m_db; }
    // One read of the database, for a report read in several statements: handed to it as a
    // temporary, it is held for the call.
    platform::db::ReadSnapshot oneRead() { return platform::db::ReadSnapshot(*m_db); }
    platform::ui::ScriptedPrompter &prompts() { return **m_prompter; }
    QString homePath() const { return m_home->path(); }
    QString dbPath() const;

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<platform::db::Connection> m_db;
    std::unique_ptr<platform::ui::ScriptedPrompterGuard> m_prompter;
};

// A small disk of its own mounted at folder (a tmpfs of `bytes`, with mount options such as
// "mode=0700" beside its size) while it lives; tests skip when it could not be mounted (mounting
// needs root). fill() takes its room with one file until a write fails, as a full disk.
class SmallDisk {
public:
    SmallDisk(const QString &folder, qint64 bytes, const QByteArray &options = QByteArray());
    ~SmallDisk() { unmount(); }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    // Fills the disk with the file `name` in its folder, `block` bytes a write.
    void fill(const QString &name = QStringLiteral("filler"), int block = 512) const;
    void unmount();

private:
    QByteArray m_at;
    bool m_mounted = false;
};

// While it lives, no file this process writes can grow past `bytes`, as on a full disk: a write
// past the limit fails (tests run as root, so file modes would not stop a write).
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    qint64 m_previous = -1;
    void (*m_previousHandler)(int) = nullptr;
};

// While it lives, file modes bind this thread as they bind any other user: a file of mode 000
// can't be read (tests run as root, whose override would read it all the same).
class FileModesBind {
public:
    FileModesBind();
    ~FileModesBind();
    FileModesBind(const FileModesBind &) = delete;
    FileModesBind &operator=(const FileModesBind &) = delete;

private:
    quint32 m_previous[2] = {0, 0};
};

// While it lives, the process's umask is `mask` (the usual 022 by default): a test sees what such
// a umask would let through to other users.
class UmaskScope {
public:
    explicit UmaskScope(unsigned mask = 022);
    ~UmaskScope();
    UmaskScope(const UmaskScope &) = delete;
    UmaskScope &operator=(const UmaskScope &) = delete;

private:
    unsigned m_previous = 022;
};

// Another local user of the machine (the unprivileged "nobody"), for files and links that a user
// other than the program's own leaves in a folder both can write.
constexpr unsigned OtherUserId = 65534;
// Runs work in a child process that has given up root for OtherUserId; true when work returned
// true there. False at once when this process is not root (it cannot become another user).
// work runs in a forked copy of a process with threads: plain system calls only.
bool asOtherUser(const std::function<bool()> &work);

// A local account of this machine other than the superuser whose own group holds nobody else:
// the user of a multi-user machine, whose umask of 002 gives his folders to that group.
struct Account {
    unsigned uid = 0;
    unsigned group = 0;
};
// The first such account of this machine's account database (the programs' own reading of it,
// platform::files::groupHoldsOthers); nothing when it has none.
std::optional<Account> accountWithOwnGroup();
// Gives up root for account: his group alone, then his user id. For a child process only (a
// QProcess's child modifier, runAs): plain system calls. False when a step failed.
bool becomeAccount(const Account &account);
// Runs work in a child process that has become account (becomeAccount) and ended with work; what
// work returned there, or nothing when this process is not root, the child could not become him
// or did not end by itself. The child is a copy of this process: the program's own steps (a start)
// run there as they would for him, and leave this process as it was.
std::optional<QByteArray> runAs(const Account &account, const std::function<QByteArray()> &work);
// Whether a child process may see an account database of the test's own in place of this
// machine's (it may have a mount namespace of its own): runAsWithAccounts can run.
bool accountsCanBePlanted();
// runAs, with the account database of passwd and group (the text of the two files) in place of
// this machine's for the child alone. Nothing as runAs does, and when the database could not be
// put in place.
std::optional<QByteArray> runAsWithAccounts(const Account &account, const QByteArray &passwd, const QByteArray &group,
                                            const std::function<QByteArray()> &work);

// The folders above a program folder as machines and offices lay them out: a folder of the
// system's (root's), the account's own folder in it, and the program folder inside that. Each
// case tells whether no user other than the account can change names on the way (the program
// starts there) or which folder another may change (the start refuses it by name).
struct FolderWay {
    // Whose group holds a folder: the system's, the account's own, or one that holds another user
    // (OtherUserId's).
    enum class Group { System, Own, Others };
    const char *name;
    unsigned systemMode;
    Group systemGroup;
    unsigned ownMode;
    Group ownGroup;
    // The folder refused: "" when none, else "system" or "own".
    const char *refused;
};
void PrintTo(const FolderWay &way, std::ostream *os);
// A case's words as a test's name: each character that is no letter or digit becomes '_'.
std::string testName(const char *words);
const std::vector<FolderWay> &foldersOnTheWay();
// Lays out way under root (a folder of the test's, which it removes): root/system, of the system's,
// and root/system/own, the account's, with their modes and groups. The program folder's path
// (root/system/own/Horalux, not made), and the folder the start is to refuse (empty when none).
struct LaidOutWay {
    QString programFolder;
    QString refused;
};
LaidOutWay layOut(const QString &root, const FolderWay &way, const Account &account);
// For a start run as the account (in runAs's child): way's program folder as HORALUX_HOME, and his
// per-user store beside it.
void useProgramFolderOf(const LaidOutWay &way);

// Another local user (OtherUserId) at work in a folder both can write, for as long as this lives:
// beside each new name that appears there he puts journal as its rollback journal ("<name>-journal",
// which the database engine applies to a file it finds beside), and each new hidden name (a
// temporary file) he takes: he renames the file to "<name>.taken" and puts a file of his own with
// the bytes own under the name. He acts on his own files no further.
class Intruder {
public:
    Intruder(const QString &folder, const QByteArray &journal, const QByteArray &own);
    ~Intruder();
    Intruder(const Intruder &) = delete;
    Intruder &operator=(const Intruder &) = delete;

    // False when this process cannot act as another user (it is not root).
    bool started() const { return m_child > 0; }
    // Stops him; how many journals he planted and names he took.
    int stop();

private:
    int m_child = -1;
    int m_reports = -1;
    int m_acts = 0;
};

// A rollback journal that, found beside any database file, rolls it back into a copy of the
// database at dbPath, page for page, as a journal left by a write cut short would.
QByteArray hotJournalOf(const QString &dbPath);

// Runs work in a child process that the system kills (SIGXFSZ) once it writes past bytes into a
// file: a write killed in the middle. True when the child died so.
bool killedWhileWriting(qint64 bytes, const std::function<void()> &work);

// The permission bits of a file or folder (such as 0600); 0 when it is missing.
unsigned fileMode(const QString &path);

// The bytes of a file; empty when it cannot be read.
QByteArray fileBytes(const QString &path);

// Shows every message and question in a real modal box, as the program does, so that the focus
// leaves the window for the box and comes back; each box closes itself at once. Records what was
// shown (questions marked, answered Yes). Installed for its life, then the previous prompter is back.
class ModalPrompterGuard : public platform::ui::Prompter {
public:
    struct Shown {
        QString text;
        bool question = false;
    };

    ModalPrompterGuard();
    ~ModalPrompterGuard() override;
    ModalPrompterGuard(const ModalPrompterGuard &) = delete;
    ModalPrompterGuard &operator=(const ModalPrompterGuard &) = delete;

    void message(const QString &text, platform::ui::MessageIcon icon, const QString &title) override;
    bool ask(const QString &text, const QString &title, bool defaultYes, platform::ui::MessageIcon icon) override;

    std::vector<Shown> shown;
    // The texts shown, questions marked "? ", for failure messages.
    std::string texts() const;

private:
    std::unique_ptr<platform::ui::Prompter> m_previous;
};

// What a screen reader announces for the control named objectName inside window (its accessible
// name); empty when there is no such control.
QString spokenName(class QWidget *window, const QString &objectName);

// Writes a widget to a PNG file under the build tree's screenshots folder (for a person to look at).
QString grabToPng(class QWidget *widget, const QString &name);

// Whether a grid column is wide enough to show text whole: the cell's text area (the column
// less its grid line and the margins the cell keeps on either side) holds the text's advance.
bool showsWhole(const platform::ui::Grid &grid, int col, const QString &text);
// Whether every shown label of window shows its whole text: a wrapped one as tall as its lines
// at its width, each inside the window.
bool labelsShowWhole(class QWidget *window);

} // namespace platform::testing
