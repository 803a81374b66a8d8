// A damaged working file, as both programs tell it: the start's check (and what an earlier check
// of any program remembered beside the file), the newest backup that checks whole, and the words.
// Nothing is written into a file found damaged until a whole check passes or a backup is restored.
#pragma once

#include "core/modTstData.h"
#include "platform/db/damage.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace modDamage {

// The copies in the backup folders (the configured one and the default one), newest first by
// their own date: the day their name gives (modTstData::BackupNameDate), unless that is after
// today (a PC whose clock ran ahead, a name given by hand) or there is none, when the day of the
// copy's newest record is taken (modTstData::BackupRecordedTime); then the newest moment each
// records, then the name. When a copy was last written plays no part.
std::vector<modTstData::BackupFile> BackupsNewestFirst(const QDate &today = QDate::currentDate());

// The newest copy (BackupsNewestFirst) that passes the restore's check
// (modTstData::CheckDatabaseFile, the whole check); empty when none does. Noted beside the damage
// of the working file at dbPath, so that the next start does not check it again while it is unchanged.
QString LastWholeBackup(const QString &dbPath);

// How a start waits for the whole check of a file: the windows run check away from the window
// thread and show that the file is being checked while it takes long. Without one (tests), the
// check runs where it is called.
using LongCheck = std::function<platform::db::FileCheck(const std::function<platform::db::FileCheck()> &check)>;
void SetLongCheck(LongCheck wait);

// Before the working file at dbPath is opened for writing. A file a check remembered damaged and
// unchanged since is refused as it is. Otherwise a hot journal beside it is first played back
// under the write lock (platform::db::rollBackHotJournal, waiting for the lock as long as the
// settings' connection time-out). When a journal was played back, a commit remembered the file
// suspect, or a check remembered it damaged and it was written since, the whole check follows
// (through the LongCheck; after a journal the file is remembered suspect while it runs, so that a
// start that cannot finish it leaves it owed); passing, the memory is cleared and the file opens,
// and a suspicion found at this start leaves its note (TakeCheckNote). Otherwise the start's
// check (platform::db::startCheck), whose finding is remembered. Throws
// platform::db::DamagedFileError, naming LastWholeBackup(), when the file is damaged; with no
// backup and the memory kept, SuspectUncheckedText when a suspect or journalled file could not be
// checked whole now, and JournalHeldText when a journal could not be played back now.
void RefuseDamagedFile(const QString &dbPath);

// What the last whole check that cleared a suspicion has to tell (ClearedSuspicionText, then the
// backup to restore or the folder looked in), once: it is forgotten as it is taken. Empty when
// there is none.
QString TakeCheckNote();

// Whether the working connection is closed for a damage remembered beside the file (a backup's
// check found it): what fails on the closed connection is told by the damage, not as a lost one.
bool ClosedForDamage(const QString &dbPath, bool open);

// What a backup's whole check of the working file's contents found: Damaged is remembered (a copy
// found damaged counts only once the working file itself fails the whole check), a whole copy
// clears what was remembered. Returns what the backup adds to its refusal: the damage, and the
// backup to restore; empty when the working file was not found damaged.
QString AfterBackupCheck(const QString &dbPath, bool copyWhole);

// The texts: the data file, then the backup to restore (StartDamagedText, BackupFoundDamagedText)
// or the backup folder looked in (the ...NoBackupText forms).
inline const QString StartDamagedText =
    QStringLiteral("데이터 파일이 손상되었습니다: %1\n손상된 파일에 더 쓰지 않도록 데이터 파일을 열지 않았습니다. "
                   "마지막으로 검사를 통과한 백업 파일 %2을(를) 복원 하십시오.");
inline const QString StartDamagedNoBackupText =
    QStringLiteral("데이터 파일이 손상되었습니다: %1\n손상된 파일에 더 쓰지 않도록 데이터 파일을 열지 않았습니다. "
                   "검사를 통과한 백업 파일을 찾지 못하였습니다(백업 폴더 %2). 데이터 파일을 복구할 수 있는 "
                   "담당자에게 문의 하십시오.");
inline const QString BackupFoundDamagedText =
    QStringLiteral("데이터 파일이 손상되었습니다: %1\n손상된 파일에 더 쓰지 않도록 데이터 파일을 닫았으며, 다음 "
                   "실행부터는 열지 않습니다. 마지막으로 검사를 통과한 백업 파일 %2을(를) 복원 하십시오.");
inline const QString BackupFoundDamagedNoBackupText =
    QStringLiteral("데이터 파일이 손상되었습니다: %1\n손상된 파일에 더 쓰지 않도록 데이터 파일을 닫았으며, 다음 "
                   "실행부터는 열지 않습니다. 검사를 통과한 백업 파일을 찾지 못하였습니다(백업 폴더 %2). 데이터 "
                   "파일을 복구할 수 있는 담당자에게 문의 하십시오.");
// Added when the damage could not be written beside the file (the file named): a later start may
// not tell it.
inline const QString NotRememberedText =
    QStringLiteral("손상된 사실을 기록하지 못하였습니다(%1). 다음 실행 때 알리지 못할 수 있으니 백업 파일을 복원할 "
                   "때까지 데이터 파일을 사용하지 마십시오.");
// The start's question once it told the damage and found a backup (the file, when it was made):
// restore it now.
inline const QString RestoreNowText =
    QStringLiteral("\n\n백업 파일 %1은(는) %2에 만든 백업입니다. 그 이후에 한 작업은 백업 파일에 들어 있지 "
                   "않습니다. 손상된 데이터 파일은 지우지 않고 다른 이름으로 옮겨 둡니다.\n\n지금 백업 파일 %1을(를) "
                   "복원하시겠습니까?");
// Told once the start restored it: the backup, when it was made, and where the damaged file went.
inline const QString RestoredText =
    QStringLiteral("백업 파일 %1(%2에 만든 백업)을(를) 복원하였습니다. 손상된 데이터 파일은 %3(으)로 옮겨 "
                   "두었습니다.");
// A hot journal beside the file (a commit cut short) that could not be played back now, so that
// the file could not be judged: the file, why.
inline const QString JournalHeldText =
    QStringLiteral("데이터 파일에 끝나지 않은 쓰기의 저널이 남아 있어 되돌린 후 검사해야 하지만 지금 되돌리지 "
                   "못하였습니다: %1 (%2)\n검사하지 않은 파일에 쓰지 않도록 데이터 파일을 열지 않았습니다. 잠시 후 "
                   "프로그램을 다시 실행 하십시오.");
// Told once when the whole check clears a suspicion: when it was remembered and what was being
// written then (a long run's title, platform::db::SaveWriting, or UnknownWriting), then
// ClearedBackupText (the newest backup that checks whole) or ClearedNoBackupText (the folders).
inline const QString ClearedSuspicionText =
    QStringLiteral("데이터 파일이 %1 %2 중에 바뀌었을 수 있어 전체 검사를 하였습니다. 손상은 발견되지 않았지만 "
                   "그 %2 내용은 없어졌거나 다른 때의 자료와 섞여 있을 수 있으니 %2 결과를 확인 하십시오. ");
inline const QString ClearedBackupText =
    QStringLiteral("필요하면 마지막으로 검사를 통과한 백업 파일 %1을(를) 복원 하십시오.");
inline const QString ClearedNoBackupText = QStringLiteral("검사를 통과한 백업 파일은 찾지 못하였습니다(백업 폴더 %1).");
inline const QString UnknownWriting = QStringLiteral("작업");
// A file a commit remembered as suspect, whose whole check could not be made now: the file, why.
inline const QString SuspectUncheckedText =
    QStringLiteral("데이터 파일이 쓰는 중에 바뀌었을 수 있어 전체 검사를 해야 하지만 지금 검사하지 못하였습니다: %1 "
                   "(%2)\n손상된 파일에 더 쓰지 않도록 데이터 파일을 열지 않았습니다. 잠시 후 프로그램을 다시 실행 "
                   "하십시오.");

} // namespace modDamage
