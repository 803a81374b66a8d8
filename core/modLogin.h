// The login of an administrator against TMaster and the login log TLog: what the login window
// DravikInfo does behind its buttons, callable without the window.
#pragma once

#include "core/modTransper_Att.h"
#include "platform/db/db.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace modLogin {

// One entry of the login window's workplace list (a TInitLoad row).
struct Workplace {
    QString name;
    qint64 number = 0;
};
// Every TInitLoad row, ordered by name.
std::vector<Workplace> Workplaces();

// The five-digit workplace code of a workplace number: zero-padded, or its last five digits.
QString WorkplaceCode(qint64 number);

// True when TMaster holds at least one row, false when it holds none. A failure to count throws
// platform::db::DbError: only an empty table may offer a first administrator.
bool MasterCheck();

// Adds the first administrator of an installation: number and password are the workplace
// code, name "Master", all rights, valid from today. Refuses with std::runtime_error carrying
// modTransper_Att::AdministratorExistsText, writing nothing, when TMaster holds a row by then
// (asked inside the write's transaction). Throws platform::db::DbError.
void CreateFirstAdministrator(const QString &compCode);

// MustChoosePassword: the password typed opens only the choice of a new one
// (modTransper_Att::PasswordOpensOnlyChoice); nothing else opens until it is saved
// (ChooseFirstPassword), and the login is then made with the new one.
// FirstRunUndecided: the row's own password, while the file waits to tell the first run's row
// (modTransper_Att::FirstRunUndecidedText); refused as a wrong password is.
enum class Outcome { LoggedIn, WrongPassword, NoAccount, MustChoosePassword, FirstRunUndecided };
// The message of a refused login (NoAccount, WrongPassword, FirstRunUndecided).
QString RefusalText(Outcome refusal);
// The outcome of what modTransper_Att::WhatPasswordOpens says.
Outcome OutcomeOf(modTransper_Att::PasswordOpens opens);

// The results written into TLog.login.
inline const QString LoggedInCode = QStringLiteral("AT");
inline const QString WrongPasswordCode = QStringLiteral("SF");
inline const QString NoAccountCode = QStringLiteral("IF");

// Looks the typed number up among the administrators valid today (whatever the workplace),
// compares the typed password (both trimmed; letter case counts) with the stored one (a row an
// import added logs in nobody until 관리자 관리 gives it a password), and
// writes the TLog row of the attempt under compCode (MustChoosePassword writes none and sets
// nothing: the login made after the choice writes its row). On success it fills the program-wide
// values of the logged-in administrator (modMain::UserId, UserPwd, UserName, UserLevel,
// UserLevelName, LastLogin, CompCode, DialogOk), saves LogID and LogPW in the per-user store and
// stamps TMaster.lastlog, all before the "AT" row. A refusal is handed to announce first (the
// window shows its message there), and its "IF" or "SF" row is written once announce returns,
// so the row carries the moment the user closed the message. Throws platform::db::DbError.
using Announce = std::function<void(Outcome)>;
Outcome Login(const QString &compCode, const QString &typedId, const QString &typedPassword,
              const Announce &announce = {});

// The choice of a new password for a row whose old one opens only that (MustChoosePassword): the
// two typed texts, taken without surrounding blanks, against the rules of a password change
// (modPwdChg::DeskPolicy's lengths, the two equal), and neither the old password nor the default PIN.
// The refusal's message and the box to correct (0 the new password, 1 its confirmation); nothing
// when the password may be saved.
struct ChoiceRefusal {
    int box = 0;
    QString message;
};
std::optional<ChoiceRefusal> CheckChosenPassword(const QString &oldPassword, const QString &newPassword,
                                                 const QString &confirm);
inline const QString OldPasswordAgainText =
    QStringLiteral("이전 암호는 다시 쓸 수 없습니다. 다른 암호를 입력하십시오.");

// Saves newPassword for empId, whose oldPassword opens only the choice of a new one
// (modTransper_Att::WhatPasswordOpens: the old password an upgrade kept in choosecd, the default PIN
// of an all-rights row, or the row's own while its first-run decision waits and nobody else could
// log in; such a row then waits no more, and the file notes the choice for the first all-rights
// login after the decision, modTransper_Att::TakePendingChoicesNotice), through the password
// change's own store (modPwdChg::StorePassword, in TMaster, kept for the Portico server), in one
// transaction with the check that the row is still as the login read it. The upgrade's note
// then counts one row fewer. False, with nothing written, when the row was changed meanwhile
// (another PC gave it a password): the login is to be made again. The change is carried to the
// server once the login with the new password holds (modServerCarry::CarryNow with oldPassword,
// which the server still holds for him). Throws platform::db::DbError.
bool ChooseFirstPassword(platform::db::Connection &conn, const QString &empId, const QString &oldPassword,
                         const QString &newPassword);
inline const QString ChoiceGoneText =
    QStringLiteral("다른 PC에서 이 관리자의 암호가 바뀌었습니다. 다시 로그인 하십시오. ");

// The words of a login that the first-run decision holds, one text for Horadesk and Horaenrol:
// choosing, the reason 암호 지정 gives (FirstRunWaitText(true)); else the refusal's. On the PC whose
// settings name one of the rows the decision waits for, the decision waits only because another PC
// held the file when this start opened it (FirstRunBusyText): starting again decides it. Elsewhere
// this PC cannot tell the first-run administrator (FirstRunChoiceText,
// modTransper_Att::FirstRunUndecidedText): starting once on the first-run PC keeps his password.
QString FirstRunWaitText(bool choosing);
inline const QString FirstRunChoiceText =
    QStringLiteral("이 PC에서는 처음 설치 때 만든 관리자인지 이전 버전에서 가져온 관리자인지 데이터 파일만으로 알 "
                   "수 없습니다. 처음 설치한 PC에서 프로그램을 한 번 실행하면 처음 설치 때 만든 관리자는 지금의 "
                   "암호를 그대로 씁니다. ");
inline const QString FirstRunBusyText =
    QStringLiteral("이 PC에서 프로그램을 시작할 때 다른 PC가 데이터 파일을 쓰고 있어, 처음 설치 때 만든 관리자를 "
                   "정하지 못했습니다. 프로그램을 다시 시작하면 처음 설치 때 만든 관리자는 지금의 암호를 그대로 "
                   "씁니다. ");
// The reason 암호 지정 gives empId before the choice: FirstRunWaitText(true) when his row's own
// password opens only the choice because the first-run decision waits, else empty. Throws
// platform::db::DbError.
QString ChoiceReasonText(platform::db::Connection &conn, const QString &empId);

// Adds one TLog row: the workplace, this machine's host name and first IPv4 address, the
// program's version text, the result code and the administrator number.
void WriteLog(const QString &compCode, const QString &result, const QString &account);

// "R/I VO=" followed by the program version.
QString VersionText();

// Saves values of the login that just succeeded in the per-user store. A store that cannot be
// written does not stop the login (the registration program then asks for its own); StoreFailure()
// then holds the message naming the store's file, for the login window to show.
void SaveLoginValues(const QString &application, const std::vector<std::pair<QString, QString>> &values);
// The message of the last login's failed save; empty when it was saved.
QString StoreFailure();

// The number of the last administrator who logged in (the per-user setting LogID).
QString LastLoginId();

} // namespace modLogin
