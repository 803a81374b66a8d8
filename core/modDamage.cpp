#include "core/modDamage.h"

#include "core/modMain.h"
#include "core/backupLineage.h"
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

// What the backup folders offer for the damaged file: the newest copies of its own that check
// whole; where the record beside the file says a later state was kept in a copy none of this
// PC's folders hold, that copy (and nothing here is offered); and the copies set apart, each named
// with what it is.
struct Offer {
    QStringList whole;
    modTstData::BackupRecord elsewhere;
    QStringList setApart;
};
Offer offerFor(const QString &dbPath);

QString damageText(const QString &found, const QString &none, const QString &elsewhere, const QString &dbPath,
                   const Offer &offer)
{
    const QString folders = modTstData::BackupFolders().join(QStringLiteral(", "));
    QString told;
    if (offer.elsewhere.read)
        told = elsewhere.arg(dbPath, offer.elsewhere.copy, offer.elsewhere.pc, offer.elsewhere.when, folders);
    else if (offer.whole.isEmpty())
        told = none.arg(dbPath, folders);
    else
        told = found.arg(dbPath, NamedBackups(offer.whole));
    if (!offer.setApart.isEmpty())
        told += SetApartText.arg(offer.setApart.join(QStringLiteral(", ")));
    return told;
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

// The damage told as the start tells it, naming the newest backups that check whole.
[[noreturn]] void refuseDamaged(const QString &dbPath)
{
    const Offer offer = offerFor(dbPath);
    throw platform::db::DamagedFileError(
        damageText(StartDamagedText, StartDamagedNoBackupText, StartDamagedElsewhereText, dbPath, offer), offer.whole);
}

// What was being written when a suspicion was remembered, as the person knows it.
QString writingOf(const platform::db::SuspectWrite &suspicion)
{
    return suspicion.writing.isEmpty() ? UnknownWriting : suspicion.writing;
}

// What a suspicion the whole check cleared has to tell: whose work, when, and the backup.
QString clearedNote(const platform::db::SuspectWrite &suspicion, const QStringList &backups)
{
    return ClearedSuspicionText.arg(suspicion.when, writingOf(suspicion))
           + (backups.isEmpty() ? ClearedNoBackupText.arg(modTstData::BackupFolders().join(QStringLiteral(", ")))
                                : ClearedBackupText.arg(NamedBackups(backups)));
}

// Whether copy a is older than copy b by what both record: a lower backup number, none where b has
// one, or, of one number (or none), a login log that b carries on.
bool olderThan(const modTstData::Backup &a, const modTstData::Backup &b)
{
    if (a.contents.number != b.contents.number)
        return a.contents.number < b.contents.number;
    return modTstData::CarriesOn(b.file.path, b.contents, a.contents);
}

} // namespace

QString NamedBackups(const QStringList &backups) { return backups.join(QStringLiteral(" 또는 ")); }

namespace {

Offer offerFor(const QString &dbPath)
{
    Offer offer;
    std::vector<modTstData::Backup> own;
    for (const modTstData::Backup &copy : modTstData::BackupsNewestFirst(modTstData::BackupFolders(), dbPath)) {
        if (copy.kind == modTstData::CopyKind::Own)
            own.push_back(copy);
        else
            offer.setApart << QStringLiteral("%1(%2)").arg(QDir::cleanPath(copy.file.path),
                                                          modTstData::CopyKindText(copy.kind));
    }
    // The record beside the file knows the number its latest state was given. Where no copy here
    // is numbered that far, the copies here were made before it: the copy the record names is the
    // one to put back (the copy a restore put back, before any backup was made since), and where
    // it was kept in another PC's folder, none of this PC's is offered in its place.
    const modTstData::BackupRecord record = modTstData::ReadLineage(dbPath).record;
    if (record.read
        && std::none_of(own.begin(), own.end(), [&](const modTstData::Backup &copy) {
               return copy.contents.number.value_or(0) >= record.number;
           })) {
        // Found by its number, wherever it lies: a copy of it brought into this PC's folder will do.
        const auto named = std::find_if(own.begin(), own.end(), [&](const modTstData::Backup &copy) {
            return copy.contents.number == record.copyNumber;
        });
        // A copy kept in this PC's own folders that is gone (deleted, thinned) or no longer tells
        // its number leaves the copies here to their usual order: nothing later is kept elsewhere.
        const QString recordFolder = QDir::cleanPath(QFileInfo(record.copy).absolutePath());
        const QStringList folders = modTstData::BackupFolders();
        const bool keptHere = std::any_of(folders.begin(), folders.end(),
                                          [&](const QString &folder) { return QDir::cleanPath(folder) == recordFolder; });
        if (named != own.end())
            own = {*named};
        else if (!keptHere) {
            offer.elsewhere = record;
            return offer;
        }
    }
    // The ones found whole for this damage before, unchanged since, are not checked again.
    const QStringList noted = platform::db::notedWholeBackups(dbPath);
    // Newest first, each checked whole unless a whole one already found is newer: a copy made of
    // an already damaged file is passed over. The whole ones of one number whose order their logs
    // do not tell are named together; an older number is reached only when none of the newer is whole.
    std::vector<modTstData::Backup> found;
    for (const modTstData::Backup &copy : own) {
        if (!found.empty() && copy.contents.number != found.front().contents.number)
            break;
        if (std::any_of(found.begin(), found.end(), [&](const modTstData::Backup &whole) { return olderThan(copy, whole); }))
            continue;
        const QString path = QDir::cleanPath(copy.file.path);
        if (noted.contains(path) || modTstData::CheckDatabaseFile(copy.file.path).isEmpty())
            found.push_back({{path, copy.file.bytes, copy.file.modified}, copy.contents});
    }
    for (const modTstData::Backup &whole : found)
        offer.whole << whole.file.path;
    if (!offer.whole.isEmpty() && offer.whole != noted)
        platform::db::noteWholeBackups(dbPath, offer.whole);
    return offer;
}

} // namespace

QStringList NewestWholeBackups(const QString &dbPath) { return offerFor(dbPath).whole; }

void SetLongCheck(LongCheck wait) { longCheck() = std::move(wait); }

ClearedCheck RefuseDamagedFile(const QString &dbPath)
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
    // play it back after any check, unseen. A large journal takes seconds: it goes as a long step.
    db::JournalRollback journal;
    const WholeCheck playBack = [&](const db::CheckProgress &progress) {
        journal = db::rollBackHotJournal(dbPath, lockWait(), progress);
        return db::FileCheck();
    };
    if (longCheck())
        longCheck()(JournalPlaybackText, PlaybackFigureText, playBack);
    else
        playBack({});
    if (journal.state == db::JournalRollback::State::Held) {
        if (marked && !suspect)
            refuseDamaged(dbPath);
        throw db::DamagedFileError((suspect ? SuspectUncheckedText : JournalHeldText).arg(dbPath, journal.why), QString());
    }
    const bool rolledBack = journal.state == db::JournalRollback::State::RolledBack;
    if (!marked && !rolledBack) {
        const db::FileCheck check = db::startCheck(dbPath);
        if (!check.damaged())
            return {};
        // Remembered for every later start on every PC; told now whether or not that could be written.
        db::markDamaged(dbPath, check.finding);
        refuseDamaged(dbPath);
    }

    // The whole check alone clears a suspicion, a damaged file written since (mended, or replaced
    // by hand), or what a played-back journal made of the file: it may have been another file's.
    // Owed until it passes, also should this start not finish it.
    if (!marked)
        db::markSuspect(dbPath, QStringLiteral("끝나지 않은 쓰기의 저널을 데이터 파일에 되돌렸습니다"));
    const QString why = suspect ? SuspectCheckText.arg(suspicion.when, writingOf(suspicion))
                        : marked ? WrittenSinceCheckText
                                 : JournalCheckText;
    const WholeCheck check = [dbPath](const db::CheckProgress &progress) { return db::wholeCheck(dbPath, progress); };
    const db::FileCheck found = longCheck() ? longCheck()(why, QString(), check) : check({});
    if (found.whole()) {
        // A suspicion that an earlier start or another program left is told once, with the backup
        // to go back to should its work have come out wrong. Both the memory and the note wait for
        // the open (SettleCleared): a start whose open fails after the check loses neither.
        // The note first: naming the backups notes them beside the suspicion, which is then cleared
        // as it reads with them.
        const QString note = suspect ? clearedNote(suspicion, NewestWholeBackups(dbPath)) : QString();
        return {db::damageMark(dbPath), note};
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

void SettleCleared(const QString &dbPath, const ClearedCheck &cleared)
{
    // A mark written meanwhile (another PC's commit met a replaced file) is not the one cleared.
    if (cleared.mark && platform::db::damageMark(dbPath) == cleared.mark)
        platform::db::clearDamageMark(dbPath);
    if (!cleared.note.isEmpty())
        checkNote() = cleared.note;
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
    const QString told = damageText(BackupFoundDamagedText, BackupFoundDamagedNoBackupText,
                                    BackupFoundDamagedElsewhereText, dbPath, offerFor(dbPath));
    if (!platform::db::markDamaged(dbPath, check.finding))
        return told + QLatin1Char('\n') + NotRememberedText.arg(platform::db::damageMarkPath(dbPath));
    return told;
}

} // namespace modDamage
