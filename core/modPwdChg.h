// The logged-in administrator's password change: the input rules, the check of the old
// password and the store of the new one.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <optional>

namespace modPwdChg {

enum class Field { Old, New, Confirm };

// What differs between the programs' password windows: the length rule and its messages, the
// table the password lives in, whether the login's password follows a change, and the texts
// after the check of the old password and after the change.
struct Policy {
    int minLength = 4;
    QString oldLengthText;
    QString newLengthText;
    QString confirmLengthText;
    QString table;              // "TMaster" or "Temp", matched on empid
    bool followsLogin = true;   // modMain::UserPwd and the saved LogPW take the new password
    QString wrongOldText;
    bool wrongOldTitledByWindow = true; // else the program's title
    QString doneText;
    bool doneInformation = true;        // information icon, else none
    int maxLength = 12;
};
// Horadesk's: 4 characters up to what the login box holds (platform::input::LoginPasswordLength),
// the administrator's password in TMaster, held to the one rule of an administrator's password
// (AdministratorPasswordRefusal).
const Policy &DeskPolicy();

// An input refused: the box to correct and the message (empty for an empty box, which is
// refused without a message); info marks the mismatch, shown with the information icon.
struct Refusal {
    Field focus;
    QString message;
    bool info = false;
};

// Whether text, taken as it is, has the policy's minimum to maximum characters.
bool FitsLength(const Policy &policy, const QString &text);
// Why password, as it is to be stored, cannot be an administrator's: the one rule every
// window that gives one asks (platform::input::loginPasswordFault: what the login box sends, the
// data file keeps and the server takes), with its reason; empty when it can.
QString AdministratorPasswordRefusal(const QString &password);
inline const QString MismatchText = QStringLiteral("새암호와 확인암호가 일치 하지 않습니다. 다시 입력하십시오.");

// The rules on the three texts (each taken without surrounding blanks): none empty, each of the
// policy's minimum to maximum characters (FitsLength), the new one and its confirmation equal
// (MismatchText); an administrator's new one (TMaster) held to AdministratorPasswordRefusal; and where the administrator's password is his Portico server login too (TMaster
// on terminal family 50), not the default PIN, which no server login takes (modHyDroc::DefaultPinText).
std::optional<Refusal> CheckInput(const QString &oldPwd, const QString &newPwd, const QString &confirm,
                                  const Policy &policy = DeskPolicy());

enum class Change {
    WrongOld,             // the old password does not match: nothing written
    Changed,              // the new password is stored
    ChangedStoreFailed,   // stored, but the per-user store kept the old LogPW
};

// Checks that userId's stored password (in the policy's table) is oldPwd (blanks around it
// ignored) and, when it is, stores newPwd scrambled on every row of userId, check and store in
// one transaction. When the policy follows the login and userId is the logged-in administrator,
// the login follows (FollowLogin), so the next hand-over carries the new one; a store that cannot
// be written does not undo the change (ChangedStoreFailed). An administrator's password (TMaster)
// is also his Portico server login: the file keeps the number for the server with the change, and
// the change is then carried with the old password, which the server still holds for his own
// login (modServerCarry::CarryNow, which tells the user when it cannot).
// Throws DbError, with nothing written.
Change ChangePassword(platform::db::Connection &conn, const QString &userId, const QString &oldPwd,
                      const QString &newPwd, const Policy &policy = DeskPolicy());
// ChangePassword's check and store with its keep for the server, all or nothing (inside the
// caller's transaction when one is open): false, with nothing written, when the old password does
// not match. The caller carries the change once it is committed. Throws std::runtime_error with the
// reason, nothing written, for an administrator's password AdministratorPasswordRefusal refuses; DbError.
bool StorePassword(platform::db::Connection &conn, const QString &userId, const QString &oldPwd,
                   const QString &newPwd, const Policy &policy = DeskPolicy());

// The logged-in administrator's own new password: the program-wide password and the saved LogPW
// (which the other program takes over) follow it. False when the per-user store could not be
// written (it keeps the old one; StoreFailedText).
bool FollowLogin(const QString &password);
inline const QString StoreFailedText = QStringLiteral(
    "암호는 변경되었습니다. 다만 사용자 설정에 새 암호를 저장할 수 없어, 다른 프로그램을 열 때 암호를 다시 입력해야 "
    "합니다.");

} // namespace modPwdChg
