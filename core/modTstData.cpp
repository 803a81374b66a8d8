#include "core/modTstData.h"

#include "core/modDamage.h"
#include "core/modError.h"
#include "core/modMain.h"
#include "platform/db/damage.h"
#include "platform/db/schema.h"
#include "platform/db/sharing.h"
#include "platform/files/privatefiles.h"
#include "platform/input/stored.h"
#include "platform/files/replacingfile.h"
#include "platform/settings/settings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace modTstData {

namespace {

using platform::files::CheckedFolder;

const QString PathKey = QStringLiteral("B_PATH");

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The first column of every row of sql. Throws DbError.
QStringList column(platform::db::Connection &conn, const QString &sql)
{
    QStringList out;
    for (const auto &row : conn.rows(sql))
        out << row.value(0).toString();
    return out;
}

// The first column of every row of sql on a copy opened as it is (the working connection would
// switch it to the shared journal mode, which a copy under check must not get). Throws DbError.
QStringList copyColumn(const QString &path, bool readOnly, const QString &sql)
{
    platform::db::Connection copy;
    copy.openCopy(path, readOnly);
    return column(copy, sql);
}

// Makes a checked file one self-contained file: no write-ahead log beside it.
QString makeSingleFile(const QString &path)
{
    QStringList mode;
    try {
        mode = copyColumn(path, false, QStringLiteral("PRAGMA journal_mode = DELETE"));
    } catch (const platform::db::DbError &e) {
        return platform::db::personText(e);
    }
    if (mode.value(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("데이터 파일을 한 파일로 모을 수 없습니다(%1 방식)").arg(mode.value(0));
    return QString();
}

// "The file is in use elsewhere", naming the file and why.
QString inUseText(const QString &file, const QString &cause)
{
    return QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다: %1. 모든 프로그램을 닫은 후 다시 "
                          "시도하십시오. (%2)")
        .arg(file, cause);
}

// What failed, the file it failed on, and why.
QString failedOn(const QString &what, const QString &file, const QString &cause)
{
    return cause.isEmpty() ? QStringLiteral("%1: %2").arg(what, file) : QStringLiteral("%1: %2 (%3)").arg(what, file, cause);
}

// Writes the pages of the checked file source into the database file target through the engine's
// own locking: a program that has target open reads the restored data on its next step instead of
// going on with a file that was renamed away under it. A program in the middle of a transaction
// keeps the file: the copy is refused at once. On failure the engine has rolled target back.
QString copyPagesInto(const QString &source, const QString &target)
{
    const QString what = QStringLiteral("데이터 파일에 복원 자료를 쓸 수 없습니다");
    platform::db::Connection from, to;
    try {
        from.openCopy(source, true);
        to.openCopy(target, false);
    } catch (const platform::db::DbError &e) {
        return failedOn(what, target, platform::db::personText(e));
    }
    sqlite3_busy_timeout(to.handle(), 0);
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup) {
        const int rc = sqlite3_extended_errcode(to.handle());
        return failedOn(what, target, platform::db::resultText(rc, rc));
    }
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return QString();
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return inUseText(target, platform::db::resultText(rc));
    return failedOn(what, target, platform::db::resultText(rc, rc));
}

// A backup that met a full disk: the disk of the folder it was writing in (the backup folder, or
// the work folder a copy for a folder others can write is made in) and the room a copy takes.
QString noRoomText(const QString &writtenIn, const QString &backupFolder, qint64 room)
{
    const bool backupDisk = QDir(writtenIn) == QDir(backupFolder);
    return platform::files::roomNeededText(QStringLiteral("백업 파일을 만들지 못했습니다"),
                                           backupDisk ? QStringLiteral("백업 폴더가") : QStringLiteral("백업 작업 폴더가"),
                                           backupDisk ? QDir::cleanPath(backupFolder) : writtenIn, room);
}

// Whether the disk of folder has less room left for the user than bytes: a failed step there
// met a full disk, whatever words the step failed with.
bool lacksRoom(const QString &folder, qint64 bytes)
{
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() < bytes;
}

// The side files the engine keeps beside a database file: its rollback journal, and the log and
// shared memory of the write-ahead mode. Each belongs to its file and must never be applied to
// another one that takes its name.
const char *const kSideSuffixes[] = {"-journal", "-wal", "-shm"};

bool existsOrLink(const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

bool renamed(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Moves the damaged working file at target aside (KeptDamagedName, a new name however often the
// same second comes), and then its side files, which belong to that file: the new name, or empty
// with failure set when the file could not be moved (it stays where it was, with its side files;
// should it not go back after a side file failed, failure is set and the name it stays under is
// returned). Kept for the user alone, as the data file is.
QString moveAside(const QString &target, QString &failure)
{
    const QString base = KeptDamagedName(target, QDateTime::currentDateTime());
    const auto taken = [](const QString &name) {
        return existsOrLink(name) || std::any_of(std::begin(kSideSuffixes), std::end(kSideSuffixes), [&](const char *side) {
                   return existsOrLink(name + QLatin1String(side));
               });
    };
    QString aside = base;
    for (int n = 2; taken(aside); ++n)
        aside = base + QStringLiteral("-%1").arg(n);
    if (!renamed(target, aside)) {
        failure = failedOn(QStringLiteral("손상된 데이터 파일을 옮길 수 없습니다"), target,
                           QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    platform::files::tighten(aside);
    std::vector<QString> moved;
    for (const char *side : kSideSuffixes) {
        const QString from = target + QLatin1String(side), to = aside + QLatin1String(side);
        if (!existsOrLink(from))
            continue;
        if (!renamed(from, to)) {
            failure = failedOn(QStringLiteral("손상된 데이터 파일의 저널을 옮길 수 없습니다"), from,
                               QString::fromLocal8Bit(std::strerror(errno)));
            for (const QString &back : moved)
                renamed(aside + back, target + back);
            // Should the file not go back either, where it stays is told with the failure.
            return renamed(aside, target) ? QString() : aside;
        }
        platform::files::tighten(to);
        moved.push_back(QLatin1String(side));
    }
    return aside;
}

// The backup number the file open on conn holds; none when it holds none (a file no backup of
// this build has counted yet). Throws DbError.
std::optional<qint64> heldNumber(platform::db::Connection &conn)
{
    const QVariant held = conn.scalar(QStringLiteral("SELECT max(A1) FROM TLOption WHERE code = ?1"), {BackupNumberCode});
    if (held.isNull())
        return std::nullopt;
    return held.toLongLong();
}

// Raises the backup number of the file open on conn to one past both its own and floor. One
// statement that writes reads the number it raises: two PCs backing up at once take two numbers.
// Throws DbError.
void raiseNumber(platform::db::Connection &conn, qint64 floor)
{
    platform::db::Transaction tx(conn);
    if (conn.exec(QStringLiteral("UPDATE TLOption SET A1 = CASE WHEN coalesce(A1, 0) > ?1 THEN coalesce(A1, 0) ELSE ?1 "
                                 "END + 1 WHERE code = ?2"),
                  {floor, BackupNumberCode})
        == 0)
        conn.exec(QStringLiteral("INSERT INTO TLOption (code, A1, isview) VALUES (?2, ?1 + 1, 0)"), {floor, BackupNumberCode});
    tx.commit();
}

// The backup number of the file at path, read only; none when it holds none or cannot tell it (a
// damaged file, one gone, one with a journal beside it that a reader may not play back). A file
// held past the wait, or memory running out, throws DbError: the number not read could be the
// highest, and a restore must not count below it.
std::optional<qint64> numberOf(const QString &path)
{
    try {
        platform::db::Connection file;
        file.openCopy(path, true);
        return heldNumber(file);
    } catch (const platform::db::DbError &e) {
        if (e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED || e.code() == SQLITE_NOMEM)
            throw;
        return std::nullopt;
    }
}

// The highest backup number a restore over target knows of: of every copy in the backup folders,
// and of target itself, which holds the latest of every copy made of it on any PC; 0 when none.
qint64 highestKnownNumber(const QString &target)
{
    qint64 highest = numberOf(target).value_or(0);
    for (const QString &folder : BackupFolders())
        for (const BackupFile &copy : ListBackups(folder))
            highest = std::max(highest, numberOf(copy.path).value_or(0));
    return highest;
}

// The copies in the backup folder held as checked, named as folder names them, by name. The folder
// may be one others can write: what they leave there (a link, a file of theirs) is no copy of this
// user's and is not opened to tell, and a dot name is a copy still being written.
std::vector<BackupFile> copiesIn(const CheckedFolder &checked, const QString &folder)
{
    std::vector<BackupFile> out;
    for (const QString &name : checked.fileNames()) {
        if (!IsBackupName(name) || name.startsWith(QLatin1Char('.')))
            continue;
        if (const std::optional<struct stat> st = checked.fileStatus(name))
            out.push_back({withSlash(folder) + name, qint64(st->st_size),
                           QDateTime::fromMSecsSinceEpoch(qint64(st->st_mtim.tv_sec) * 1000 + st->st_mtim.tv_nsec / 1000000)});
    }
    std::sort(out.begin(), out.end(), [](const BackupFile &a, const BackupFile &b) { return a.path < b.path; });
    return out;
}

// The copies, each with what it records of itself, newest first (BackupsNewestFirst).
std::vector<Backup> newestFirst(const std::vector<BackupFile> &listed)
{
    std::vector<Backup> copies;
    for (const BackupFile &copy : listed)
        copies.push_back({copy, ReadBackupContents(copy.path)});
    std::sort(copies.begin(), copies.end(), [](const Backup &a, const Backup &b) {
        if (a.contents.number != b.contents.number)
            return a.contents.number > b.contents.number;
        if (a.contents.lastLogin != b.contents.lastLogin)
            return a.contents.lastLogin > b.contents.lastLogin;
        return a.file.path > b.file.path;
    });
    return copies;
}

// Puts a file moved aside back at its name (with its side files), when its replacement could not
// be put there: the name is not left empty. False when the file itself could not be put back.
bool putBack(const QString &aside, const QString &target)
{
    if (!renamed(aside, target))
        return false;
    for (const char *side : kSideSuffixes)
        if (QFileInfo::exists(aside + QLatin1String(side)))
            renamed(aside + QLatin1String(side), target + QLatin1String(side));
    return true;
}

} // namespace

QString DefaultBackupFolder() { return withSlash(platform::settings::programPath(QStringLiteral("BACKUP"))); }

QString BackupFolder(const QString &section)
{
    const QString stored = modError::ReadIni(section, PathKey).trimmed();
    return stored.isEmpty() ? DefaultBackupFolder() : withSlash(stored);
}

QStringList BackupFolders()
{
    QStringList folders{BackupFolder()};
    if (QDir(DefaultBackupFolder()) != QDir(folders.front()))
        folders << DefaultBackupFolder();
    return folders;
}

QString SetBackupFolder(const QString &folder, const QString &section)
{
    const platform::settings::IniFile ini;
    return ini.write(section, PathKey, withSlash(folder)) ? QString() : ini.failure();
}

QString CheckBackupFolder(const QString &folder)
{
    const QString cannot = QStringLiteral("백업 폴더에 쓸 수 없습니다: %1").arg(withSlash(folder));
    if (!QFileInfo(folder).isDir())
        return cannot;
    // Judged before anything is written there: the probe goes through no link.
    platform::files::Refusal refusal;
    if (!OpenBackupFolder(folder, CheckedFolder::Missing::Stays, &refusal).isOpen())
        return BackupFolderRefusedText.arg(platform::settings::refusedText(refusal));
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".backup-check.XXXXXX"));
    return probe.open() ? QString() : cannot;
}

CheckedFolder OpenBackupFolder(const QString &folder, CheckedFolder::Missing missing, platform::files::Refusal *refusal)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean != QDir::cleanPath(DefaultBackupFolder()))
        return CheckedFolder::open(clean, missing, CheckedFolder::Loose::AsItStands, refusal);
    const CheckedFolder home = platform::settings::openProgramFolder(refusal);
    if (!home.isOpen())
        return {};
    return home.folder(QFileInfo(clean).fileName(), missing, CheckedFolder::Loose::Closed, refusal);
}

QString ExitBackupName(const QDate &day) { return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00_MX.db"); }
QString ManualBackupName(const QDate &day) { return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00_MH.db"); }

QDate BackupNameDate(const QString &fileName)
{
    // Read as the stored day it names: the same calendar rules as every stored date.
    const QString day = fileName.left(8);
    if (day.size() != 8)
        return QDate();
    return platform::input::storedDate(day.left(4) + QLatin1Char('-') + day.mid(4, 2) + QLatin1Char('-') + day.mid(6, 2));
}

QDateTime BackupRecordedTime(const QString &path)
{
    try {
        const QString newest = copyColumn(path, true, QStringLiteral("SELECT max(logdate) FROM TLog")).value(0);
        const std::optional<platform::input::Moment> moment = platform::input::storedStamp(newest);
        if (!moment)
            return QDateTime();
        return QDateTime(QDate::fromJulianDay(moment->day), QTime(0, 0).addSecs(moment->secs));
    } catch (const platform::db::DbError &) {
        return QDateTime();
    }
}

QString BackupMomentText(const BackupFile &copy, const QDate &today)
{
    const QDate named = BackupNameDate(QFileInfo(copy.path).fileName());
    const QDateTime recorded = BackupRecordedTime(copy.path);
    const QString stamp = QStringLiteral("yyyy-MM-dd hh:mm");
    // A day after today is no day the copy was made.
    if (!named.isValid() || named > today)
        return (recorded.isValid() ? recorded : copy.modified).toString(stamp);
    // A copy made that day and not written since carries the moment it was made; a copy moved or
    // copied later by hand does not, and its own last record of that day is the nearest.
    if (copy.modified.date() == named)
        return copy.modified.toString(stamp);
    if (recorded.date() == named)
        return recorded.toString(stamp);
    return named.toString(QStringLiteral("yyyy-MM-dd"));
}

bool IsBackupName(const QString &fileName) { return fileName.endsWith(QLatin1String(".db"), Qt::CaseInsensitive); }

std::vector<BackupFile> ListBackups(const QString &folder)
{
    platform::files::Refusal refusal;
    return copiesIn(OpenBackupFolder(folder, CheckedFolder::Missing::Stays, &refusal), folder);
}

BackupContents ReadBackupContents(const QString &path)
{
    BackupContents out;
    try {
        platform::db::Connection copy;
        copy.openCopy(path, true);
        out.number = heldNumber(copy);
        const std::vector<platform::db::Row> last = copy.rows(
            QStringLiteral("SELECT num, compcode, logpc, logip, logpath, login, logacc, logdate FROM TLog ORDER BY num DESC "
                           "LIMIT 1"));
        if (!last.empty()) {
            out.lastLogin = last.front().value(0).toLongLong();
            for (int i = 1; i < last.front().size(); ++i)
                out.lastLoginRow << last.front().value(i);
        }
        out.lastRecordDay = copy.scalar(QStringLiteral("SELECT max(hisdate) FROM TEHistory")).toString();
        out.employees = copy.scalar(QStringLiteral("SELECT count(*) FROM Temp")).toLongLong();
        out.read = true;
    } catch (const platform::db::DbError &) {
        return BackupContents();
    }
    return out;
}

bool CarriesOn(const QString &path, const BackupContents &newer, const BackupContents &older)
{
    if (!newer.read || !older.read || newer.lastLogin <= older.lastLogin)
        return false;
    if (older.lastLogin == 0)
        return true;
    try {
        platform::db::Connection copy;
        copy.openCopy(path, true);
        const std::vector<platform::db::Row> row = copy.rows(
            QStringLiteral("SELECT compcode, logpc, logip, logpath, login, logacc, logdate FROM TLog WHERE num = ?1"),
            {older.lastLogin});
        if (row.empty())
            return false;
        QVariantList held;
        for (int i = 0; i < row.front().size(); ++i)
            held << row.front().value(i);
        return held == older.lastLoginRow;
    } catch (const platform::db::DbError &) {
        // Not told either way: the two are then offered together, never one alone over the other.
        return false;
    }
}

QString BackupHoldsText(const BackupFile &copy, const BackupContents &contents)
{
    const QString made = BackupMomentText(copy), employees = QString::number(contents.employees);
    if (contents.lastRecordDay.isEmpty())
        return QStringLiteral("%1: %2에 만든 백업, 출퇴근 기록 없음, 직원 %3명").arg(copy.path, made, employees);
    return QStringLiteral("%1: %2에 만든 백업, 마지막 출퇴근 기록 %3, 직원 %4명")
        .arg(copy.path, made, contents.lastRecordDay, employees);
}

std::vector<Backup> BackupsNewestFirst(const QStringList &folders)
{
    std::vector<BackupFile> listed;
    for (const QString &folder : folders)
        for (const BackupFile &copy : ListBackups(folder))
            listed.push_back(copy);
    return newestFirst(listed);
}

QString CheckDatabaseFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("파일이 없습니다: %1").arg(path);
    QStringList tables;
    try {
        platform::db::Connection copy;
        copy.openCopy(path, true);
        if (!platform::db::wholeCheck(copy).whole())
            return DamagedCopyText;
        tables = column(copy, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        // A copy made by a newer program would replace the file with one this program cannot open.
        const int version = column(copy, QStringLiteral("PRAGMA user_version")).value(0).toInt();
        if (version > platform::db::schemaVersion())
            return QString::fromStdString(platform::db::NewerSchemaError(version, platform::db::schemaVersion()).what());
    } catch (const platform::db::DbError &e) {
        return platform::db::personText(e);
    }
    for (const char *needed : {"TMaster", "TLOffice", "TCode", "TLog", "TLOption"})
        if (!tables.contains(QLatin1String(needed), Qt::CaseInsensitive))
            return QStringLiteral("근태관리 데이터 파일이 아닙니다(%1 없음).").arg(QLatin1String(needed));
    return QString();
}

Result BackupDatabase(const QString &folder, const QString &fileName)
{
    const QString dir = withSlash(folder);
    if (!QFileInfo(dir).isDir())
        return {false, QStringLiteral("백업 폴더가 없습니다: %1").arg(dir)};
    platform::files::Refusal refusal;
    if (!OpenBackupFolder(dir, CheckedFolder::Missing::Stays, &refusal).isOpen())
        return {false, BackupFolderRefusedText.arg(platform::settings::refusedText(refusal))};
    const QString target = dir + fileName;
    // A compacted copy is never larger than the working file; the engine's journal beside it
    // holds little more than its header.
    const qint64 room = QFileInfo(modMain::DbPath).size() + (64 << 10);
    // Made and checked where only the user can change names (the backup folder itself, or the
    // program folder when the backup folder is one others can write), then put in place: nobody
    // can swap the copy or leave a journal beside it for the check to roll it back into theirs.
    platform::files::ReplacingFile copy(target, platform::settings::programFolder());
    // The engine writes into the empty file as it finds it: made for the user alone, the copy of
    // every password and resident number never exists with wider rights.
    if (!copy.open()) {
        if (platform::files::isDiskFullError(copy.errorNumber()))
            return {false, noRoomText(copy.failedFolder(), dir, room)};
        return {false, QStringLiteral("백업 파일을 쓸 수 없습니다: %1 (%2)").arg(target, copy.error())};
    }
    const QString temp = copy.tempPath();
    const QString madeIn = QFileInfo(temp).absolutePath();

    QString failure;
    bool full = false;
    // Whether the failed step was one that writes the copy, where a disk short of the copy's room
    // is the likely cause whatever words the engine chose; a file held by another program, or a
    // copy that reads back damaged, is told as such.
    bool wrote = true;
    // Whether the copy read back damaged, or the working file could not even be read whole.
    bool damaged = false;
    // Whether the file's backup number was raised: what fails before that is the working file's.
    bool counted = false;
    try {
        platform::db::Connection own;
        platform::db::Connection *conn = &modMain::DbConn();
        if (!conn->isOpen()) {
            own.open(modMain::DbPath, 5, false);
            conn = &own;
        }
        raiseNumber(*conn, 0);
        counted = true;
        conn->exec(QStringLiteral("VACUUM INTO ?"), {temp});
    } catch (const platform::db::DbError &e) {
        // The engine names the working file in a full disk's message, though the copy met it.
        full = counted && e.isDiskFull();
        damaged = e.code() == SQLITE_CORRUPT;
        const bool held = e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED;
        wrote = counted && !held;
        // A file another program holds stops the read of the data file, not the copy's write.
        if (held)
            failure = inUseText(modMain::DbPath, platform::db::personText(e));
        else if (!counted)
            failure = failedOn(QStringLiteral("데이터 파일에 백업 번호를 쓸 수 없습니다"), modMain::DbPath,
                               platform::db::personText(e));
        else
            failure = QStringLiteral("백업 파일을 쓸 수 없습니다: %1 (%2)").arg(target, platform::db::personText(e));
    }
    if (failure.isEmpty()) {
        const QString single = makeSingleFile(temp);
        const QString check = single.isEmpty() ? CheckDatabaseFile(temp) : single;
        wrote = !single.isEmpty();
        damaged = check == DamagedCopyText;
        if (!check.isEmpty())
            failure = QStringLiteral("백업 파일 검사에 실패하였습니다: %1").arg(check);
    }
    // The copy's check is a whole check of what the working file holds: a damage it finds is
    // remembered beside the file (and the working file closed, so that nothing more is written into
    // it), a whole copy clears what an earlier check remembered.
    bool fileDamaged = false;
    if (failure.isEmpty() || damaged) {
        const QString damage = modDamage::AfterBackupCheck(modMain::DbPath, failure.isEmpty());
        if (!damage.isEmpty()) {
            modMain::CloseDatabase();
            // The damage says what the check found, once: the copy's failure is the same finding.
            failure = damage;
            fileDamaged = true;
        }
    }
    if (!failure.isEmpty()) {
        // The copy and the journal the engine left beside it go: nothing stays for a later sweep,
        // which may never look into this folder again.
        copy.discard();
        if (full || (wrote && lacksRoom(madeIn, room)))
            return {false, noRoomText(madeIn, dir, room)};
        return {false, failure, fileDamaged};
    }
    if (!copy.commit()) {
        if (platform::files::isDiskFullError(copy.errorNumber()))
            return {false, noRoomText(copy.failedFolder(), dir, room)};
        return {false, QStringLiteral("백업 파일의 이름을 바꿀 수 없습니다: %1 (%2)").arg(target, copy.error())};
    }
    return {true, QString()};
}

int PruneBackups(const QString &folder)
{
    platform::files::Refusal refusal;
    const CheckedFolder checked = OpenBackupFolder(folder, CheckedFolder::Missing::Made, &refusal);
    const std::vector<BackupFile> listed = copiesIn(checked, folder);
    if (listed.size() <= 60)
        return 0;
    const std::vector<Backup> copies = newestFirst(listed);
    int deleted = 0;
    for (size_t i = 32; i < copies.size(); ++i) {
        // Looked at again as it goes: in a folder others can write, the name may have changed
        // hands since it was listed.
        const QString name = QFileInfo(copies[i].file.path).fileName();
        if (checked.fileStatus(name) && ::unlinkat(checked.descriptor(), QFile::encodeName(name).constData(), 0) == 0)
            ++deleted;
    }
    return deleted;
}

QString KeptDamagedName(const QString &target, const QDateTime &when)
{
    return target + QStringLiteral(".손상-") + when.toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

std::vector<BackupFile> KeptDamagedFiles(const QString &target)
{
    const QFileInfo working(platform::db::engineFileName(target));
    const QString prefix = working.fileName() + QStringLiteral(".손상-");
    std::vector<BackupFile> out;
    const QFileInfoList infos = QDir(working.absolutePath())
                                    .entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : infos) {
        const QString name = info.fileName();
        const bool sideFile = std::any_of(std::begin(kSideSuffixes), std::end(kSideSuffixes),
                                          [&](const char *side) { return name.endsWith(QLatin1String(side)); });
        if (!sideFile && !info.isSymLink())
            out.push_back({info.absoluteFilePath(), info.size(), info.lastModified()});
    }
    return out;
}

Result RestoreDatabase(const QString &target, const QString &copy, bool damaged,
                       const std::function<void()> &afterMovedAside)
{
    // Only a regular file of the user's own: in a folder others can write, a link or a file they
    // left there would put their data in place of the user's.
    const QString unusable = QStringLiteral("복원 파일을 사용할 수 없습니다");
    const QFileInfo given(copy);
    if ((given.exists() || given.isSymLink()) && !platform::files::isOwnRegularFile(copy))
        return {false, failedOn(unusable, copy, QStringLiteral("사용자 본인의 파일이 아닙니다"))};
    if (!given.exists())
        return {false, failedOn(unusable, copy, CheckDatabaseFile(copy))};

    // Copied through a descriptor that checks again what it opened (the name may change hands
    // meanwhile) into a file where only the user can change names, and checked there: a journal
    // somebody left beside the copy in a folder others can write is never read, let alone applied.
    const QString copyFailed = QStringLiteral("복원 파일을 복사할 수 없습니다");
    // The file every PC opens: through a link at the name, the file it leads to. The copy takes
    // its place beside it, and what is kept of it stays beside it; the link stays as it is.
    const QString file = platform::db::engineFileName(target);
    platform::files::ReplacingFile restored(file, platform::settings::programFolder());
    if (!restored.open())
        return {false, failedOn(copyFailed, target, restored.error())};
    const QString temp = restored.tempPath();
    errno = 0;
    if (!restored.copyOwnFile(copy))
        return {false, failedOn(copyFailed, copy, restored.error())};
    QString failure = makeSingleFile(temp);
    if (failure.isEmpty())
        failure = CheckDatabaseFile(temp);
    if (!failure.isEmpty())
        return {false, failedOn(unusable, copy, failure)};
    try {
        // The checked copy is the user's alone until it takes the name, and one cut short here is
        // thrown away: written without a journal, it needs no room beyond its own pages.
        platform::db::Connection restoredFile;
        restoredFile.openCopy(temp, false);
        restoredFile.execScript(QStringLiteral("PRAGMA journal_mode = OFF"));
        raiseNumber(restoredFile, highestKnownNumber(file));
    } catch (const platform::db::DbError &e) {
        return {false, failedOn(copyFailed, copy, platform::db::personText(e))};
    }

    // A long run on any PC (processing, a calculation, a registration, the pay run, an import) holds
    // the file as a run: a restore landing in one of its pauses would have it carry on against other
    // rows. The hold lasts until the end.
    platform::db::ShareFile share(target);
    if (!share.isOpen())
        return {false, failedOn(QStringLiteral("데이터 파일을 복원할 수 없습니다"), share.path(), share.failure())};
    if (!share.holdForRestore())
        return {false, inUseText(target, QStringLiteral("다른 PC에서 근무처리, 근무계산, 급여정산 등의 작업이 진행 중입니다"))};

    // Counted before the file changes, so a run elsewhere that let go of it stops rather than
    // going on against the restored rows.
    if (!share.countRestore()) {
        restored.discard();
        return {false, failedOn(QStringLiteral("데이터 파일을 복원할 수 없습니다"), share.path(), share.failure())};
    }
    // The database the copy takes the place of: an earlier state of it without an identity of its
    // own is upgraded as that database.
    const std::optional<QString> replaced = platform::db::databaseIdentityAt(target);
    modMain::CloseDatabase();
    QString keptAs;
    if (QFileInfo::exists(file) && (damaged || platform::db::damageMark(file))) {
        // Nothing is written into a damaged file, whose pages the engine may not even read: it is
        // kept as it is, for what it holds after the backup, and the checked copy takes its name.
        keptAs = moveAside(file, failure);
        if (failure.isEmpty() && afterMovedAside)
            afterMovedAside();
        if (failure.isEmpty() && !restored.commit()) {
            failure = failedOn(QStringLiteral("데이터 파일을 바꿀 수 없습니다"), target, restored.error());
            if (putBack(keptAs, file))
                keptAs.clear();
        }
    } else if (QFileInfo::exists(file)) {
        // A file left in write-ahead mode is folded back into one file first; that needs the file
        // to itself and fails while another program holds it so.
        const QString alone = makeSingleFile(target);
        failure = alone.isEmpty() ? copyPagesInto(temp, target) : inUseText(target, alone);
    } else if (!restored.commit()) {
        failure = failedOn(QStringLiteral("데이터 파일을 바꿀 수 없습니다"), target, restored.error());
    }
    restored.discard();
    // The file holds the checked copy now: what a check found in the file it replaced is forgotten.
    if (failure.isEmpty())
        platform::db::clearDamageMark(file);
    bool reopened = false;
    try {
        reopened = modMain::OpenDatabase(true, failure.isEmpty() ? replaced.value_or(QString()) : QString());
    } catch (const platform::db::DamagedFileError &e) {
        // The restore failed on a file found damaged: that is what is told.
        if (failure.isEmpty())
            failure = QString::fromStdString(e.what());
    }
    if (failure.isEmpty() && !reopened)
        failure = failedOn(QStringLiteral("복원한 데이터 파일을 열 수 없습니다"), target, modMain::LastOpenErrorMessage());
    if (failure.isEmpty())
        return {true, QString(), false, keptAs};
    // The damaged file did not go back to its name: the person must be able to find it.
    if (!keptAs.isEmpty())
        failure += QLatin1Char('\n') + KeptAsideText.arg(keptAs);
    return {false, failure, false, keptAs};
}

int DeleteFiles(const std::vector<QString> &paths)
{
    int failures = 0;
    for (const QString &path : paths)
        if (!QFile::remove(path))
            ++failures;
    return failures;
}

} // namespace modTstData
