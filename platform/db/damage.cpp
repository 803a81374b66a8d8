#include "platform/db/damage.h"

#include "platform/db/db.h"
#include "platform/db/sharing.h"
#include "platform/files/replacingfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace platform::db {

namespace {

// The most lines of an engine's finding kept: the first ones say what is broken.
constexpr int kFindingLines = 5;

FileCheck failed(const DbError &e)
{
    // A file the engine cannot read as a database at all is told by the open as before; a busy or
    // missing file cannot be judged now.
    if (e.code() == SQLITE_CORRUPT)
        return {FileCheck::State::Damaged, e.message()};
    return {FileCheck::State::Unknown, personText(e)};
}

// The page cache a whole check reads with. The indexes' part looks each row's entries up all over
// the file, and with the engine's default cache (2 MB) most lookups read the file again: on a
// year's file (400 MB) 16 MB spares four fifths of the reads (a third of the time on the local disk,
// more on a share, where every read crosses the network), and a larger one spares little more.
constexpr int kWholeCheckCacheKb = 16 * 1024;

// What a part of the whole check found: whole, or damaged with the engine's first words. Throws
// DbError.
FileCheck checkPart(Connection &conn, const QString &sql, const QVariant &table = QVariant())
{
    QStringList lines;
    for (const Row &row : table.isNull() ? conn.rows(sql) : conn.rows(sql, {table}))
        lines << row.value(0).toString();
    if (lines == QStringList{QStringLiteral("ok")})
        return {FileCheck::State::Whole, QString()};
    return {FileCheck::State::Damaged, lines.mid(0, kFindingLines).join(QLatin1Char('\n'))};
}

// The engine's whole check (integrity_check) in the parts it is made of, so that how far it has
// come can be told: the whole file's structure (quick_check: every page of every table and index,
// the free pages, no page used twice nor left out), then each table with its indexes (every row's
// entries found in each index and no other entry there, the table's constraints). A check of one
// table alone leaves out the pages of the others: the structure part covers them.
FileCheck checkWhole(Connection &conn, const CheckProgress &progress)
{
    try {
        const QVariant cache = conn.scalar(QStringLiteral("PRAGMA cache_size"));
        conn.execScript(QStringLiteral("PRAGMA cache_size = -%1").arg(kWholeCheckCacheKb));
        QStringList tables;
        for (const Row &row : conn.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")))
            tables << row.value(0).toString();
        const int total = int(tables.size()) + 1;
        if (progress)
            progress(0, total);
        FileCheck found = checkPart(conn, QStringLiteral("PRAGMA quick_check"));
        for (int done = 1; found.whole() && done < total; ++done) {
            if (progress)
                progress(done, total);
            found = checkPart(conn, QStringLiteral("SELECT * FROM pragma_integrity_check(?1)"), tables[done - 1]);
        }
        if (found.whole() && progress)
            progress(total, total);
        conn.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(cache.toLongLong()));
        return found;
    } catch (const DbError &e) {
        return failed(e);
    }
}

// Stopped at the budget before a fault was found: what was checked is whole.
FileCheck partial()
{
    FileCheck check{FileCheck::State::Whole, QString()};
    check.partial = true;
    return check;
}

} // namespace

FileCheck startCheck(const QString &path, std::chrono::milliseconds budget, const CheckClock &clock)
{
    using Steady = std::chrono::steady_clock;
    const CheckClock now = clock ? clock : CheckClock([] { return Steady::now(); });
    // The budget counts from the call: the open and the close are part of what the start waits
    // for. The engine is stopped at two thirds of it: on a machine whose cores are all busy the
    // watch and the close may wait that long for their turn.
    const auto stopAfter = budget * 2 / 3;
    const Steady::time_point stopAt = now() + stopAfter;
    const Steady::time_point wakeAt = Steady::now() + stopAfter;
    if (!QFileInfo(path).isFile())
        return {FileCheck::State::Unknown, QString()};
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const int rc = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
        const QString words = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        return failed(DbError(rc & 0xff, rc, words + QStringLiteral(": ") + path));
    }
    const auto closeWith = [db](FileCheck check) {
        sqlite3_close_v2(db);
        return check;
    };
    // A file another program holds whole is not waited for past the budget either.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(stopAt - now());
    sqlite3_busy_timeout(db, int(std::max<qint64>(0, left.count())));

    // Two stops, either of which ends the check at the budget: the engine asks between its steps
    // whether the time is up (the progress handler), and a watch interrupts it from outside when
    // the time is up, for a step that does not come back to ask (a long read, a page check).
    struct Watch {
        const CheckClock *now;
        Steady::time_point stopAt;
        std::atomic<bool> stopped{false};
    } watch{&now, stopAt};
    sqlite3_progress_handler(
        db, 200,
        [](void *data) {
            auto *w = static_cast<Watch *>(data);
            if ((*w->now)() <= w->stopAt)
                return 0;
            w->stopped = true;
            return 1;
        },
        &watch);
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread watcher([&] {
        std::unique_lock<std::mutex> held(lock);
        if (done.wait_until(held, wakeAt, [&] { return finished; }))
            return;
        watch.stopped = true;
        // The engine forgets an interrupt that comes while no statement runs: it is repeated
        // until the check has ended.
        while (!finished) {
            sqlite3_interrupt(db);
            done.wait_for(held, std::chrono::microseconds(500), [&] { return finished; });
        }
    });

    QStringList lines;
    int rc = SQLITE_OK;
    sqlite3_stmt *statement = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    const int failure = sqlite3_extended_errcode(db);
    const QString words = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    {
        const std::lock_guard<std::mutex> held(lock);
        finished = true;
    }
    done.notify_one();
    watcher.join();

    if (rc == SQLITE_DONE && lines == QStringList{QStringLiteral("ok")})
        return closeWith({FileCheck::State::Whole, QString()});
    if (rc == SQLITE_DONE && !lines.isEmpty())
        return closeWith({FileCheck::State::Damaged, lines.mid(0, kFindingLines).join(QLatin1Char('\n'))});
    // Out of time before a fault was found: the part checked is whole.
    if (watch.stopped && (failure & 0xff) == SQLITE_INTERRUPT)
        return closeWith(partial());
    return closeWith(failed(DbError(failure & 0xff, failure, words + QStringLiteral(": ") + path)));
}

namespace {

// Whether the journal at path may be hot, by what the file itself shows: there, not empty, and its
// first byte written (a transaction under way keeps its header zeroed until the journal is synced).
// One that cannot be read counts, as the engine counts it.
bool journalWritten(const QString &path)
{
    QFile journal(path);
    if (!journal.exists() || journal.size() == 0)
        return false;
    if (!journal.open(QIODevice::ReadOnly))
        return true;
    char first = 0;
    return journal.read(&first, 1) != 1 || first != 0;
}

// Whether a program holds the write lock of the database file open on db (a transaction under
// way, on this PC or another), as the engine's file layer tells it; false when it cannot tell.
bool writeLockHeld(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    int reserved = 0;
    return file->pMethods->xCheckReservedLock(file, &reserved) == SQLITE_OK && reserved != 0;
}

// The rollback journal of the database at path where the engine keeps it, as the engine names it:
// beside the file the name leads to, which for a name that is a link is the link's target.
QString engineJournal(const QString &path) { return engineFileName(path) + QStringLiteral("-journal"); }

} // namespace

JournalRollback rollBackHotJournal(const QString &path, std::chrono::milliseconds wait)
{
    if (!QFileInfo(path).isFile())
        return {};
    const QString journal = engineJournal(path);
    if (!journalWritten(journal))
        return {};
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const QString words = db ? QString::fromUtf8(sqlite3_errmsg(db)) : resultText(SQLITE_CANTOPEN);
        sqlite3_close_v2(db);
        return {JournalRollback::State::Held, words};
    }
    // The journal of another program's transaction under way is its own, not a hot one.
    if (writeLockHeld(db)) {
        sqlite3_close_v2(db);
        return {};
    }
    sqlite3_busy_timeout(db, int(std::min<qint64>(wait.count(), std::numeric_limits<int>::max())));
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const QString words = QString::fromUtf8(sqlite3_errmsg(db));
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc == SQLITE_OK)
        return {JournalRollback::State::RolledBack, QString()};
    // Not granted: another program may have played it back meanwhile (it is gone, or now a
    // transaction's own); otherwise it is still there, unapplied.
    if (!journalWritten(journal))
        return {JournalRollback::State::RolledBack, QString()};
    return {JournalRollback::State::Held, words};
}

FileCheck wholeCheck(const QString &path, const CheckProgress &progress)
{
    if (!QFileInfo(path).isFile())
        return {FileCheck::State::Unknown, QString()};
    try {
        Connection conn;
        conn.openCopy(path, true);
        return checkWhole(conn, progress);
    } catch (const DbError &e) {
        return failed(e);
    }
}

FileCheck wholeCheck(Connection &conn, const CheckProgress &progress) { return checkWhole(conn, progress); }

QString damageMarkPath(const QString &dbPath) { return engineFileName(dbPath) + QStringLiteral(".damaged"); }

std::optional<QString> damageMark(const QString &dbPath)
{
    const QString path = damageMarkPath(dbPath);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
        return std::nullopt;
    // Anything at the name counts: a mark this user cannot read (another user's, a folder, a pipe
    // that would never answer) is a mark whose words are not known, never no mark.
    QFile mark(path);
    if (!S_ISREG(st.st_mode) || !mark.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(mark.read(8192)).trimmed();
}

namespace {

const QString WhenKey = QStringLiteral("when: ");
const QString FileKey = QStringLiteral("file: ");
const QString BackupKey = QStringLiteral("backup: ");
const QString SuspectKey = QStringLiteral("suspect: ");
const QString WritingKey = QStringLiteral("writing: ");

// The size and the modification time (to the nanosecond) of a file, which every write changes;
// empty when the file cannot be looked at.
QString fileStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return QStringLiteral("%1 %2.%3").arg(qint64(st.st_size)).arg(qint64(st.st_mtim.tv_sec)).arg(qint64(st.st_mtim.tv_nsec));
}

QStringList markLines(const QString &dbPath)
{
    const std::optional<QString> mark = damageMark(dbPath);
    return mark ? mark->split(QLatin1Char('\n')) : QStringList();
}

QString markValue(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines)
        if (line.startsWith(key))
            return line.mid(key.size());
    return QString();
}

bool writeMark(const QString &dbPath, const QStringList &lines)
{
    platform::files::ReplacingFile mark(damageMarkPath(dbPath));
    return mark.open() && mark.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) && mark.commit();
}

} // namespace

bool markDamaged(const QString &dbPath, const QString &finding)
{
    return writeMark(dbPath, {WhenKey + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                              FileKey + fileStamp(dbPath), finding});
}

bool markSuspect(const QString &dbPath, const QString &why, const QString &writing)
{
    // One line each: a title never breaks the mark's lines.
    const QString what = writing.simplified();
    QStringList lines{WhenKey + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                      FileKey + fileStamp(dbPath), SuspectKey + QStringLiteral("yes")};
    if (!what.isEmpty())
        lines << WritingKey + what;
    return writeMark(dbPath, lines << why);
}

bool damageMarkSuspect(const QString &dbPath) { return markValue(markLines(dbPath), SuspectKey) == QStringLiteral("yes"); }

SuspectWrite suspectWrite(const QString &dbPath)
{
    const QStringList lines = markLines(dbPath);
    return {markValue(lines, WhenKey), markValue(lines, WritingKey)};
}

bool damagedFileUnchanged(const QString &dbPath)
{
    const QString stamp = markValue(markLines(dbPath), FileKey);
    return !stamp.isEmpty() && stamp == fileStamp(dbPath);
}

bool noteWholeBackups(const QString &dbPath, const QStringList &backups)
{
    QStringList lines = markLines(dbPath);
    if (lines.isEmpty())
        return false;
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString &line) { return line.startsWith(BackupKey); }),
                lines.end());
    QStringList noted;
    for (const QString &backup : backups)
        noted << BackupKey + fileStamp(backup) + QLatin1Char(' ') + backup;
    for (qsizetype at = std::min<qsizetype>(2, lines.size()); const QString &line : noted)
        lines.insert(at++, line);
    return writeMark(dbPath, lines);
}

QStringList notedWholeBackups(const QString &dbPath)
{
    QStringList out;
    for (const QString &line : markLines(dbPath)) {
        if (!line.startsWith(BackupKey))
            continue;
        // "<size> <time> <path>": the path is the rest after the stamp's two parts.
        const QString noted = line.mid(BackupKey.size());
        const qsizetype first = noted.indexOf(QLatin1Char(' '));
        const qsizetype second = first < 0 ? -1 : noted.indexOf(QLatin1Char(' '), first + 1);
        if (second < 0)
            continue;
        const QString path = noted.mid(second + 1);
        if (fileStamp(path) == noted.left(second))
            out << path;
    }
    return out;
}

bool clearDamageMark(const QString &dbPath)
{
    const QString path = damageMarkPath(dbPath);
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace platform::db
