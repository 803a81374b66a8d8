// A damaged database file: the checks that find it, and the side file beside the database
// ("<file>.damaged") that remembers what a check found, so that every program on every PC that
// opens the file learns it before it writes into it, also where its own check would not see it.
#pragma once

#include <QString>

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
// The whole check (PRAGMA integrity_check), with the indexes compared to their tables: read only.
FileCheck wholeCheck(const QString &path);
// The whole check on an open connection.
FileCheck wholeCheck(Connection &conn);

// The side file that remembers that a check found the database at dbPath damaged.
QString damageMarkPath(const QString &dbPath);
// What the remembered check found (its words and when), or nothing when no check is remembered.
std::optional<QString> damageMark(const QString &dbPath);
// Remembers finding beside the database, as a kept file of the user's alone (on a share, the
// share's rights), replacing what was remembered, with the database file's size and time of change
// as they are now. False when it could not be written.
bool markDamaged(const QString &dbPath, const QString &finding);
// Remembers beside the database that a commit may have written into a file replaced while it
// wrote (copied over in place, or moved over the name): the file is not known to be damaged, but
// nothing may be written into it before a whole check passed. False when it could not be written.
bool markSuspect(const QString &dbPath, const QString &why);
// Whether what is remembered is such a suspicion (markSuspect), not a check's finding.
bool damageMarkSuspect(const QString &dbPath);
// Whether the database file has the size and time of change it had when its damage was remembered:
// nothing has written it since, so it is still as damaged as it was found.
bool damagedFileUnchanged(const QString &dbPath);
// Remembers beside the finding the backup found to check whole, with its size and time of change;
// false when nothing is remembered or it could not be written.
bool noteWholeBackup(const QString &dbPath, const QString &backup);
// The backup noted by noteWholeBackup, while it has the size and time of change it had; else empty.
QString notedWholeBackup(const QString &dbPath);
// Forgets what was remembered, once a whole check passed or the file was restored. False when a
// remembered finding stays.
bool clearDamageMark(const QString &dbPath);

// The working file was found damaged: nothing was opened for writing. what() is what the person
// is told, backup the newest backup that checks whole (empty when none was found).
class DamagedFileError : public std::runtime_error {
public:
    DamagedFileError(const QString &text, const QString &backup)
        : std::runtime_error(text.toStdString()), m_backup(backup)
    {
    }
    QString backup() const { return m_backup; }

private:
    QString m_backup;
};

} // namespace platform::db
