// The start of Horadesk, from the single-instance check to the main window, with every dialog
// it shows passed in, so that a test can drive each path.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <exception>
#include <functional>

namespace startup {

struct Hooks {
    // An information box titled with the application title.
    std::function<void(const QString &text)> inform;
    // The error box, for a failure the start reports and goes on after.
    std::function<void(const platform::db::DbError &error)> showError;
    // The server-settings dialog, modal, without owner.
    std::function<void()> serverDialog;
    // The first-run set-up, modal: true when it saved the first workplace.
    std::function<bool()> firstRun;
    // The login window, modal: modMain::UserId is set when an administrator logged in.
    std::function<void()> login;
    // Creates and shows the main window (and registers the screens first).
    std::function<void()> openMainWindow;
    // A yes/no question, modal: whether to restore the backup the text names in place of the
    // damaged working file (OpenDatabaseOrAskServer). True for yes.
    std::function<bool(const QString &text)> askRestore;
};

enum class Result { Running, Ended };

inline const QString SecondInstanceText = QStringLiteral("프로그램이 이미 실행중입니다. 다시 확인 하십시오. ");
// The program folder cannot take the instance lock: the folder, then the cause.
inline const QString UnwritableFolderText = QStringLiteral("프로그램 폴더에 쓸 수 없습니다: %1 (%2) 디스크 공간과 폴더의 쓰기 권한을 확인 하십시오.");
// A folder stands where the lock file goes: the path.
inline const QString LockIsFolderText =
    QStringLiteral("프로그램의 잠금 파일 자리에 폴더가 있어 시작할 수 없습니다: %1 폴더를 옮기거나 지운 후 다시 시작 하십시오.");
// The program folder, its settings file, Data/ or a file of the database there is not used as it
// stands (a link, another user's, a folder others may change that cannot be closed): what it is,
// naming it (platform::settings::refusedText).
inline const QString ProgramFolderRefusedText =
    QStringLiteral("프로그램 폴더를 그대로 사용할 수 없어 시작할 수 없습니다. %1 확인한 후 다시 시작 하십시오.");
// The lock file is another user's: the path.
inline const QString LockOfAnotherUserText =
    QStringLiteral("프로그램의 잠금 파일이 다른 사용자의 것이어서 시작할 수 없습니다: %1 이 파일을 지운 후 다시 시작 하십시오.");
inline const QString NoServerText = QStringLiteral("서버에 접근할 수 없습니다. 서버를 확인 하십시오.[");

// Runs the start sequence: one instance (a lock held in the program folder for the life of the
// process), the server settings, the database path and connection (the server dialog once
// when the database cannot be opened, then the message with the error number; a name corrected
// there is settled by the login, SettleCorrectedServer; what the open's whole check of a suspect
// file has to tell, modDamage::TakeCheckNote, and a restore's note), the term names, the first-run set-up when
// there is no workplace, the terminal model code (a failure to read it goes to the error box and
// leaves the code empty), the login (an all-rights login told the notes of the file's upgrade and
// of its first-run decision, modTransper_Att::TakeAdministratorNotices), and the main window.
// Running when the main window is open; Ended when the program is to end.
Result run(const Hooks &hooks);

// The lock that keeps a second copy of a program (Horadesk unless named) from starting: the
// system's lock on the file <program>.lock in the program folder, held for the life of the
// process and dropped by the system when it ends. Before anything in the program folder is read
// or made, the folder is opened and checked (platform::settings::openProgramFolder: made when
// missing, closed to others when the user's own, refused when a link or another user's, or below
// a folder others may change), and so are what an office's start would read there: Horalux.INI;
// Data/, BACKUP/, Files/ and LogFile/ (a link or another user's refused; the user's own closed to
// others); the database's files in Data/ (a link or another user's refused), so that the paths the
// database engine and the programs' own files take run through checked folders alone. The lock file is opened in the folder checked, never through a link. What it holds does
// not matter, and a name that is no file of its own (a link, dangling or not, a file of the
// user's he cannot open) is replaced by a new file. held is false when it could not be taken;
// refusal then says why: ProgramFolderRefusedText for a folder or file refused, SecondInstanceText
// when another process holds it, LockOfAnotherUserText when it is another user's (never taken for
// a running copy), LockIsFolderText when a folder has the file's name, the folder and the cause
// (a full disk, a read-only folder) when the lock file cannot be written there.
struct InstanceCheck {
    bool held = false;
    QString refusal;
};
InstanceCheck checkSingleInstance(const QString &program = QStringLiteral("Horadesk"));
void releaseInstanceLock();

// Opens the main connection when it is closed; when it cannot, shows the server-settings dialog
// once and tries again: at the name saved there (modError::SaveServerSettings) when it is not the
// confirmed one (an existing file only; a name holding a path opens nothing), else at the confirmed
// name. False when even that failed. Both programs' starts open it so.
// A working file found damaged (modMain::OpenDatabase: platform::db::DamagedFileError) opens
// nothing and asks no server: with askRestore and a backup that checks whole, the question tells
// the damage and offers to restore that backup now (modDamage::RestoreNowText, naming when it was
// made; several whose order what they record cannot tell are each offered in turn, every question
// naming them all with what each holds, modDamage::RestoreWhichText; modTstData::RestoreDatabase, which keeps the damaged file aside and opens the restored
// file; RestoreNote() then tells it); otherwise (no such backup, no question asked), when the
// restore is declined (the error's text is then empty: the question told it) or fails, the
// DamagedFileError is thrown for the start to tell.
bool OpenDatabaseOrAskServer(const std::function<void()> &serverDialog,
                             const std::function<bool(const QString &text)> &askRestore = {});
// Whether the start, its server dialog having saved name, opens the database at that name for this
// start (a name other than the confirmed one, holding no path); the start then tells what came of it.
bool StartTriesSavedName(const QString &name);

// Why OpenDatabaseOrAskServer opened nothing at the name corrected in its server dialog: the file
// there holds another identity than the database this PC confirmed (ForeignDatabaseText), or could
// not be read to tell (UnreadableDatabaseText); empty otherwise. A PC that keeps no identity yet cannot tell, and opens it as before.
QString CorrectedFileRefusal();
// What the start tells once OpenDatabaseOrAskServer restored a backup in place of the damaged
// file (modDamage::RestoredText); empty otherwise.
QString RestoreNote();
inline const QString ForeignDatabaseText =
    QStringLiteral("서버 주소 %1의 데이터 파일은 이 PC가 쓰던 데이터 파일(확인된 서버 주소 %2)과 다른 파일이어서 열지 "
                   "않았습니다. 다른 사업장의 파일이거나 이 버전의 프로그램이 열기 전에 복사한 파일입니다. 확인된 서버 "
                   "주소 %2은(는) 그대로 두고 프로그램을 마칩니다. ");
inline const QString UnreadableDatabaseText =
    QStringLiteral("서버 주소 %1의 데이터 파일을 지금 읽을 수 없어 이 PC가 쓰던 데이터 파일인지 확인하지 못하였으므로 "
                   "열지 않았습니다. 잠시 후 프로그램을 다시 실행 하십시오. ");
// What the start tells when it opened the database at a corrected name (CorrectedServerName): it
// is opened for this start only, and the name is kept once an all-rights administrator of that
// file logs in. Empty otherwise.
QString CorrectedServerNote();
inline const QString CorrectedForThisStartText =
    QStringLiteral("확인된 서버 주소 %2에 연결할 수 없어 서버 주소 %1의 데이터 파일을 이번 실행에만 엽니다. 그 파일의 "
                   "전체관리자가 로그인해야 서버 주소 %1이(가) 확인되어 다음 실행부터 쓰입니다. ");

// The name corrected in this start's server dialog whose database OpenDatabaseOrAskServer opened,
// while no login there has confirmed it; empty otherwise.
QString CorrectedServerName();
// Before the login at a corrected name: NoAdministratorAtCorrectedText when its file has no
// workplace or no administrator, so nobody there could confirm it (a first run or a first
// administrator made there would); empty otherwise. Throws platform::db::DbError.
QString CorrectedServerRefusal();
inline const QString NoAdministratorAtCorrectedText =
    QStringLiteral("서버 주소 %1의 데이터 파일에는 관리자가 없어 그 주소를 확인할 수 없습니다. 확인된 서버 주소 %2은(는) "
                   "그대로 두고 프로그램을 마칩니다. ");
// After the login at a corrected name: an all-rights login there confirms the name (the confirmed
// port stays, for the connect to ask about); any other login leaves the confirmed address as it
// was and the start ends (a lower administrator does not move the office's database), saying so.
// goesOn false when the start is to end; message what the start tells (a confirmation that could
// not be written, when it goes on). Nothing to settle: goes on silently. Throws platform::db::DbError.
struct Settlement {
    bool goesOn = true;
    QString message;
};
Settlement SettleCorrectedServer(const QString &userId);
inline const QString LowerLoginAtCorrectedText =
    QStringLiteral("서버 주소 %1은(는) 그 서버의 전체관리자가 로그인해야 확인됩니다. 확인된 서버 주소 %2은(는) 그대로 "
                   "두고 프로그램을 마칩니다. ");

// Sets modMain::DbPath from the confirmed server name (modError::ConfirmedServerAddress), not
// from modMain::ServerName: Data/Horalux.db in the program folder when the server is this
// machine, else /mnt/<server>/Hora-050101/Horalux.db; empty, so that no file opens, when the
// name holds a path (modError::ServerNameHoldsPath).
void ResolveDatabasePath();

// Takes other users' rights from the folders of personal data the user owns (Data, BACKUP,
// Files and LogFile in the program folder) and from the files in them that hold it (every file of
// the program folder's four, the copies in a backup folder the settings name, not that folder).
// Each folder is reached through the checked program folder (the configured one through folders
// above it that others cannot change) and its files through the folder's descriptor: a link or
// another user's folder at a folder's name, and a link at a file's, are passed over, never
// followed. Files and folders on a share keep the share's rights. What cannot be changed stays.
void TightenPersonalFiles();

// Removes what killed writes left in the program folder, the four above and the configured
// backup folder, each reached as TightenPersonalFiles reaches it: the temporary files of kept
// files (backups, workbooks, PDFs, restored copies) that no program is writing.
void RemoveLeftovers();

// Reads the term names of section Alias (defaults for empty keys) and forms the combined
// holiday-overtime term from the first characters of the holiday and overtime terms.
void LoadAliases();

// What a start that failed tells the person: a file's failure in the person's words, nothing for a
// damaged file the question of the restore told already.
QString FailureText(const std::exception &error);

} // namespace startup
