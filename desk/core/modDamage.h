// A damaged working file, as both programs tell it: the start's check (and what an earlier check
// of any program remembered beside the file), the newest backup that checks whole, and the words.
// Nothing is written into a file found damaged until a whole check passes or a backup is restored.
#pragma once

#include <QString>

namespace modDamage {

// The newest copy (by its time, then its name) in the backup folders (the configured one and the
// default one) that passes the restore's check (modTstData::CheckDatabaseFile, the whole check);
// empty when none does. Noted beside the damage of the working file at dbPath, so that the next
// start does not check it again while it is unchanged.
QString LastWholeBackup(const QString &dbPath);

// Before the working file at dbPath is opened for writing: when a check remembered it damaged and
// the file was written since, the whole check again (passing, the memory is cleared and the file
// opens); otherwise the start's check (platform::db::startCheck), whose finding is remembered. Throws
// platform::db::DamagedFileError, naming LastWholeBackup(), when the file is damaged.
void RefuseDamagedFile(const QString &dbPath);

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
// The start's question once it told the damage and found a backup: restore it now.
inline const QString RestoreNowText = QStringLiteral("\n\n지금 백업 파일 %1을(를) 복원하시겠습니까?");

} // namespace modDamage
