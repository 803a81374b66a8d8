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

// The identity and backup number of the database file at path, read only; neither when it cannot
// tell them (a damaged file, one gone, one with a journal beside it that a reader may not play
// back). A file held past the wait, or memory running out, throws DbError: the number not read
// could be the highest, and a restore must not count below it.
struct Holds {
    QString identity;
    std::optional<qint64> number;
};
Holds holdsOf(const QString &path)
{
    try {
        platform::db::Connection file;
        file.openCopy(path, true);
        return {platform::db::databaseIdentity(file), HeldNumber(file)};
    } catch (const platform::db::DbError &e) {
        if (e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED || e.code() == SQLITE_NOMEM)
            throw;
        return {};
    }
}

// Where the number a restore gives could not be told: the file held past the wait, named.
struct UnreadNumber {
    QString path;
    platform::db::DbError error;
};

// The highest backup number a restore of a copy of identity over file knows of: the file's own
// and its record's, and that of every copy of that database in the backup folders that the file
// can have given (a copy numbered past that is somebody's plant, and would lift every later number
// out of reach); 0 when none. Throws UnreadNumber.
qint64 highestKnownNumber(const QString &file, const QString &identity)
{
    Holds held;
    try {
        held = holdsOf(file);
    } catch (const platform::db::DbError &e) {
        throw UnreadNumber{file, e};
    }
    Lineage lineage = ReadLineage(file);
    // Another database's copy put back by hand starts past the file's number all the same.
    if (lineage.identity != identity)
        lineage = Lineage{identity, held.number, {}};
    qint64 highest = lineage.highest.value_or(0);
    for (const QString &folder : BackupFolders())
        for (const BackupFile &copy : ListBackups(folder)) {
            BackupContents contents;
            try {
                const Holds holds = holdsOf(copy.path);
                contents.identity = holds.identity;
                contents.number = holds.number;
            } catch (const platform::db::DbError &e) {
                throw UnreadNumber{copy.path, e};
            }
            if (KindOf(lineage, contents) == CopyKind::Own)
                highest = std::max(highest, contents.number.value_or(0));
        }
    return highest;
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
    // The number the restored file starts from, past every copy made of the file before: the copies
    // it replaces never pass for newer than the work done after it.
    BackupRecord numbered{true};
    numbered.copy = QDir::cleanPath(copy);
    try {
        // The checked copy is the user's alone until it takes the name, and one cut short here is
        // thrown away: written without a journal, it needs no room beyond its own pages.
        platform::db::Connection restoredFile;
        restoredFile.openCopy(temp, false);
        restoredFile.execScript(QStringLiteral("PRAGMA journal_mode = OFF"));
        numbered.identity = platform::db::databaseIdentity(restoredFile);
        numbered.copyNumber = HeldNumber(restoredFile).value_or(0);
        numbered.number = std::max(numbered.copyNumber, highestKnownNumber(file, numbered.identity)) + 1;
        WriteNumber(restoredFile, numbered.number, false);
    } catch (const UnreadNumber &unread) {
        // The working file held by another program is named as such, not the copy.
        if (unread.path == file)
            return {false, inUseText(target, platform::db::personText(unread.error))};
        return {false, failedOn(copyFailed, unread.path, platform::db::personText(unread.error))};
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
    if (!failure.isEmpty()) {
        // The file is as it was: opened again as it was, whatever the open meets.
        try {
            modMain::OpenDatabase(true);
        } catch (const std::exception &) {
        }
        // The damaged file did not go back to its name: the person must be able to find it.
        if (!keptAs.isEmpty())
            failure += QLatin1Char('\n') + KeptAsideText.arg(keptAs);
        return {false, failure, false, keptAs};
    }
    // The file holds the checked copy now: what a check found in the file it replaced is forgotten,
    // and the record beside it learns the number the file starts from.
    platform::db::clearDamageMark(file);
    numbered.pc = platform::net::localHostName();
    numbered.when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    WriteBackupRecord(file, numbered);
    QString notOpened;
    try {
        if (!modMain::OpenDatabase(true, replaced.value_or(QString())))
            notOpened = modMain::LastOpenErrorMessage();
    } catch (const platform::db::DamagedFileError &e) {
        notOpened = QString::fromStdString(e.what());
    } catch (const platform::db::DbError &e) {
        // The open's own words say the file is as it was, which after a restore it is not.
        notOpened = platform::db::resultText(e.code(), e.extendedCode());
    }
    if (notOpened.isEmpty())
        return {true, QString(), false, keptAs, true};
    QString told = RestoredNotOpenedText.arg(copy, target, notOpened);
    if (!keptAs.isEmpty())
        told += QLatin1Char('\n') + KeptAsideText.arg(keptAs);
    return {false, told, false, keptAs, true};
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
