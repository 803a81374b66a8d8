#include "desk/core/modDamage.h"

#include "desk/core/modTstData.h"
#include "platform/db/damage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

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

} // namespace

QString LastWholeBackup(const QString &dbPath)
{
    // The one found whole for this damage before, unchanged since, is not checked again.
    const QString noted = platform::db::notedWholeBackup(dbPath);
    std::vector<modTstData::BackupFile> copies;
    for (const QString &folder : backupFolders()) {
        const auto found = modTstData::ListBackups(folder);
        copies.insert(copies.end(), found.begin(), found.end());
    }
    std::sort(copies.begin(), copies.end(), [](const modTstData::BackupFile &a, const modTstData::BackupFile &b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path > b.path;
    });
    // Each is checked whole, newest first: a copy made of an already damaged file is passed over.
    for (const modTstData::BackupFile &copy : copies) {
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

void RefuseDamagedFile(const QString &dbPath)
{
    if (platform::db::damageMark(dbPath)) {
        // A file written since (mended, or replaced by hand) is judged again by the whole check,
        // which alone clears it; one unchanged is as damaged as it was found.
        if (!platform::db::damagedFileUnchanged(dbPath)) {
            const platform::db::FileCheck check = platform::db::wholeCheck(dbPath);
            if (check.whole()) {
                platform::db::clearDamageMark(dbPath);
                return;
            }
            if (check.damaged())
                platform::db::markDamaged(dbPath, check.finding);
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
