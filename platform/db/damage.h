// A damaged database file: the checks that find it, and the side file beside the database
// ("<file>.damaged") that remembers what a check found, so that every program on every PC that
// opens the file learns it before it writes into it, also where its own check would not see it.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace platform::db {

class Connection;

// What a check of a database file found.
struct FileCheck {
    enum class State {
        Whole,     // the check passed
        Damaged,   // the engine found the file damaged; finding holds its first words
        Unknown,   // the check could not be made (busy, missing, not a database): nothing is said
    };
    State state = State::Unknown;
    QString finding;
    // Whole only as far as it got: the check was stopped at its budget before it reached the end.
    bool partial = false;

    bool damaged() const { return state == State::Damaged; }
    bool whole() const { return state == State::Whole; }
};

// The check a start makes before it opens the file for writing: the engine's structural check
// (PRAGMA quick_check: every page of every table and index read once, each page's cells and the
// use of every page; the indexes' entries are not compared with their tables' rows), stopped at
// the first fault found, and at two thirds of the budget at the latest, so that the whole call,
// the open and the close of the file included, ends within the budget: what was not reached in
// time is taken as whole (Whole, partial). As measured with the file in the system's cache, that
// is about 20 MB checked whole on an idle PC, and on a PC whose every core is busy only a few MB
// (1 MB always, 10 MB in most starts); a larger file is checked only in its first part, in the
// engine's order of its tables and indexes. What the start does not reach is covered by the
// backups' whole check, whose finding every later start tells, and by the suspicion a commit
// remembers (markSuspect), on which every later start checks the file whole. Read only: the file
// is opened as it is, without a journal switch. clock is what the engine reads the budget on
// between its steps (steady_clock when empty); besides, a watch interrupts the engine at the
// budget on the steady clock, for the long steps that do not come back to ask (the page checks).
inline constexpr std::chrono::milliseconds kStartCheckBudget{150};
using CheckClock = std::function<std::chrono::steady_clock::time_point()>;
FileCheck startCheck(const QString &path, std::chrono::milliseconds budget = kStartCheckBudget,
                     const CheckClock &clock = {});
// How far a long step has come: done of total (pages), told as it goes, on the thread that works.
using CheckProgress = std::function<void(int done, int total)>;
// The whole check: what the engine's integrity_check checks, the indexes compared to their tables,
// made in its parts (the whole file's structure, then table by table), and read with a page cache
// of 16 MB rather than the engine's 2 MB, which on a large file reads most pages many times over.
// Stops at the first part found damaged. Read only. progress tells the pages read of those the
// check is expected to read, as they are read (an end that moves further should it read more), and
// done of done once all passed.
FileCheck wholeCheck(const QString &path, const CheckProgress &progress = {});
// The whole check on an open connection, whose page cache is as it was afterwards; its progress
// tells only the start and the end.
FileCheck wholeCheck(Connection &conn, const CheckProgress &progress = {});

// What became of a rollback journal beside the database file (<file>-journal).
struct JournalRollback {
    enum class State {
        None,        // nothing to play back: no journal, an empty one, one whose header is still
                     // zeroed, one missing as it is opened (a share's client still showing a journal
                     // another PC's commit deleted), the journal of a transaction another program
                     // has under way (it holds the file's write lock), one gone by the time the
                     // write lock was granted or the wait ended (its commit ended meanwhile), or one
                     // that held no page to put back
        RolledBack,  // a hot journal was played back into the file by this call, under the write
                     // lock: what the file holds now has not been judged
        Held,        // a hot journal is there but could not be played back now (the write lock not
                     // granted in time, a file this PC cannot write): why says so
    };
    State state = State::None;
    QString why;
};
// Plays a hot journal beside the database at path back into it under the write lock, before
// anything judges the file: a program killed in a commit leaves one, which the engine applies at
// the next open for writing, and a read-only check cannot. A journal may be hot as the engine tells
// it: where the engine keeps it (beside the file the name leads to: for a name that is a link,
// beside the link's target), not empty, its header written (not zeroed), and nobody holding the
// file's write lock. Then the file is opened for writing and its write lock taken and given back at
// once (BEGIN IMMEDIATE, ROLLBACK), the engine playing the journal back before it grants the lock;
// it is judged hot only when the engine did so, under the lock, writing the journal's pages into
// the file. The lock is waited for within wait
// all told, on the steady clock, a journal missing as the engine opens it tried again meanwhile.
// Nothing else is written. Once rolled back, only a whole check can tell what the journal made of
// the file: it may have been another file's, left beside a backup put at the name while a commit
// wrote. progress tells the pages written back of those the journal holds, as they are written.
JournalRollback rollBackHotJournal(const QString &path, std::chrono::milliseconds wait,
                                   const CheckProgress &progress = {});

// The side file that remembers that a check found the database at dbPath damaged: beside the file
// the engine opens (engineFileName), where every PC of the file finds it, whatever name leads there.
QString damageMarkPath(const QString &dbPath);
// What the remembered check found (its words and when), or nothing when no check is remembered.
std::optional<QString> damageMark(const QString &dbPath);
// Remembers finding beside the database, as a kept file of the user's alone (on a share, the
// share's rights), replacing what was remembered, with the database file's size and time of change
// as they are now. False when it could not be written.
bool markDamaged(const QString &dbPath, const QString &finding);
// Remembers beside the database that a commit may have written into a file replaced while it
// wrote (copied over in place, or moved over the name): the file is not known to be damaged, but
// nothing may be written into it before a whole check passed. writing names what was being written,
// as the person knows it (a long run's title, SaveWriting; empty when not known), and the mark holds
// when, so that a whole check that clears the suspicion can tell whose work may be lost or mixed.
// False when it could not be written.
bool markSuspect(const QString &dbPath, const QString &why, const QString &writing = QString());
// What a commit that was no long run's wrote: a save.
inline const QString SaveWriting = QStringLiteral("저장");
// Whether what is remembered is such a suspicion (markSuspect), not a check's finding.
bool damageMarkSuspect(const QString &dbPath);
// What a suspicion remembers (markSuspect): when it was remembered ("yyyy-MM-dd hh:mm:ss") and what
// was being written then (empty when not known); both empty when nothing is remembered.
struct SuspectWrite {
    QString when;
    QString writing;
};
SuspectWrite suspectWrite(const QString &dbPath);
// Whether the database file has the size and time of change it had when its damage was remembered:
// nothing has written it since, so it is still as damaged as it was found.
bool damagedFileUnchanged(const QString &dbPath);
// Remembers beside the finding the backups found to check whole, each with its size and time of
// change, in place of those noted before; false when nothing is remembered or it could not be
// written.
bool noteWholeBackups(const QString &dbPath, const QStringList &backups);
// The backups noted by noteWholeBackups that still have the size and time of change they had.
QStringList notedWholeBackups(const QString &dbPath);
// Forgets what was remembered, once a whole check passed or the file was restored. False when a
// remembered finding stays.
bool clearDamageMark(const QString &dbPath);

// The working file was found damaged: nothing was opened for writing. what() is what the person
// is told, backups the newest backups that check whole: one, or several whose order cannot be told
// (none when none was found).
class DamagedFileError : public std::runtime_error {
public:
    DamagedFileError(const QString &text, const QStringList &backups)
        : std::runtime_error(text.toStdString()), m_backups(backups)
    {
    }
    DamagedFileError(const QString &text, const QString &backup)
        : DamagedFileError(text, backup.isEmpty() ? QStringList() : QStringList{backup})
    {
    }
    QStringList backups() const { return m_backups; }

private:
    QStringList m_backups;
};

} // namespace platform::db
