// Administrator rows written outside the administrator screen: the first run, the login
// window's offer of a first administrator, and imports from terminals.
#pragma once

#include "platform/db/db.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace modTransper_Att {

// Adds one TMaster row: workplace compCode, number empId, name, level (a TCode code such as
// "E05001"), the password scrambled under the password key, valid from validFrom
// ("yyyy-mm-dd") with no end, regid the number itself. A password that is not a number is
// stored as the default PIN "7395"; the result is the password actually stored. Does not
// test whether the number exists. Throws platform::db::DbError.
QString InsertAdministrator(const QString &compCode, const QString &empId, const QString &name,
                            const QString &level, const QString &password, const QString &validFrom);

// What empcd holds for an administrator row that an import added, until an all-rights
// administrator gives it a password in 관리자 관리: the scramble of the default PIN behind a
// blank. It stands for the default PIN (TerminalPassword), which a terminal takes as no password
// and every login refuses for that mark.
QString AwaitingPasswordCode();
// Whether a stored empcd is AwaitingPasswordCode().
bool AwaitsPassword(const QString &storedEmpcd);
// Whether typed (trimmed) is the password (TerminalPassword) of a login whose TMaster row stores
// storedEmpcd: never for a row awaiting its password, whatever is typed.
bool PasswordOpensLogin(const QString &storedEmpcd, const QString &typed);
// The password a terminal receives for storedEmpcd: the default PIN for a row awaiting its password.
QString TerminalPassword(const QString &storedEmpcd);
// The first administrator of an installation (the first-run set-up's, or the login window's when
// the file holds none): InsertAdministrator's row at all rights, named "Master", marked as the first
// run's (firstrun), which no upgrade takes for an import's. The password actually stored is
// returned. Throws platform::db::DbError.
QString InsertFirstAdministrator(const QString &compCode, const QString &empId, const QString &password,
                                 const QString &validFrom);
// Whether typed (trimmed) opens only the choice of a new password for the TMaster row storing
// storedEmpcd and storedChoosecd: the row awaits its password and keeps that old one in choosecd
// (an earlier import's all-rights row where no other all-rights login remained at the upgrade).
bool PasswordOpensOnlyChoice(const QString &storedEmpcd, const QString &storedChoosecd, const QString &typed);
// What a typed password (taken without surrounding blanks) opens for an administrator row, the one
// rule of every login (Horadesk's, 다른 이름으로 로그인, Horaenrol's and the hand-over Horaenrol
// takes): a row whose first-run decision waits (platform::db::firstRunWaitFor) opens nothing, and
// its own password is told so (FirstRunUndecided), unless nobody else could log in to give
// passwords (Alone): then its own opens only the choice of a new one, save the default PIN while
// another row the decision waits for holds another password (the default PIN is what imports gave:
// it is told so too); a row whose old password opens only the choice (PasswordOpensOnlyChoice),
// and an all-rights row whose password is the default PIN, whoever set it, open only the choice of
// a new one (OnlyChoice); otherwise PasswordOpensLogin.
enum class PasswordOpens { Nothing, Login, OnlyChoice, FirstRunUndecided };
struct StoredLogin {
    QString empcd;
    QString choosecd;
    QString level;   // admin
    platform::db::FirstRunWait firstRunWait = platform::db::FirstRunWait::None;
    // While the decision waits (firstRunWait not None): another of the rows it waits for, of all
    // rights today, holds a password other than the default PIN.
    bool anotherCandidateHoldsOwn = false;
};
PasswordOpens WhatPasswordOpens(const StoredLogin &row, const QString &typed);
// StoredLogin of empId's row as the login read it. Throws platform::db::DbError.
StoredLogin ReadStoredLogin(platform::db::Connection &conn, const QString &empId, const QString &empcd,
                            const QString &choosecd, const QString &level);
// What the login of a row whose first-run decision waits is told.
inline const QString FirstRunUndecidedText =
    QStringLiteral("이 관리자가 처음 설치 때 만든 관리자인지 이전 버전에서 가져온 관리자인지 데이터 파일만으로는 알 수 "
                   "없어, 처음 설치한 PC에서 프로그램을 실행할 때까지 저장된 암호로 로그인할 수 없습니다. 그 PC에서 "
                   "프로그램을 한 번 실행하거나, 다른 전체관리자가 관리자 관리에서 암호를 지정하십시오. ");

// Adds the TMaster row of an administrator an import found (InsertAdministrator's row) with no
// password anybody chose: it logs in nobody until 관리자 관리 gives it one. Throws
// platform::db::DbError.
void InsertImportedAdministrator(const QString &compCode, const QString &empId, const QString &name,
                                 const QString &level, const QString &validFrom);
// Whether the imported password may replace the stored one of a row in table (Temp or TMaster):
// an employee's, when it is a number. An administrator's password is his Horadesk login, given in
// 관리자 관리 alone: a terminal's or the server's list never sets it, awaiting or not.
bool ImportMayReplacePassword(const QString &table, const QString &password);
// The end message of an import that added count administrators: they log in once 관리자 관리
// gives them a password. Empty for none.
QString AddedAdministratorsText(int count);

// What the first all-rights login after the file's upgrade is told: count administrator rows that an
// earlier build's import made lost the login they came with and wait for a password.
QString AwaitingPasswordsNoticeText(int count);
// AwaitingPasswordsNoticeText when userId holds all rights today and the upgrade left its note,
// which this takes from the file (so one login on one PC tells it); empty otherwise, and when no row
// waits any more. Throws platform::db::DbError.
QString TakeAwaitingPasswordsNotice(platform::db::Connection &conn, const QString &userId, const QString &today);
// The TAdminNotice kind, followed by the row's number, of a password chosen through 암호 지정 while
// the first-run decision waited (platform::db::FirstRunWait::Alone): the row keeps the password and
// all rights whatever the decision finds, and the first all-rights login after it is told.
inline const QString kPendingChoiceNotice = QStringLiteral("pendingChoice:");
// What the first all-rights login after the first-run decision is told of the rows (empIds) that
// took a password through 암호 지정 while the decision waited.
QString PendingChoicesNoticeText(const QStringList &empIds);
// PendingChoicesNoticeText of the choices the file notes, when userId holds all rights today and the
// first-run decision is made; this takes those notes from the file (so one login on one PC tells
// them). A note naming userId himself, or the row that made his (or made that one, and so on), stays
// for the next all-rights login of somebody else: a row one of them made would check its maker. A
// row one of them brought back to all rights would too, but none of them could while the decision
// waited (GivesAllRights was refused them), so every all-rights login of another line is told.
// Empty otherwise. Throws platform::db::DbError.
QString TakePendingChoicesNotice(platform::db::Connection &conn, const QString &userId, const QString &today);
// Every note an all-rights login is told once: TakeAwaitingPasswordsNotice, then
// TakePendingChoicesNotice, one after the other. Throws platform::db::DbError.
QString TakeAdministratorNotices(platform::db::Connection &conn, const QString &userId, const QString &today);

// Takes the administrator rights of empId away for actingUserId: his TMaster row is hidden
// (isview 0) and ends the day before today, or earlier when it already ended so. The row stays
// for its history; the login refuses it. Nothing happens without a row. Runs in the caller's
// transaction, if any. Refuses with std::runtime_error carrying WithdrawalRefusal's text, before
// anything changes, when that is not empty. Windows ask WithdrawalRefusal first to say so; asked
// again here, inside the transaction that holds the write lock, it also stops two PCs ending the
// last two all-rights administrators at once. Throws platform::db::DbError.
void WithdrawAdministrator(const QString &empId, const QString &actingUserId);

// Why a first administrator is not added: the window asked whether the file holds none, and
// another PC has added one since.
inline const QString AdministratorExistsText =
    QStringLiteral("다른 PC에서 관리자가 이미 등록되었습니다. 프로그램을 다시 시작하여 등록된 관리자로 로그인 하십시오. ");
// The level that alone may manage the administrators.
inline const QString AllRightsLevel = QStringLiteral("E05001");
// The administrator code of a terminal's user level: 1 all rights (AllRightsLevel), 2 a
// personnel administrator ("E05002"), any other none (empty).
QString AdminCodeForLevel(int level);
// Why a change cannot go: it would leave no all-rights administrator who can log in without an
// end date, and with that the last lasting way to manage the administrators.
inline const QString LastAllRightsText =
    QStringLiteral("전체관리자 정보는 한 명 이상 존재하여야 합니다. 종료일자 없이(9999-12-31) 로그인할 수 있는 "
                   "전체관리자가 한 명 이상 남아야 합니다. 전체관리자 중 한 명의 종료일자를 9999-12-31로 "
                   "하십시오. ");
// What a file whose all-rights administrators all have an end date is told once: the rule, and
// what to do before the last end date comes.
inline const QString NoLastingAllRightsText =
    QStringLiteral("모든 전체관리자에게 종료일자가 있습니다. 종료일자가 지나면 관리자를 관리할 수 없게 됩니다. "
                   "전체관리자 중 한 명의 종료일자를 9999-12-31로 하십시오. ");
// Why an account beyond the acting administrator's own rights stays: levelName is the name of
// the account's level (its code when the level has no name).
QString HigherAccountText(const QString &empId, const QString &levelName);
// Whether changing empId's administrator rows so that afterwards he can (staysValid) or can
// without an end (staysLasting, enddate "9999-12-31") log in as an all-rights administrator on
// today ("yyyy-mm-dd") leaves no all-rights administrator who can log in without an end: true
// when he is the last such one and loses that, or, in a file whose all-rights administrators all
// have an end date (written by an earlier build), when he is the last who can log in at all and
// loses that. A change that takes nothing more away passes in such a file. A row awaiting its
// password (AwaitingPasswordCode) logs in nobody and counts for none.
// Throws platform::db::DbError.
bool LeavesNoAllRightsLogin(platform::db::Connection &conn, const QString &empId, const QString &today,
                            bool staysValid, bool staysLasting);
// LeavesNoAllRightsLogin for empId losing his rights altogether (a retire, delete or demotion).
bool IsLastAllRightsAdministrator(platform::db::Connection &conn, const QString &empId, const QString &today);
// NoLastingAllRightsText when all-rights administrators can log in on today but none of them
// without an end, else empty. Throws platform::db::DbError.
QString AllRightsRuleNotice(platform::db::Connection &conn, const QString &today);
// Whether userId may give or keep all-rights accounts and do server work on today: his current
// level is AllRightsLevel, or the file holds no administrator at all (the first run).
// Throws platform::db::DbError.
bool HoldsAllRights(platform::db::Connection &conn, const QString &userId, const QString &today);
// The level of the administrator empId can log in as on today: the admin of his current row
// valid on today, empty when he has none. Throws platform::db::DbError.
QString CurrentLevel(platform::db::Connection &conn, const QString &empId, const QString &today);
// While the first-run decision waits (platform::db::kFirstRunUndecidedNotice): whether empId's row is
// one it may find to be the first run's (platform::db::firstRunCandidateSql), one that chose its
// password through 암호 지정 meanwhile (kPendingChoiceNotice), or one such a row made (its maker in
// regid, or its maker's maker, and so on): a row he made would act for him. False once the
// decision is made. Throws platform::db::DbError.
bool IsPendingCandidate(platform::db::Connection &conn, const QString &empId);
// What a save does to an administrator row, as the pending decision judges it: removes or lowers
// it (a delete, retire or withdrawal, a lower level, a later start or an earlier end), gives it a
// password its holder did not choose, or gives it all rights it could not log in with before
// (GivesAllRights).
enum class PendingAct { Lower, SetPassword, GrantAllRights };
// Why actingUserId may not do act to empId's administrator row while the first-run decision waits,
// so that none of its candidates (IsPendingCandidate) can take the first-run administrator's login
// before the decision or make himself another login that would act for him; empty when allowed:
// - Lower: both are candidates and empId is another row (PendingCandidateText);
// - SetPassword: actingUserId is a candidate and empId another row (PendingCandidateText for a
//   candidate, else PendingPasswordText): the password would be one he knows;
// - GrantAllRights: actingUserId is a candidate (PendingGrantText).
// Every road that removes, lowers, gives a password or gives all rights asks it inside its save's
// transaction. Throws platform::db::DbError.
QString PendingCandidateRefusal(platform::db::Connection &conn, const QString &empId, const QString &actingUserId,
                                PendingAct act = PendingAct::Lower);
QString PendingCandidateText(const QString &empId);
QString PendingPasswordText(const QString &empId);
inline const QString PendingGrantText =
    QStringLiteral("처음 설치 때 만든 관리자가 정해지기 전에는 그 관리자일 수 있는 후보 관리자나 후보 관리자가 만든 "
                   "관리자가 전체관리자 권한을 줄 수 없습니다. 처음 설치한 PC에서 프로그램을 한 번 실행한 후 다시 "
                   "하십시오. ");
// An administrator row as far as its all-rights login goes: as the file holds it, or as a save
// would leave it.
struct AdminRights {
    QString level;              // admin
    QString insdate, enddate;   // "yyyy-mm-dd"
    int isview = 1;             // below 1: withdrawn
    QString empcd, choosecd;
};
// The first and last day from today on ("yyyy-mm-dd") when a row valid from insdate to enddate
// logs in; nothing when it logs in on none of them. A missing date (NULL, as an earlier build could
// leave one) is read as no login, never as any day. The one reading of a row's dates for the login
// and for the rules that judge what a change gives.
std::optional<std::pair<QString, QString>> LoginDays(const QString &insdate, const QString &enddate,
                                                     const QString &today);
// Whether that row logs in on today (LoginDays starting today).
bool LogsInOn(const QString &insdate, const QString &enddate, const QString &today);
// empId's row as the file holds it (a missing column as empty); nothing when he has none.
// Throws platform::db::DbError.
std::optional<AdminRights> StoredRights(platform::db::Connection &conn, const QString &empId);
// Whether a save that turns before (nothing: a new row) into after gives the row all rights: after
// it the row can log in at AllRightsLevel on a day from today ("yyyy-mm-dd") on when it could not
// before. So does a new all-rights row, a raise, a start brought forward or an end put back on an
// all-rights row (an ended or not yet started one brought back), a withdrawal undone, and a
// password given to an all-rights row awaiting one (AwaitsPassword, unless an upgrade kept its old
// password for the choice of a new one). A day after today counts as today does: the row would
// log in then with nobody acting again.
bool GivesAllRights(const std::optional<AdminRights> &before, const AdminRights &after, const QString &today);
// Why actingUserId may not take empId's administrator rights away today (a retire or deletion of
// the person, or a save below the administrator level): HigherAccountText when the number holds a
// current account (isview 1 or more, whatever its dates) whose level the acting administrator's
// current level does not cover (desk::menus::levelCovers), PendingCandidateRefusal's text, and
// LastAllRightsText when he is the last all-rights administrator who can log in; empty when allowed.
// Throws platform::db::DbError.
QString WithdrawalRefusal(const QString &empId, const QString &actingUserId);
// Why actingUserId may not put the database file copy back in place of the working file
// (conn) on today; empty when he may. A restore gives no login rights the working file does not:
// an administrator who holds all rights there restores any copy; anybody else no copy in which he,
// a row that made his (or made that one, and so on), or a row he made (or one of those made), logs
// in at a level his row there does not cover or on a day it does not (RestoreRaisesText); and
// while the first-run decision waits, a candidate of it (IsPendingCandidate) no copy in which any
// row would log in with all rights as it could not in the working file (GivesAllRights,
// PendingRestoreText). A copy whose administrators cannot be read is restored by an all-rights
// administrator only (RestoreUnreadText). Where the working file cannot be read (damaged, or
// closed for a damage found), the level the login was given (loginLevel) decides: all rights
// restore, anybody else is refused (RestoreUnreadWorkingText). The copy is opened as it is and
// only read.
QString RestoreRefusal(platform::db::Connection &conn, const QString &copy, const QString &actingUserId,
                       const QString &loginLevel, const QString &today);
QString RestoreRaisesText(const QString &empId);
inline const QString PendingRestoreText =
    QStringLiteral("처음 설치 때 만든 관리자가 정해지기 전에는 그 관리자일 수 있는 후보 관리자나 후보 관리자가 만든 "
                   "관리자가, 지금은 전체관리자로 로그인할 수 없는 관리자가 전체관리자로 로그인하게 되는 백업 파일로 "
                   "복원할 수 없습니다. 처음 설치한 PC에서 프로그램을 한 번 실행한 후 다시 하거나 다른 전체관리자가 "
                   "복원하십시오. ");
inline const QString RestoreUnreadWorkingText =
    QStringLiteral("지금 데이터 파일의 관리자 정보를 읽을 수 없습니다. 전체관리자로 로그인한 관리자만 복원할 수 "
                   "있습니다. ");
inline const QString RestoreUnreadText =
    QStringLiteral("복원할 파일의 관리자 정보를 읽을 수 없습니다. 이 파일은 전체관리자만 복원할 수 있습니다. ");

// Whether an import from a terminal or an outside database by actingUserId may add empId as an
// administrator of level, or change the administrator row empId holds: the acting
// administrator's current level covers level and every current account of the number. An
// import never gives or changes rights beyond the importer's own. While the first-run decision
// waits, a candidate of it (IsPendingCandidate) adds no all-rights row, though it logs nobody in
// until somebody gives it a password: the row names itself as its maker, so the candidate's
// hand in it would be lost. Throws platform::db::DbError.
bool ImportMayWriteAdministrator(const QString &empId, const QString &level, const QString &actingUserId);

} // namespace modTransper_Att
