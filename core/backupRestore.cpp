// Restoring a backup: the checked copy put in place of the working file, a damaged file kept
// aside, and the number the restored file starts from.
#include "core/backupLineage.h"
#include "core/backupShared.h"
#include "core/modMain.h"
#include "core/modTstData.h"
#include "platform/db/damage.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/db/sharing.h"
#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"
#include "platform/net/hostinfo.h"
#include "platform/settings/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include <sqlite3.h>

namespace modTstData {

using shared::failedOn;
using shared::inUseText;
using shared::makeSingleFile;

namespace {

using platform::files::DatabaseSideFiles;

// Writes the pages of the checked copy at temp into the working file at dbPath through the
// engine's own locking: a program that has the file open reads the restored data on its next step
// instead of going on with a file that was renamed away under it. A program in the middle of a
// transaction keeps the file: the copy is refused at once. On failure the engine has rolled the
// file back.
QString copyPagesInto(const QString &temp, const QString &dbPath)
{
    const QString what = QStringLiteral("데이터 파일에 복원 자료를 쓸 수 없습니다");
    platform::db::Connection from, to;
    try {
        from.openCopy(temp, true);
        to.openCopy(dbPath, false);
    } catch (const platform::db::DbError &e) {
        return failedOn(what, dbPath, platform::db::personText(e));
    }
    sqlite3_busy_timeout(to.handle(), 0);
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup) {
        const int rc = sqlite3_extended_errcode(to.handle());
        return failedOn(what, dbPath, platform::db::resultText(rc, rc));
    }
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return QString();
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return inUseText(dbPath, platform::db::resultText(rc));
    return failedOn(what, dbPath, platform::db::resultText(rc, rc));
}

bool existsOrLink(const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

bool renamed(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Moves the damaged working file at dbPath (the file the engine opens) aside (KeptDamagedName, a
// new name however often the same second comes), and then its side files, which belong to that
// file: the name it is kept under, or empty with failure set when the file could not be moved (it
// stays where it was, with its side files; should it not go back after a side file failed,
// failure is set and the name it stays under is returned). Kept for the user alone, as the data
// file is.
QString moveAside(const QString &dbPath, QString &failure)
{
    const QString base = KeptDamagedName(dbPath, QDateTime::currentDateTime());
    const auto taken = [](const QString &name) {
        return existsOrLink(name)
               || std::any_of(std::begin(DatabaseSideFiles), std::end(DatabaseSideFiles),
                              [&](const char *side) { return existsOrLink(name + QLatin1String(side)); });
    };
    QString kept = base;
    for (int n = 2; taken(kept); ++n)
        kept = base + QStringLiteral("-%1").arg(n);
    if (!renamed(dbPath, kept)) {
        failure = failedOn(QStringLiteral("손상된 데이터 파일을 옮길 수 없습니다"), dbPath,
                           QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    platform::files::tighten(kept);
    std::vector<QString> moved;
    for (const char *side : DatabaseSideFiles) {
        const QString from = dbPath + QLatin1String(side), to = kept + QLatin1String(side);
        if (!existsOrLink(from))
            continue;
        if (!renamed(from, to)) {
            failure = failedOn(QStringLiteral("손상된 데이터 파일의 저널을 옮길 수 없습니다"), from,
                               QString::fromLocal8Bit(std::strerror(errno)));
            for (const QString &back : moved)
                renamed(kept + back, dbPath + back);
            // Should the file not go back either, where it stays is told with the failure.
            return renamed(kept, dbPath) ? QString() : kept;
        }
        platform::files::tighten(to);
        moved.push_back(QLatin1String(side));
    }
    return kept;
}

// Where the number a restore gives could not be told: the file held past the wait, named.
struct UnreadNumber {
    QString path;
    platform::db::DbError error;
};

// The identity and backup number of the file at path (ReadFileHolds); a file held past the wait
// throws UnreadNumber, naming it.
FileHolds holdsOrUnread(const QString &path)
{
    try {
        return ReadFileHolds(path, true);
    } catch (const platform::db::DbError &e) {
        throw UnreadNumber{path, e};
    }
}

// The highest backup number a restore of a copy of identity over the working file at dbPath knows
// of: the file's own and its record's, and that of every copy of that database in the backup
// folders that the file can have given (a copy numbered past that is somebody's plant, and would
// lift every later number out of reach); 0 when none. Throws UnreadNumber.
qint64 highestKnownNumber(const QString &dbPath, const QString &identity)
{
    const FileHolds held = holdsOrUnread(dbPath);
    Lineage lineage = ReadLineage(dbPath, held);
    // Another database's copy put back by hand starts past the file's number all the same.
    if (lineage.identity != identity)
        lineage = Lineage{identity, held.number, {}};
    qint64 highest = lineage.highest.value_or(0);
    for (const QString &folder : BackupFolders())
        for (const BackupFile &copy : ListBackups(folder)) {
            const FileHolds holds = holdsOrUnread(copy.path);
            BackupContents contents;
            contents.identity = holds.identity.value_or(QString());
            contents.number = holds.number;
            if (KindOf(lineage, contents) == CopyKind::Own)
                highest = std::max(highest, contents.number.value_or(0));
        }
    return highest;
}

// Puts the damaged file kept aside back at its name dbPath (with its side files), when its
// replacement could not be put there: the name is not left empty. False when the file itself
// could not be put back.
bool putBack(const QString &kept, const QString &dbPath)
{
    if (!renamed(kept, dbPath))
        return false;
    for (const char *side : DatabaseSideFiles)
        if (QFileInfo::exists(kept + QLatin1String(side)))
            renamed(kept + QLatin1String(side), dbPath + QLatin1String(side));
    return true;
}

} // namespace

QString KeptDamagedName(const QString &dbPath, const QDateTime &when)
{
    return dbPath + QStringLiteral(".손상-") + when.toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

std::vector<BackupFile> KeptDamagedFiles(const QString &dbPath)
{
    const QFileInfo engineFile(platform::db::engineFileName(dbPath));
    const QString prefix = engineFile.fileName() + QStringLiteral(".손상-");
    std::vector<BackupFile> out;
    const QFileInfoList infos = QDir(engineFile.absolutePath())
                                    .entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : infos) {
        const QString name = info.fileName();
        const bool sideFile = std::any_of(std::begin(DatabaseSideFiles), std::end(DatabaseSideFiles),
                                          [&](const char *side) { return name.endsWith(QLatin1String(side)); });
        if (!sideFile && !info.isSymLink())
            out.push_back({info.absoluteFilePath(), info.size(), info.lastModified()});
    }
    return out;
}

Result RestoreDatabase(const QString &dbPath, const QString &copy, bool damaged,
                       const std::function<void()> &afterMovedAside)
{
    // Only a regular file of the user's own: in a folder others can write, a link or a file they
    // left there would put their data in place of the user's.
    const QString unusable = QStringLiteral("복원 파일을 사용할 수 없습니다");
    if (existsOrLink(copy) && !platform::files::isOwnRegularFile(copy))
        return {false, failedOn(unusable, copy, QStringLiteral("사용자 본인의 파일이 아닙니다"))};
    if (!QFileInfo::exists(copy))
        return {false, failedOn(unusable, copy, CheckDatabaseFile(copy))};

    // Copied through a descriptor that checks again what it opened (the name may change hands
    // meanwhile) into a file where only the user can change names, and checked there: a journal
    // somebody left beside the copy in a folder others can write is never read, let alone applied.
    const QString copyFailed = QStringLiteral("복원 파일을 복사할 수 없습니다");
    // The file every PC opens: through a link at the name, the file it leads to. The copy takes
    // its place beside it, and what is kept of it stays beside it; the link stays as it is.
    const QString engineFile = platform::db::engineFileName(dbPath);
    platform::files::ReplacingFile pending(engineFile, platform::settings::programFolder());
    if (!pending.open())
        return {false, failedOn(copyFailed, dbPath, pending.error())};
    const QString temp = pending.tempPath();
    errno = 0;
    if (!pending.copyOwnFile(copy))
        return {false, failedOn(copyFailed, copy, pending.error())};
    QString failure = makeSingleFile(temp);
    if (failure.isEmpty())
        failure = CheckDatabaseFile(temp);
    if (!failure.isEmpty())
        return {false, failedOn(unusable, copy, failure)};
    // The number the restored file starts from, past every copy made of the file before: the copies
    // it replaces never pass for newer than the work done after it.
    BackupRecord record{true};
    record.copy = QDir::cleanPath(copy);
    try {
        const Numbered numbered =
            NumberCopy(temp, [&](const QString &identity) { return highestKnownNumber(engineFile, identity); });
        record.identity = numbered.identity;
        record.copyNumber = numbered.held;
        record.number = numbered.number;
    } catch (const UnreadNumber &unread) {
        // The working file held by another program is named as such, not the copy.
        if (unread.path == engineFile)
            return {false, inUseText(dbPath, platform::db::personText(unread.error))};
        return {false, failedOn(copyFailed, unread.path, platform::db::personText(unread.error))};
    } catch (const platform::db::DbError &e) {
        return {false, failedOn(copyFailed, copy, platform::db::personText(e))};
    }

    // A long run on any PC (processing, a calculation, a registration, the pay run, an import) holds
    // the file as a run: a restore landing in one of its pauses would have it carry on against other
    // rows. The hold lasts until the end.
    platform::db::ShareFile share(dbPath);
    if (!share.isOpen())
        return {false, failedOn(QStringLiteral("데이터 파일을 복원할 수 없습니다"), share.path(), share.failure())};
    if (!share.holdForRestore())
        return {false, inUseText(dbPath, QStringLiteral("다른 PC에서 근무처리, 근무계산, 급여정산 등의 작업이 진행 중입니다"))};

    // Counted before the file changes, so a run elsewhere that let go of it stops rather than
    // going on against the restored rows.
    if (!share.countRestore()) {
        pending.discard();
        return {false, failedOn(QStringLiteral("데이터 파일을 복원할 수 없습니다"), share.path(), share.failure())};
    }
    // The database the copy takes the place of: an earlier state of it without an identity of its
    // own is upgraded as that database.
    const std::optional<QString> replacedDatabase = platform::db::databaseIdentityAt(dbPath);
    modMain::CloseDatabase();
    QString kept;
    if (QFileInfo::exists(engineFile) && (damaged || platform::db::damageMark(engineFile))) {
        // Nothing is written into a damaged file, whose pages the engine may not even read: it is
        // kept as it is, for what it holds after the backup, and the checked copy takes its name.
        kept = moveAside(engineFile, failure);
        if (failure.isEmpty() && afterMovedAside)
            afterMovedAside();
        if (failure.isEmpty() && !pending.commit()) {
            failure = failedOn(QStringLiteral("데이터 파일을 바꿀 수 없습니다"), dbPath, pending.error());
            if (putBack(kept, engineFile))
                kept.clear();
        }
    } else if (QFileInfo::exists(engineFile)) {
        // A file left in write-ahead mode is folded back into one file first; that needs the file
        // to itself and fails while another program holds it so.
        const QString alone = makeSingleFile(dbPath);
        failure = alone.isEmpty() ? copyPagesInto(temp, dbPath) : inUseText(dbPath, alone);
    } else if (!pending.commit()) {
        failure = failedOn(QStringLiteral("데이터 파일을 바꿀 수 없습니다"), dbPath, pending.error());
    }
    pending.discard();
    if (!failure.isEmpty()) {
        // The file is as it was: opened again as it was, whatever the open meets.
        try {
            modMain::OpenDatabase(true);
        } catch (const std::exception &) {
        }
        // The damaged file did not go back to its name: the person must be able to find it.
        if (!kept.isEmpty())
            failure += QLatin1Char('\n') + KeptAsideText.arg(kept);
        return {false, failure, false, kept};
    }
    // The file holds the checked copy now: what a check found in the file it replaced is forgotten,
    // and the record beside it learns the number the file starts from.
    platform::db::clearDamageMark(engineFile);
    record.pc = platform::net::localHostName();
    record.when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    WriteBackupRecord(engineFile, record);
    QString notOpened;
    try {
        if (!modMain::OpenDatabase(true, replacedDatabase.value_or(QString())))
            notOpened = modMain::LastOpenErrorMessage();
    } catch (const platform::db::DamagedFileError &e) {
        notOpened = QString::fromStdString(e.what());
    } catch (const platform::db::DbError &e) {
        // The open's own words say the file is as it was, which after a restore it is not.
        notOpened = platform::db::resultText(e.code(), e.extendedCode());
    }
    if (notOpened.isEmpty())
        return {true, QString(), false, kept, true};
    QString told = RestoredNotOpenedText.arg(copy, dbPath, notOpened);
    if (!kept.isEmpty())
        told += QLatin1Char('\n') + KeptAsideText.arg(kept);
    return {false, told, false, kept, true};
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
