// The copies as the programs tell them apart: what each records of itself, whose it is, their
// order newest first, and the thinning of a folder that holds too many.
#include "core/backupLineage.h"
#include "core/backupShared.h"
#include "core/modMain.h"
#include "core/modTstData.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/input/stored.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace modTstData {

using platform::files::CheckedFolder;

namespace {

// The programs' copies among listed (those that read as the system's data files), each with what
// it records of itself and what it is to the file of lineage: the file's own first, newest first by
// the number each holds (a copy without one, an earlier build's, after every copy with one), of one
// number, or none, the copy whose login log goes further first, then by name; then the suspect
// ones, then other databases' copies, in the same order. No clock plays a part.
std::vector<Backup> newestFirst(const std::vector<BackupFile> &listed, const Lineage &lineage)
{
    std::vector<Backup> copies;
    for (const BackupFile &copy : listed) {
        BackupContents contents = ReadBackupContents(copy.path);
        if (contents.read)
            copies.push_back({copy, contents, KindOf(lineage, contents)});
    }
    std::sort(copies.begin(), copies.end(), [](const Backup &a, const Backup &b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.contents.number != b.contents.number)
            return a.contents.number > b.contents.number;
        if (a.contents.lastLogin != b.contents.lastLogin)
            return a.contents.lastLogin > b.contents.lastLogin;
        return a.file.path > b.file.path;
    });
    return copies;
}

} // namespace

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
        const QString newest = shared::copyColumn(path, true, QStringLiteral("SELECT max(logdate) FROM TLog")).value(0);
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

BackupContents ReadBackupContents(const QString &path)
{
    BackupContents out;
    try {
        platform::db::Connection copy;
        copy.openCopy(path, true);
        out.number = HeldNumber(copy);
        out.identity = platform::db::databaseIdentity(copy);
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

bool IsProgramCopy(const QString &path)
{
    if (!IsBackupName(QFileInfo(path).fileName()))
        return false;
    // The tables every copy holds, looked up without reading any of them.
    try {
        platform::db::Connection copy;
        copy.openCopy(path, true);
        return copy.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                          "('TLOption', 'TLog', 'TEHistory', 'Temp')"))
                   .toInt()
               == 4;
    } catch (const platform::db::DbError &) {
        // Not told now (a share that failed the read, a damaged file): left as it stands; the next
        // start looks again.
        return false;
    }
}

std::vector<Backup> BackupsNewestFirst(const QStringList &folders, const QString &dbPath)
{
    std::vector<BackupFile> listed;
    for (const QString &folder : folders)
        for (const BackupFile &copy : ListBackups(folder))
            listed.push_back(copy);
    return newestFirst(listed, ReadLineage(dbPath.isEmpty() ? modMain::DbPath : dbPath));
}

int PruneBackups(const QString &folder)
{
    platform::files::Refusal refusal;
    const CheckedFolder checked = OpenBackupFolder(folder, CheckedFolder::Missing::Made, &refusal);
    // Only the file's own copies are counted and thinned: another database's copies kept in the
    // same folder, and a copy numbered past what the file gave, are nobody's to throw away here.
    // No more files named as copies than are kept: none is opened to tell.
    const std::vector<BackupFile> named = shared::copiesIn(checked, folder);
    if (named.size() <= 60)
        return 0;
    std::vector<Backup> own = newestFirst(named, ReadLineage(modMain::DbPath));
    own.erase(std::remove_if(own.begin(), own.end(), [](const Backup &copy) { return copy.kind != CopyKind::Own; }),
              own.end());
    if (own.size() <= 60)
        return 0;
    int deleted = 0;
    for (size_t i = 32; i < own.size(); ++i) {
        // Looked at again as it goes: in a folder others can write, the name may have changed
        // hands since it was listed.
        const QString name = QFileInfo(own[i].file.path).fileName();
        if (checked.fileStatus(name) && ::unlinkat(checked.descriptor(), QFile::encodeName(name).constData(), 0) == 0)
            ++deleted;
    }
    return deleted;
}

} // namespace modTstData
