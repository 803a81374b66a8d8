// The backup folders and the copies' names: where copies are written and looked for, and which
// files there the programs wrote.
#include "core/backupShared.h"
#include "core/modError.h"
#include "core/modTstData.h"
#include "platform/settings/settings.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>

#include <sys/stat.h>

namespace modTstData {

using platform::files::CheckedFolder;
using shared::withSlash;

namespace {

const QString PathKey = QStringLiteral("B_PATH");

} // namespace

// Picks files by name alone, without opening them; whether one really is a copy is left to the
// callers.
std::vector<BackupFile> shared::copiesIn(const CheckedFolder &checked, const QString &folder)
{
    std::vector<BackupFile> out;
    for (const QString &name : checked.fileNames()) {
        if (!IsBackupName(name) || name.startsWith(QLatin1Char('.')))
            continue;
        // A name whose status cannot be had, such as a file removed since the listing, is left
        // out.
        if (const std::optional<struct stat> st = checked.fileStatus(name))
            out.push_back({withSlash(folder) + name, qint64(st->st_size),
                           QDateTime::fromMSecsSinceEpoch(qint64(st->st_mtim.tv_sec) * 1000 + st->st_mtim.tv_nsec / 1000000)});
    }
    // Names start with the year, month and day, so within one folder path order is also day order,
    // oldest first.
    std::sort(out.begin(), out.end(), [](const BackupFile &a, const BackupFile &b) { return a.path < b.path; });
    return out;
}

QString DefaultBackupFolder() { return withSlash(platform::settings::programPath(QStringLiteral("BACKUP"))); }

QString BackupFolder(const QString &section)
{
    // A setting of nothing but spaces counts as unset and gives the default folder.
    const QString stored = modError::ReadIni(section, PathKey).trimmed();
    return stored.isEmpty() ? DefaultBackupFolder() : withSlash(stored);
}

QStringList BackupFolders()
{
    QStringList folders{BackupFolder()};
    // Compared as folders, not as text, so that two spellings of one folder do not make
    // BackupsNewestFirst list its copies twice.
    if (QDir(DefaultBackupFolder()) != QDir(folders.front()))
        folders << DefaultBackupFolder();
    return folders;
}

// Returns an empty text on success, otherwise the reason the write failed.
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
    // Missing::Stays, because a check should not create the folder it asks about.
    if (!OpenBackupFolder(folder, CheckedFolder::Missing::Stays, &refusal).isOpen())
        return BackupFolderRefusedText.arg(platform::settings::refusedText(refusal));
    // Creating a file is the real test of writing. The probe removes itself when it goes out of
    // scope, and its name does not pass IsBackupName.
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".backup-check.XXXXXX"));
    return probe.open() ? QString() : cannot;
}

CheckedFolder OpenBackupFolder(const QString &folder, CheckedFolder::Missing missing, platform::files::Refusal *refusal)
{
    // Cleaned on both sides, so a trailing slash does not hide that this is the default folder.
    const QString clean = QDir::cleanPath(folder);
    if (clean != QDir::cleanPath(DefaultBackupFolder()))
        return CheckedFolder::open(clean, missing, CheckedFolder::Loose::AsItStands, refusal);
    // The default folder is reached through the opened program folder and with Loose::Closed,
    // while a folder chosen elsewhere is taken as it stands.
    const CheckedFolder home = platform::settings::openProgramFolder(refusal);
    if (!home.isOpen())
        return {};
    return home.folder(QFileInfo(clean).fileName(), missing, CheckedFolder::Loose::Closed, refusal);
}

// The hour is fixed at 00, so a day has one exit name and one manual name; a second copy of the
// same kind that day gets the same name.
QString ExitBackupName(const QDate &day) { return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00_MX.db"); }
QString ManualBackupName(const QDate &day) { return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00_MH.db"); }

// Checks only the shape: ten digits pass even when they name no real day, which BackupNameDate
// tells.
bool IsBackupName(const QString &fileName)
{
    // The day, two digits of the hour (00 as the programs write them), and whose copy it is.
    static const QRegularExpression name(QStringLiteral("^[0-9]{10}_M[XH]\\.db$"), QRegularExpression::CaseInsensitiveOption);
    return name.match(fileName).hasMatch();
}

std::vector<BackupFile> ListBackups(const QString &folder)
{
    platform::files::Refusal refusal;
    return shared::copiesIn(OpenBackupFolder(folder, CheckedFolder::Missing::Stays, &refusal), folder);
}

} // namespace modTstData
