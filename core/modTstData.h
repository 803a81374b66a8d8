// Backups of the database file: compacted, checked copies in the backup folder, their list and
// thinning, and the restore of a copy over the working file. The module's files each do one job:
// backupFolders.cpp (folders and names), backupLineage.cpp (numbers, and whose a copy is),
// backupCopies.cpp (what a copy records, order, thinning), backupMake.cpp (making a copy),
// backupRestore.cpp (putting one back). The working file is never put
// at risk: a copy is written and checked under a temporary name before it takes its own, and
// a restore replaces the working file in one rename only after the copy was checked.
#pragma once

#include "platform/files/checkedfolder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace modTstData {

// The outcome of a backup or restore; reason says why it failed (empty on success).
struct Result {
    bool ok = false;
    QString reason;
    // A backup's check found the working file damaged: it was closed and stays so until a restore.
    bool fileDamaged = false;
    // A restore that replaced a damaged file: where that file was kept (KeptDamagedName).
    QString kept{};
    // A restore whose copy took the working file's place: also when the file could not be opened
    // again afterwards (not ok; reason says so, RestoredNotOpenedText).
    bool replaced = false;
};

// The default backup folder: the program folder's BACKUP folder, with a trailing '/'.
QString DefaultBackupFolder();
// The folder of key B_PATH of section in the settings file, or the default when it is empty;
// always with a trailing '/'.
QString BackupFolder(const QString &section = QStringLiteral("BACKUP"));
// The folders copies are looked for in: the configured one, then the default one when it is
// another.
QStringList BackupFolders();
// Writes folder as B_PATH of section; empty when written, else why the settings file could not
// take it (platform::settings::IniFile::failure()).
QString SetBackupFolder(const QString &folder, const QString &section = QStringLiteral("BACKUP"));
// Whether copies can be written into folder: empty text when a file can be made there, the
// reason otherwise (BackupFolderRefusedText for a folder OpenBackupFolder refuses).
QString CheckBackupFolder(const QString &folder);
// The backup folder at folder, held as every step that lists, thins or writes copies reaches it:
// the default one through the checked program folder, as its BACKUP folder (a link or another
// user's folder there refused, the user's own closed to others); any other without following a
// link at its name, through folders on the way that others cannot change, used as it stands
// whoever owns it (it may be a shared folder: only the user's own copies in it are the program's).
// Made for the user alone when missing and missing says so. Not open, with *refusal set,
// otherwise: no copy is then listed, thinned or written there.
platform::files::CheckedFolder OpenBackupFolder(const QString &folder, platform::files::CheckedFolder::Missing missing,
                                                platform::files::Refusal *refusal);
// A backup folder OpenBackupFolder refuses, with what it is (platform::settings::refusedText).
inline const QString BackupFolderRefusedText = QStringLiteral("백업 폴더를 그대로 사용할 수 없습니다. %1");

// Names of the copies: the day followed by "00_MX.db" (exit step) or "00_MH.db" (by hand).
QString ExitBackupName(const QDate &day = QDate::currentDate());
QString ManualBackupName(const QDate &day = QDate::currentDate());
// Whether a file name is one the programs give a copy: ten digits (the day and the hour, which the
// programs write as 00) followed by "_MX.db" or "_MH.db", any letter case. Other files a person
// keeps in a backup folder the settings name are not copies, whatever they hold.
bool IsBackupName(const QString &fileName);
// Whether the file at path is one of the programs' copies: named as one (IsBackupName) and holding
// the tables ReadBackupContents reads, looked up without reading them.
bool IsProgramCopy(const QString &path);

struct BackupFile {
    QString path;        // folder + name
    qint64 bytes = 0;
    QDateTime modified;
};
// The day a copy's name gives: its first eight characters as the names above write them
// (yyyyMMdd); invalid for a name that does not start with a day.
QDate BackupNameDate(const QString &fileName);
// The newest moment the copy itself records (its newest login, TLog); invalid when it records
// none or cannot be read. Read only.
QDateTime BackupRecordedTime(const QString &path);
// When the copy was made, as far as the copy tells it: the day of its name with the time the file
// was written when it was written that day (else its newest record of that day), or the day alone;
// for a name without a day, or with a day after today (a PC whose clock ran ahead, a name given by
// hand), its newest record, else when it was written.
QString BackupMomentText(const BackupFile &copy, const QDate &today = QDate::currentDate());
// The files in folder (OpenBackupFolder) named as copies (IsBackupName), by ascending name: the
// regular files of the user's own (on a share, any regular file); a link, another user's file, or a copy still
// being written under its dot name is no copy, and none is opened to tell. Empty when the folder
// is refused or missing.
std::vector<BackupFile> ListBackups(const QString &folder);

// The backup number: every copy holds its own (its TLOption row of this code, in A1), one past
// both the working file's and what the record beside the file remembers (backupLineage.h); the
// file and the record learn it once the copy is made, where they can. Which copy is newer is told
// by it, never by a clock, which a PC may have ahead or set back. A restore gives the file a
// number past every copy of it that it knows of, so that the copies it replaced never pass for
// newer than the work done after it.
inline const QString BackupNumberCode = QStringLiteral("BACKUPNO");

// What a copy records of its own history, and what a person tells copies apart by. Read only.
struct BackupContents {
    bool read = false;                 // false: no data file of the system, or not readable now
    QString identity;                  // the database's identity (TDbIdentity); empty when it has none
    std::optional<qint64> number;      // its backup number; none in a copy an earlier build made
    qint64 lastLogin = 0;              // the row number of its newest login-log row (0: none)
    QVariantList lastLoginRow;         // that row, to be found again in a copy that carries it on
    QString lastRecordDay;             // the newest day of its punch records; empty when none
    qint64 employees = 0;
};
BackupContents ReadBackupContents(const QString &path);
// Whether the copy at path (whose contents are newer) carries the history of older on: its login
// log holds older's newest row as it was, and rows after it. Copies of one number (or none) are
// told apart so; false when the copy cannot be read.
bool CarriesOn(const QString &path, const BackupContents &newer, const BackupContents &older);
// A copy as a question names it: the file, when it was made (BackupMomentText), the last day of
// its punch records and its employees.
QString BackupHoldsText(const BackupFile &copy, const BackupContents &contents);

// What a copy is to the working file.
enum class CopyKind {
    Own,        // the file's own copy
    Suspect,    // the file's identity, but numbered past what the file can have given
    Foreign,    // another database's copy (or, where the file has an identity, one without any)
};
// What a copy that is not the file's own is named, where lists and the damaged start name it.
inline const QString SuspectCopyText = QStringLiteral("백업 번호가 이 데이터 파일이 준 번호보다 높은 백업");
inline const QString ForeignCopyText = QStringLiteral("다른 데이터 파일의 백업");
// The words for a copy of kind that is not the file's own (empty for its own).
QString CopyKindText(CopyKind kind);
// A copy in a backup folder, with what it records of itself and what it is to the working file.
struct Backup {
    BackupFile file;
    BackupContents contents;
    CopyKind kind = CopyKind::Own;
};
// The programs' copies in folders (named as copies and read as the system's data files), the
// working file's own first (modMain::DbPath, backupLineage.h), then the suspect ones, then other
// databases' copies; each part newest first by what the copies record of themselves: the higher
// backup number first, a copy without one (an earlier build's) after every copy with one; of one
// number, or none, the copy whose login log goes further first, then by name. No clock plays a
// part: neither the day in a name, nor the moments a copy records, nor when its file was written.
// What a copy is, is told against the working file at dbPath (modMain::DbPath when empty).
std::vector<Backup> BackupsNewestFirst(const QStringList &folders, const QString &dbPath = QString());

// Writes a compacted copy of the database (modMain::DbPath, through modMain::DbConn() when it
// is open, else read as it is) as folder + fileName, replacing a copy of that name only once the
// new one passed the integrity check. A folder OpenBackupFolder refuses takes no copy
// (BackupFolderRefusedText): no list would show it, and no thinning would reach it. The copy is
// read from the working file without writing into it (a file this PC may only read, on a full
// disk, or held by another PC's write is copied all the same), and given its backup number itself;
// the file and the record beside it learn the number afterwards where they can, never one a check
// found damaged. The folder is not created. Leaves the working file and the main
// connection as they were, except when the copy's check found the working file damaged: that is
// remembered (modDamage::AfterBackupCheck), the main connection closed and the reason says what to
// restore; a whole copy clears what an earlier check remembered. A failure leaves nothing of the
// copy behind (no copy, no journal); on a full disk the reason names that disk and the room a copy
// needs.
Result BackupDatabase(const QString &folder, const QString &fileName);

// Creates folder when missing (for the user alone); when it holds more than 60 of the working
// file's own copies (BackupsNewestFirst, CopyKind::Own), deletes the oldest of them (a copy made
// after the clock was set back is not the oldest for its name) until 32 remain; other files, other
// databases' copies and suspect ones stay, through the folder held (OpenBackupFolder), each only while it is
// still a copy of the user's at its name. Returns the number of copies deleted.
int PruneBackups(const QString &folder);

// Checks a file that is to become the database: it opens, passes the integrity check and holds
// the system's tables. Empty text when it does, the reason otherwise (DamagedCopyText when the
// integrity check failed).
QString CheckDatabaseFile(const QString &path);
inline const QString DamagedCopyText = QStringLiteral("데이터 파일이 손상되었습니다");

// Replaces the working file at dbPath (modMain::DbPath) by the copy: copies it through a
// descriptor to where only the user can change names (a journal left beside the copy is never
// applied), checks that, closes the main connection, writes it into the working file (or renames
// it there when there is none) and opens the main connection again. The file replaced is the one
// the engine opens for dbPath (platform::db::engineFileName): where dbPath is a link (a PC that
// reaches the office's file through one), the link stays and the file it leads to is restored,
// and what the restore keeps and clears (the damaged file kept aside, its journal, the damage mark)
// lies beside that file, where every PC finds it. Any failure after the check
// leaves the working file as it was and the main connection reopened on it. Before it takes the name, the
// checked copy's backup number is raised past the file's, its record's and every copy of its
// database in BackupFolders() that the file can have given (a suspect one does not count); the
// record beside the file then remembers it, with the copy put back. A file or copy whose number is
// held past the wait stops the restore, naming it (the working file as in use). Once the copy
// took the name the restore is done (replaced): an open that then fails is told as such
// (RestoredNotOpenedText), never as a failed restore. A damaged working file (damaged, or a
// damage remembered beside it) is not written into: it is moved aside with its journal, under
// KeptDamagedName (kept; a new name however often the same second comes), for the user alone,
// and the checked copy renamed into its place; should the restore fail after that and the file
// not go back to its name, the reason ends with KeptAsideText, saying where it is.
// afterMovedAside is a seam for tests, run once the damaged file is aside and before the copy
// takes its name; the programs pass none.
Result RestoreDatabase(const QString &dbPath, const QString &copy, bool damaged = false,
                       const std::function<void()> &afterMovedAside = {});
// A restore whose copy took the working file's place, but whose open of it afterwards failed:
// the copy, the working file, why.
inline const QString RestoredNotOpenedText =
    QStringLiteral("백업 파일 %1을(를) 데이터 파일 %2에 복원하였지만, 복원한 데이터 파일을 지금 열지 못했습니다(%3). "
                   "복원은 끝났으니 다시 복원하지 말고, 잠시 후 프로그램을 다시 실행 하십시오.");
// Where a damaged file went that a restore moved aside: the name.
inline const QString KeptAsideText = QStringLiteral("손상된 데이터 파일은 %1(으)로 옮겨 두었습니다.");
// The name a damaged working file is kept under once a restore replaced it: beside it, saying
// damaged and when ("Horalux.db.손상-20261214-153012"); the engine's journal that was beside it
// is kept beside that name as the engine names it ("...-journal").
QString KeptDamagedName(const QString &dbPath, const QDateTime &when);
// The damaged files restores kept beside the file the engine opens for dbPath (KeptDamagedName,
// with the numbered names of one second), by name, with their sizes and times of change; their
// journals are not listed.
std::vector<BackupFile> KeptDamagedFiles(const QString &dbPath);

// Deletes the files; returns how many could not be deleted.
int DeleteFiles(const std::vector<QString> &paths);

} // namespace modTstData
