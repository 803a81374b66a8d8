// The side file beside a database ("<file>.lock") through which the programs that share the file,
// on this PC or on others, tell each other what no engine lock can: that a long run is under
// way (a restore must not land in one of its pauses), that the file was restored (a run that let
// go of the file must not carry on against a different one), that a writer is waiting (a
// long run lets go of the file only when somebody needs it), and that the file is being brought to
// a new version or its schema repaired (a PC that finds it locked as it opens it can tell the user
// why).
//
// Each signal is a lock on one byte of the side file, taken on the file's own open description
// (not the process), so two connections of one program see each other as two PCs would, and the
// system drops every lock of a program that dies: nothing is ever left standing. The restore
// count is a number kept in the file's first bytes; the name of the PC whose repair of the schema
// said so last follows from byte 64.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace platform::db {

// The file the database engine opens for the database name path, as the engine itself names it:
// the whole name, every link on the way and at the name followed. A PC may reach the office's file
// through a link (a configured name that is a link to the share's file); the engine keeps the
// journal beside the file the link leads to, and every PC of the file must meet there too: this
// side file, the damage mark, and what a restore keeps of the file it replaces. path as given when
// the engine cannot tell.
QString engineFileName(const QString &path);

class ShareFile {
public:
    // Opens (creating it for the user alone when missing) the side file of the database at
    // dbPath, beside the file the engine opens (engineFileName). isOpen() says whether that
    // worked; failure() then names the cause.
    explicit ShareFile(const QString &dbPath);
    ~ShareFile();
    ShareFile(const ShareFile &) = delete;
    ShareFile &operator=(const ShareFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // Why the side file could not be opened (the system's words) or, after countRestore() failed,
    // why the count could not be written (its cause, then the system's words).
    QString failure() const { return m_failure; }

    // A long run takes a shared hold for its whole life; false only when a restore holds the file.
    bool holdForRun();
    // Whether this holds the file for a run (lost when followPath() found a restore holding the
    // side file now at the path).
    bool runHeld() const { return m_runHeld; }
    // A restore takes the file to itself; false only when a run (or another restore) holds it.
    bool holdForRestore();
    // Lets go of either hold.
    void release();

    // How many restores the file has seen; 0 when the side file cannot be read.
    std::uint64_t restores() const;
    // Counts one more restore (only under holdForRestore()); false, with failure() set, when it
    // cannot be written.
    bool countRestore();

    // Who waits for the file: a writer with a save to make, or a long run for its next batch. A run
    // that lets go of the file lets savers in first and then a run that waits, so two runs take
    // turns and neither keeps a save out for more than the hold under way.
    enum class Waiter { Save, Run };
    // A writer that finds the file busy says so while it waits, and stops saying so when its
    // statement is done.
    void setWaiting(bool waiting, Waiter who = Waiter::Save);
    bool waiting() const { return m_waiting; }
    // Whether a writer of that kind elsewhere (another connection, program or PC) is waiting for
    // the file.
    bool othersWaiting(Waiter who = Waiter::Save) const;
    // After letting go of the file: waits while writers of each kind in turn, in the order given,
    // wait for it elsewhere, at most until the deadline.
    void waitForWaiters(std::initializer_list<Waiter> kinds, std::chrono::steady_clock::time_point deadline) const;
    // Whether a run elsewhere (another description of the side file) holds the file; true when
    // the side file cannot tell.
    bool othersRunning() const;

    // An upgrade of the file to a new version says so for its whole length, waits for the file
    // included; so does a repair of its schema, which also notes the PC it runs on (host, this
    // PC's name when empty) in the side file.
    void setUpgrading(bool upgrading);
    void setRepairing(bool repairing, const QString &host = QString());
    // Whether an upgrade, or a repair, elsewhere is under way; false when the side file cannot tell.
    bool othersUpgrading() const;
    bool othersRepairing() const;
    // Whether the repair under way runs on this PC (another program of it): the PC its repair
    // noted is this one. False when none was noted or it cannot be read.
    bool repairOnThisPc() const;

    // The side file may be deleted while this holds it open (by hand, by a clean-up, by a program
    // that makes it anew), and the others then meet on a new one at the path. When the file held
    // is no longer the one at the path, the one there is opened as the constructor opens it and
    // every signal held here (a run's hold, a wait, an upgrade) is taken there; a run's hold that
    // a restore keeps out is lost (runHeld()). Failed, with failure() set, when the side file at
    // the path cannot be opened: this one is kept as it was.
    enum class Follow { Same, Reopened, Failed };
    Follow followPath();

private:
    enum class Lock { Taken, Held, Unsupported };
    Lock lockByte(int byte, short type);
    // Takes or lets go of a signal's byte, held saying whether this holds it.
    void signal(int byte, bool &held, bool on);
    // Whether another holder has that byte of the side file; nothing when it cannot tell.
    std::optional<bool> othersHold(std::int64_t byte) const;

    // Whether the file held is still the one at the path (same device and inode, not deleted);
    // true when the path cannot be looked at for another cause than its absence.
    bool atPath() const;

    QString m_path;
    QByteArray m_name;   // the path in the system's encoding
    QString m_failure;
    int m_fd = -1;
    bool m_runHeld = false;
    bool m_waiting = false;
    Waiter m_waitingAs = Waiter::Save;
    bool m_upgrading = false;
    bool m_repairing = false;
};

// How long a program that works on the file for a long while (a long run, a long report, a
// download's storing) holds it before it lets go, how long it lets go at most for those that say
// they wait, and the gap it leaves when none says so, in which a program that cannot say so may
// still find the file free.
struct Turns {
    static constexpr int kHoldMs = 1000;
    static constexpr int kPauseMs = 500;
    static constexpr int kGapMs = 10;
};

// The file was let go of after a hold: a gap of Turns::kGapMs, then a wait while writers of each
// kind in turn (in the order given) wait for it elsewhere, at most Turns::kPauseMs in all. Without a
// side file (share null) the gap alone.
void letOthersIn(const ShareFile *share, std::initializer_list<ShareFile::Waiter> kinds);

} // namespace platform::db
