#include "core/modDamage.h"

#include "core/modMain.h"
#include "core/modTstData.h"
#include "platform/db/damage.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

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

QString &checkNote()
{
    static QString note;
    return note;
}

// How long the start waits for the write lock to play a hot journal back: the settings'
// connection time-out, as every open waits.
std::chrono::milliseconds lockWait()
{
    bool ok = false;
    const int seconds = modMain::ConnTimeout.toInt(&ok);
    return std::chrono::seconds(ok && seconds > 0 ? seconds : 5);
}

// The damage told as the start tells it, naming the newest backup that checks whole.
[[noreturn]] void refuseDamaged(const QString &dbPath)
{
    const QString backup = LastWholeBackup(dbPath);
    throw platform::db::DamagedFileError(damageText(StartDamagedText, StartDamagedNoBackupText, dbPath, backup),
                                         backup);
}

// What a suspicion the whole check cleared has to tell: whose work, when, and the backup.
QString clearedNote(const platform::db::SuspectWrite &suspicion, const QString &backup)
{
    const QString what = suspicion.writing.isEmpty() ? UnknownWriting : suspicion.writing;
    return ClearedSuspicionText.arg(suspicion.when, what)
           + (backup.isEmpty() ? ClearedNoBackupText.arg(backupFolders().join(QStringLiteral(", ")))
                               : ClearedBackupText.arg(backup));
}

} // namespace

std::vector<modTstData::BackupFile> BackupsNewestFirst(const QDate &today)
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
            // A day after today is no day the copy was made: what it records tells more.
            const bool trusted = named.isValid() && named <= today;
            copies.push_back({copy, trusted ? named : recorded.isValid() ? recorded.date() : std::min(named, today),
                              recorded});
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
    namespace db = platform::db;
    const bool marked = db::damageMark(dbPath).has_value();
    const bool suspect = marked && db::damageMarkSuspect(dbPath);
    // Found damaged and unchanged since: as damaged as it was, and nothing, not even a journal
    // beside it, is played into it.
    if (marked && !suspect && db::damagedFileUnchanged(dbPath))
        refuseDamaged(dbPath);
    const db::SuspectWrite suspicion = suspect ? db::suspectWrite(dbPath) : db::SuspectWrite();

    // A commit cut short is played back before the file is judged: the open for writing would
    // play it back after any check, unseen.
    const db::JournalRollback journal = db::rollBackHotJournal(dbPath, lockWait());
    if (journal.state == db::JournalRollback::State::Held) {
        if (marked && !suspect)
            refuseDamaged(dbPath);
        throw db::DamagedFileError((suspect ? SuspectUncheckedText : JournalHeldText).arg(dbPath, journal.why), QString());
    }
    const bool rolledBack = journal.state == db::JournalRollback::State::RolledBack;
    if (!marked && !rolledBack) {
        const db::FileCheck check = db::startCheck(dbPath);
        if (!check.damaged())
            return;
        // Remembered for every later start on every PC; told now whether or not that could be written.
        db::markDamaged(dbPath, check.finding);
        refuseDamaged(dbPath);
    }

    // The whole check alone clears a suspicion, a damaged file written since (mended, or replaced
    // by hand), or what a played-back journal made of the file: it may have been another file's.
    // Owed until it passes, also should this start not finish it.
    if (!marked)
        db::markSuspect(dbPath, QStringLiteral("끝나지 않은 쓰기의 저널을 데이터 파일에 되돌렸습니다"));
    const std::function<db::FileCheck()> check = [dbPath] { return db::wholeCheck(dbPath); };
    const db::FileCheck found = longCheck() ? longCheck()(check) : check();
    if (found.whole()) {
        // A suspicion that an earlier start or another program left is told once, with the backup
        // to go back to should its work have come out wrong.
        const QString note = suspect ? clearedNote(suspicion, LastWholeBackup(dbPath)) : QString();
        db::clearDamageMark(dbPath);
        if (!note.isEmpty())
            checkNote() = note;
        return;
    }
    if (found.damaged()) {
        db::markDamaged(dbPath, found.finding);
        refuseDamaged(dbPath);
    }
    // Not checked now (another program holds the file, a share answered an error): the memory
    // stays, and nothing is written into the file meanwhile.
    if (marked && !suspect)
        refuseDamaged(dbPath);
    throw db::DamagedFileError(SuspectUncheckedText.arg(dbPath, found.finding), QString());
}

QString TakeCheckNote() { return std::exchange(checkNote(), QString()); }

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
