// Making a backup: a compacted copy of the working file, numbered, checked whole, and put in
// place under its name only then.
#include "core/backupLineage.h"
#include "core/backupShared.h"
#include "core/modDamage.h"
#include "core/modMain.h"
#include "core/modTstData.h"
#include "platform/db/damage.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"
#include "platform/net/hostinfo.h"
#include "platform/settings/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <optional>

#include <sqlite3.h>

namespace modTstData {

using platform::files::CheckedFolder;
using shared::inUseText;
using shared::makeSingleFile;
using shared::withSlash;

namespace {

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

// How long the working file is waited for when it is held: the settings' connection time-out.
int openWaitSeconds()
{
    bool ok = false;
    const int seconds = modMain::ConnTimeout.toInt(&ok);
    return ok && seconds > 0 ? seconds : 5;
}

// Once the copy is in place: the record beside the working file and the file's own number learn
// the copy's number, each only where it raises what is there. Neither is needed for the copy (it
// holds its number), so nothing here waits for the file or fails the backup: a file this PC may
// not write, a full disk, another PC's write under way leave them as they are, and a file a check
// remembered damaged is not written into.
void keepNumber(const Numbered &numbered, const QString &copy)
{
    const BackupRecord record = ReadBackupRecord(modMain::DbPath);
    if (!record.read || record.identity != numbered.identity || record.number < numbered.number)
        WriteBackupRecord(modMain::DbPath,
                          {true, numbered.identity, numbered.number, QDir::cleanPath(copy), numbered.number,
                           platform::net::localHostName(),
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    if (platform::db::damageMark(modMain::DbPath))
        return;
    try {
        platform::db::Connection file;
        file.open(modMain::DbPath, 1, false, modMain::DbPlace());
        // Not waited for: a file another PC is writing learns the number at a later backup.
        sqlite3_busy_timeout(file.handle(), 0);
        if (platform::db::databaseIdentity(file) == numbered.identity)
            WriteNumber(file, numbered.number, true);
    } catch (const platform::db::DbError &) {
        // Left to the record and to the copy itself.
    }
}

} // namespace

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
        tables = shared::column(copy, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        // A copy made by a newer program would replace the file with one this program cannot open.
        const int version = shared::column(copy, QStringLiteral("PRAGMA user_version")).value(0).toInt();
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
    const QString copy = dir + fileName;
    // A compacted copy is never larger than the working file; the engine's journal beside it
    // holds little more than its header.
    const qint64 room = QFileInfo(modMain::DbPath).size() + (64 << 10);
    // Made and checked where only the user can change names (the backup folder itself, or the
    // program folder when the backup folder is one others can write), then put in place: nobody
    // can swap the copy or leave a journal beside it for the check to roll it back into theirs.
    platform::files::ReplacingFile pending(copy, platform::settings::programFolder());
    // The engine writes into the empty file as it finds it: made for the user alone, the copy of
    // every password and resident number never exists with wider rights.
    if (!pending.open()) {
        if (platform::files::isDiskFullError(pending.errorNumber()))
            return {false, noRoomText(pending.failedFolder(), dir, room)};
        return {false, QStringLiteral("백업 파일을 쓸 수 없습니다: %1 (%2)").arg(copy, pending.error())};
    }
    const QString temp = pending.tempPath();
    const QString madeIn = QFileInfo(temp).absolutePath();

    QString failure;
    bool full = false;
    // Whether the failed step was one that writes the copy, where a disk short of the copy's room
    // is the likely cause whatever words the engine chose; a file held by another program, or a
    // copy that reads back damaged, is told as such.
    bool wrote = true;
    // Whether the copy read back damaged, or the working file could not even be read whole.
    bool damaged = false;
    // The copy is read from the working file and nothing is written into that: a file this PC may
    // only read, one on a full disk, or one another PC is writing can still be copied.
    try {
        platform::db::Connection own;
        platform::db::Connection *conn = &modMain::DbConn();
        if (!conn->isOpen()) {
            own.openCopy(modMain::DbPath, true, openWaitSeconds());
            conn = &own;
        }
        conn->exec(QStringLiteral("VACUUM INTO ?"), {temp});
    } catch (const platform::db::DbError &e) {
        // The engine names the working file in a full disk's message, though the copy met it.
        full = e.isDiskFull();
        damaged = e.code() == SQLITE_CORRUPT;
        const bool held = e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED;
        wrote = !held;
        // A file another program holds stops the read of the data file, not the copy's write.
        failure = held ? inUseText(modMain::DbPath, platform::db::personText(e))
                       : QStringLiteral("백업 파일을 쓸 수 없습니다: %1 (%2)").arg(copy, platform::db::personText(e));
    }
    std::optional<Numbered> numbered;
    if (failure.isEmpty()) {
        QString single = makeSingleFile(temp);
        if (single.isEmpty()) {
            try {
                // One past the highest number the record beside the working file remembers for the
                // copy's database.
                numbered = NumberCopy(temp, [](const QString &identity) {
                    const BackupRecord record = ReadBackupRecord(modMain::DbPath);
                    return record.read && record.identity == identity ? record.number : qint64(0);
                });
            } catch (const platform::db::DbError &e) {
                full = e.isDiskFull();
                single = platform::db::personText(e);
            }
        }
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
        pending.discard();
        if (full || (wrote && lacksRoom(madeIn, room)))
            return {false, noRoomText(madeIn, dir, room)};
        return {false, failure, fileDamaged};
    }
    if (!pending.commit()) {
        if (platform::files::isDiskFullError(pending.errorNumber()))
            return {false, noRoomText(pending.failedFolder(), dir, room)};
        return {false, QStringLiteral("백업 파일의 이름을 바꿀 수 없습니다: %1 (%2)").arg(copy, pending.error())};
    }
    keepNumber(*numbered, copy);
    return {true, QString()};
}

} // namespace modTstData
