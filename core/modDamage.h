// A damaged working file, as both programs tell it: the start's check (and what an earlier check
// of any program remembered beside the file), the newest backup that checks whole, and the words.
// Nothing is written into a file found damaged until a whole check passes or a backup is restored.
#pragma once

#include "core/modTstData.h"
#include "platform/db/damage.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace modDamage {

// The newest of the file's own copies in the backup folders (modTstData::BackupsNewestFirst of
// modTstData::BackupFolders, CopyKind::Own) that pass the restore's check
// (modTstData::CheckDatabaseFile, the whole check): one, or, where what they record cannot tell
// which of them is newer (copies of one number, or of none, whose login logs went separate ways or
// stopped at the same row), each of them, newest first. A copy older than a whole one is never
// among them. Where the record beside the file says its latest state was given a number no copy
// here reaches, only the copy the record names is considered (a restore's copy, before any backup
// since), and none when it was kept in another PC's folder and is not here. Empty when none passes. Noted beside the damage of the working file at dbPath, so
// that the next start does not check them again while they are unchanged.
QStringList NewestWholeBackups(const QString &dbPath);
// The copies as the texts name them: "A 또는 B".
QString NamedBackups(const QStringList &backups);

// How a start waits for a step that can take seconds (a journal played back, the whole check of a
// file): the windows run check away from the window thread and, while it takes long, show why
// (JournalPlaybackText, or one of the ...CheckText below) and how far it is, as it tells through the
// progress it is given, in the figure's words (PlaybackFigureText; empty for the whole check's own).
// Without one (tests), the step runs where it is called.
using WholeCheck = std::function<platform::db::FileCheck(const platform::db::CheckProgress &progress)>;
using LongCheck = std::function<platform::db::FileCheck(const QString &why, const QString &figure, const WholeCheck &check)>;
void SetLongCheck(LongCheck wait);
// A hot journal beside the file is played back into it (or waited for its turn to be): why, and
// how far, the pages written back of those the journal holds.
inline const QString JournalPlaybackText =
    QStringLiteral("프로그램이 데이터 파일에 쓰는 도중에 끝나 저널이 남아 있어, 데이터 파일을 그 쓰기 전으로 "
                   "되돌리고 있습니다. 되돌린 후 전체를 검사해야 데이터 파일을 열 수 있습니다.");
inline const QString PlaybackFigureText = QStringLiteral("\n\n되돌린 페이지: %1 / %2");
// Why a start checks the file whole: a journal was played back into it; a commit remembered it
// suspect (when, what was being written, as ClearedSuspicionText takes them); it was found damaged
// and has been written since.
inline const QString JournalCheckText =
    QStringLiteral("프로그램이 데이터 파일에 쓰는 도중에 끝나, 남아 있던 저널로 데이터 파일을 그 쓰기 전으로 "
                   "되돌렸습니다. 되돌린 데이터 파일이 손상되지 않았는지 전체를 검사하고 있습니다. 검사가 끝나야 "
                   "데이터 파일을 열 수 있습니다.");
inline const QString SuspectCheckText =
    QStringLiteral("데이터 파일이 %1 %2 중에 바뀌었을 수 있어, 손상되지 않았는지 전체를 검사하고 있습니다. "
                   "검사가 끝나야 데이터 파일을 열 수 있습니다.");
inline const QString WrittenSinceCheckText =
    QStringLiteral("손상된 것으로 기록된 데이터 파일이 그 뒤에 바뀌어, 지금도 손상되어 있는지 전체를 검사하고 "
                   "있습니다. 검사가 끝나야 데이터 파일을 열 수 있습니다.");

// Before the working file at dbPath is opened for writing. A file a check remembered damaged and
// unchanged since is refused as it is. Otherwise a hot journal beside it is first played back
// under the write lock (platform::db::rollBackHotJournal through the LongCheck, waiting for the lock
// within the settings' connection time-out). When a journal was played back, a commit remembered the file
// suspect, or a check remembered it damaged and it was written since, the whole check follows
// (through the LongCheck; after a journal the file is remembered suspect while it runs, so that a
// start that cannot finish it leaves it owed); passing, the memory is cleared and the file opens,
// and a suspicion found at this start leaves its note (TakeCheckNote). Otherwise the start's
// check (platform::db::startCheck), whose finding is remembered. A whole check that passed clears
// the memory only once the file has opened (SettleCleared, with what is returned). Throws
// platform::db::DamagedFileError, naming NewestWholeBackups(), when the file is damaged; with no
// backup and the memory kept, SuspectUncheckedText when a suspect or journalled file could not be
// checked whole now, and JournalHeldText when a journal could not be played back now.
struct ClearedCheck {
    std::optional<QString> mark;   // what was remembered beside the file as the check read it
    QString note;                  // what the check that cleared a suspicion has to tell
};
[[nodiscard]] ClearedCheck RefuseDamagedFile(const QString &dbPath);
// Once the file opened after RefuseDamagedFile: forgets what the whole check cleared, while it
// reads as it did, and leaves the note to tell (TakeCheckNote). An open that failed settles
// nothing: the memory stays, and the next start checks the file whole again and tells it then.
void SettleCleared(const QString &dbPath, const ClearedCheck &cleared);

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
// The damage, where the file's latest state is kept in a copy none of this PC's backup folders
// hold (the record beside the file says so): the file, that copy, the PC that made or restored it,
// when, and the folders looked in.
inline const QString StartDamagedElsewhereText =
    QStringLiteral("데이터 파일이 손상되었습니다: %1\n손상된 파일에 더 쓰지 않도록 데이터 파일을 열지 않았습니다. "
                   "이 데이터 파일의 가장 나중 상태를 담은 백업 파일은 %2입니다(%3 PC, %4). 이 PC의 백업 폴더(%5)에 "
                   "있는 백업 파일은 모두 그보다 먼저 만든 것이라 복원하면 그 뒤의 작업이 없어집니다. 그 백업 파일을 이 "
                   "PC의 백업 폴더에 복사한 후 프로그램을 다시 실행 하십시오.");
inline const QString BackupFoundDamagedElsewhereText =
    QStringLiteral("데이터 파일이 손상되었습니다: %1\n손상된 파일에 더 쓰지 않도록 데이터 파일을 닫았으며, 다음 "
                   "실행부터는 열지 않습니다. 이 데이터 파일의 가장 나중 상태를 담은 백업 파일은 %2입니다(%3 PC, %4). "
                   "이 PC의 백업 폴더(%5)에 있는 백업 파일은 모두 그보다 먼저 만든 것이라 복원하면 그 뒤의 작업이 "
                   "없어집니다. %2을(를) 복원 하십시오.");
// Added to the damage where the backup folders hold copies that are not the file's own, each named
// with what it is (modTstData::SuspectCopyText, modTstData::ForeignCopyText): never offered.
inline const QString SetApartText =
    QStringLiteral("\n다음 백업 파일은 이 데이터 파일의 백업이 아니거나 믿을 수 없어 복원할 백업으로 보지 않았습니다: %1");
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
// The start's question where what the backups that check whole record cannot tell which of them
// is newest: each named with what it holds (modTstData::BackupHoldsText, one a line), then one of
// them asked for in turn; RestoreNextText follows while another is left to ask for.
inline const QString RestoreWhichText =
    QStringLiteral("\n\n검사를 통과한 백업 파일이 여러 개이며, 백업 파일에 남은 기록으로는 어느 것이 나중에 만든 "
                   "것인지 알 수 없습니다:\n%1\n각 백업 파일에는 그것을 만든 이후에 한 작업이 들어 있지 않습니다. "
                   "손상된 데이터 파일은 지우지 않고 다른 이름으로 옮겨 둡니다.\n\n지금 백업 파일 %2을(를) "
                   "복원하시겠습니까?");
inline const QString RestoreNextText = QStringLiteral("\n(아니요를 누르면 다음 백업 파일을 묻습니다.)");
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
