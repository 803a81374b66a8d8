#include "desk/core/modDamage.h"

#include "desk/core/modTstData.h"
#include "platform/db/damage.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace modDamage {

namespace {

// The backup folders, the configured one first, each once.
QStringList backupFolders()
{
    QStringList folders{modTstData::BackupFolder()};
    if (QDir(modTstData::DefaultBackupFolder()) != QDir(folders.front()))
        folders << modTstData::DefaultBackupFolder();
    return folders;
}

QString damageText(const QString &found, const QString &none, const QString &dbPath, const QString &backup)
{
    if (backup.isEmpty())
        return none.arg(dbPath, backupFolders().join(QStringLiteral(", ")));
    return found.arg(dbPath, backup);
}

LongCheck &longCheck()
{
    static LongCheck wait;
    return wait;
}

} // namespace

std::vector<modTstData::BackupFile> BackupsNewestFirst()
{
    struct Dated {
        modTstData::BackupFile copy;
        QDate day;
        QDateTime recorded;
    };
    std::vector<Dated> copies;
    for (const QString &folder : backupFolders())
        for (const modTstData::BackupFile &copy : modTstData::ListBackups(folder)) {
            const QDateTime recorded = modTstData::BackupRecordedTime(copy.path);
            const QDate named = modTstData::BackupNameDate(QFileInfo(copy.path).fileName());
            copies.push_back({copy, named.isValid() ? named : recorded.date(), recorded});
        }
    // A copy's own day, not when it was last touched: an old copy put into the folder today is as
    // old as its day.
    std::sort(copies.begin(), copies.end(), [](const Dated &a, const Dated &b) {
        if (a.day != b.day)
            return a.day > b.day;
        if (a.recorded != b.recorded)
            return a.recorded > b.recorded;
        return a.copy.path > b.copy.path;
    });
    std::vector<modTstData::BackupFile> out;
    for (const Dated &dated : copies)
        out.push_back(dated.copy);
    return out;
}

QString LastWholeBackup(const QString &dbPath)
{
    // The one found whole for this damage before, unchanged since, is not checked again.
    const QString noted = platform::db::notedWholeBackup(dbPath);
    // Each is checked whole, newest first: a copy made of an already damaged file is passed over.
    for (const modTstData::BackupFile &copy : BackupsNewestFirst()) {
        const QString path = QDir::cleanPath(copy.path);
        if (path == noted)
            return path;
        if (modTstData::CheckDatabaseFile(copy.path).isEmpty()) {
            platform::db::noteWholeBackup(dbPath, path);
            return path;
        }
    }
    return QString();
}

void SetLongCheck(LongCheck wait) { longCheck() = std::move(wait); }

void RefuseDamagedFile(const QString &dbPath)
{
    if (platform::db::damageMark(dbPath)) {
        // A suspect file, and a damaged one written since (mended, or replaced by hand), is judged
        // by the whole check, which alone clears it; one unchanged is as damaged as it was found.
        const bool suspect = platform::db::damageMarkSuspect(dbPath);
        if (suspect || !platform::db::damagedFileUnchanged(dbPath)) {
            const std::function<platform::db::FileCheck()> check = [dbPath] { return platform::db::wholeCheck(dbPath); };
            const platform::db::FileCheck found = longCheck() ? longCheck()(check) : check();
            if (found.whole()) {
                platform::db::clearDamageMark(dbPath);
                return;
            }
            if (found.damaged())
                platform::db::markDamaged(dbPath, found.finding);
            else if (suspect)
                throw platform::db::DamagedFileError(SuspectUncheckedText.arg(dbPath, found.finding), QString());
        }
    } else {
        const platform::db::FileCheck check = platform::db::startCheck(dbPath);
        if (!check.damaged())
            return;
        // Remembered for every later start on every PC; told now whether or not that could be written.
        platform::db::markDamaged(dbPath, check.finding);
    }
    const QString backup = LastWholeBackup(dbPath);
    throw platform::db::DamagedFileError(damageText(StartDamagedText, StartDamagedNoBackupText, dbPath, backup),
                                         backup);
}

bool ClosedForDamage(const QString &dbPath, bool open) { return !open && platform::db::damageMark(dbPath).has_value(); }

QString AfterBackupCheck(const QString &dbPath, bool copyWhole)
{
    if (copyWhole) {
        platform::db::clearDamageMark(dbPath);
        return QString();
    }
    // A copy may have been spoilt on its own way to the disk: the working file is judged by itself.
    const platform::db::FileCheck check = platform::db::wholeCheck(dbPath);
    if (!check.damaged())
        return QString();
    const QString told = damageText(BackupFoundDamagedText, BackupFoundDamagedNoBackupText, dbPath, LastWholeBackup(dbPath));
    if (!platform::db::markDamaged(dbPath, check.finding))
        return told + QLatin1Char('\n') + NotRememberedText.arg(platform::db::damageMarkPath(dbPath));
    return told;
}

} // namespace modDamage
