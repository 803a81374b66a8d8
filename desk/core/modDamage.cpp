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

QString LastWholeBackup()
{
    std::vector<modTstData::BackupFile> copies;
    for (const QString &folder : backupFolders()) {
        const auto found = modTstData::ListBackups(folder);
        copies.insert(copies.end(), found.begin(), found.end());
    }
    std::sort(copies.begin(), copies.end(), [](const modTstData::BackupFile &a, const modTstData::BackupFile &b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path > b.path;
    });
    // Each is checked whole, newest first: a copy made of an already damaged file is passed over.
    for (const modTstData::BackupFile &copy : copies)
        if (modTstData::CheckDatabaseFile(copy.path).isEmpty())
            return QDir::cleanPath(copy.path);
    return QString();
}

void RefuseDamagedFile(const QString &dbPath)
{
    if (platform::db::damageMark(dbPath)) {
        // The file may have been mended or replaced by hand since: only a whole check clears it.
        if (platform::db::wholeCheck(dbPath).whole()) {
            platform::db::clearDamageMark(dbPath);
            return;
        }
    } else {
        const platform::db::FileCheck check = platform::db::startCheck(dbPath);
        if (!check.damaged())
            return;
        // Remembered for every later start on every PC; told now whether or not that could be written.
        platform::db::markDamaged(dbPath, check.finding);
    }
    const QString backup = LastWholeBackup();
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
    platform::db::markDamaged(dbPath, check.finding);
    return damageText(BackupFoundDamagedText, BackupFoundDamagedNoBackupText, dbPath, LastWholeBackup());
}

} // namespace modDamage
