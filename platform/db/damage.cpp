#include "platform/db/damage.h"

#include "platform/db/db.h"
#include "platform/files/replacingfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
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

FileCheck checkWith(Connection &conn, const QString &pragma)
{
    try {
        QStringList lines;
        for (const Row &row : conn.rows(pragma))
            lines << row.value(0).toString();
        if (lines == QStringList{QStringLiteral("ok")})
            return {FileCheck::State::Whole, QString()};
        return {FileCheck::State::Damaged, lines.mid(0, kFindingLines).join(QLatin1Char('\n'))};
    } catch (const DbError &e) {
        return failed(e);
    }
}

FileCheck checkFile(const QString &path, const QString &pragma)
{
    if (!QFileInfo(path).isFile())
        return {FileCheck::State::Unknown, QString()};
    try {
        Connection conn;
        conn.openCopy(path, true);
        return checkWith(conn, pragma);
    } catch (const DbError &e) {
        return failed(e);
    }
}

} // namespace

FileCheck startCheck(const QString &path, std::chrono::milliseconds budget)
{
    if (!QFileInfo(path).isFile())
        return {FileCheck::State::Unknown, QString()};
    try {
        Connection conn;
        conn.openCopy(path, true);
        // A file another program holds whole is not waited for longer than the budget either.
        sqlite3_busy_timeout(conn.handle(), int(budget.count()));
        // The engine's check runs as one step, which only an interrupt from another thread ends
        // early; the watch is done before the connection closes.
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        bool interrupted = false;
        std::thread watch([&] {
            std::unique_lock<std::mutex> held(lock);
            if (!done.wait_for(held, budget, [&] { return finished; })) {
                interrupted = true;
                sqlite3_interrupt(conn.handle());
            }
        });
        FileCheck check = checkWith(conn, QStringLiteral("PRAGMA quick_check(1)"));
        {
            const std::lock_guard<std::mutex> held(lock);
            finished = true;
        }
        done.notify_one();
        watch.join();
        // Out of time before a fault was found: the part checked is whole.
        if (interrupted && !check.damaged())
            return {FileCheck::State::Whole, QString()};
        return check;
    } catch (const DbError &e) {
        return failed(e);
    }
}

FileCheck wholeCheck(const QString &path) { return checkFile(path, QStringLiteral("PRAGMA integrity_check")); }

FileCheck wholeCheck(Connection &conn) { return checkWith(conn, QStringLiteral("PRAGMA integrity_check")); }

QString damageMarkPath(const QString &dbPath) { return dbPath + QStringLiteral(".damaged"); }

std::optional<QString> damageMark(const QString &dbPath)
{
    QFile mark(damageMarkPath(dbPath));
    if (!mark.exists())
        return std::nullopt;
    // Only what the programs wrote there is read, and only as much of it as a finding takes.
    if (!mark.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(mark.read(8192)).trimmed();
}

namespace {

const QString WhenKey = QStringLiteral("when: ");
const QString FileKey = QStringLiteral("file: ");
const QString BackupKey = QStringLiteral("backup: ");
const QString SuspectKey = QStringLiteral("suspect: ");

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

bool markSuspect(const QString &dbPath, const QString &why)
{
    return writeMark(dbPath, {WhenKey + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                              FileKey + fileStamp(dbPath), SuspectKey + QStringLiteral("yes"), why});
}

bool damageMarkSuspect(const QString &dbPath) { return markValue(markLines(dbPath), SuspectKey) == QStringLiteral("yes"); }

bool damagedFileUnchanged(const QString &dbPath)
{
    const QString stamp = markValue(markLines(dbPath), FileKey);
    return !stamp.isEmpty() && stamp == fileStamp(dbPath);
}

bool noteWholeBackup(const QString &dbPath, const QString &backup)
{
    QStringList lines = markLines(dbPath);
    if (lines.isEmpty())
        return false;
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString &line) { return line.startsWith(BackupKey); }),
                lines.end());
    lines.insert(std::min<qsizetype>(2, lines.size()), BackupKey + fileStamp(backup) + QLatin1Char(' ') + backup);
    return writeMark(dbPath, lines);
}

QString notedWholeBackup(const QString &dbPath)
{
    // "<size> <time> <path>": the path is the rest after the stamp's two parts.
    const QString noted = markValue(markLines(dbPath), BackupKey);
    const qsizetype first = noted.indexOf(QLatin1Char(' '));
    const qsizetype second = first < 0 ? -1 : noted.indexOf(QLatin1Char(' '), first + 1);
    if (second < 0)
        return QString();
    const QString path = noted.mid(second + 1);
    return fileStamp(path) == noted.left(second) ? path : QString();
}

bool clearDamageMark(const QString &dbPath)
{
    const QString path = damageMarkPath(dbPath);
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace platform::db
